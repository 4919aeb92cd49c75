/*
 * Lists purchase orders by state, each window reading the table that PurchasePhaseTable gives for
 * its state. The base binds the view to the grid and leaves opening it to Reopen and ShowTotals.
 * The commands of the delivery and invoice windows read the current row, let CLK1Vastaanotto do
 * the work by list number and then reopen the list, since the order may have moved to another
 * state's table. The supplier windows show the payables and paid tables through a filter on the
 * supplier's id.
 */
#include "purchasing/TOstokeytView.h"

#include <QLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/DO3Toimitta.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "paradox/TDB1AOstokeyt.h"
#include "platform/vcl/SysUtils.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "purchasing/CLK1Vastaanotto.h"
#include "purchasing/TUIP3Ostolasku.h"
#include "purchasing/TUIP3Vastaanotto.h"

// invoiceColumns_ must be set before the body calls DefineGridColumns, which picks the columns by
// it. The table name is given here once, so a window stays with one state for its whole life.
TOstokeytView::TOstokeytView(ui::TForm* owner, TKVL1Database* module, int32_t windowId,
                             const std::string& caption, int state, bool invoiceColumns)
    : TKVL1Tablelist(owner),
      view_(std::make_unique<TDV1AOstokeyt>(module, this)),
      baseCaption_(caption),
      windowId_(windowId),
      invoiceColumns_(invoiceColumns) {
    WindowId = windowId;
    SetCaption(caption);
    view_->SetTableName(PurchasePhaseTable(state));
    GridForm = new TKVL2FRGrid(ClientArea());
    Grid = GridForm->DBGrid;
    Dataset = view_->KVLTable;
    ClientArea()->layout()->addWidget(GridForm);
    GridForm->KVLSource.SetDataSet(view_->KVLTable);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
    resize(720, 400);
}

// Unhooks the view from the widgets before view_ is destroyed; the widgets belong to the base part
// and live longer than this class's members.
TOstokeytView::~TOstokeytView() {
    DBNavigator->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    Dataset = nullptr;
}

void TOstokeytView::InitWindowState() {
    WindowId = windowId_;
    TKVL1Tablelist::InitWindowState();
}

void TOstokeytView::DefineGridColumns() {
    GridForm->AddColumn("Lista", 0, 60, "Lista");
    // One field serves two meanings: the due date in the payables and paid lists, the delivery
    // date in the others.
    GridForm->AddColumn("Tilapaiva", 0, 80, invoiceColumns_ ? "Eräpäivä" : "Toim.päivä");
    GridForm->AddColumn("Toimittaja", 1, 180, "Toimittaja");
    GridForm->AddColumn("Tilausnumero", 1, 110, "Tilausnumero");
    if (invoiceColumns_) {
        GridForm->AddColumn("Lasku", 1, 90, "Lasku");
        GridForm->AddColumn("Laskupaiva", 0, 80, "Laskupäivä");
        GridForm->AddColumn("Laskusumma", 0, 90, "Laskusumma");
    } else {
        GridForm->AddColumn("Tilaussumma", 0, 90, "Tilaussumma");
    }
    GridForm->AddColumn("Eropaiva", 0, 50, "Päiviä");
}

// Serves both the first opening and a later reread: an open table is closed first so that its rows
// are fetched again. The menus come last, as they depend on whether the new contents are empty.
void TOstokeytView::Reopen() {
    if (view_->KVLTable->Active()) view_->KVLTable->Close();
    view_->Open();
    view_->KVLTable->First();
    RefreshMenus();
}

// A view that has not been opened counts as 0 rows and is not opened for the count. Otherwise the
// cursor is left on the first row.
int TOstokeytView::RowCount() {
    if (!view_->KVLTable->Active()) return 0;
    int count = 0;
    RunBusy(*view_->KVLTable, [&] {
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next()) ++count;
        view_->KVLTable->First();
    });
    return count;
}

// Shows the error itself when there is no row to read, so a caller just returns on false. row may
// be used only after true.
bool TOstokeytView::CurrentPhaseRow(COB1Ostokeyt& row) {
    if (ListIsEmpty(view_->KVLTable) || view_->ReadCurrent(&row) != 0) {
        ShowError(0, "Listalla ei ole ostotilausta");
        return false;
    }
    return true;
}

