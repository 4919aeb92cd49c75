/*
 * Lists the payments booked on one invoice and lets them be changed or deleted through a modal
 * editor. LoadEditForm reads the current row into Payment and shows it in the editor's fields;
 * StoreEditForm lays those fields over a copy of Payment and writes the row back. Payment is the
 * state that list and editor share, so it has to hold the loaded row when a change is saved. The
 * editor sums the postings again as amounts are edited, and a sum other than zero blocks the save.
 * Open has to come before the methods that walk the rows, since they work on the open table.
 */
#include "sales/ledger/TMyynsuor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMaksarki.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TField.h"
#include "sales/ledger/TEPxMyynmaks.h"

namespace tmyynsuor {

constexpr int kErrorNotFound = 10;
constexpr int kErrorUnbalanced = 30;
constexpr int kInfoNoRights = 4;
constexpr int kTopRightsLevel = 0;
// Used as a modulus that keeps the last six digits of a stored voucher: 3000123 % 1000000 = 123.
constexpr int32_t kVoucherDigits = 1000000;
constexpr const char* kAmountMask = "##########.##";

// Only the highest rights level passes; others are told so.
bool MayChangePostedPayments() {
    // Levels count downwards: 0 passes, while 1 and above get the message and false. The message
    // is shown here, so callers simply return without reporting anything themselves.
    if (CKVL3Istunto::Current().UserLevel() > kTopRightsLevel) {
        ShowInfo(kInfoNoRights, "");
        return false;
    }
    return true;
}

// Takes two grid cells, the label in the given column and the field in the next, so column 0 fills
// 0 and 1, and column 2 fills 2 and 3. A read-only field also refuses the focus, which keeps it
// out of the tab order. The Qt parent owns the label and the field.
ui::TEntryField* AddPaymentEditField(QWidget* parent, QGridLayout* grid, int row, int column,
                                     const std::string& label, ui::TEntryDataType type,
                                     const std::string& mask, const ui::TEntryController* controller,
                                     bool readOnly = false) {
    auto* field = new ui::TEntryField(parent, type, controller);
    if (!mask.empty()) field->SetPictureMask(mask);
    field->setReadOnly(readOnly);
    if (readOnly) field->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new ui::TLabel(parent, label), row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

}  // namespace tmyynsuor

// ---------------------------------------------------------------------------
// TMyynsuorView

TMyynsuorView::TMyynsuorView(ui::TForm* owner, TKVL1Database* module)
    : TKVL1Tablelist(owner), DatabaseModule(module), Payment(std::make_unique<COB1Myynsuor>()) {
    WindowId = kWindowId;
    SetCaption("Myyntisuoritukset");
    auto* header = new QWidget(ClientArea());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    ViewAsiakas = new ui::TEntryField(header, ui::TEntryDataType::String);
    ViewAsiakas->SetMaxLength(30);
    ViewAsiakas->setReadOnly(true);
    ViewLaskuno = new ui::TEntryField(header, ui::TEntryDataType::Numeric);
    ViewLaskuno->SetPictureMask("999999");
    ViewLaskuno->setReadOnly(true);
    headerRow->addWidget(new ui::TLabel(header, "Asiakas"));
    headerRow->addWidget(ViewAsiakas, 1);
    headerRow->addWidget(new ui::TLabel(header, "Laskunumero"));
    headerRow->addWidget(ViewLaskuno);
    ClientArea()->layout()->addWidget(header);
    GridForm = new TKVL2FRGrid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm->DBGrid;
    FTableForm = std::make_unique<TDV1AMyynsuor>(module, false);
    // Dataset only borrows the table that FTableForm owns; the grid source, the navigator and the
    // row loops all go through it, so it must not outlive FTableForm.
    Dataset = FTableForm->KVLTable;
    GridForm->KVLSource.SetDataSet(Dataset);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    GridForm->AddColumn("Tositeno", 0, 70, "Tositeno");
    GridForm->AddColumn("Laskuno", 1, 70, "Laskuno");
    GridForm->AddColumn("Kirjauspaiva", 2, 80, "Kirjauspäivä");
    GridForm->AddColumn("Maksettu", 3, 90, "Maksettu");
    GridForm->AddColumn("Valuutta", 4, 40, "Val.");
    GridForm->AddColumn("Tilino", 5, 130, "Tilino");
    ArrangeToolBars();
    // The window goes when it closes; the next "&Maksusuoritukset" makes a new one.
    const auto listClose = OnClose;
    // The handler set so far is copied and run first; the action is set after it, so that whatever
    // the earlier handler chose is replaced by caFree.
    OnClose = [listClose](ui::TForm* form, ui::TCloseAction& action) {
        if (listClose) listClose(form, action);
        action = ui::TCloseAction::caFree;
    };
}

// The order matters: the editor goes first, then the grid and the navigator let go of the table,
// and only after this body does the FTableForm member destroy it. An exception from ClearFilter is
// caught because one leaving a destructor would end the program.
TMyynsuorView::~TMyynsuorView() {
    DropEditForm();
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    Dataset = nullptr;
    Payment.reset();
    try {
        FTableForm->ClearFilter();
    } catch (const std::exception&) {
        // The table goes with the frame anyway.
    }
}

void TMyynsuorView::InitWindowState() {
    WindowId = kWindowId;
    TKVL1Tablelist::InitWindowState();
}

void TMyynsuorView::Open() {
    // A table already active after CreateTable is not opened a second time. Whatever is thrown
    // reaches the caller as a std::runtime_error, and the menus are refreshed only after a
    // successful open.
    try {
        FTableForm->CreateTable();
        if (!FTableForm->KVLTable->Active()) FTableForm->Open();
    } catch (...) {
        throw std::runtime_error("");
    }
    RefreshMenus();
}

// An invoice number of 0 is shown as an empty field, but the filter is still set, to "Laskuno =
// 0", so the list never falls back to the payments of all invoices.
void TMyynsuorView::ShowInvoice(MyynkeytRec rec) {
    ViewLaskuno->SetAsString(rec.Lasku == 0 ? "" : std::to_string(rec.Lasku));
    ViewAsiakas->SetAsString(UnpackText(rec.Laskunimi, sizeof rec.Laskunimi));
    FTableForm->SetFilter("Laskuno = " + std::to_string(rec.Lasku));
    RefreshMenus();
}

// Walks the list from its first row and compares only the last six digits, so a stored 3000123 is
// found by 123. With duplicates the first match wins. On success the cursor stays on the found
// row, which is how the caller gets the result.
bool TMyynsuorView::FindVoucher(int32_t voucher) {
    if (ListIsEmpty(Dataset)) return false;
    const vcl::TBookmark start = Dataset->GetBookmark();
    // Keeps the grid from following the cursor through each row. The matching EnableControls must
    // be reached on the way out, so the loop is left with break and not with return.
    Dataset->DisableControls();
    bool found = false;
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
        if (Dataset->FieldByName("Tosite")->AsInteger() % tmyynsuor::kVoucherDigits == voucher) {
            found = true;
            break;
        }
    }
    if (!found) Dataset->GotoBookmark(start);
    Dataset->EnableControls();
    return found;
}

