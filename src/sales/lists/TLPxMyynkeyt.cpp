/*
 * Carries what the sales order lists share: searching, opening an order in an editor, saving a
 * phase row for that editor, and two hidden repair commands. Derived windows set PhaseCode and the
 * table, and choose which menu items stay visible. Every row passes through ReadCurrent, which may
 * leave it in edit, so the methods that read for edit end with CancelTableEdit. An editor is held
 * in Editor, asks for its save through a window message that SavePhaseRow answers, and is freed in
 * ChildClosed.
 */
#include "sales/lists/TLPxMyynkeyt.h"

#include <QKeySequence>
#include <cstdlib>
#include <exception>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "forms/ListCommands.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaLS.h"
#include "sales/editor/TUIP3Myynlaji.h"
#include "sales/lists/TUIH3Myyntilahaku.h"

namespace tlpxmyynkeyt {

constexpr int kSearchNotFound = 10;
constexpr int kRestoreIndexOffset = 693594;
constexpr int kRestoreEuroFlag = 0x100;
constexpr int kQuestionRecalculate = 0;
constexpr int kNoRightsInfo = 4;
constexpr int kPaymentsWindow = 219;
constexpr int kWeightWindow = 244;
constexpr int kOrderSearchWindow = 245;
// The highest rights level; the hidden repair commands need it.
constexpr int kTopRightsLevel = 0;

// The phase table "Lisää lista" restores an order into, by the header's Tila.
int RestorePhase(int tila) {
    // A phase named here is restored into its own table. Every other value, receivables included,
    // falls back to invoicing.
    switch (tila) {
        case kPhaseDeliveryApproval:
        case kPhaseBackorder:
        case kPhaseInvoiceApproval:
        case kPhaseInvoicing:
        case kPhasePeriodic:
        case kPhaseSamples:
        case kPhaseCashDone:
            return tila;
        default:
            return kPhaseInvoicing;
    }
}

// "007" seeks "7": the number's own text.
std::string NumberText(const std::string& text) {
    // Text that does not start with a number becomes "0", as atoi returns 0 for it.
    return std::to_string(std::atoi(text.c_str()));
}

}  // namespace tlpxmyynkeyt

// An empty alias means the sales database, so derived lists can simply pass "".
TLPxMyynkeyt::TLPxMyynkeyt(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                           const std::string& alias)
    : PxGridWindow(owner, windowId, module, alias.empty() ? SalesAlias : alias) {
    // The general search command of the base window gives way to the separate ones added below.
    MenuHHae->SetVisible(false);
    MenuHLista = MenuHae->Add("&Myyntilistanumero");
    MenuHLahete = MenuHae->Add("Lä&hetenumero");
    MenuHLasku = MenuHae->Add("&Laskunumero");
    MenuHToimasno = MenuHae->Add("Toimitus &asiakasno");
    MenuHLaskasno = MenuHae->Add("Lask&utus asiakasno");
    MenuHToimnimi = MenuHae->Add("&Toimitusnimi");
    MenuHLasknimi = MenuHae->Add("Las&kutusnimi");
    MenuHN1 = MenuHae->AddSeparator();
    MenuHSeur = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuHMyyntila = MenuHae->Add("M&yyntitilausta");
    MenuHMyyntila->SetVisible(false);
    MenuHSeur->SetEnabled(false);
    MenuHLista->OnClick = [this](QObject*) { SearchByList(); };
    MenuHLahete->OnClick = [this](QObject*) { SearchByDeliveryNote(); };
    MenuHLasku->OnClick = [this](QObject*) { SearchByInvoice(); };
    MenuHToimasno->OnClick = [this](QObject*) { SearchByDeliveryCustomer(); };
    MenuHLaskasno->OnClick = [this](QObject*) { SearchByBillingCustomer(); };
    MenuHToimnimi->OnClick = [this](QObject*) { SearchByDeliveryName(); };
    MenuHLasknimi->OnClick = [this](QObject*) { SearchByBillingName(); };
    MenuHSeur->OnClick = [this](QObject* s) { MenuHSeurClick(s); };
    MenuHMyyntila->OnClick = [this](QObject* s) { MenuHMyyntilaClick(s); };
    // Hidden; their keys run them through HiddenCommandKey.
    MenuMRivipoisto = MenuMuokkaa->Add("Rivin poisto");
    MenuMLisaalista = MenuMuokkaa->Add("Lisää lista");
    MenuMRivipoisto->SetVisible(false);
    MenuMLisaalista->SetVisible(false);
    MenuMRivipoisto->OnClick = [this](QObject* s) { MenuMRivipoistoClick(s); };
    MenuMLisaalista->OnClick = [this](QObject* s) { MenuMLisaalistaClick(s); };
    MenuMLisaa->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBLisaa, false);
    // WParam carries the phase the order comes from and LParam the one it goes to; the sender
    // finds 0 in Result when the row was saved.
    HandleMessage(ui::kMsgSaveRequest,
                  [this](ui::TMessage& m) { m.Result = SavePhaseRow(int32_t(m.WParam), int32_t(m.LParam)); });
}

