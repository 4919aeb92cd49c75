/*
 * Joins the report module, which selects and totals the invoices, to the window that shows them.
 * The constructor hands the module to the base class and builds the period and customer-group
 * strips with their menu items. A chosen period leads to Build, which filters on the invoice day
 * and then lays the group range over the result. A changed group range skips the rebuild and only
 * filters and totals the built rows again.
 */
#include "reports/windows/TUIR3Myynlaskutus.h"

#include <memory>

#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynlaskutus.h"

namespace tuir3myynlaskutus {

// LASKUSUMMA into Total1, SUMMA1 into Total2, SUMMA3 into Total4.
constexpr int32_t kSumMask = 1 + 4 + 16;

}  // namespace tuir3myynlaskutus

TUIR3Myynlaskutus::TUIR3Myynlaskutus(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynlaskutus>(nullptr);
    // Taken before the move below, which leaves the local pointer empty; Module itself owns
    // nothing.
    Module = module.get();
    InitReport(kWindowId, "Laskutusraportti : ", std::move(module));
    Period.Create(PanelRapo, "Laskutus aikavälillä", "Aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    Groups.Create(PanelRapo, "Asiakasryhmät");
    Groups.SBAsryhma->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuTN3 = MenuTiedosto->AddSeparator();
    MenuTLaaja = MenuTiedosto->Add("&Laaja myyntiraportti");
    MenuTLaaja->OnClick = [this](QObject*) { MenuTLaajaClick(); };
    MenuVAsiaryhm = MenuValitse->Add("A&siakasryhmät", QKeySequence(Qt::Key_F5));
    MenuVAsiaryhm->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // The numbers match one-based places in SetupColumns: 6 is LASKUSUMMA and 7 is SUMMA1.
        // Moving a column there means changing them here and in MenuTTulostaClick.
        ExportReport(sender, {6, 7, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Laskutusraportti"));
    };
    SetFooter("LASKUNO",
              {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}, {"SUMMA3", &Module->Total4}});
}

void TUIR3Myynlaskutus::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynlaskutus::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myynlaskutus::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 0, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("TEKSTI1", 1, "Myyjä", 80);
        AddGridColumn("LUKU2", 0, "Asiak.no", 50);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 80);
        AddGridColumn("SUMMA1", 0, "Katesumma", 80);
        AddGridColumn("SUMMA2", 0, "Kate %", 40);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
        AddGridColumn("SUMMA3", 0, "Rahti", 50);
    });
}

void TUIR3Myynlaskutus::Build() {
    if (!HasPeriod()) return;
    RunBuild([this] {
        Module->Build(reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate));
        // A build that did not succeed has no rows to filter, so the group range waits for the
        // next one.
        if (Module->Built == 1) ApplyGroupFilter();
    });
}

void TUIR3Myynlaskutus::ApplyGroupFilter() {
    Groups.Apply(*this, *Module, tuir3myynlaskutus::kSumMask);
}

void TUIR3Myynlaskutus::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {6, 7, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Myynlaskutus::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myynlaskutus::MenuVAsiaryhmClick() {
    // Ask stores a changed range even when no report is built; Build then applies it.
    if (Groups.Ask(this) && Module->Built == 1) ApplyGroupFilter();
}

void TUIR3Myynlaskutus::MenuTLaajaClick() {
    RunWideSalesExport(this, *Module);
}