// Sums by moving the real cursor, so the bookmark is needed to bring the user back to the row they
// were on. An empty list gives 0 before any bookmark is taken. Rounding to two decimals removes
// the binary residue of adding doubles, such as 0.1 + 0.2 giving 0.30000000000000004.
double TMyynsuorView::PaidTotal() {
    if (ListIsEmpty(Dataset)) return 0;
    const vcl::TBookmark start = Dataset->GetBookmark();
    Dataset->DisableControls();
    double total = 0;
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next())
        total += Dataset->FieldByName("Maksettu")->AsFloat();
    Dataset->GotoBookmark(start);
    Dataset->EnableControls();
    return RoundTo(total, 2);
}

void TMyynsuorView::SearchByNumber() {
    // The pending search text is moved into a local and cleared at once, so a cancelled dialog
    // does not leave it behind for the next search.
    std::string text = SearchText;
    SearchText.clear();
    TKVL4Search dialog(this, 0, text, 6, "Anna tosite", "Haetaan tosite");
    if (dialog.ShowModal() != ui::mrOk || text.empty()) return;
    if (!FindVoucher(std::atoi(text.c_str()))) ShowError(tmyynsuor::kErrorNotFound, "");
}

void TMyynsuorView::DeleteText(std::string& text) {
    text = FTableForm->EntityCaption();
}