// The order need not be here any more. When part of order 120 arrives, the rest becomes a back
// order still numbered 120: the list awaiting delivery no longer finds it and goes to the first
// row, while the back order list can find it again.
void TOstokeytView::ReopenAt(int32_t list) {
    Reopen();
    if (!view_->Locate("Lista", list)) view_->KVLTable->First();
}

TOstoSaapuvat::TOstoSaapuvat(ui::TForm* owner, TKVL1Database* module, int32_t windowId,
                             const std::string& caption, int state)
    : TOstokeytView(owner, module, windowId, caption, state, false) {
    MenuVastaanotto = MenuForm.Add("&Vastaanotto");
    MenuVKoko = MenuVastaanotto->Add("Vastaanota &koko tilaus", QKeySequence(Qt::Key_F2));
    MenuVOsittain = MenuVastaanotto->Add("Vastaanota &saapuneet määrät...", QKeySequence(Qt::Key_F3));
    MenuVKoko->OnClick = [this](QObject* sender) { MenuVKokoClick(sender); };
    MenuVOsittain->OnClick = [this](QObject* sender) { MenuVOsittainClick(sender); };
}

void TOstoSaapuvat::UpdateMenus(bool empty) {
    TOstokeytView::UpdateMenus(empty);
    MenuVKoko->SetEnabled(!empty);
    MenuVOsittain->SetEnabled(!empty);
}

void TOstoSaapuvat::MenuVKokoClick(QObject*) {
    COB1Ostokeyt row;
    if (!CurrentPhaseRow(row)) return;
    if (ShowQuestion(0, "Vastaanotetaanko ostotilauksen " + std::to_string(row.Lista) +
                            " koko tilaus varastoon ?") != IDYES)
        return;
    // Naming no arrivals means the whole order. After a failure the reason has been shown, and the
    // list stays as it was.
    if (CLK1Vastaanotto::Receive(row.Lista) == 0) ReopenAt(row.Lista);
}

void TOstoSaapuvat::MenuVOsittainClick(QObject*) {
    COB1Ostokeyt row;
    if (!CurrentPhaseRow(row)) return;
    // Loaded for the dialog's use; Receive gets just the list number and reads the order again
    // inside its transaction. Being declared before the dialog, it is also destroyed after it.
    CLK1Ostotilaus order(nullptr);
    order.Unattended = 1;
    if (CLK1Vastaanotto::LoadForReceipt(order, row) != 0) return;
    TUIP3Vastaanotto dialog(this, order);
    std::vector<CLK1Vastaanotto::Arrival> arrivals;
    // Entries that cannot be read and a receipt that fails both lead back to the same dialog, so
    // the user can correct the quantities and try again. The loop ends on success or when the
    // dialog is closed without OK.
    while (dialog.ShowModal() == ui::mrOk) {
        if (!dialog.ReadArrivals(arrivals)) continue;
        if (CLK1Vastaanotto::Receive(row.Lista, arrivals) == 0) break;
    }
    // Reached after a cancel as well, so the list is reread in either case.
    ReopenAt(row.Lista);
}

TOstoOdotatoi::TOstoOdotatoi(ui::TForm* owner, TKVL1Database* module)
    : TOstoSaapuvat(owner, module, kWindowId, "Odottaa toimitusta", kPurchaseAwaitingDelivery) {}

TOstoOsjalkto::TOstoOsjalkto(ui::TForm* owner, TKVL1Database* module)
    : TOstoSaapuvat(owner, module, kWindowId, "Jälkitoimituksessa", kPurchaseBackorder) {}

TOstoOstolask::TOstoOstolask(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Odottaa laskua", kPurchaseAwaitingInvoice, false) {
    MenuOstolasku = MenuForm.Add("&Ostolasku");
    MenuOKirjaa = MenuOstolasku->Add("&Kirjaa ostolasku...", QKeySequence(Qt::Key_F2));
    MenuOKirjaa->OnClick = [this](QObject* sender) { MenuOKirjaaClick(sender); };
}

