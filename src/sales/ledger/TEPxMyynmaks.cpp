/*
 * Divides one invoice payment into signed amounts in whole cents and lets it be stored only when
 * they add up to zero. A lookup by reference, order number or picker ends in FillFromInvoice,
 * which sets the allocation flag; the next NumMaksettuAfterExit then does the dividing and
 * NumMyynsaatAfterExit limits the result. The entry fields are the working state, so amounts are
 * read back from them through Cents each time, and ShowDifference refreshes the totals after a
 * change. StorePayment runs the checks and questions before it asks the owner, whose transaction
 * needs TakeVoucher to succeed before ReadPayment can deliver a record.
 */
#include "sales/ledger/TEPxMyynmaks.h"

#include <QGridLayout>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Maksehto.h"
#include "data/TDB3Maksehto.h"
#include "data/TKVL3Database.h"
#include "forms/OwnerMessages.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"

namespace tepxmyynmaks {

// The Error numbers go to ShowError and the Question numbers to ShowQuestion, so each must match a
// text in its own message set.
constexpr int kUnknownReferenceError = 27;
constexpr int kDifferenceError = 30;
constexpr int kNegativeOpenError = 31;
constexpr int kAlreadyPendingError = 32;
constexpr int kShortfallQuestion = 16;
constexpr int kLeftOpenQuestion = 17;
constexpr int kInterestQuestion = 18;
constexpr int kDiscountLateQuestion = 19;
constexpr int kDiscountExcessQuestion = 20;
// Reference lengths of the reference bases 0 to 5.
constexpr int kReferenceLengths[] = {7, 13, 7, 20, 14, 20};
// Interest uses a 365-day year, in leap years too.
constexpr int kDaysInYear = 365;

// A static inside the function is created on first use, so the factory can be registered during
// program start-up whatever the order of initialization. It stays empty until then.
TEPxMyynmaksPickerFactory& PickerFactory() {
    static TEPxMyynmaksPickerFactory factory;
    return factory;
}

std::string MoneyText(int64_t cents) {
    return FormatDecimalComma("%.2f", PaymentAmount(cents));
}

// Puts the label in the given column and the field in the next one. A maxLength of 0 or an empty
// mask sets no limit or mask. Read-only fields take no focus, so tabbing passes them by. The Qt
// parent owns both widgets.
ui::TEntryField* AddPaymentField(QWidget* parent, QGridLayout* grid, int row, int column,
                                 const std::string& label, ui::TEntryDataType type, const std::string& mask,
                                 int maxLength, const ui::TEntryController* controller,
                                 bool readOnly = false) {
    auto* field = new ui::TEntryField(parent, type, controller);
    if (maxLength > 0) field->SetMaxLength(maxLength);
    if (!mask.empty()) field->SetPictureMask(mask);
    field->setReadOnly(readOnly);
    if (readOnly) field->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new ui::TLabel(parent, label), row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

}  // namespace tepxmyynmaks

void SetReceivablesPickerFactory(TEPxMyynmaksPickerFactory factory) {
    tepxmyynmaks::PickerFactory() = std::move(factory);
}

// Rounding, not truncation, is what makes this exact: 1.15 * 100.0 is slightly below 115 in
// binary, and a plain cast would give 114 cents. Negative amounts round the same way, away from
// zero at a half.
int64_t PaymentCents(double amount) {
    return static_cast<int64_t>(std::llround(RoundTo(amount, 2) * 100.0));
}

double PaymentAmount(int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// With basis 0 (length 7) "12345" becomes "0012345" and "123456789" becomes "3456789". A basis
// outside the table, negative ones included, returns the text unchanged.
std::string PaymentReferenceForBasis(const std::string& reference, int basis) {
    if (basis < 0 || basis >= static_cast<int>(std::size(tepxmyynmaks::kReferenceLengths))) return reference;
    const size_t length = static_cast<size_t>(tepxmyynmaks::kReferenceLengths[basis]);
    if (reference.size() >= length) return reference.substr(reference.size() - length);
    return std::string(length - reference.size(), '0') + reference;
}

// Day 0 means no date. Without this test a missing due date would make the whole day number count
// as days late.
int32_t PaymentDaysLate(int32_t paymentDay, int32_t netDueDay) {
    if (paymentDay == 0 || netDueDay == 0) return 0;
    return std::max<int32_t>(0, paymentDay - netDueDay);
}

// The calculation is in floating point from the first factor on, so dividing by the integer year
// length loses nothing. 1000.00 at 10 % paid 40 days late with 4 allowed gives 1000 * 0.10 * 36 /
// 365 = 9.86, returned as 986. A credit invoice has a negative amount and bears no interest.
int64_t PaymentInterestCents(int64_t amountCents, double ratePercent, int32_t daysLate,
                             int32_t allowedDelay) {
    if (daysLate <= allowedDelay || amountCents <= 0 || ratePercent <= 0) return 0;
    const double interest = PaymentAmount(amountCents) * ratePercent / 100.0 * (daysLate - allowedDelay) /
                            tepxmyynmaks::kDaysInYear;
    return PaymentCents(interest);
}

// ---------------------------------------------------------------------------

TEPxMyynmaks::TEPxMyynmaks(ui::TForm* owner, uint8_t newPayment)
    : TKVLEditdb(owner, ::EnterAsTab ? 1 : 0, newPayment) {
    BuildControls();
    // Saving is this form's own: the checks and questions come before the store request.
    BtnTalt->OnClick = [this](QObject* sender) { BtnTaltClick(sender); };
    MenuF9->OnClick = [this](QObject* sender) { BtnTaltClick(sender); };
    // No closes and drops the changes, Cancel keeps the form open, and Yes closes only if the
    // owner really stored the payment. AskOnClose is 0 after a changed payment has been stored,
    // which lets that close go through without a question.
    OnCloseQuery = [this](ui::TForm*, bool& canClose) {
        canClose = true;
        if (AskOnClose == 0 || !IsModified()) return;
        switch (ShowWarningYesNoCancel(1, "")) {
            case IDCANCEL:
                canClose = false;
                break;
            case IDYES:
                canClose = StorePayment();
                break;
            default:
                break;
        }
    };
    // Needs the radio group, so it has to follow BuildControls. It sets the account that
    // IsModified compares with.
    ResetPayment(1);
    UpdateCaption();
    FocusFirstField();
    FitFormToControls(*ViewVienero, *RGPankkitili, 80, 30);
}

// The list must hold the same fields that BuildControls connects to editingFinished. Those
// connections have the field as their context, not the form, so they last as long as the field
// does.
TEPxMyynmaks::~TEPxMyynmaks() {
    // A field losing the focus as the fields go must not call into this form,
    // already being destroyed.
    for (ui::TEntryField* field : {EditPankkiviite, EditMaksupaiva, NumMaksettu, NumMyynsaat, NumKassalen,
                                   NumKorko, NumKurssiero, NumPerkulut, NumMuusumma})
        QObject::disconnect(field, &QLineEdit::editingFinished, nullptr, nullptr);
}

void TEPxMyynmaks::BuildControls() {
    using tepxmyynmaks::AddPaymentField;
    using ui::TEntryDataType;
    PageForm->setTabText(0, "Maksu");
    auto* grid = new QGridLayout(TabSivu1);
    const ui::TEntryController* c = &ControllerForm;
    EditPankkiviite = AddPaymentField(TabSivu1, grid, 0, 0, "Pankkiviite", TEntryDataType::String, "", 20, c);
    SBMyynsaat = new ui::TButton(TabSivu1, "...");
    SBMyynsaat->setFixedWidth(28);
    // Without focus the button does not take it from the reference field, so a click on it does
    // not fire that field's editingFinished and start a search for a half-typed reference.
    SBMyynsaat->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(SBMyynsaat, 0, 2);
    NumLaskuno = AddPaymentField(TabSivu1, grid, 1, 0, "Laskunumero", TEntryDataType::Numeric, "999999999", 9,
                                 c, true);
    EditAsiakasnimi =
        AddPaymentField(TabSivu1, grid, 2, 0, "Asiakas", TEntryDataType::String, "", 30, c, true);
    ViewLaskusumma = AddPaymentField(TabSivu1, grid, 3, 0, "Laskusumma", TEntryDataType::Numeric,
                                     "#########.##", 0, c, true);
    EditKassapaiva =
        AddPaymentField(TabSivu1, grid, 4, 0, "Kassapäivä", TEntryDataType::Date, "", 0, c, true);
    EditNettopaiva =
        AddPaymentField(TabSivu1, grid, 5, 0, "Nettopäivä", TEntryDataType::Date, "", 0, c, true);
    EditMaksupaiva = AddPaymentField(TabSivu1, grid, 6, 0, "Maksupäivä", TEntryDataType::Date, "", 0, c);
    EditKirjauspaiva = AddPaymentField(TabSivu1, grid, 7, 0, "Kirjauspäivä", TEntryDataType::Date, "", 0, c);
    NumMaksettu =
        AddPaymentField(TabSivu1, grid, 8, 0, "Maksettu", TEntryDataType::Numeric, "#########.##", 0, c);
    ViewKorkopaivia =
        AddPaymentField(TabSivu1, grid, 9, 0, "Korkopäiviä", TEntryDataType::Numeric, "#####", 0, c, true);
    ViewKorkosumma = AddPaymentField(TabSivu1, grid, 10, 0, "Korkosumma", TEntryDataType::Numeric,
                                     "#########.##", 0, c, true);

    // The position in this list is what ReadPayment stores as Pankkitili and ShowPayment selects
    // again. Reordering the choices, or changing the number of bank accounts before the last
    // three, changes what stored payments point to.
    std::vector<std::string> accounts;
    for (int16_t group = 0; group < kBankAccountCount; ++group) accounts.push_back(BankAccountText(group));
    for (const char* other : {"Kassa", "Luottotappiot", "Muu kirjaustili"}) accounts.emplace_back(other);
    RGPankkitili = new ui::TRadioGroup(TabSivu1, "Maksettu summa kirjataan pankkitilille", accounts);
    grid->addWidget(RGPankkitili, 0, 3, 5, 2);
    NumKirtili =
        AddPaymentField(TabSivu1, grid, 5, 3, "Kirjaustili", TEntryDataType::Numeric, "99999", 5, c, true);
    NumMyynsaat = AddPaymentField(TabSivu1, grid, 6, 3, "Myyntisaatavat", TEntryDataType::Numeric,
                                  "##########.##", 0, c);
    NumKassalen = AddPaymentField(TabSivu1, grid, 7, 3, "Kassa-alennus", TEntryDataType::Numeric,
                                  "##########.##", 0, c);
    NumKorko = AddPaymentField(TabSivu1, grid, 8, 3, "Korko", TEntryDataType::Numeric, "##########.##", 0, c);
    NumKurssiero =
        AddPaymentField(TabSivu1, grid, 9, 3, "Kurssiero", TEntryDataType::Numeric, "##########.##", 0, c);
    NumPerkulut = AddPaymentField(TabSivu1, grid, 10, 3, "Perintäkulut", TEntryDataType::Numeric,
                                  "##########.##", 0, c);
    NumMuutili = AddPaymentField(TabSivu1, grid, 11, 3, "Muu tili", TEntryDataType::Numeric, "99999", 5, c);
    NumMuusumma = AddPaymentField(TabSivu1, grid, 12, 3, "Muu tilin summa", TEntryDataType::Numeric,
                                  "##########.##", 0, c);
    ViewAvoimena = AddPaymentField(TabSivu1, grid, 11, 0, "Lasku avoimeksi", TEntryDataType::Numeric,
                                   "##########.##", 0, c, true);
    ViewVienero = AddPaymentField(TabSivu1, grid, 12, 0, "Vientien erotus", TEntryDataType::Numeric,
                                  "##########.##", 0, c, true);

    EditPankkiviite->TrimBlanks = true;
    for (ui::TEntryField* date : {EditMaksupaiva, EditKirjauspaiva})
        date->OnPreParseDate = [](std::string& text) { NormalizeDateText(text); };
    SBMyynsaat->OnClick = [this](QObject*) { SBMyynsaatClick(); };
    grid->setColumnMinimumWidth(1, 220);
    grid->setColumnMinimumWidth(4, 160);
    RGPankkitili->OnClick = [this](QObject*) { account_ = RGPankkitili->ItemIndex(); };
    // Searches only while no invoice is on the form, so editing the reference afterwards does not
    // replace the invoice already found.
    QObject::connect(EditPankkiviite, &QLineEdit::editingFinished, EditPankkiviite, [this] {
        if (EditPankkiviite->Modified() && NumLaskuno->AsInteger() == 0) FindByReference();
    });
    QObject::connect(EditMaksupaiva, &QLineEdit::editingFinished, EditMaksupaiva,
                     [this] { EditMaksupaivaExit(); });
    QObject::connect(NumMaksettu, &QLineEdit::editingFinished, NumMaksettu,
                     [this] { NumMaksettuAfterExit(); });
    QObject::connect(NumMyynsaat, &QLineEdit::editingFinished, NumMyynsaat,
                     [this] { NumMyynsaatAfterExit(); });
    for (ui::TEntryField* amount : {NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuusumma})
        QObject::connect(amount, &QLineEdit::editingFinished, amount, [this] { ShowDifference(); });
}

TKVL1Database* TEPxMyynmaks::DataModule() const {
    return ::DataModule();
}

// Text that cannot be read as a number counts as 0, so the totals can be refreshed while a field
// holds unfinished input.
int64_t TEPxMyynmaks::Cents(const ui::TEntryField* field) const {
    try {
        return PaymentCents(field->AsFloat());
    } catch (const std::exception&) {
        return 0;
    }
}

void TEPxMyynmaks::SetCents(ui::TEntryField* field, int64_t cents) {
    field->SetAsFloat(PaymentAmount(cents));
}

int32_t TEPxMyynmaks::InvoiceNumber() const {
    return NumLaskuno->AsInteger();
}

// Receivable is negative for a normal payment, so adding it to the invoice total leaves the open
// part: 100.00 with a receivable of -97.00 leaves 3.00 open.
PaymentSplit TEPxMyynmaks::Split() const {
    PaymentSplit split;
    split.Paid = Cents(NumMaksettu);
    split.Receivable = Cents(NumMyynsaat);
    split.Discount = Cents(NumKassalen);
    split.Open = Cents(ViewLaskusumma) + split.Receivable;
    return split;
}

// The parts carry signs and balance at zero: 97.00 paid, -100.00 receivable and 3.00 discount. The
// interest in ViewKorkosumma is not part of the sum; only the amount booked in NumKorko is.
int64_t TEPxMyynmaks::DifferenceCents() const {
    int64_t sum = 0;
    for (const ui::TEntryField* f :
         {NumMaksettu, NumMyynsaat, NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuusumma})
        sum += Cents(f);
    return sum;
}

void TEPxMyynmaks::Recolour(ui::TEntryField* field, bool zero) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, zero ? palette.color(QPalette::Window) : QColor(Qt::red));
    palette.setColor(QPalette::Text, zero ? QColor(Qt::gray) : QColor(Qt::black));
    field->setPalette(palette);
}

