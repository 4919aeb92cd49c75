/*
 * Shows one product's sales, arrivals and purchases in a single grid. The constructor hands the
 * window its report module and product criteria, and Build fills the module in stages for the
 * product given by ProductId. PeriodFilter turns the chosen dates into the filter that the last
 * stage receives.
 */
#include "reports/windows/TUIR3Tuotetilver.h"

#include <memory>

#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuotetilver.h"

TUIR3Tuotetilver::TUIR3Tuotetilver(ui::TForm* owner) : ProductPeriodReportWindow(owner) {
    // The raw pointer is taken before the move: InitReport receives the ownership, and Module
    // stays as the typed way to the same object.
    auto module = std::make_unique<TDR3Tuotetilver>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen tilausvertailu ", std::move(module));
    AddProductCriteria("Tilausvert. aikav.", "A&ikaväli");
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    UpdateTitle();
}

void TUIR3Tuotetilver::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuotetilver::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUPAIVA", 1, "Toim.päivä", 64);
        AddGridColumn("SUMMA1", 0, "Myytynä", 80);
        AddGridColumn("SUMMA2", 0, "Tilattuna", 80);
        AddGridColumn("SUMMA3", 0, "Varasto", 80);
        AddGridColumn("LUKU1", 0, "Lista", 50);
        AddGridColumn("NIMI", 1, "Asiakas / Toimittaja", 217);
        AddGridColumn("TEKSTI1", 1, "Tila", 50);
    });
}

std::string TUIR3Tuotetilver::PeriodFilter() const {
    std::string text;
    // Either date may be missing, and 0 means not given. With only an end date the text is just
    // "LASKUPAIVA <= '...'"; AND is added when both ends exist.
    if (StartDate != 0) text += "LASKUPAIVA >= '" + reportfilters::FilterDate(StartDate) + "'";
    if (StartDate != 0 && EndDate != 0) text += " AND ";
    if (EndDate != 0) text += "LASKUPAIVA <= '" + reportfilters::FilterDate(EndDate) + "'";
    return text;
}

void TUIR3Tuotetilver::Build() {
    const int32_t product = ProductId();
    if (product == 0) return;
    RunBuild([this, product] {
        // Each stage runs only while Built is still 1, so one that fails stops the rest.
        Module->BuildSales(product);
        if (Module->Built == 1) Module->BuildArrivals(product);
        if (Module->Built == 1) Module->BuildPurchases(product);
        if (Module->Built == 1) Module->Finish(PeriodFilter());
    });
}

void TUIR3Tuotetilver::MenuTTulostaClick(QObject* sender) {
    PrintGrid(sender, 1, Subtitle());
}

void TUIR3Tuotetilver::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {0, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName("Tuote_tilausvertailu"));
}
