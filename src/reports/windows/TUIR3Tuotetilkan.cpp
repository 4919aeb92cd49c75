/*
 * Holds the choices of the order stock dialog and the window that shows one product's order stock.
 * OrderStockChoice carries row kind, sort choice and phase bits between the dialog and a report,
 * and tells whether a change needs new data or just another order. The window passes these choices
 * with the product and the period to Module in Build, and SetupColumns adapts the grid to the same
 * row kind.
 */
#include "reports/windows/TUIR3Tuotetilkan.h"

#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuotetilkan.h"
#include "reportframework/TUIP3TilkanLaj.h"

void OrderStockChoice::Preset(TUIP3TilkanTuoLaj& dialog) const {
    dialog.RGTuote->SetItemIndex(RowKind);
    dialog.RGLajittelu->SetItemIndex(SortChoice);
    // Each phase is one bit of PhaseMask. A mask of 5 is 1 + 4, so it ticks CBLahelupa and
    // CBLasklupa and clears the other two. Take must use the same bits.
    dialog.CBLahelupa->setChecked((PhaseMask & 1) != 0);
    dialog.CBJalktoim->setChecked((PhaseMask & 2) != 0);
    dialog.CBLasklupa->setChecked((PhaseMask & 4) != 0);
    dialog.CBLaskutus->setChecked((PhaseMask & 8) != 0);
}

bool OrderStockChoice::Take(const TUIP3TilkanTuoLaj& dialog, bool& sortChanged) {
    const int32_t mask = (dialog.CBLahelupa->isChecked() ? 1 : 0) | (dialog.CBJalktoim->isChecked() ? 2 : 0) |
                         (dialog.CBLasklupa->isChecked() ? 4 : 0) | (dialog.CBLaskutus->isChecked() ? 8 : 0);
    const int kind = dialog.RGTuote->ItemIndex();
    const int sort = dialog.RGLajittelu->ItemIndex();
    // Compared before the fields are overwritten below. With an old mask of 5, ticking CBJalktoim
    // as well gives 7 and asks for a rebuild; a new sort choice alone is reported only through
    // sortChanged. Both can be true at once, and then the rebuild covers the sorting too.
    const bool rebuild = kind != RowKind || mask != PhaseMask;
    sortChanged = sort != SortChoice;
    RowKind = kind;
    SortChoice = sort;
    PhaseMask = mask;
    return rebuild;
}

TUIR3Tuotetilkan::TUIR3Tuotetilkan(ui::TForm* owner) : ProductPeriodReportWindow(owner) {
    auto module = std::make_unique<TDR3Tuotetilkan>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen tilauskanta ", std::move(module));
    AddProductCriteria("Tilauskanta aikav.", "A&ikaväli");
    MenuL = MenuForm.Add("&Lajittelu");
    MenuL->OnClick = [this](QObject*) { MenuLClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("NIMI",
              {{"SUMMA1", &Module->Total2}, {"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}});
    UpdateTitle();
}

void TUIR3Tuotetilkan::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuotetilkan::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA2", 0, "Bruttohinta", 70);
        AddGridColumn("ALVOSUUS", 0, "Alv %", 40);
        AddGridColumn("TEKSTI2", 0, "Alen.", 40);
        AddGridColumn("SUMMA3", 0, "Nettohinta", 70);
        AddGridColumn("SUMMA4", 0, "Yhteensä", 70);
        AddGridColumn("SUMMA5", 0, "Katesumma", 70);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("LASKUNO", 0, "Lista", 50);
        AddGridColumn("LASKUPAIVA", 1, "Toim.päivä", 64);
    });
    ui::TDBGrid& grid = *GridForm->DBGrid;
    // The highest index used below is 11, so twelve columns are needed.
    if (grid.ColumnCount() < 12) return;
    const bool itemised = Choice.RowKind == 0;
    auto column = [&grid](int index) -> ui::TColumn& { return const_cast<ui::TColumn&>(grid.Column(index)); };
    column(2).Title = itemised ? "Bruttohinta" : "Keskihinta";
    // Summed rows lose discount, net price, currency, list and delivery day, and the price column
    // is headed as an average.
    for (int index : {4, 5, 9, 10, 11}) column(index).Visible = itemised;
    grid.LayoutChanged();
}

int32_t TUIR3Tuotetilkan::SortCode() const {
    // Choices 1 and 2 have codes of their own; any other value falls back to 110.
    return Choice.SortChoice == 1 ? 170 : Choice.SortChoice == 2 ? 180 : 110;
}

std::string TUIR3Tuotetilkan::PhaseFilter() const {
    // Contains only the period on Tilapaiva, despite the name; the phases reach Module as
    // PhaseMask.
    return reportfilters::DayRangeFilter("Tilapaiva", StartDate, EndDate);
}

void TUIR3Tuotetilkan::Build() {
    // Read once, so the id tested here is the same one the lambda builds with. Without a product
    // the report is left untouched.
    const int32_t product = ProductId();
    if (product == 0) return;
    RunBuild([this, product] {
        Module->Build(PhaseFilter(), product, Choice.PhaseMask, Choice.RowKind);
        // Sorting follows the build here, which is why MenuLClick need not sort again after a
        // rebuild.
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
    });
}

void TUIR3Tuotetilkan::MenuLClick() {
    std::unique_ptr<TUIP3TilkanTuoLaj> dialog(ui::CreateForm<TUIP3TilkanTuoLaj>(this));
    Choice.Preset(*dialog);
    if (dialog->ShowModal() != ui::mrOk) return;
    bool sortChanged = false;
    if (Choice.Take(*dialog, sortChanged)) {
        // New phases or another row kind need the rows collected again; otherwise the open table
        // is just sorted anew.
        Build();
    } else if (sortChanged && Module->KVLTable->Active()) {
        Module->SetSortOrder(SortCode());
        Module->SetAmountDecimals();
        Module->KVLTable->First();
    }
}

void TUIR3Tuotetilkan::MenuTTulostaClick(QObject* sender) {
    // Counted from one, 2, 7 and 8 are SUMMA1, SUMMA4 and SUMMA5, the columns with footer totals.
    // The export uses the same three.
    PrintReport(sender, {2, 7, 8, 0, 0, 0}, Subtitle());
}

void TUIR3Tuotetilkan::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {2, 7, 8, 0, 0, 0}, Subtitle(), ExportFileName("Tuotteen_tilauskanta"));
}