// The commit has to come first, or the totals would miss the field still being edited. With no
// invoice the open part is shown as 0, since there is no total to compare with.
void TEPxMyynmaks::ShowDifference() {
    CommitFields();
    const PaymentSplit split = Split();
    SetCents(ViewAvoimena, InvoiceNumber() == 0 ? 0 : split.Open);
    SetCents(ViewVienero, DifferenceCents());
    Recolour(ViewAvoimena, Cents(ViewAvoimena) == 0);
    Recolour(ViewVienero, Cents(ViewVienero) == 0);
}

// Only the field with the focus is committed; the others were left earlier. A store started from
// the menu need not move the focus, so StorePayment relies on this through ShowDifference.
void TEPxMyynmaks::CommitFields() {
    for (ui::TEntryField* f : {NumMaksettu, NumMyynsaat, NumKassalen, NumKorko, NumKurssiero, NumPerkulut,
                               NumMuusumma, NumMuutili, EditMaksupaiva, EditKirjauspaiva})
        if (f->hasFocus()) f->Commit();
}

// Both are needed: the order header can give a cash date while the payment term could not be read
// and the percentage stayed 0.
bool TEPxMyynmaks::HasDiscountTerms() const {
    return EditKassapaiva->AsDateTime() != 0 && kassapros_ > 0;
}

