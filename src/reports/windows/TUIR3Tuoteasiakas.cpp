/*
 * Shows the customers of one product over a period, either as separate invoice rows or summed, in
 * one of three orders. The window keeps only the two choices, RowChoice and SortChoice; Module
 * builds and sorts the table behind the grid. The sort dialog hands both choices to
 * ChooseRowsAndSort, which either runs Build again or just re-sorts the open table. SetupColumns
 * reads RowChoice too, so the layout follows the kind of rows.
 */
#include "reports/windows/TUIR3Tuoteasiakas.h"

#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteasiakas.h"
#include "reportframework/TUIP3TilkanLaj.h"

// Module is a plain pointer to an object whose ownership moves into InitReport, so it has to be
// taken before the move. SetFooter then stores addresses of Module's totals and must come after
// it.
TUIR3Tuoteasiakas::TUIR3Tuoteasiakas(ui::TForm* owner) : ProductPeriodReportWindow(owner) {
    auto module = std::make_unique<TDR3Tuoteasiakas>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen asiakkaat ", std::move(module));
    AddProductCriteria("Aikavälillä", "Ai&kaväli");
    MenuL = MenuForm.Add("&Lajittelu");
    MenuL->OnClick = [this](QObject*) { MenuLClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("NIMI",
              {{"SUMMA1", &Module->Total2}, {"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}});
    UpdateTitle();
}

void TUIR3Tuoteasiakas::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteasiakas::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA2", 0, "Bruttohinta", 70);
        AddGridColumn("ALVOSUUS", 0, "Alv %", 40);
        AddGridColumn("TEKSTI2", 1, "Alen.", 40);
        AddGridColumn("SUMMA3", 0, "Nettohinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("SUMMA5", 0, "Katesumma", 70);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("LASKUNO", 1, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
    });
    // The summed rows have no discount, net price or invoice of their own.
    ui::TDBGrid& grid = *GridForm->DBGrid;
    // The highest index touched below is 11, so a grid with fewer than 12 columns is left as it
    // is.
    if (grid.ColumnCount() < 12) return;
    const bool itemised = RowChoice == 0;
    auto column = [&grid](int index) -> ui::TColumn& { return const_cast<ui::TColumn&>(grid.Column(index)); };
    column(2).Title = itemised ? "Bruttohinta" : "Keskihinta";
    // Counted from 0 these are TEKSTI2, SUMMA3, VALUUTTA, LASKUNO and LASKUPAIVA. A column added
    // or moved in the list above shifts these indexes and the 2 used for the title.
    for (int index : {4, 5, 9, 10, 11}) column(index).Visible = itemised;
    grid.LayoutChanged();
}

int32_t TUIR3Tuoteasiakas::SortCode() const {
    // Any choice other than 1 or 2, a negative one included, sorts by customer.
    return SortChoice == 1 ? 170 : SortChoice == 2 ? 180 : 110;
}

std::string TUIR3Tuoteasiakas::PhaseFilter() const {
    return reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
}

void TUIR3Tuoteasiakas::Build() {
    const int32_t product = ProductId();
    if (product == 0) return;
    RunBuild([this, product] {
        Module->Build(PhaseFilter(), product, RowChoice);
        // Decimals are set after the sort, because sorting reopens the table and loses them.
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
    });
}

void TUIR3Tuoteasiakas::ChooseRowsAndSort(int rowChoice, int sortChoice) {
    // Both comparisons must be made before the fields are overwritten. Going from 0, 0 to rows 1
    // and sort 2 runs Build alone, since it applies code 180 itself; going to rows 0 and sort 2
    // only re-sorts. Without an open table the sort is just stored for the next Build.
    const bool rowsChanged = rowChoice != RowChoice;
    const bool sortChanged = sortChoice != SortChoice;
    RowChoice = rowChoice;
    SortChoice = sortChoice;
    if (rowsChanged) {
        Build();
    } else if (sortChanged && Module->KVLTable->Active()) {
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
        Module->KVLTable->First();
    }
}

void TUIR3Tuoteasiakas::MenuLClick() {
    std::unique_ptr<TUIP3TilkanTuoLaj> dialog(ui::CreateForm<TUIP3TilkanTuoLaj>(this));
    dialog->GroupTilauskanta->setVisible(false);
    dialog->RGTuote->SetItemIndex(RowChoice);
    dialog->RGLajittelu->SetItemIndex(SortChoice);
    // Items 1 and 2 get this report's wording; their positions must stay in step with the choices
    // SortCode turns into 170 and 180.
    dialog->RGLajittelu->SetItem(1, "Laskutuspäivän mukaan");
    dialog->RGLajittelu->SetItem(2, "Laskunumeron mukaan");
    if (dialog->ShowModal() != ui::mrOk) return;
    ChooseRowsAndSort(dialog->RGTuote->ItemIndex(), dialog->RGLajittelu->ItemIndex());
}

void TUIR3Tuoteasiakas::MenuTTulostaClick(QObject* sender) {
    // Counted from 1 in SetupColumns, 2, 7 and 8 are SUMMA1, SUMMA4 and SUMMA5, the same columns
    // the footer totals.
    PrintReport(sender, {2, 7, 8, 0, 0, 0}, Subtitle());
}

void TUIR3Tuoteasiakas::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {2, 7, 8, 0, 0, 0}, Subtitle(), ExportFileName("Tuotteen_asiakkaat"));
}
