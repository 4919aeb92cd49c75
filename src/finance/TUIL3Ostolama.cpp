/*
 * Shows the payments of purchase invoices in a grid that cannot be edited, with the sum paid below
 * it. CreateBusiness makes the view of the table and keeps a pointer to it in TableForm, from
 * which ShowTotal takes the sum. OpenList and Reopen both end up in ShowTotal, so the sum follows
 * the rows whenever they are read again.
 */
#include "finance/TUIL3Ostolama.h"

#include <QHBoxLayout>
#include <QLayout>

#include "common/Ckvl3lib.h"
#include "data/CDAO3Ostolama.h"
#include "data/TDV3Ostolama.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"

namespace tuil3ostolama {

// The column that the repaint widens and narrows: the supplier's name.
constexpr int kRepaintColumn = 1;

}  // namespace tuil3ostolama

std::unique_ptr<CKVL3Dao> CBUS3Ostolama::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Ostolama>(table);
}

TUIL3Ostolama::TUIL3Ostolama(ui::TForm* owner) : TKVL3Tablelist(owner) {
    WindowId = kWindowId;
    SetCaption("Ostolaskun suoritus");
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    // The grid's data source feeds the navigator too, so the two move on the same current row.
    GridForm->KVLSource.SetDataSet(Table()->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    auto* bottom = new QWidget(ClientArea());
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    LblYhteensa = new ui::TLabel(bottom, "Maksettu yhteensä");
    ViewYhteensa = new ui::TEntryField(bottom, ui::TEntryDataType::Numeric);
    ViewYhteensa->SetPictureMask("##########.##");
    ViewYhteensa->setReadOnly(true);
    ViewYhteensa->setFocusPolicy(Qt::NoFocus);
    row->addWidget(LblYhteensa);
    row->addWidget(ViewYhteensa);
    row->addWidget(new ui::TLabel(bottom, "EUR"));
    ClientArea()->layout()->addWidget(bottom);
    DefineGridColumns();
    TurnEditingOff();
}

// The invoices are chosen for payment elsewhere; here they are only shown.
void TUIL3Ostolama::TurnEditingOff() {
    // Adding and changing are taken off the toolbar, and the menu loses deletion and its edit menu
    // as well.
    for (ui::TToolButton* button : {TBLisaa, TBMuuta}) {
        button->setVisible(false);
        button->setEnabled(false);
    }
    for (ui::TMenuItem* item : {MenuMuokkaa, MenuMLisaa, MenuMMuuta, MenuMPoista}) {
        item->SetVisible(false);
        item->SetEnabled(false);
    }
}

void TUIL3Ostolama::UpdateMenus(bool empty) {
    TKVL3Tablelist::UpdateMenus(empty);
    // Must come after the base class, which sets the menus by its own rules; whatever it turned on
    // is turned off again here.
    TurnEditingOff();
}

TUIL3Ostolama::~TUIL3Ostolama() {
    // This body runs before the base class is taken down, so the grid and the navigator let go of
    // the data while all of them still exist. The navigator's source lives in GridForm and must
    // not be used after it.
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3Ostolama::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3Ostolama::CreateBusiness() {
    auto business = std::make_unique<CBUS3Ostolama>();
    auto view = std::make_unique<TDV3Ostolama>(this, SessionDatabase());
    // Taken before release, which empties the smart pointer. The view then belongs to the business
    // object, and TableForm only points to it.
    TableForm = view.get();
    business->Create(view.release());
    return business;
}

void TUIL3Ostolama::DefineGridColumns() {
    // Keeps a second call from adding every column again.
    if (ColumnsAdded == 1) return;
    AddGridColumn("MAKSUPAIVA", 0, 80, "Maksupäivä");
    AddGridColumn("TOIMITTANIMI1", 1, 200, "Toimittaja");
    AddGridColumn("TOIMLASKUNO", 1, 90, "Laskunumero");
    AddGridColumn("NETTOPAIVA", 0, 80, "Eräpäivä");
    AddGridColumn("MAKSETTAVA", 0, 90, "Maksettava");
    AddGridColumn("MAKSETTU", 0, 90, "Maksettu");
    AddGridColumn("KASSAALEN", 0, 80, "Kassa-alen.");
    AddGridColumn("AVOIMENA", 0, 90, "Avoimena");
    AddGridColumn(kCalcPankkitili, 1, 180, "Pankkitili");
    ColumnsAdded = 1;
}

void TUIL3Ostolama::OpenList() {
    TKVL3Tablelist::OpenList();
    ShowTotal();
}

void TUIL3Ostolama::ShowTotal() {
    // Until the table is open there is nothing to sum, and the field shows 0.
    if (TableForm == nullptr || !TableForm->KVLTable->Active()) {
        ViewYhteensa->SetAsFloat(0);
        return;
    }
    // The sum has to be counted anew before Total is read, or the field would show the one from
    // before the rows changed.
    TableForm->SumMaksettu();
    ViewYhteensa->SetAsFloat(RoundTo(TableForm->Total(), 2));
}

void TUIL3Ostolama::Reopen(uint8_t repaint) {
    // The rows are refreshed before the sum is taken, so that both show the same state.
    if (TableForm != nullptr && TableForm->KVLTable->Active()) TableForm->KVLTable->Refresh();
    ShowTotal();
    RefreshMenus();
    if (repaint != 1) return;
    ui::TDBGrid* grid = GridForm->DBGrid;
    const int column = tuil3ostolama::kRepaintColumn;
    // A changed width makes the grid lay itself out again. The step alternates, 200 to 201 and
    // back to 200, so the column does not creep wider with repeated calls.
    grid->setColumnWidth(column, grid->columnWidth(column) + (widened_ ? -1 : 1));
    widened_ = !widened_;
}