// ---------------------------------------------------------------------------

void TEPxMyynmaks::ShowPayment(const LaskmaksRecord& p) {
    tosite_ = p.Tosite;
    voucherTakenInStore_ = false;
    EditPankkiviite->SetAsString(UnpackText(p.Pankkiviite, sizeof p.Pankkiviite));
    NumLaskuno->SetAsString(p.Laskuno == 0 ? "" : std::to_string(p.Laskuno));
    EditAsiakasnimi->SetAsString(UnpackText(p.Asiakasnimi, sizeof p.Asiakasnimi));
    ViewLaskusumma->SetAsFloat(p.Laskusumma);
    EditKassapaiva->SetAsDateTime(p.Kassapaiva);
    EditNettopaiva->SetAsDateTime(p.Nettopaiva);
    EditMaksupaiva->SetAsDateTime(p.Maksupaiva);
    EditKirjauspaiva->SetAsDateTime(p.Kirjauspaiva);
    NumMaksettu->SetAsFloat(p.Maksettu);
    ViewKorkopaivia->SetAsFloat(p.Korkopaivia);
    ViewKorkosumma->SetAsFloat(p.Korkosumma);
    // Only the low byte is used, and a value beyond the last choice selects the last one, so the
    // index is valid for the radio group.
    account_ = std::clamp<int>(p.Pankkitili & 0xFF, 0, RGPankkitili->Count() - 1);
    RGPankkitili->SetItemIndex(account_);
    NumKirtili->SetAsFloat(p.Muudebettili);
    NumMyynsaat->SetAsFloat(p.Myyntisaatava);
    NumKassalen->SetAsFloat(p.Kassaalen);
    NumKorko->SetAsFloat(p.Korko);
    NumKurssiero->SetAsFloat(p.Kurssiero);
    NumPerkulut->SetAsFloat(p.Perintakulut);
    NumMuutili->SetAsFloat(p.Muukredittili);
    NumMuusumma->SetAsFloat(p.Muukreditsumma);
    asiakasId_ = p.AsiakasID;
    nettopaivia_ = p.Nettopaivia;
    kassapaivia_ = p.Kassapaivia;
    kassapros_ = p.Kassapros;
    maksumuistutuksia_ = p.Maksumuistutuksia;
    myyntilista_ = p.Myyntilista;
    // The stored division counts as already done for this amount, so leaving the field unchanged
    // keeps the stored parts instead of working them out again.
    allocatedPaid_ = PaymentCents(p.Maksettu);
    ShowDifference();
    UpdateCaption();
}

