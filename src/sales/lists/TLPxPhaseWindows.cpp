/*
 * Builds the list windows of the order phases as variations of shared base lists. A phase
 * constructor first runs Setup, which ties the window to its phase table, then adds its grid
 * columns and shows or hides inherited menu items. Rows change phase by moving from one phase
 * table to another: the back-order window closes orders without product rows, and the paid window
 * sends a row back to receivables. The interest window stands apart: it lists KORKSAAT and
 * computes two of its columns while rows are read.
 */
#include "sales/lists/TLPxPhaseWindows.h"

#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/CellWidth.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/TField.h"
#include "sales/lists/TLPxMyynkeyt_Payments.h"

namespace tlpxphasewindows {

// Number of the question that MenuPSiirsaatClick asks before a paid row is moved.
constexpr int kQuestionToReceivables = 37;
// Subtracted from a day count whose day 1 is 1 January 0001, this gives a TDateTime, whose day 0
// is 30 December 1899. Day 730120 becomes 36526, which is 1 January 2000.
constexpr int32_t kDayOneOffset = 693594;

// A day column's width: the designed one, or the longest day whole.
int DayWidth(TLPxMyynkeytS& list) {
    return ui::CellWidthAtLeast(*list.GridForm, 70, {QStringLiteral("00.00.0000")});
}

// The upper-grid columns of the windows that list delivery notes.
void DeliveryNoteColumns(TLPxMyynkeytS& list, const char* billingTitle) {
    // The first column name is the field in the phase table and must match it; the second is only
    // the title. The billing name's title comes from the caller, because the windows word it
    // differently.
    list.GridForm->AddColumn("Tilapaiva", "Toim.päivä", DayWidth(list));
    list.GridForm->AddColumn("Lahete", "Lähete", 60, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Lista", "Myyntilista", 70, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Toimasnum", "Toim.asno", 60, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Toimnimi", "Toimitusnimi", 160);
    list.GridForm->AddColumn("Toimosasto", "Toimitusosasto", 120);
    list.GridForm->AddColumn("Laskuasnum", "Laskuasno", 60, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Laskunimi", billingTitle, 160);
    list.GridForm->AddColumn("Laskuosasto", "Laskutusosasto", 120);
    list.GridForm->LayoutChanged();
}

// The columns of the windows that work by delivery week. There is no Lahete column here, and both
// callers hide MenuHLahete as well. The date title is the caller's.
void DeliveryColumns(TLPxMyynkeytS& list, const char* dateTitle) {
    list.GridForm->AddColumn("Toimvko", "Toimvko", 45);
    list.GridForm->AddColumn("Tilapaiva", dateTitle, DayWidth(list));
    list.GridForm->AddColumn("Lista", "Myyntilista", 70, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Toimasnum", "Toim.asno", 60, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Toimnimi", "Toimitusnimi", 160);
    list.GridForm->AddColumn("Toimosasto", "Toimitusosasto", 120);
    list.GridForm->AddColumn("Laskuasnum", "Laskuasno", 60, vcl::TAlignment::taRightJustify);
    list.GridForm->AddColumn("Laskunimi", "Laskutusnimi", 160);
    list.GridForm->AddColumn("Laskuosasto", "Laskutusosasto", 120);
    list.GridForm->LayoutChanged();
}

// Phase code and table name come from the same argument, so a window cannot show one phase's table
// while it carries another's code. It takes the common base list, which lets both the moving and
// the looking windows use it.
void Setup(TLPxMyynkeyt& list, const char* caption, int32_t phase) {
    list.SetCaption(caption);
    list.PhaseCode = phase;
    list.TableForm->SetTableName(SalesPhaseTable(phase));
}

}  // namespace tlpxphasewindows

TLPxLahelupa::TLPxLahelupa(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Lähetys", kPhaseDeliveryApproval);
    // The two windows that show the Toimvko column, this one and the back orders, both set this
    // flag before adding their columns.
    DeliveryWeek = 1;
    tlpxphasewindows::DeliveryColumns(*this, "Toim. päivä");
    MenuHLasku->SetVisible(false);
    MenuHLahete->SetVisible(false);
    MenuSiirto->SetVisible(true);
    MenuPNaytteet->SetVisible(true);
    MenuPTakuu->SetVisible(true);
}

void TLPxLahelupa::SearchByNumber() {
    // The setting decides how a typed number is read: as the delivery customer's number, or else
    // as the number of the sales list.
    if (SalesListsByCustomerNumber)
        SearchByDeliveryCustomer();
    else
        SearchByList();
}

TLPxLasklupa::TLPxLasklupa(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Laskutuslupa", kPhaseInvoiceApproval);
    tlpxphasewindows::DeliveryNoteColumns(*this, "Laskutusnimi");
    MenuHLasku->SetVisible(false);
    MenuSiirto->SetVisible(true);
    MenuPSiirlask->SetVisible(true);
    MenuPNaytteet->SetVisible(true);
    MenuPTakuu->SetVisible(true);
    // Kept for the keyboard; reading invoicing material has no action here.
    MenuPLuelaskaineisto = MenuSiirto->Add("Lue laskutusaineisto", QKeySequence(Qt::SHIFT | Qt::Key_F2));
}

void TLPxLasklupa::SearchByNumber() {
    // The same setting as in the delivery window, but the other reading is the delivery note
    // number, which this window has as a column.
    if (SalesListsByCustomerNumber)
        SearchByDeliveryCustomer();
    else
        SearchByDeliveryNote();
}

TLPxJalktoim::TLPxJalktoim(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Jälkitoimitus", kPhaseBackorder);
    DeliveryWeek = 1;
    tlpxphasewindows::DeliveryColumns(*this, "Toim.päivä");
    MenuHLasku->SetVisible(false);
    MenuHLahete->SetVisible(false);
    MenuTPoisrivi = MenuTiedosto->Add("&Poista tuoterivittömät tilaukset");
    MenuTPoisrivi->OnClick = [this](QObject* s) { MenuTPoisriviClick(s); };
}

void TLPxJalktoim::MenuTPoisriviClick(QObject*) {
    // The scan moves the cursor and the rows of the list's own table, so it does not start during
    // an edit or on an empty list.
    if (RefuseWhileEditing() || ListIsEmpty(TableForm.get())) return;
    // The two WithBookmark calls bracket the scan. The second one stands after the catch, so it
    // runs after a failure too.
    WithBookmark(0);
    try {
        TDB1AMyynrivi rows(nullptr, true);
        TableForm->First();
        // Each pass steps to the next row, moves the current row out of the table, or ends the
        // scan. A new branch must do one of these, or the loop never finishes.
        while (!TableForm->Eof()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(TableForm.get(), &rec) != 0) break;
            // The range holds only the product rows of this order, so being at the end right after
            // First means the order has none.
            rows.SetRangeInt(rec.Lista);
            rows.KVLTable->First();
            if (!rows.KVLTable->Eof()) {
                TableForm->Next();
                continue;
            }
            // The cursor stands on the next row once this one has moved.
            if (ReadCurrent(rec, true) && MoveCurrentRow(kPhaseCashDone, rec) == 0) continue;
            // Reached when the row could not be read again or could not be moved. The cursor may
            // still stand on it, and continuing could try the same order without end.
            break;
        }
        TableForm->First();
    } catch (const std::exception&) {
        // An exception may come in the middle of a change to the list's table, so a pending edit
        // is cancelled before the bookmark and the menus are handled. Orders already moved are not
        // brought back here.
        CancelTableEdit();
    }
    WithBookmark(1);
    UpdateMenus();
}

TLPxNaytteet::TLPxNaytteet(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Näytteet", kPhaseSamples);
    tlpxphasewindows::DeliveryNoteColumns(*this, "Laskutuanimi");
    MenuHLasku->SetVisible(false);
}

TLPxKastelty::TLPxKastelty(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytS(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Käsitelty", kPhaseCashDone);
    GridForm->AddColumn("Lista", "Myyntilista", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Lahete", "Lähete", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimasnum", "Toim.asno", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimnimi", "Toimitusnimi", 160);
    GridForm->AddColumn("Toimosasto", "Toimitusosasto", 120);
    GridForm->AddColumn("Laskuasnum", "Laskuasno", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskunimi", "Laskutusnimi", 160);
    GridForm->AddColumn("Laskuosasto", "Laskutusosasto", 120);
    GridForm->LayoutChanged();
    // This window is for looking, so the edit command is captioned as showing the order, and the
    // printing and preview commands are hidden further down.
    MenuMMuuta->SetCaption("&Näytä myyntitilaus");
    MenuHLasku->SetVisible(false);
    // Ctrl+F goes to the sales list search, the same key that SearchByNumber uses in this window;
    // the invoice search is hidden.
    MenuHLista->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F));
    SpaceToggle = 0;
    MenuV->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBCustom2, false);
    ToolBarForm->SetButtonVisible(TBCustom3, false);
    MenuTTulosta->SetVisible(false);
    MenuTEsikatselu->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBTulosta, false);
}

