/*
 * Shows three purchasing tables in list windows built on one base. The base owns the table, binds
 * it to the grid and the navigator and opens it during construction, so a new window already has
 * its rows. The derived constructors supply the table, window id, caption and columns. The arrival
 * list adds a receipt command, which passes the key of the current row to CLK1Vastaanotto and then
 * refreshes the grid.
 */
#include "purchasing/TLPxSaaplist.h"

#include <QLayout>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "forms/TKVL2FRGrid.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "purchasing/CLK1Vastaanotto.h"

// columns_ must be filled before the body calls DefineGridColumns. During construction that
// virtual call reaches this class's version, so an override in a derived window would not take
// part.
PurchaseStockList::PurchaseStockList(ui::TForm* owner, std::unique_ptr<TKVL1AFRTable> table, int32_t windowId,
                                     const std::string& caption, std::vector<Column> columns)
    : TKVL1Tablelist(owner), table_(std::move(table)), columns_(std::move(columns)), windowId_(windowId) {
    WindowId = windowId;
    SetCaption(caption);
    GridForm = new TKVL2FRGrid(ClientArea());
    Grid = GridForm->DBGrid;
    Dataset = table_->KVLTable;
    ClientArea()->layout()->addWidget(GridForm);
    GridForm->KVLSource.SetDataSet(table_->KVLTable);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
    table_->Open();
    table_->KVLTable->First();
    resize(620, 380);
}

// Detaches the navigator, the grid and the base's Dataset while table_ still exists. Members are
// destroyed before the base class, so its widgets would otherwise be left pointing at a dataset
// that is gone.
PurchaseStockList::~PurchaseStockList() {
    DBNavigator->SetDataSource(nullptr);
    GridForm->KVLSource.SetDataSet(nullptr);
    Dataset = nullptr;
}

void PurchaseStockList::InitWindowState() {
    WindowId = windowId_;
    TKVL1Tablelist::InitWindowState();
}

void PurchaseStockList::DefineGridColumns() {
    for (const Column& c : columns_) GridForm->AddColumn(c.field, c.alignment, c.width, c.title);
}

// Counts by walking the whole table, so the cost grows with the rows. The cursor ends on the first
// row, not where the user had it.
int PurchaseStockList::RowCount() {
    int count = 0;
    RunBusy(*table_->KVLTable, [&] {
        for (table_->KVLTable->First(); !table_->KVLTable->Eof(); table_->KVLTable->Next()) ++count;
        table_->KVLTable->First();
    });
    return count;
}

TLPxTilalistVal::TLPxTilalistVal(ui::TForm* owner, TKVL1Database* module)
    : PurchaseStockList(owner, std::make_unique<TDB1ATuoteryhma>(module, false), kWindowId,
                        "Valitse varastoryhmät tilauslistalle",
                        {{"Ryhmaindex", 1, 60, "Ryhmä"}, {"Ryhmanimi", 1, 220, "Ryhmän nimi"}}) {}

TLPxSaaplist::TLPxSaaplist(ui::TForm* owner, TKVL1Database* module)
    : PurchaseStockList(owner, std::make_unique<TDB1ATilatriv>(module, false), kWindowId, "Saapumislista",
                        {{"Ostolista", 0, 60, "Lista"},
                         {"Ryhma", 1, 50, "Ryhmä"},
                         {"Tuotenumero", 1, 110, "Tuotenumero"},
                         {"Tuotenimi", 1, 180, "Tuotenimi"},
                         {"Maara", 0, 70, "Määrä"},
                         {"Hinta", 0, 80, "Hinta"}}) {
    MenuVastaanotto = MenuForm.Add("&Vastaanotto");
    MenuVVarastoon = MenuVastaanotto->Add("&Vastaanota varastoon", QKeySequence(Qt::Key_F2));
    MenuVVarastoon->OnClick = [this](QObject* sender) { MenuVVarastoonClick(sender); };
}

void TLPxSaaplist::UpdateMenus(bool empty) {
    PurchaseStockList::UpdateMenus(empty);
    MenuVVarastoon->SetEnabled(!empty);
}

void TLPxSaaplist::MenuVVarastoonClick(QObject*) {
    COB1Ostorivi row;
    // The emptiness test comes first, so no record is read from an empty table; a failed read ends
    // with the same message.
    if (ListIsEmpty(Table().KVLTable) || Table().ReadCurrent(&row) != 0) {
        ShowError(0, "Saapumislistalla ei ole riviä");
        return;
    }
    if (ShowQuestion(0, "Vastaanotetaanko " + row.Tuotenumero + " " + row.Tuotenimi + ", " +
                            FormatFixed(row.Maara, 2) + " " + row.Yksikko + " varastoon ?") != IDYES)
        return;
    // Sends one row by its key: row 3 of list 120 goes as the pair (120, 3). The result is not
    // needed here, because a failure has already shown its reason and the refresh below suits both
    // outcomes.
    CLK1Vastaanotto::ReceiveArrivalRows({{row.Ostolista, row.Ostorivi}});
    Table().KVLTable->Refresh();
    RefreshMenus();
}

TLPxSapeihin::TLPxSapeihin(ui::TForm* owner, TKVL1Database* module)
    : PurchaseStockList(owner, std::make_unique<TDB1ASapeihin>(module, false), kWindowId,
                        "Saapumiset ilman hintaa",
                        {{"Ostolista", 0, 60, "Lista"},
                         {"Ryhma", 1, 50, "Ryhmä"},
                         {"Tuotenumero", 1, 110, "Tuotenumero"},
                         {"Tuotenimi", 1, 180, "Tuotenimi"},
                         {"Maara", 0, 70, "Määrä"},
                         {"Hinta", 0, 80, "Hinta"}}) {}