// A payment that already has a number keeps it, so storing a changed payment uses none of the
// series. On failure tosite_ stays 0 and ReadPayment will refuse.
int TEPxMyynmaks::TakeVoucher(qdb::TQDBDatabase& storeDatabase) {
    if (tosite_ != 0) return 0;
    int32_t voucher = 0;
    if (CDAO3Numesarj::TakeNextIn(storeDatabase, kPaymentVoucherSeries, voucher) != 0) return 1;
    tosite_ = voucher;
    voucherTakenInStore_ = true;
    return 0;
}

// Forgets only a number taken by the store under way. A payment loaded with its own number keeps
// it, and a second call changes nothing.
void TEPxMyynmaks::StoreRolledBack() {
    if (voucherTakenInStore_) tosite_ = 0;
    voucherTakenInStore_ = false;
}

// A refusal leaves the record as it was. Otherwise it is emptied first, so members not set below
// are zero, and the amounts go through whole cents, so the record gets the same rounded values the
// checks used.
int TEPxMyynmaks::ReadPayment(LaskmaksRecord& p) {
    ShowDifference();
    if (tosite_ == 0) return 1;
    p = LaskmaksRecord{};
    p.Tosite = tosite_;
    PackText(p.Pankkiviite, sizeof p.Pankkiviite, EditPankkiviite->AsString());
    p.Laskuno = InvoiceNumber();
    PackText(p.Asiakasnimi, sizeof p.Asiakasnimi, EditAsiakasnimi->AsString());
    p.Laskusumma = PaymentAmount(Cents(ViewLaskusumma));
    p.Kassapaiva = static_cast<int32_t>(EditKassapaiva->AsDateTime());
    p.Nettopaiva = static_cast<int32_t>(EditNettopaiva->AsDateTime());
    p.Maksupaiva = static_cast<int32_t>(EditMaksupaiva->AsDateTime());
    p.Kirjauspaiva = static_cast<int32_t>(EditKirjauspaiva->AsDateTime());
    const PaymentSplit split = Split();
    p.Maksettu = PaymentAmount(split.Paid);
    p.Korkopaivia = static_cast<int16_t>(ViewKorkopaivia->AsInteger());
    p.Korkosumma = PaymentAmount(Cents(ViewKorkosumma));
    p.Pankkitili = static_cast<int16_t>(account_);
    p.Muudebettili = NumKirtili->AsInteger();
    p.Myyntisaatava = PaymentAmount(split.Receivable);
    p.Kassaalen = PaymentAmount(split.Discount);
    p.Korko = PaymentAmount(Cents(NumKorko));
    p.Kurssiero = PaymentAmount(Cents(NumKurssiero));
    p.Perintakulut = PaymentAmount(Cents(NumPerkulut));
    p.Muukredittili = NumMuutili->AsInteger();
    p.Muukreditsumma = PaymentAmount(Cents(NumMuusumma));
    p.Erotus = PaymentAmount(DifferenceCents());
    p.Avoimena = PaymentAmount(split.Open);
    p.AsiakasID = asiakasId_;
    p.Nettopaivia = nettopaivia_;
    p.Kassapaivia = kassapaivia_;
    p.Kassapros = kassapros_;
    p.Myyntilista = myyntilista_;
    p.Maksumuistutuksia = maksumuistutuksia_;
    return 0;
}