TLPxMyynkeyt::~TLPxMyynkeyt() {
    // The editor is freed while the table and the window's base parts still exist.
    Editor.reset();
}

void TLPxMyynkeyt::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    if (HiddenCommandKey(key, shift)) {
        // A zero key marks the press as used, so it gets no second meaning.
        key = 0;
        return;
    }
    PxGridWindow::FormKeyDown(key, shift);
}

bool TLPxMyynkeyt::HiddenCommandKey(int key, Qt::KeyboardModifiers shift) {
    // Other modifier bits, such as the keypad's, are masked off. The comparison is then exact:
    // Ctrl+Alt+D matches, Ctrl+Alt+Shift+D does not.
    const Qt::KeyboardModifiers mods = shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (key == Qt::Key_D && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        MenuMRivipoistoClick(nullptr);
        return true;
    }
    if (key == Qt::Key_F9 && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        MenuMLisaalistaClick(nullptr);
        return true;
    }
    return false;
}

int TLPxMyynkeyt::RowCount() {
    return ListIsEmpty(TableForm.get()) ? 0 : TableForm->RecordCount();
}

// True means rec holds the current row. An empty table, an error code and an exception all give
// false, so callers need no handler of their own. After a read with forEdit the caller has to end
// the edit by writing the row or with CancelTableEdit.
bool TLPxMyynkeyt::ReadCurrent(MyynkeytRec& rec, bool forEdit) {
    if (ListIsEmpty(TableForm.get())) return false;
    rec = MyynkeytRec{};
    try {
        return (forEdit ? CDAO1Myyntila::ReadPhaseRowForEdit(TableForm.get(), &rec)
                        : CDAO1Myyntila::ReadPhaseRow(TableForm.get(), &rec)) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

void TLPxMyynkeyt::CancelTableEdit() {
    CancelPendingEdit(TableForm.get());
}

void TLPxMyynkeyt::MakeStoredFields(const std::string& databaseName) {
    // A window without its own database module uses the common one; the session has to be set
    // before the field definitions are read.
    TKVL1Database* module = DatabaseModule != nullptr ? DatabaseModule : DataModule();
    TableForm->SetSessionName(module->Session().SessionName());
    if (!databaseName.empty()) TableForm->SetDatabaseName(databaseName);
    auto& defs = TableForm->FieldDefs();
    // The definitions are refreshed first, since the loop creates one field for each of them.
    defs.Update();
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableForm.get());
}

// A lower number is a higher level, so level 0 passes and level 1 is refused with a message. The
// repair commands check this themselves, because their keys call them directly and hiding the menu
// items does not stop them.
bool TLPxMyynkeyt::HasTopRights() {
    if (CKVL3Istunto::Current().UserLevel() > tlpxmyynkeyt::kTopRightsLevel) {
        ShowInfo(tlpxmyynkeyt::kNoRightsInfo, "");
        return false;
    }
    return true;
}

bool TLPxMyynkeyt::Prompt(bool digits, int maxLength, const std::string& prompt, const std::string& caption,
                          std::string& text) {
    // The typed character that started the search seeds the dialog and is cleared at once, so it
    // cannot turn up in the next one.
    text = SearchChar;
    SearchChar.clear();
    std::string entered = text;
    TKVL4Search dialog(this, digits ? 0 : 1, entered, maxLength, prompt, caption);
    if (dialog.ShowModal() != ui::mrOk) return false;
    text = entered;
    return true;
}

// Looks for one row with an equal number, so there is nothing to continue and F3 is switched off
// along with any earlier search. The digits flag only shapes the dialog; the value is always
// converted to a number.
bool TLPxMyynkeyt::ExactSearch(const std::string& field, bool digits, int maxLength,
                               const std::string& prompt, const std::string& caption) {
    SearchModeNow = kNoSearch;
    MenuHSeur->SetEnabled(false);
    std::string text;
    if (!Prompt(digits, maxLength, prompt, caption, text)) return false;
    if (ListIsEmpty(TableForm.get()) || !LocateValue(field, vcl::Variant(std::atoi(text.c_str())))) {
        ShowError(tlpxmyynkeyt::kSearchNotFound, "");
        return false;
    }
    return true;
}

// Finds the first matching row from the top and remembers the mode and the text for F3. Both are
// reset before the dialog, so after a cancel or a miss F3 cannot continue an older search.
void TLPxMyynkeyt::SequentialSearch(int mode, const std::string& field, bool number, int maxLength,
                                    const std::string& prompt, const std::string& caption) {
    SearchModeNow = kNoSearch;
    MenuHSeur->SetEnabled(false);
    std::string text;
    if (!Prompt(number, maxLength, prompt, caption, text)) return;
    // The text is kept in the form in which ContinueSearch uses it again. A number is normalised
    // first because the search compares text.
    SearchText = number ? tlpxmyynkeyt::NumberText(text) : text;
    if (ListIsEmpty(TableForm.get())) {
        ShowError(tlpxmyynkeyt::kSearchNotFound, "");
        return;
    }
    TableForm->First();
    if (FindNextContaining(field, SearchText)) {
        SearchModeNow = mode;
        MenuHSeur->SetEnabled(true);
    }
}

void TLPxMyynkeyt::SearchByList() {
    ExactSearch("Lista", true, 6, "Anna myyntilistanumero", "Haetaan myyntilistanumerolla");
}

void TLPxMyynkeyt::SearchByDeliveryNote() {
    ExactSearch("Lahete", true, 6, "Anna lähetenumero", "Haetaan lähetenumerolla");
}

void TLPxMyynkeyt::SearchByInvoice() {
    // The invoice number is sought in the Index field, not in Lasku.
    ExactSearch("Index", true, 8, "Anna laskunumero", "Haetaan laskunumerolla");
}

void TLPxMyynkeyt::SearchByDeliveryCustomer() {
    SequentialSearch(kDeliveryCustomer, "Toimasnum", true, 6, "Anna asiakasnumero",
                     "Haetaan toimitus asiakasnumerolla");
}

void TLPxMyynkeyt::SearchByBillingCustomer() {
    SequentialSearch(kBillingCustomer, "Laskuasnum", true, 6, "Anna asiakasnumero",
                     "Haetaan laskutus asiakasnumerolla");
}

void TLPxMyynkeyt::SearchByDeliveryName() {
    SequentialSearch(kDeliveryName, "Toimnimi", false, 30, "Anna toimitusnimi", "Haetaan toimitusnimellä");
}

void TLPxMyynkeyt::SearchByBillingName() {
    SequentialSearch(kBillingName, "Laskunimi", false, 30, "Anna laskutusnimi", "Haetaan laskutusnimellä");
}

// Each mode must name the same field as the search that set it. A mode without a case here returns
// false, which ends the search at the next F3.
bool TLPxMyynkeyt::ContinueSearch(int mode) {
    switch (mode) {
        case kBillingName:
            return FindNextContaining("Laskunimi", SearchText);
        case kDeliveryName:
            return FindNextContaining("Toimnimi", SearchText);
        case kDeliveryCustomer:
            return FindNextContaining("Toimasnum", SearchText);
        case kBillingCustomer:
            return FindNextContaining("Laskuasnum", SearchText);
        default:
            return false;
    }
}

void TLPxMyynkeyt::MenuHSeurClick(QObject*) {
    if (SearchModeNow == kNoSearch || ListIsEmpty(TableForm.get())) return;
    // Leaves the current hit, which would otherwise be found again.
    TableForm->Next();
    // Past the last row there is nothing more to find.
    const bool found = !TableForm->Eof() && ContinueSearch(SearchModeNow);
    if (TableForm->Eof()) ShowError(tlpxmyynkeyt::kSearchNotFound, "");
    // After a miss the command goes grey and a new search has to be started.
    MenuHSeur->SetEnabled(found);
}

void TLPxMyynkeyt::OpenRow(bool) {
    if (ListIsEmpty(TableForm.get())) return;
    // An editor already open is reset and reused, so a list has one viewing editor at a time.
    if (Editor)
        Editor->ResetEditor(true);
    else
        Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
    MyynkeytRec rec{};
    if (ReadCurrent(rec, false) && Editor->OpenOrder(rec) == 0) {
        Editor->Show();
        return;
    }
    // Reached when the row could not be read or the order did not open; the editor is freed so
    // that no empty one remains.
    Editor.reset();
}

void TLPxMyynkeyt::MenuHMyyntilaClick(QObject*) {
    try {
        // The search window is kept between uses and takes the list's phase each time, before its
        // search starts.
        if (!OrderSearch) OrderSearch.reset(ui::CreateForm<TUIH3Myyntilahaku>(this));
        OrderSearch->Phase = PhaseCode;
        OrderSearch->Show();
        OrderSearch->MenuHHaeClick();
    } catch (const std::exception& error) {
        // A window that failed part way is dropped, so the next attempt creates a new one.
        OrderSearch.reset();
        ShowError(0, error.what());
    }
}

void TLPxMyynkeyt::ChildClosed(int32_t windowId) {
    if (windowId != kMyyntilaWindowNumber) return;
    // The editor goes first, then any edit still pending on the row, and only then is the table
    // reopened, so the reopening meets no unfinished edit.
    Editor.reset();
    CancelTableEdit();
    ReopenIfIdle();
    UpdateMenus();
}

// Saves the editor's phase row and returns 0 on success. Equal phases, such as 40 and 40, rewrite
// the row in this window's table; different ones, such as 40 and 50, move it between the phase
// tables. Without an open editor the cast gives null and the result is 1.
int TLPxMyynkeyt::SavePhaseRow(int32_t sourcePhase, int32_t targetPhase) {
    auto* editor = dynamic_cast<TEPxMyyntilaLS*>(Editor.get());
    if (editor == nullptr) return 1;
    const MyynkeytRec& rec = editor->Order->PhaseRecord;
    if (sourcePhase == targetPhase) {
        // The current row is the editor's order; write it back so its sum is fresh.
        TDB1AMyynkeyt frame(TableForm.get());
        // The user may have moved to another row while the editor was open, so the order's own row
        // is found by its list number before it is overwritten.
        if (!frame.Locate("Lista", rec.Lista)) return 1;
        int result = 1;
        try {
            TableForm->Edit();
            result = CDAO1Myyntila::WritePhaseRow(TableForm.get(), &rec);
        } catch (const std::exception&) {
            result = 1;
        }
        // A failed write leaves the row in edit, which would get in the way of the next move in
        // the table.
        if (result != 0) CancelTableEdit();
        return result;
    }
    // A save into another phase from a looking list: the row moves as an editor's move.
    int result = 1;
    try {
        result = CDAO1Myyntila::MovePhase(rec.Lista, sourcePhase, targetPhase, &rec);
    } catch (const std::exception&) {
        result = 1;
    }
    // The row may have left this table, so it is reopened whatever the result was.
    ReopenIfIdle();
    return result;
}

void TLPxMyynkeyt::EditInvoiceKind() {
    MyynkeytRec rec{};
    // The row stays in edit while the dialog is open. The cancel at the end releases it when the
    // dialog was dismissed or the write failed.
    if (ReadCurrent(rec, true)) {
        TUIP3Myynlaji dialog(this, rec, 3);
        if (dialog.ShowModal() == ui::mrOk) {
            try {
                CDAO1Myyntila::WritePhaseRow(TableForm.get(), &rec);
            } catch (const std::exception&) {
            }
        }
    }
    CancelTableEdit();
}

// Opens the invoice in an editor that is never shown here and saves it back into the same phase,
// which brings its sums up to date.
void TLPxMyynkeyt::RecalculateInvoice() {
    MyynkeytRec rec{};
    if (ReadCurrent(rec, true) &&
        ShowQuestion(tlpxmyynkeyt::kQuestionRecalculate,
                     "Lasketaan uudestaan lasku " + std::to_string(rec.Lasku) + "\n" +
                         UnpackText(rec.Laskunimi, sizeof rec.Laskunimi)) == IDYES) {
        // This replaces any editor the list already has. BatchSave is set before the order is
        // opened, so it holds during the opening too.
        Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(this, "", PhaseCode));
        Editor->BatchSave = 1;
        if (Editor->OpenOrder(rec) == 0) {
            // The row was read for edit above. It is released before the save, because a save
            // within one phase puts the same row of this table in edit again.
            CancelTableEdit();
            Editor->SaveOrder(PhaseCode, PhaseCode);
        }
        Editor.reset();
    }
    CancelTableEdit();
    ReopenIfIdle();
}

