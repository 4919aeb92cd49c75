/*
 * Fills the grid and the in-memory table of a report list with five columns, two of them sized
 * from the product-number length setting. The constructor first creates and empties the rows
 * table, then attaches grid and navigator to it. The destructor undoes this in reverse, because
 * the table is a member and goes after the destructor body has run.
 */
#include "products/TUIL3InventTo.h"

#include <QLayout>
#include <algorithm>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "products/CBUS3Raportti.h"

namespace tuil3inventto {

constexpr int kFullNumberLength = 24;
constexpr int kFullColumnWidth = 177;
constexpr int kNarrowestNumberColumn = 88;
constexpr int kSortByProductNumber = 110;

}  // namespace tuil3inventto

void InventoryNameColumnWidths(int numberLength, int& numberWidth, int& nameWidth) {
    using namespace tuil3inventto;
    if (numberLength == kFullNumberLength) {
        numberWidth = nameWidth = kFullColumnWidth;
        return;
    }
    // The two widths add up to 354, so a longer number takes its room from the name. Length 16
    // gives 16 * 177 / 24 = 118 and 236; length 12 gives 88 after integer division, and shorter
    // ones are held at 88 with 266 for the name.
    numberWidth = std::max(kNarrowestNumberColumn, numberLength * kFullColumnWidth / kFullNumberLength);
    nameWidth = 2 * kFullColumnWidth - numberWidth;
}

TUIL3InventTo::TUIL3InventTo(ui::TForm* owner) : TKVL3Tablelist(owner) {
    SetCaption("Inventointilista");
    Rows = std::make_unique<TDV3InventTo>(nullptr);
    Rows->Init("RAP" + std::to_string(kWindowId), 1);
    Rows->CreateTable();
    Rows->Reset();
    Rows->SetSortOrder(tuil3inventto::kSortByProductNumber);
    Rows->SetDecimals({{"SUMMA1", 2}});
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(GridForm);
    Grid = GridForm;
    GridForm->KVLSource.SetDataSet(Rows->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
    DefineGridColumns();
}

TUIL3InventTo::~TUIL3InventTo() {
    ReleaseBusiness();  // its data object reads the rows table, a member of this window
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
}

void TUIL3InventTo::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Tablelist::InitWindowState();
}

std::unique_ptr<CKVL3Business> TUIL3InventTo::CreateBusiness() {
    return std::make_unique<CBUS3Raportti>(Rows.get());
}

void TUIL3InventTo::DefineGridColumns() {
    // The constructor has added the columns already; a later call must not add them twice.
    if (ColumnsAdded == 1) return;
    int numberWidth = 0, nameWidth = 0;
    InventoryNameColumnWidths(ProductNumberLength, numberWidth, nameWidth);
    AddGridColumn("NIMI", 1, numberWidth, "Tuotenumero");
    AddGridColumn("TEKSTI1", 1, nameWidth, "Tuotenimi");
    AddGridColumn("TEKSTI3", 1, 80, "Hyllypaikka");
    AddGridColumn("SUMMA1", 0, 80, "Varastossa");
    AddGridColumn("TEKSTI2", 1, 80, "Inventoitu");
}