int TMyynsuorView::DeleteRecord() {
    try {
        // A deleted payment of a bank file may be read from the file again.
        const int32_t voucher = FTableForm->GetInt("Tosite");
        // Both tables join one transaction, because the archive's entry for the voucher and the
        // payment row have to disappear together. The voucher is read beforehand, while the row
        // still exists.
        TDB1AMaksarki archive(*FTableForm->KVLTable);
        LegacyTransaction transaction({FTableForm->KVLTable, archive.KVLTable});
        archive.ForgetVoucher(voucher);
        // A refused delete returns before Commit, so the archive change made just above is not
        // committed either.
        if (FTableForm->DeleteCurrent() != 0) return 1;
        transaction.Commit();
        return 0;
    } catch (const std::exception&) {
        CancelPendingEdit(FTableForm->KVLTable);
        return 1;
    }
}

// Only 0 has an effect: it clears the table form's flag. Other values are ignored, as the flag is
// not raised from here.
void TMyynsuorView::SetErrorShown(uint8_t flag) {
    if (flag == 0) FTableForm->ClearErrorFlag();
}

uint8_t TMyynsuorView::ErrorShown() {
    return FTableForm->ErrorFlag() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TMyynsuorBase

TMyynsuorBase::TMyynsuorBase(ui::TForm* owner, TKVL1Database* module) : TMyynsuorView(owner, module) {
    ShowEditing(*this);
    // Payments come only from the posting run.
    MenuMLisaa->SetVisible(false);
    // Both ways to the add command are hidden, the menu item and the tool button; AddOrModify
    // refuses flag 1 as well, for calls that come by another route.
    ToolBarS1->SetButtonVisible(TBLisaa, false);
}

TMyynsuorBase::~TMyynsuorBase() = default;

// Null when there is no editor or when the form is of another type; callers test for it.
TMyynsuorEdit* TMyynsuorBase::Editor() const {
    return dynamic_cast<TMyynsuorEdit*>(EditForm());
}

void TMyynsuorBase::AddOrModify(uint8_t addFlag) {
    // The rights question comes last on purpose of order: an add or an empty list returns
    // silently, and the message about missing rights appears only when there is a payment to
    // change.
    if (addFlag == 1 || ListIsEmpty(Dataset) || !tmyynsuor::MayChangePostedPayments()) return;
    TMyynsuorView::AddOrModify(addFlag);
}

void TMyynsuorBase::MenuMPoistaClick(QObject* sender) {
    if (ListIsEmpty(Dataset) || !tmyynsuor::MayChangePostedPayments()) return;
    TMyynsuorView::MenuMPoistaClick(sender);
}

std::unique_ptr<ui::TForm> TMyynsuorBase::CreateEditForm(uint8_t addFlag) {
    // Drops the payment of an earlier edit, so that nothing of it can be mixed into this one
    // before LoadEditForm fills Payment again.
    Payment->Clear();
    auto editor = std::unique_ptr<ui::TForm>(ui::CreateForm<TMyynsuorEdit>(this, addFlag));
    if (addFlag == 1) static_cast<TMyynsuorEdit*>(editor.get())->UpdateCaption();
    return editor;
}

// Returns 1 without touching the fields when there is no editor, no row or no payment object. The
// object read from the table lives only until the end of this method, so its contents are copied
// into Payment, which StoreEditForm later starts from.
int TMyynsuorBase::LoadEditForm() {
    TMyynsuorEdit* editor = Editor();
    if (editor == nullptr || ListIsEmpty(Dataset)) return 1;
    CancelRecord();
    Payment->Clear();
    std::unique_ptr<DA3QuorvObj> read(FTableForm->EditToObject());
    auto* payment = dynamic_cast<COB1Myynsuor*>(read.get());
    if (payment == nullptr) return 1;
    Payment->Assign(payment);
    editor->ShowPayment(*Payment);
    return 0;
}

int TMyynsuorBase::StoreEditForm() {
    TMyynsuorEdit* editor = Editor();
    if (editor == nullptr) return 1;
    // Also the close question's save: unbalanced postings are never stored.
    if (!IsZeroAtDecimals(editor->ShowDifference(), 2)) {
        ShowError(tmyynsuor::kErrorUnbalanced, "");
        return 1;
    }
    // A change starts from the loaded payment because StorePayment does not write every member:
    // Tosite, Laskuno and Muudebettili are shown read-only and would otherwise be lost. A new
    // payment starts from an empty object.
    const bool isNew = editor->AddFlag == 1;
    COB1Myynsuor payment;
    if (!isNew) payment.Assign(Payment.get());
    editor->StorePayment(payment);
    FTableForm->ClearErrorFlag();
    const int result =
        isNew ? FTableForm->AppendFromObject(&payment) : FTableForm->UpdateFromObject(&payment, true);
    // Payment follows the row only after a successful update. After a failure it still holds the
    // loaded values, and the next attempt starts from those.
    if (result == 0 && !isNew) Payment->Assign(&payment);
    return result;
}

// ---------------------------------------------------------------------------
// TMyynsuorEdit

TMyynsuorEdit::TMyynsuorEdit(ui::TForm* owner, uint8_t addFlag) : TKVL2Editdb(owner, addFlag) {
    using tmyynsuor::AddPaymentEditField;
    using tmyynsuor::kAmountMask;
    using ui::TEntryDataType;
    PageForm->setTabText(0, "Maksu");
    auto* grid = new QGridLayout(TabSivu1);
    const ui::TEntryController* c = &ControllerForm;
    NumTosite = AddPaymentEditField(TabSivu1, grid, 0, 0, "Tosite", TEntryDataType::Numeric, "", c, true);
    NumLaskuno = AddPaymentEditField(TabSivu1, grid, 1, 0, "Laskunumero", TEntryDataType::Numeric,
                                     "999999999", c, true);
    EditMaksupaiva = AddPaymentEditField(TabSivu1, grid, 2, 0, "Maksupäivä", TEntryDataType::Date, "", c);
    EditKirjauspaiva = AddPaymentEditField(TabSivu1, grid, 3, 0, "Kirjauspäivä", TEntryDataType::Date, "", c);
    NumMaksettu =
        AddPaymentEditField(TabSivu1, grid, 4, 0, "Maksettu", TEntryDataType::Numeric, kAmountMask, c);
    RGSuorval = new ui::TRadioGroup(TabSivu1, "Suoritusvaluutta", {"FIM", "EUR"});
    grid->addWidget(RGSuorval, 5, 0, 2, 2);
    ViewVienero = AddPaymentEditField(TabSivu1, grid, 7, 0, "Vientien erotus", TEntryDataType::Numeric,
                                      kAmountMask, c, true);

    std::vector<std::string> accounts;
    // The position in this list is the number kept in Pankkitili: bank accounts first, then the
    // three others. With four bank accounts Kassa is item 4 and Muu kirjaustili item 6, so
    // reordering the items would change the meaning of stored payments.
    for (int16_t group = 0; group < kBankAccountCount; ++group) accounts.push_back(BankAccountText(group));
    for (const char* other : {"Kassa", "Luottotappiot", "Muu kirjaustili"}) accounts.emplace_back(other);
    RGPankkitili = new ui::TRadioGroup(TabSivu1, "Maksettu summa kirjataan pankkitilille", accounts);
    grid->addWidget(RGPankkitili, 0, 2, 5, 2);
    NumKirtili = AddPaymentEditField(TabSivu1, grid, 5, 2, "", TEntryDataType::Numeric, "99999", c, true);
    NumMyynsaat =
        AddPaymentEditField(TabSivu1, grid, 6, 2, "Myyntisaatavat", TEntryDataType::Numeric, kAmountMask, c);
    NumKassalen =
        AddPaymentEditField(TabSivu1, grid, 7, 2, "Kassa-alennus", TEntryDataType::Numeric, kAmountMask, c);
    NumKorko = AddPaymentEditField(TabSivu1, grid, 8, 2, "Korko", TEntryDataType::Numeric, kAmountMask, c);
    NumKurssiero =
        AddPaymentEditField(TabSivu1, grid, 9, 2, "Kurssiero", TEntryDataType::Numeric, kAmountMask, c);
    NumPerkulut =
        AddPaymentEditField(TabSivu1, grid, 10, 2, "Perintäkulut", TEntryDataType::Numeric, kAmountMask, c);
    NumMuutili = AddPaymentEditField(TabSivu1, grid, 11, 2, "Muu tili", TEntryDataType::Numeric, "99999", c);
    NumMuusumma = AddPaymentEditField(TabSivu1, grid, 12, 2, "Muu tilin summa", TEntryDataType::Numeric,
                                      kAmountMask, c);
    grid->setColumnMinimumWidth(3, 160);

    for (ui::TEntryField* date : {EditMaksupaiva, EditKirjauspaiva})
        date->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    QObject::connect(EditMaksupaiva, &QLineEdit::editingFinished, EditMaksupaiva,
                     [this] { EditMaksupaivaExit(); });
    // These are the same seven amounts that ShowDifference adds up; an amount added to one list
    // belongs in the other too, or the shown difference goes stale.
    for (ui::TEntryField* amount :
         {NumMaksettu, NumMyynsaat, NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuusumma})
        QObject::connect(amount, &QLineEdit::editingFinished, amount, [this] { ShowDifference(); });
    // The button and F9 share one handler, so neither gets round the balance check.
    BtnTalt->OnClick = [this](QObject* sender) { SaveIfBalanced(sender); };
    MenuF9->OnClick = [this](QObject* sender) { SaveIfBalanced(sender); };
    InitForm(addFlag == 1);
    FocusFirstField();
    FitFormToControls(*RGPankkitili, *NumMuusumma, 80, 30);
}

// The eight fields are exactly those the constructor connected to editingFinished; a field
// connected there later has to be added here as well.
TMyynsuorEdit::~TMyynsuorEdit() {
    // A field losing the focus as the fields go must not call into this form,
    // already being destroyed.
    for (ui::TEntryField* field : {EditMaksupaiva, NumMaksettu, NumMyynsaat, NumKassalen, NumKorko,
                                   NumKurssiero, NumPerkulut, NumMuusumma})
        QObject::disconnect(field, &QLineEdit::editingFinished, nullptr, nullptr);
}

// Takes the current radio choices as the baseline that IsModified compares with. It therefore has
// to run after the choices are set; for a new payment it first picks the first item of both
// groups.
void TMyynsuorEdit::InitForm(bool isNew) {
    if (isNew) {
        RGSuorval->SetItemIndex(0);
        RGPankkitili->SetItemIndex(0);
    }
    loadedCurrency_ = RGSuorval->ItemIndex();
    loadedAccount_ = RGPankkitili->ItemIndex();
}

// Acts on flag 1 only. The texts are emptied while the radio groups keep their choices, which
// InitForm then takes as the new baseline. ClearModified follows the writes, so that none of them
// counts as a user's edit, and UpdateCaption reads the emptied invoice number.
void TMyynsuorEdit::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    for (ui::TEntryField* f :
         {NumTosite, NumLaskuno, EditMaksupaiva, EditKirjauspaiva, NumMaksettu, NumKirtili, NumMyynsaat,
          NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuutili, NumMuusumma, ViewVienero})
        f->SetAsString("");
    ShowDifference();
    InitForm(false);
    ClearModified();
    UpdateCaption();
}