void TEPxMyynmaks::ResetPayment(uint8_t clear) {
    if (clear == 1) {
        allocate_ = false;
        allocatedPaid_ = kNotAllocated;
        RGPankkitili->SetItemIndex(0);
    }
    // No selection (-1) counts as the first account.
    account_ = std::max(0, RGPankkitili->ItemIndex());
    loadedAccount_ = account_;
}

// Leaves the chosen account and the allocation state alone; ClearIf pairs it with ResetPayment(1)
// for those.
void TEPxMyynmaks::ClearFields() {
    for (ui::TEntryField* f :
         {EditPankkiviite, NumLaskuno,       EditAsiakasnimi, ViewLaskusumma,  EditKassapaiva, EditNettopaiva,
          EditMaksupaiva,  EditKirjauspaiva, NumMaksettu,     ViewKorkopaivia, ViewKorkosumma, NumKirtili,
          NumMyynsaat,     NumKassalen,      NumKorko,        NumKurssiero,    NumPerkulut,    NumMuutili,
          NumMuusumma,     ViewAvoimena,     ViewVienero})
        f->SetAsString("");
    tosite_ = asiakasId_ = myyntilista_ = 0;
    voucherTakenInStore_ = false;
    laskulaji_ = nettopaivia_ = kassapaivia_ = kassapros_ = maksumuistutuksia_ = 0;
    korkopros_ = 0;
    Recolour(ViewAvoimena, true);
    Recolour(ViewVienero, true);
}

void TEPxMyynmaks::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    ClearFields();
    ImportMode = kPaymentManual;
    ResetPayment(1);
    // Comes after the fields and the account have been emptied, so that the empty form becomes the
    // unmodified state.
    ClearModified();
    UpdateCaption();
}

// ---------------------------------------------------------------------------

