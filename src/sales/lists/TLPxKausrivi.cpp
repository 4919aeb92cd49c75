/*
 * Drives periodic invoicing from a table of customer totals. A refresh empties that table and adds
 * up the waiting orders again; rows are then selected by hand or by the toggling commands, which
 * walk the table through ForEachRow. The invoicing command takes the selected rows one at a time
 * and lets a TLPxKauslask window build the invoice and close the orders. That window is the one
 * the user has open in Orders, or else a temporary one. While Orders is open it also follows the
 * current row through the table's AfterScroll hook.
 */
#include "sales/lists/TLPxKausrivi.h"

#include <QKeySequence>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoslaji.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidoslaji.h"
#include "forms/AreaWindowKinds.h"
#include "forms/ListCommands.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"
#include "sales/lists/CombinedInvoice.h"
#include "sales/lists/TLPxKauslask.h"
#include "sales/lists/TUIP3Kauslask.h"

namespace tlpxkausrivi {

constexpr int kErrorEditorOpen = 25;
constexpr int kErrorPeriodic = 35;
constexpr int kQuestionPrintInvoice = 6;
constexpr int kPeriodicRunMode = 0;

// The customer's group code, or -1 when the customer or its group is missing.
// The customer row names its group by id only; the code is the group's own.
int GroupCode(int32_t customerId) {
    auto customer = CDAO3Asiakas::ReadById(customerId, false);
    // A missing customer, a missing group link and a link with id 0 all end as -1, which
    // InGroupRange refuses.
    if (!customer || !customer->Sidoslaji || customer->Sidoslaji->RecordId == 0) return -1;
    auto group = CDAO3Sidoslaji::ReadById(customer->Sidoslaji->RecordId, false);
    return group ? group->SIDOSLAJITUNNUS : -1;
}

// Both ends are inclusive and a 0 leaves that end open: 20 to 0 takes 20 and above, 0 to 30 takes
// 0 to 30. Two zeros select nothing, so an empty range does not pick every customer.
bool InGroupRange(int code, int from, int to) {
    if (code < 0 || (from == 0 && to == 0)) return false;
    if (from != 0 && code < from) return false;
    if (to != 0 && code > to) return false;
    return true;
}

}  // namespace tlpxkausrivi