// Fills the fields first and settles the state afterwards: the difference from the new amounts,
// the radio baseline, the cleared edit marks, then the caption from the invoice field. Doing any
// of these before the fields are set would use the previous payment's values.
void TMyynsuorEdit::ShowPayment(const COB1Myynsuor& payment) {
    NumTosite->SetAsFloat(payment.Tosite);
    NumLaskuno->SetAsString(payment.Laskuno == 0 ? "" : std::to_string(payment.Laskuno));
    EditMaksupaiva->SetAsDateTime(payment.Maksupaiva);
    EditKirjauspaiva->SetAsDateTime(payment.Kirjauspaiva);
    NumMaksettu->SetAsFloat(payment.Maksettu);
    RGSuorval->SetItemIndex(payment.Euro != 0 ? 1 : 0);
    // Only the low byte selects the account, and it is held within the list: with seven items
    // 0x0105 selects item 5, and 9 selects the last, item 6.
    RGPankkitili->SetItemIndex(std::clamp<int>(payment.Pankkitili & 0xFF, 0, RGPankkitili->Count() - 1));
    NumKirtili->SetAsFloat(payment.Muudebettili);
    NumMyynsaat->SetAsFloat(payment.Myyntisaatava);
    NumKassalen->SetAsFloat(payment.Kassaalen);
    NumKorko->SetAsFloat(payment.Korko);
    NumKurssiero->SetAsFloat(payment.Kurssiero);
    NumPerkulut->SetAsFloat(payment.Perintakulut);
    NumMuutili->SetAsFloat(payment.Muukredittili);
    NumMuusumma->SetAsFloat(payment.Muukreditsumma);
    ShowDifference();
    InitForm(false);
    ClearModified();
    UpdateCaption();
}