void TEPxMyynmaks::ReadOrderHeader(int32_t lista) {
    // Cleared before anything can fail, so an early return never leaves the previous invoice's
    // rate or terms in force.
    korkopros_ = 0;
    nettopaivia_ = kassapaivia_ = kassapros_ = 0;
    TDB1AMyyntila header(DataModule(), true);
    if (!header.FindKey(lista)) return;
    COB1Myyntila order;
    if (header.ReadCurrent(&order) != 0) return;
    korkopros_ = order.Korkopros;
    EditKassapaiva->SetAsDateTime(order.Kassapaiva);
    EditNettopaiva->SetAsDateTime(order.Nettopaiva);
    // The dates are on the form by now. Without a readable payment term only the day counts and
    // the percentage stay 0.
    if (order.Maksuehto.empty() || SessionDatabase() == nullptr) return;
    try {
        TDB3Maksehto terms(SessionDatabase(), 1);
        if (!terms.LocateActiveText("MAKSEHTOTUNNUS", order.Maksuehto)) return;
        DO3Maksehto term;
        if (terms.ReadInto(&term) != 0) return;
        kassapaivia_ = term.KASSAPAIVIA;
        nettopaivia_ = term.NETTOPAIVIA;
        // Hundredths of a percent, as the payment-term table keeps it.
        kassapros_ = static_cast<int16_t>(std::lround(term.KASSAPROS * 100.0));
    } catch (const std::exception&) {
        // Without its terms the invoice simply has no cash discount.
    }
}

void TEPxMyynmaks::FillFromInvoice(const MyynkeytRec& invoice) {
    NumLaskuno->SetAsString(std::to_string(invoice.Lasku));
    laskulaji_ = invoice.Laskulaji;
    asiakasId_ = invoice.LaskuasID;
    EditAsiakasnimi->SetAsString(UnpackText(invoice.Laskunimi, sizeof invoice.Laskunimi));
    ViewLaskusumma->SetAsFloat(RoundTo(invoice.Laskusumma, 2));
    // Defaults for an order header that cannot be read: no cash date, and the invoice's own date
    // as the due date. ReadOrderHeader must come after them because it overwrites both.
    EditKassapaiva->SetAsDateTime(0);
    EditNettopaiva->SetAsDateTime(invoice.Tilapaiva);
    myyntilista_ = invoice.Lista;
    maksumuistutuksia_ = invoice.Huomautuksia;
    ReadOrderHeader(invoice.Lista);
    // By hand, the due date and the full total are offered as a start, which needs the due date
    // settled above. An import has its own date and amount, and these must not be overwritten.
    if (ImportMode == kPaymentManual) {
        EditMaksupaiva->SetAsDateTime(EditNettopaiva->AsDateTime());
        NumMaksettu->SetAsFloat(RoundTo(invoice.Laskusumma, 2));
    }
    // Nothing is divided yet. NumMaksettuAfterExit has to run next, and the flag makes it divide
    // even if the amount equals the one divided last.
    allocate_ = true;
    ShowDifference();
    UpdateCaption();
}

int TEPxMyynmaks::FindByReference() {
    // Blanks are removed throughout, so a reference typed in groups, "12 345", is searched as
    // "12345" before zeros are added.
    const std::string typed = RemoveBlanks(EditPankkiviite->AsString());
    if (typed.empty()) return 1;
    // Only the last three digits of the setting choose the length.
    const std::string reference = PaymentReferenceForBasis(typed, ReferenceNumberBasis % 1000);
    // Written back before the search, so the field shows the text that was really compared, found
    // or not.
    EditPankkiviite->SetAsString(reference);
    MyynkeytRec invoice{};
    bool found = false;
    try {
        TDB1AMyynsaat receivables(DataModule(), true);
        // The reference is a value to compare, never part of a filter text.
        found = receivables.LocateText("Pankkiviite", reference) && receivables.ReadRec(&invoice, 2) == 0;
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) {
        if (ImportMode == kPaymentManual) ShowError(tepxmyynmaks::kUnknownReferenceError, reference);
        return 1;
    }
    FillFromInvoice(invoice);
    return 0;
}