TLPxMaksetut::TLPxMaksetut(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytS(owner, kWindowId, module, "") {
    tlpxphasewindows::Setup(*this, "Maksetut", kPhasePaid);
    GridForm->AddColumn("Lasku", "Lasku", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskupaiva", "Laskupäivä", tlpxphasewindows::DayWidth(*this));
    GridForm->AddColumn("Lista", "Lista", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimasnum", "Toimasnum", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimnimi", "Toimnimi", 160);
    GridForm->AddColumn("Toimosasto", "Toimosasto", 120);
    GridForm->AddColumn("Laskuasnum", "Laskuasnum", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskunimi", "Laskunimi", 160);
    GridForm->AddColumn("Laskuosasto", "Laskuosasto", 120);
    GridForm->LayoutChanged();
    MenuMMuuta->SetCaption("&Näytä myyntitilaus");
    // Ctrl+F belongs to the invoice search here, in line with SearchByNumber, which looks for the
    // invoice number.
    MenuHLasku->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F));
    MenuHMyyntila->SetVisible(true);
    // The menu is built with working handlers and then hidden as a whole. Its three actions are
    // also run by HiddenCommandKey, so a change to one of them has to suit both ways in.
    MenuPiilossa = MenuForm.Add("Piilossa");
    MenuPMyynlaji = MenuPiilossa->Add("Myynlaji");
    MenuPLaskeuud = MenuPiilossa->Add("Laske uudelleen");
    MenuPMyynlaji->OnClick = [this](QObject*) { EditInvoiceKind(); };
    MenuPLaskeuud->OnClick = [this](QObject*) { RecalculateInvoice(); };
    MenuPSiirsaat = MenuPiilossa->Add("Siirrä myynsaat");
    MenuPSiirsaat->OnClick = [this](QObject* s) { MenuPSiirsaatClick(s); };
    MenuPiilossa->SetVisible(false);
    AddInvoicePaymentsCommand(*this);
}

bool TLPxMaksetut::HiddenCommandKey(int key, Qt::KeyboardModifiers shift) {
    // Only Ctrl, Alt and Shift are compared, so other modifier bits, such as the keypad's, do not
    // matter. The match is exact: Ctrl+Shift+F5 recalculates, while Ctrl+Alt+Shift+F5 goes to the
    // base class.
    if ((shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) !=
        (Qt::ControlModifier | Qt::ShiftModifier))
        return TLPxMyynkeytS::HiddenCommandKey(key, shift);
    switch (key) {
        case Qt::Key_F2:
            EditInvoiceKind();
            return true;
        case Qt::Key_F5:
            RecalculateInvoice();
            return true;
        case Qt::Key_F9:
            // Here Ctrl+Shift+F9 moves the row back; the restore command gives its key up.
            MenuPSiirsaatClick(nullptr);
            return true;
        default:
            // Keys not taken here keep their meaning from the base list.
            return TLPxMyynkeytS::HiddenCommandKey(key, shift);
    }
}

void TLPxMaksetut::MenuPSiirsaatClick(QObject*) {
    // The rights are checked in the action itself, because the key reaches it without passing
    // through the menu.
    if (!HasTopRights()) return;
    // The empty list is tested first, so the question is asked only when there is a row to move.
    // Any answer but yes leaves the row where it is.
    if (ListIsEmpty(TableForm.get()) || ShowQuestion(tlpxphasewindows::kQuestionToReceivables, "") != IDYES)
        return;
    // The frame works on the window's own table, so its current row is the one selected in the
    // grid.
    TDB1AMyynkeyt frame(TableForm.get());
    CDAO1Myyntila::MoveToTable(&frame, SalesPhaseTable(kPhaseReceivable));
    UpdateMenus();
}

TLPxKorksaat::TLPxKorksaat(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXGridval(owner, kWindowId, module, SalesAlias) {
    SetCaption("Korkorivit");
    TableForm->SetTableName("KORKSAAT");
    GridForm->AddColumn("Lasku", "Laskuno", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskunimi", "Laskutusasiakas", 180);
    // Paivaan and Pros below are not stored in the table; PrepareTable adds them as calculated
    // fields under these same names.
    GridForm->AddColumn("Tilapaiva", "Päivästä", 80);
    GridForm->AddColumn("Paivaan", "Päivään", 80);
    GridForm->AddColumn("Pros", "Pros", 50, vcl::TAlignment::taRightJustify).DisplayFormat = "0.0";
    GridForm->AddColumn("Laskusumma", "Korko", 80, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->LayoutChanged();
    MenuMuokkaa->SetVisible(false);
    MenuHae->SetVisible(false);
}

void TLPxKorksaat::SetRange(int32_t value) {
    // Equal bounds on the first key field alone select every row with that value, whatever its
    // later key fields hold.
    TableForm->SetRange({vcl::Variant(value)}, {vcl::Variant(value)});
}

void TLPxKorksaat::PrepareTable(const std::string& databaseName) {
    // A company that never posted a late payment may not have the table yet.
    TDB1AMyynkeyt(nullptr, false, "KORKSAAT").CreateTable();
    TKVL1Database* module = DatabaseModule != nullptr ? DatabaseModule : DataModule();
    // The table has to be in the session and database of its module before its definitions are
    // read below.
    TableForm->SetSessionName(module->Session().SessionName());
    if (!databaseName.empty()) TableForm->SetDatabaseName(databaseName);
    auto& defs = TableForm->FieldDefs();
    defs.Update();
    // Once a dataset has field objects of its own, it no longer makes the rest by itself. The
    // stored fields are therefore all created here, before the calculated ones are added;
    // otherwise only the two calculated fields would exist.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableForm.get());
    vcl::AddField<vcl::TDateField>(*TableForm, "Paivaan", vcl::fkCalculated);
    vcl::AddField<vcl::TFloatField>(*TableForm, "Pros", vcl::fkCalculated)->DisplayFormat = "0.0";
    TableForm->OnCalcFields = [](vcl::TDataSet* data) {
        // The last day of interest is kept as a day count from 1 January 0001, the rate in tenths.
        const int32_t lastDay = data->FieldByName("MyyjaID")->AsInteger();
        // Zero means that no last day is stored, and Paivaan is then left without a value instead
        // of showing a date from the distant past.
        if (lastDay != 0)
            data->FieldByName("Paivaan")->SetAsDateTime(double(lastDay - tlpxphasewindows::kDayOneOffset));
        // A stored 115 is shown as 11.5.
        data->FieldByName("Pros")->SetAsFloat(data->FieldByName("Toiminta")->AsInteger() * 0.1);
    };
}