void TMyynsuorEdit::StorePayment(COB1Myynsuor& payment) {
    // The field being typed in is committed first, otherwise its last edit would be missing from
    // the stored values.
    CommitFields();
    // The cast drops any time of day and keeps the whole day number.
    payment.Maksupaiva = int32_t(EditMaksupaiva->AsDateTime());
    payment.Kirjauspaiva = int32_t(EditKirjauspaiva->AsDateTime());
    payment.Maksettu = NumMaksettu->AsFloat();
    payment.Euro = int16_t(RGSuorval->ItemIndex() == 1 ? 1 : 0);
    // A negative index, meaning no item chosen, is stored as 0, the first account.
    payment.Pankkitili = int16_t(std::max(0, RGPankkitili->ItemIndex()));
    payment.Myyntisaatava = NumMyynsaat->AsFloat();
    payment.Kassaalen = NumKassalen->AsFloat();
    payment.Korko = NumKorko->AsFloat();
    payment.Kurssiero = NumKurssiero->AsFloat();
    payment.Perintakulut = NumPerkulut->AsFloat();
    payment.Muukredittili = NumMuutili->AsInteger();
    payment.Muukreditsumma = NumMuusumma->AsFloat();
}

// Commits just the field that has the focus. F9 runs without moving the focus, so the text typed
// there may not have been taken over yet.
void TMyynsuorEdit::CommitFields() {
    for (ui::TEntryField* f : {NumMaksettu, NumMyynsaat, NumKassalen, NumKorko, NumKurssiero, NumPerkulut,
                               NumMuusumma, NumMuutili, EditMaksupaiva, EditKirjauspaiva})
        if (f->hasFocus()) f->Commit();
}