TLPxKausrivi::TLPxKausrivi(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXGridval(owner, kWindowId, module, SalesAlias) {
    SetCaption("Kausilaskutus");
    TableForm->SetTableName("KAUSRIVI");
    GridForm->AddColumn("Laskuasnum", "Asiakasno", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskunimi", "Asiakas", 200);
    GridForm->AddColumn("Laskusumma", "Tilaukset yht.", 90, vcl::TAlignment::taRightJustify).DisplayFormat =
        "0.00";
    GridForm->AddColumn("Laskulaji", "Tilauksia kpl", 80, vcl::TAlignment::taRightJustify);
    GridForm->LayoutChanged();
    MenuHHae->SetVisible(false);
    MenuHAsno = MenuHae->Add("&Asiakasnumerolla");
    MenuHAsnimi = MenuHae->Add("Asia&kasnimellä");
    MenuHSeur = MenuHae->Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuHSeur->SetEnabled(false);
    MenuHAsno->OnClick = [this](QObject*) {
        // SearchChar seeds the search dialog, so a search started from the menu clears it to open
        // with an empty field.
        SearchChar.clear();
        SearchByNumber();
    };
    MenuHAsnimi->OnClick = [this](QObject*) {
        SearchChar.clear();
        SearchByText();
    };
    MenuHSeur->OnClick = [this](QObject* s) { MenuHSeurClick(s); };
    MenuTPaivita = MenuTiedosto->Add("&Päivitä");
    MenuTLaskut = MenuTiedosto->Add("&Tulosta laskut", QKeySequence(Qt::Key_F8));
    MenuTPaivita->OnClick = [this](QObject* s) { MenuTPaivitaClick(s); };
    MenuTLaskut->OnClick = [this](QObject* s) { MenuTLaskutClick(s); };
    TBTulosta->OnClick = [this](QObject* s) { MenuTLaskutClick(s); };
    MenuVAsrek = MenuV->Add("A&siakastietojen mukaan");
    MenuVAsryhma = MenuV->Add("Asiakas&ryhmän mukaan");
    MenuVAsrek->OnClick = [this](QObject* s) { MenuVAsrekClick(s); };
    MenuVAsryhma->OnClick = [this](QObject* s) { MenuVAsryhmaClick(s); };
    MenuNayta = MenuForm.Add("&Näytä");
    MenuNTilaus = MenuNayta->Add("&Tilaukset", QKeySequence(Qt::Key_F5));
    MenuNTilaus->OnClick = [this](QObject* s) { MenuNTilausClick(s); };
    TableForm->AfterScroll = [this](vcl::TDataSet*) { FollowCurrentCustomer(); };
}

TLPxKausrivi::~TLPxKausrivi() {
    // The hook calls into Orders, so it is removed before Orders is freed; a scroll during the
    // teardown then reaches nothing.
    TableForm->AfterScroll = nullptr;
    Orders.reset();
}

void TLPxKausrivi::PrepareTable(const std::string&) {
    // A company that never invoiced periodically may not have the table yet.
    TDB1AMyynkeyt frame(nullptr, false, "KAUSRIVI");
    frame.CreateTable();
}

int TLPxKausrivi::RowCount() {
    return ListIsEmpty(TableForm.get()) ? 0 : TableForm->RecordCount();
}

void TLPxKausrivi::FollowCurrentCustomer() {
    // ForEachRow walks the table with its controls disabled, and this test keeps the order window
    // from being narrowed again for each row passed.
    if (!Orders || ListIsEmpty(TableForm.get()) || TableForm->ControlsDisabled()) return;
    Orders->ShowCustomer(TableForm->FieldByName("LaskuasID")->AsInteger());
}

void TLPxKausrivi::MenuTPaivitaClick(QObject*) {
    WithBookmark(0);
    try {
        TDB1AMyynkeyt totals(TableForm.get());
        // The old totals are removed while the table is closed, and it is opened again before new
        // ones are added.
        TableForm->Close();
        TableForm->EmptyTable();
        TableForm->Open();
        TDB1AMyynkeyt waiting(nullptr, true, SalesPhaseTable(kPhasePeriodic));
        for (waiting.KVLTable->First(); !waiting.KVLTable->Eof(); waiting.KVLTable->Next()) {
            MyynkeytRec order{};
            // A waiting order that cannot be read is left out of the totals and the walk goes on.
            if (waiting.ReadRec(&order, 2) == 0) TLPxMyynkeytE::AddPeriodicTotal(totals, order);
        }
        TableForm->First();
    } catch (const std::exception&) {
        // A failure may leave a total row half written in edit, so that edit is dropped before the
        // window goes on.
        CancelPendingEdit(TableForm.get());
    }
    WithBookmark(2);
    UpdateMenus();
}

template <class Visit>
void TLPxKausrivi::ForEachRow(Visit visit) {
    // The controls are off during the walk, so the grid does not repaint for every row. The walk
    // ends on the first row, not on the row that was current before it.
    if (ListIsEmpty(TableForm.get())) return;
    TableForm->DisableControls();
    try {
        for (TableForm->First(); !TableForm->Eof(); TableForm->Next()) visit();
    } catch (...) {
        // Any exception passes through here, so the controls are enabled again before it travels
        // on; otherwise the grid would stay frozen.
        TableForm->EnableControls();
        throw;
    }
    TableForm->First();
    TableForm->EnableControls();
}

// A matching row already chosen by hand is deselected, and running the same cycle twice restores
// the earlier selection. Rows of other customers are left as they are.
void TLPxKausrivi::SelectByCycle(int cycle) {
    ForEachRow([&] {
        auto customer = CDAO3Asiakas::ReadById(TableForm->FieldByName("LaskuasID")->AsInteger(), false);
        if (customer && customer->KAUSILASKUTUS == cycle)
            GridForm->SelectedRows().SetCurrentRowSelected(!GridForm->SelectedRows().CurrentRowSelected());
    });
}

// Each row costs up to two reads, the customer and then its group. Customers without a group never
// match, since their code is -1.
void TLPxKausrivi::SelectByGroup(int from, int to) {
    ForEachRow([&] {
        const int code = tlpxkausrivi::GroupCode(TableForm->FieldByName("LaskuasID")->AsInteger());
        if (tlpxkausrivi::InGroupRange(code, from, to))
            GridForm->SelectedRows().SetCurrentRowSelected(!GridForm->SelectedRows().CurrentRowSelected());
    });
}

void TLPxKausrivi::MenuVAsrekClick(QObject*) {
    TUIP3Kauslask dialog(this);
    if (dialog.ShowModal() == ui::mrOk) SelectByCycle(dialog.Cycle());
}

void TLPxKausrivi::MenuVAsryhmaClick(QObject*) {
    int32_t fromGroup = 0, toGroup = 0;
    if (Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerGroupRange, this, fromGroup, toGroup))
        SelectByGroup(fromGroup, toGroup);
}

void TLPxKausrivi::MenuNTilausClick(QObject*) {
    if (ListIsEmpty(TableForm.get())) return;
    // The window is created at the first use and reused until OnChildClosed frees it; a later call
    // only moves it to the current customer.
    if (!Orders) Orders.reset(ui::CreateForm<TLPxKauslask>(this, DatabaseModule));
    Orders->ShowCustomer(TableForm->FieldByName("LaskuasID")->AsInteger());
    Orders->Show();
}

void TLPxKausrivi::OnChildClosed(ui::TMessage& message) {
    if (message.WParam == TLPxKauslask::kWindowId) Orders.reset();
}

// Bills the selected customers one by one until none is left or one fails. After a failure the
// loop stops, and that customer and the remaining ones stay selected with their rows in place.
void TLPxKausrivi::MenuTLaskutClick(QObject*) {
    using namespace tlpxkausrivi;
    if (ShowQuestion(kQuestionPrintInvoice, "") != IDYES) return;
    std::unique_ptr<TLPxKauslask> own;
    TLPxKauslask* orders = Orders.get();
    try {
        if (orders == nullptr) {
            // No order window is open, so a temporary one does the work; own frees it on every way
            // out of the method.
            own.reset(ui::CreateForm<TLPxKauslask>(this, DatabaseModule));
            orders = own.get();
        } else {
            orders->Hide();
        }
    } catch (const std::exception&) {
        return;
    }
    if (orders->HasOpenEditor()) {
        ShowError(kErrorEditorOpen, "");
    } else {
        // The selection shrinks by one at the end of each pass, so the front item is always the
        // next customer and the loop ends by itself.
        while (GridForm->SelectedRows().Count() > 0) {
            TableForm->GotoBookmark(GridForm->SelectedRows().Items().front());
            const int32_t customer = TableForm->FieldByName("LaskuasID")->AsInteger();
            if (customer == 0) {
                ShowError(kErrorPeriodic, "Vaihe1");
                break;
            }
            // Needed even with the AfterScroll hook, which reaches only Orders and not a temporary
            // window.
            orders->ShowCustomer(customer);
            // Counted after the range is set, so it is this customer's orders, and tested before
            // anything is saved.
            if (orders->RowCount() > kMaxCombinedOrders) {
                ShowError(0, kTooManyCombinedText);
                break;
            }
            std::vector<int32_t> lists;
            // The orders are closed only when the build returned 0. The vector is new for each
            // customer, so no list numbers carry over.
            if (orders->BuildCombinedInvoice(customer, lists) != 0 ||
                orders->CloseCombinedOrders(customer, lists, kPeriodicRunMode) != 0)
                break;
            // The row is deselected while it still exists; after the deletion its bookmark would
            // point at a row that is gone.
            GridForm->SelectedRows().SetCurrentRowSelected(false);
            TableForm->Delete();
        }
    }
    // A window the user had open was hidden for the run and is shown again here, also after an
    // error.
    if (!own) orders->Show();
    UpdateMenus();
}

void TLPxKausrivi::SearchByNumber() {
    NameSearch = 0;
    MenuHSeur->SetEnabled(false);
    std::string text = SearchChar;
    SearchChar.clear();
    TKVL4Search dialog(this, 0, text, 6, "Anna asiakasnumero", "Haetaan asiakasnumerolla");
    if (dialog.ShowModal() != ui::mrOk || ListIsEmpty(TableForm.get())) return;
    TableForm->First();
    // The text is compared as a number: "0042" seeks 42, and text without leading digits seeks 0.
    if (!LocateValue("Laskuasnum", vcl::Variant(std::atoi(text.c_str())))) ShowError(10, "");
}

void TLPxKausrivi::SearchByText() {
    NameSearch = 0;
    MenuHSeur->SetEnabled(false);
    std::string text = SearchChar;
    SearchChar.clear();
    TKVL4Search dialog(this, 1, text, 30, "Anna laskutusnimi", "Haetaan laskutusnimellä");
    if (dialog.ShowModal() != ui::mrOk) return;
    SearchText = text;
    if (ListIsEmpty(TableForm.get())) {
        ShowError(10, "");
        return;
    }
    TableForm->First();
    // Continuing with F3 is allowed only after a first hit; a failed search leaves NameSearch at
    // 0.
    if (FindNextContaining("Laskunimi", SearchText)) {
        NameSearch = 1;
        MenuHSeur->SetEnabled(true);
    }
}

void TLPxKausrivi::MenuHSeurClick(QObject*) {
    if (NameSearch != 1 || ListIsEmpty(TableForm.get())) return;
    // Steps off the current hit, which would otherwise be found again.
    TableForm->Next();
    const bool found = !TableForm->Eof() && FindNextContaining("Laskunimi", SearchText);
    if (TableForm->Eof()) ShowError(10, "");
    MenuHSeur->SetEnabled(found);
}
