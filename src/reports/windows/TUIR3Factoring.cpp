/*
 * Lists the invoices of a chosen period, with the invoice total in the footer and the amount
 * columns totalled on paper and in the export. Choosing a period sets the dates, and a report
 * already on screen is then built again at once. Build turns the dates into a filter on
 * Laskupaiva, which Module uses to fill the rows.
 */
#include "reports/windows/TUIR3Factoring.h"

#include <memory>

#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Factoring.h"

namespace tuir3factoring {
namespace {

// Grid columns 5 to 8 hold the amounts.
constexpr std::array<int, 6> kFactoringTotals = {5, 6, 7, 8, 0, 0};

}  // namespace
}  // namespace tuir3factoring

TUIR3Factoring::TUIR3Factoring(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Factoring>(nullptr);
    // The plain pointer is taken before the move, because the move leaves module empty. InitReport
    // receives the ownership and Module only refers to the object.
    Module = module.get();
    InitReport(kWindowId, "Factoring aineisto ", std::move(module));
    Period.Create(PanelRapo, "Aikavälillä", "Näytä aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, tuir3factoring::kFactoringTotals, PeriodCaption(1), ExportFileName("Factoring"));
    };
    SetFooter("NIMI", {{"LASKUSUMMA", &Module->Total1}});
}

void TUIR3Factoring::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Factoring::UpdateTitle() {
    SetCaption(Title + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

// The order here fixes the numbers in kFactoringTotals, counted from 1: LASKUSUMMA is column 5 and
// SUMMA1 is column 8. A column inserted before them means changing that array too.
void TUIR3Factoring::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 0, "Laskunro", 70);
        AddGridColumn("LASKUPAIVA", 1, "Laskupvm", 80);
        AddGridColumn("LUKU2", 0, "Asiakasnro", 70);
        AddGridColumn("NIMI", 1, "Laskutusnimi", 160);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 90);
        AddGridColumn("ALVOSUUS", 0, "Alv", 80);
        AddGridColumn("SUMMA2", 0, "Alv:n alainen", 90);
        AddGridColumn("SUMMA1", 0, "Veroton", 80);
        AddGridColumn("TEKSTI1", 1, "Laji", 40);
    });
}

void TUIR3Factoring::Build() {
    if (!HasPeriod()) return;
    RunBuild([this] {
        Module->Build(reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate));
        // Rows the table refused as duplicates must not stay in the total.
        Module->SumColumns(1);
    });
}

void TUIR3Factoring::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, tuir3factoring::kFactoringTotals, PeriodCaption(1));
}

void TUIR3Factoring::MenuVAikavaliClick() {
    // When AskDateRange returns false nothing is rebuilt. Before a report is on screen, a new
    // period does not start a build by itself.
    if (AskDateRange() && GridVisible()) Build();
}