// Adds the amounts as signed whole cents, so no rounding error builds up. Counter-postings need
// the opposite sign: 100.00, -98.00 and -2.00 give 10000 - 9800 - 200 = 0, while leaving out the
// -2.00 shows 2.00 on red. It commits the focused field before reading, so callers can rely on the
// result just before a save.
double TMyynsuorEdit::ShowDifference() {
    CommitFields();
    int64_t cents = 0;
    for (const ui::TEntryField* f :
         {NumMaksettu, NumMyynsaat, NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuusumma})
        cents += PaymentCents(f->AsFloat());
    const double difference = PaymentAmount(cents);
    ViewVienero->SetAsFloat(difference);
    QPalette palette = ViewVienero->palette();
    const bool zero = cents == 0;
    // At zero the field takes the window's own colour and grey text, so it stands out only when
    // something is left to balance.
    palette.setColor(QPalette::Base, zero ? palette.color(QPalette::Window) : QColor(Qt::red));
    palette.setColor(QPalette::Text, zero ? QColor(Qt::gray) : QColor(Qt::black));
    ViewVienero->setPalette(palette);
    return difference;
}

void TMyynsuorEdit::EditMaksupaivaExit() {
    const int32_t paid = int32_t(EditMaksupaiva->AsDateTime());
    const int32_t booked = int32_t(EditKirjauspaiva->AsDateTime());
    // Zero stands for an empty date. A payment day of 45010 replaces an empty booking date or
    // 45000, but leaves 45020 alone, so a later booking date chosen by the user is kept.
    if (paid != 0 && (booked == 0 || booked < paid)) EditKirjauspaiva->SetAsDateTime(paid);
}