// Uses the reference field as the order number and leaves it there. The order number leads to an
// order header, and the header's list number to the invoice.
int TEPxMyynmaks::FindByOrderNumber() {
    std::string orderNumber = EditPankkiviite->AsString();
    // Only outer spaces go; inner ones belong to the order number. For a field of spaces alone the
    // first erase empties the string, and the second then starts at npos + 1 = 0, which is valid
    // on an empty string.
    orderNumber.erase(0, orderNumber.find_first_not_of(' '));
    orderNumber.erase(orderNumber.find_last_not_of(' ') + 1);
    if (orderNumber.empty()) return 1;
    try {
        TDB1AMyyntila headers(DataModule(), true);
        if (!headers.LocateText("Tilausnumero", orderNumber)) return 1;
        const int lista = headers.GetInt("Myyntilista");
        TDB1AMyynsaat receivables(DataModule(), true);
        MyynkeytRec invoice{};
        if (!receivables.Locate("Lista", lista) || receivables.ReadRec(&invoice, 2) != 0) return 1;
        FillFromInvoice(invoice);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

void TEPxMyynmaks::EditMaksupaivaExit() {
    const auto paid = static_cast<int32_t>(EditMaksupaiva->AsDateTime());
    const auto booked = static_cast<int32_t>(EditKirjauspaiva->AsDateTime());
    // The booking date is never left before the payment date; a later one chosen by the user
    // stays.
    if (paid != 0 && (booked == 0 || booked < paid)) EditKirjauspaiva->SetAsDateTime(paid);
    const int32_t late = PaymentDaysLate(paid, static_cast<int32_t>(EditNettopaiva->AsDateTime()));
    ViewKorkopaivia->SetAsFloat(late);
    // The order's own rate comes first; the general penalty rate applies when the order has none.
    const double rate = korkopros_ > 0 ? korkopros_ : PenaltyInterestPercent;
    // Interest runs on the smaller of the amount paid and the invoice total, so an overpayment
    // adds none. The amount must be in its field before this method is called.
    const int64_t base = std::min(Cents(NumMaksettu), Cents(ViewLaskusumma));
    SetCents(ViewKorkosumma, PaymentInterestCents(base, rate, late, AllowedPaymentDelayDays));
}

void TEPxMyynmaks::NumMaksettuAfterExit() {
    CommitFields();
    if (InvoiceNumber() == 0) {
        ShowDifference();
        return;
    }
    const int64_t paid = Cents(NumMaksettu);
    // editingFinished can come twice for one entry, on Enter and again on leaving the field.
    // Without this test the questions would be repeated and parts corrected by hand overwritten.
    if (!allocate_ && paid == allocatedPaid_) {
        ShowDifference();
        return;
    }
    // Noted before any question is shown, so an exit arriving while one is open finds the amount
    // already handled.
    allocate_ = false;
    allocatedPaid_ = paid;
    const int64_t open = Cents(ViewLaskusumma);
    // The starting point, kept when no case below applies or the user declines: the receivable
    // falls by what was paid and any shortfall stays open.
    int64_t receivable = -paid;
    int64_t discount = 0;
    const int64_t shortfall = open - paid;
    const bool credit = open < 0;
    if (ImportMode == kPaymentPaytrail && EditKassapaiva->AsDateTime() == 0) {
        // The service's charges are the difference; the invoice is settled whole.
        receivable = -open;
        // Invoice 100.00 and 98.50 paid out give -100.00 receivable and 1.50 here, with nothing
        // left open.
        discount = open - paid;
    } else if (!credit && shortfall > 0 && paid > 0) {
        if (HasDiscountTerms()) {
            // An invoice of 100.00 with 2 % (200) allows 2.00.
            const int64_t allowed = PaymentCents(PaymentAmount(open) * kassapros_ / 10000.0);
            const auto payDay = static_cast<int32_t>(EditMaksupaiva->AsDateTime());
            const auto discountDay = static_cast<int32_t>(EditKassapaiva->AsDateTime());
            // Payment on the discount day itself is still in time. After it the whole shortfall is
            // granted only on Yes.
            if (payDay > discountDay) {
                if (ShowQuestion(tepxmyynmaks::kDiscountLateQuestion, std::to_string(payDay - discountDay)) ==
                    IDYES) {
                    receivable = -open;
                    discount = shortfall;
                }
            } else if (shortfall > allowed) {
                // With 95.00 paid of 100.00 and 2.00 allowed, the question names 3.00. Yes grants
                // all 5.00; otherwise the receivable becomes -97.00, the discount 2.00, and 3.00
                // stays open.
                if (ShowQuestion(tepxmyynmaks::kDiscountExcessQuestion,
                                 tepxmyynmaks::MoneyText(shortfall - allowed)) == IDYES) {
                    receivable = -open;
                    discount = shortfall;
                } else {
                    // The allowed discount stands; the rest stays open.
                    receivable = -(paid + allowed);
                    discount = allowed;
                }
            } else {
                receivable = -open;
                discount = shortfall;
            }
        } else if (ShowQuestion(tepxmyynmaks::kShortfallQuestion, tepxmyynmaks::MoneyText(shortfall)) ==
                   IDYES) {
            receivable = -open;
            discount = shortfall;
        }
    }
    SetCents(NumMyynsaat, receivable);
    SetCents(NumKassalen, discount);
    // Limits the receivable for an overpayment and refreshes the totals, so the parts must be in
    // their fields first.
    NumMyynsaatAfterExit();
}

void TEPxMyynmaks::NumMyynsaatAfterExit() {
    CommitFields();
    const int64_t open = Cents(ViewLaskusumma);
    const int64_t receivable = Cents(NumMyynsaat);
    // The receivable part never takes more than the invoice has open.
    if (open >= 0 && receivable < -open) SetCents(NumMyynsaat, -open);
    // The mirror case for a credit invoice, where the receivable is positive. For a normal one,
    // 120.00 paid on 100.00 is cut from -120.00 to -100.00, and the 20.00 shows as a difference
    // until it is booked to another part.
    if (open < 0 && receivable > -open) SetCents(NumMyynsaat, -open);
    ShowDifference();
}

void TEPxMyynmaks::BtnTaltClick(QObject* sender) {
    // A new payment's form stays open for the next one. A null sender, from a call in code, also
    // keeps the form open.
    if (StorePayment() && sender != nullptr && AddFlag == 0) Close();
}

bool TEPxMyynmaks::StorePayment() {
    using namespace tepxmyynmaks;
    ShowDifference();
    if (AddFlag == 1 && AskOwner(Owner(), kMsgPaymentPending) == 1) {
        ShowError(kAlreadyPendingError, "");
        return false;
    }
    PaymentSplit split = Split();
    const bool credit = Cents(ViewLaskusumma) < 0;
    // The open part may shrink to zero but not change sign: not below zero for an invoice, nor
    // above it for a credit.
    if ((!credit && split.Open < 0) || (credit && split.Open > 0)) {
        ShowError(kNegativeOpenError, "");
        return false;
    }
    if (DifferenceCents() != 0) {
        ShowError(kDifferenceError, "");
        return false;
    }
    if (split.Open != 0 && ShowQuestion(kLeftOpenQuestion, MoneyText(split.Open)) != IDYES) {
        // Not left open: the rest is booked as cash discount.
        SetCents(NumKassalen, split.Discount + split.Open);
        SetCents(NumMyynsaat, split.Receivable - split.Open);
        ShowDifference();
    }
    const int64_t interest = Cents(ViewKorkosumma);
    // Declined interest is cleared along with its days. It is not in the difference, so the
    // balance checked above still holds.
    if (interest != 0 && ShowQuestion(kInterestQuestion, MoneyText(interest)) != IDYES) {
        SetCents(ViewKorkosumma, 0);
        ViewKorkopaivia->SetAsFloat(0);
    }
    if (IsValid() != 1) {
        ShowError(5, "");
        return false;
    }
    // 0 means stored. Other answers become 1, so that closing the form asks about the unsaved
    // payment again.
    AskOnClose = static_cast<int32_t>(AskOwner(Owner(), kMsgPaymentStore));
    if (AskOnClose != 0) {
        AskOnClose = 1;
        return false;
    }
    if (AddFlag == 1) {
        AskOnClose = 1;
        // The stored payment has used its voucher; the next one the form takes is another payment.
        tosite_ = 0;
        voucherTakenInStore_ = false;
    }
    return true;
}

void TEPxMyynmaks::SBMyynsaatClick() {
    // One picker at a time: a further click brings back the window already open.
    if (picker_ != nullptr) {
        picker_->Window()->Show();
        return;
    }
    const TEPxMyynmaksPickerFactory& factory = tepxmyynmaks::PickerFactory();
    if (!factory) return;
    picker_ = factory(this, TKVL1Istunto::LookupDatabase());
    if (picker_ == nullptr) return;
    picker_->SetPaymentMode();
    picker_->Window()->Show();
}

void TEPxMyynmaks::OnLookupAccepted(ui::TMessage& message) {
    if (message.WParam != kReceivablesLookupId || picker_ == nullptr) return;
    MyynkeytRec invoice{};
    // If the selected invoice cannot be read the form stays as it was, but the picker is still
    // closed below.
    if (picker_->ReadSelectedInvoice(invoice) == 0) {
        EditPankkiviite->SetAsString(UnpackText(invoice.Pankkiviite, sizeof invoice.Pankkiviite));
        FillFromInvoice(invoice);
    }
    // Emptying picker_ before the window is destroyed means that code run during its destruction
    // finds no picker, and the next click makes a new one.
    std::unique_ptr<TEPxMyynmaksPicker> done = std::move(picker_);
    done.reset();
}

// ---------------------------------------------------------------------------

bool TEPxMyynmaks::IsModified() {
    for (ui::TEntryField* f : {EditPankkiviite, EditMaksupaiva, EditKirjauspaiva, NumMaksettu, NumMyynsaat,
                               NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuutili, NumMuusumma})
        if (f->Modified()) return true;
    // The radio group has no modified flag in this check, so its choice is compared with the
    // remembered one. Going back to the first choice counts as unchanged.
    return RGPankkitili->ItemIndex() != loadedAccount_;
}

// The amount is tested for text, not for value; the balance checks in StorePayment deal with the
// figures. Both dates must be set.
int TEPxMyynmaks::IsValid() {
    if (InvoiceNumber() == 0 || NumMaksettu->AsString().empty()) return 0;
    if (EditMaksupaiva->AsDateTime() == 0 || EditKirjauspaiva->AsDateTime() == 0) return 0;
    return 1;
}

void TEPxMyynmaks::ClearModified() {
    // Must cover the same fields as IsModified, or a field left out would keep the form marked as
    // changed.
    for (ui::TEntryField* f : {EditPankkiviite, EditMaksupaiva, EditKirjauspaiva, NumMaksettu, NumMyynsaat,
                               NumKassalen, NumKorko, NumKurssiero, NumPerkulut, NumMuutili, NumMuusumma})
        f->ClearModified();
    loadedAccount_ = RGPankkitili->ItemIndex();
}

void TEPxMyynmaks::FocusFirstField() {
    EditPankkiviite->setFocus();
}

void TEPxMyynmaks::UpdateCaption() {
    std::string caption = "Laskun maksu : ";
    if (InvoiceNumber() != 0) caption += std::to_string(InvoiceNumber()) + " " + EditAsiakasnimi->AsString();
    SetCaption(caption);
}