void TLPxMyynkeyt::ShowWaybillNumber() {
    MyynkeytRec rec{};
    if (!ReadCurrent(rec, false)) return;
    TDB1AMyynrahti waybills(nullptr, true);
    int waybill = 0;
    // A missing row and a failed read of the number both end in the message that the order has no
    // waybill.
    if (waybills.FindKey(rec.Lista) && waybills.GetWaybill(waybill) == 0)
        ShowInfo(0, "Rahtikirjan numero: " + std::to_string(waybill));
    else
        ShowInfo(0, "Tilauksella ei rahtikirjaa");
}

void TLPxMyynkeyt::MenuMRivipoistoClick(QObject*) {
    if (!HasTopRights()) return;
    if (!ListIsEmpty(TableForm.get()) && ShowWarning(kWarningDelete, NameWord) == IDYES) {
        try {
            // The command itself deletes only the row of this phase table; it does not touch the
            // order's header.
            TableForm->Delete();
        } catch (const std::exception&) {
            CancelTableEdit();
        }
    }
    UpdateMenus();
}

// Puts an order that still has its header back into a phase table. The list number is asked for,
// its header is read, and a new row is appended to the table that RestorePhase picks from the
// header's Tila.
void TLPxMyynkeyt::MenuMLisaalistaClick(QObject*) {
    using namespace tlpxmyynkeyt;
    if (!HasTopRights()) return;
    std::string text;
    if (!Prompt(true, 6, "Anna listanumero", "Haetaan lista", text)) return;
    const int list = std::atoi(text.c_str());
    TDB1AMyyntila headers(nullptr, true);
    if (!headers.FindKey(list)) {
        ShowError(0, "Listaa " + std::to_string(list) + " ei löytynyt");
        return;
    }
    COB1Myyntila header;
    if (headers.ReadCurrent(&header) != 0) return;
    // Only the four fields below are set; the rest of the row stays zero, so names and customer
    // numbers are not restored here.
    MyynkeytRec rec{};
    rec.Lista = header.Myyntilista;
    rec.Tilapaiva = header.Toimpaiva;
    // A Toimpaiva of 45000 gives the Index 738594.
    rec.Index = header.Toimpaiva + kRestoreIndexOffset;
    rec.Toiminta = kRestoreEuroFlag;
    int result = 1;
    try {
        result = CDAO1Myyntila::AppendPhaseRow(RestorePhase(header.Tila), &rec);
    } catch (const std::exception&) {
        result = 1;
    }
    // A Tila from kPhaseReceivable up is named as invoicing in the message.
    if (result == 0)
        ShowError(0, "Lisätty lista " + std::to_string(list) + " - " +
                         OrderPhaseName(header.Tila >= kPhaseReceivable ? kPhaseInvoicing : header.Tila));
    else
        ShowError(0, "Virhe palautuksessa");
    // The restored row may belong to the phase on screen, so the table is reopened to show it.
    ReopenIfIdle();
}