// Stops before the inherited save, so the editor stays open with its values. StoreEditForm tests
// the balance again for saves that do not pass through here.
void TMyynsuorEdit::SaveIfBalanced(QObject* sender) {
    if (!IsZeroAtDecimals(ShowDifference(), 2)) {
        ShowError(tmyynsuor::kErrorUnbalanced, "");
        return;
    }
    BtnTaltClick(sender);
}

// Asks only the fields a user can edit; the read-only ones are left out. The radio groups are
// compared with the choices InitForm remembered, so switching to another item and back counts as
// unchanged.
bool TMyynsuorEdit::IsModified() {
    for (ui::TEntryField* f : {EditMaksupaiva, EditKirjauspaiva, NumMaksettu, NumMyynsaat, NumKassalen,
                               NumKorko, NumKurssiero, NumPerkulut, NumMuutili, NumMuusumma})
        if (f->Modified()) return true;
    return RGSuorval->ItemIndex() != loadedCurrency_ || RGPankkitili->ItemIndex() != loadedAccount_;
}

int TMyynsuorEdit::IsValid() {
    CommitFields();
    // The paid amount needs only some text, so an entered 0 is accepted, whereas the receivable
    // must differ from zero at two decimals. The invoice number and both dates must be set.
    const bool valid = NumLaskuno->AsInteger() != 0 && !NumMaksettu->AsString().empty() &&
                       EditMaksupaiva->AsDateTime() != 0 && EditKirjauspaiva->AsDateTime() != 0 &&
                       !IsZeroAtDecimals(NumMyynsaat->AsFloat(), 2);
    return valid ? 1 : 0;
}

void TMyynsuorEdit::ClearModified() {
    for (ui::TEntryField* f :
         {NumTosite, NumLaskuno, EditMaksupaiva, EditKirjauspaiva, NumMaksettu, NumKirtili, NumMyynsaat,
          NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuutili, NumMuusumma})
        f->ClearModified();
}

void TMyynsuorEdit::FocusFirstField() {
    EditMaksupaiva->setFocus();
}

void TMyynsuorEdit::UpdateCaption() {
    // Reads the number from the field, so it has to be called again after the invoice field
    // changes.
    const int32_t invoice = NumLaskuno->AsInteger();
    SetCaption(invoice != 0 ? "Laskun maksu : " + std::to_string(invoice) : "Laskun maksu : ");
}