void TOstoOstolask::UpdateMenus(bool empty) {
    TOstokeytView::UpdateMenus(empty);
    MenuOKirjaa->SetEnabled(!empty);
}

void TOstoOstolask::MenuOKirjaaClick(QObject*) {
    COB1Ostokeyt row;
    if (!CurrentPhaseRow(row)) return;
    CLK1Ostotilaus order(nullptr);
    order.Unattended = 1;
    if (CLK1Vastaanotto::LoadForReceipt(order, row) != 0) return;
    // The loaded order is needed here for its total, Tilausyht, which the dialog receives beside
    // the list number.
    TUIP3Ostolasku dialog(this, row.Lista, order.Header().Tilausyht);
    std::string number;
    int32_t date = 0, dueDate = 0;
    double sum = 0;
    // Repeats until the invoice is entered or the user gives up. For an order totalling 124.00, a
    // sum of 123.99 makes EnterInvoice return 1 and the dialog comes back.
    while (dialog.ShowModal() == ui::mrOk) {
        if (!dialog.Read(number, date, dueDate, sum)) continue;
        if (CLK1Vastaanotto::EnterInvoice(row.Lista, number, date, dueDate, sum) == 0) break;
    }
    ReopenAt(row.Lista);
}

TOstoOstokast::TOstoOstokast(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Käsitellyt", kPurchaseProcessed, false) {}

TOstoOstovelk::TOstoOstovelk(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Ostovelat", kPurchasePayable, true) {
    view_->NotifyOnScroll = true;
    LblYhteensa = new ui::TLabel(ClientArea(), "");
    LblYhteensa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClientArea()->layout()->addWidget(LblYhteensa);
}

// Starts from zero on each call, so repeated calls do not add up, and opens the view if needed.
// Walking the rows moves the cursor, which ends on the first one.
void TOstoOstovelk::ShowTotals() {
    total_ = 0;
    if (!view_->KVLTable->Active()) view_->Open();
    RunBusy(*view_->KVLTable, [&] {
        for (view_->KVLTable->First(); !view_->KVLTable->Eof(); view_->KVLTable->Next())
            total_ += view_->GetFloat("Laskusumma");
        view_->KVLTable->First();
    });
    // Removes the binary residue of adding cents as doubles: 0.10 + 0.20 gives slightly more than
    // 0.30, is rounded to 0.30 and shown as "0,30".
    total_ = RoundTo(total_, 2);
    LblYhteensa->SetCaption("Avoinna yhteensä " + DotToComma(vcl::FormatFloat("0.00", total_)));
}

TOstoOstomaks::TOstoOstomaks(ui::TForm* owner, TKVL1Database* module)
    : TOstokeytView(owner, module, kWindowId, "Maksetut ostolaskut", kPurchasePaid, true) {
    view_->NotifyOnScroll = true;
}

// May be called again for another supplier: the caption is rebuilt from baseCaption_, so names do
// not pile up, and the filter is replaced. Id 57 gives "(TOIMITUSID = 57)". A view not yet open is
// left closed, and the menus are refreshed last because the new supplier may have no rows.
void TOstoToimittajanView::SetSupplier(const DO3Toimitta& supplier) {
    SetCaption(baseCaption_ + supplier.NIMI);
    // Built from the integer id alone.
    view_->SetFilter("(TOIMITUSID = " + std::to_string(int32_t(supplier.RecordId)) + ")");
    if (view_->KVLTable->Active()) view_->KVLTable->First();
    RefreshMenus();
}

TOstoToimvelk::TOstoToimvelk(ui::TForm* owner, TKVL1Database* module)
    : TOstoToimittajanView(owner, module, kWindowId, "Toimittajan ostovelat : ", kPurchasePayable, true) {
    view_->NotifyOnScroll = true;
}

TOstoToimmaks::TOstoToimmaks(ui::TForm* owner, TKVL1Database* module)
    : TOstoToimittajanView(owner, module, kWindowId, "Toimittajan maksetut ostolaskut : ", kPurchasePaid,
                           true) {
    view_->NotifyOnScroll = true;
}
