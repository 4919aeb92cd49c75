/*
 * Lists one product's purchases in a period, with the radio group deciding which date the period
 * applies to. Build reads the product and that basis once, and passes them to Module together with
 * the text from HistoryFilter. Changing the radio button alone does not alter a report already
 * shown.
 */
#include "reports/windows/TUIR3Tuoteostohis.h"

#include <QHBoxLayout>
#include <memory>

#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteostohis.h"

TUIR3Tuoteostohis::TUIR3Tuoteostohis(ui::TForm* owner) : ProductPeriodReportWindow(owner) {
    auto module = std::make_unique<TDR3Tuoteostohis>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuotteen ostohistoria ", std::move(module));
    AddProductCriteria("Ostohist. aikav.", "A&ikaväli");
    LblHaku = new ui::TLabel(PanelRapo, "Haetaan");
    RGHaku = new ui::TRadioGroup(PanelRapo, "", {"Saapumispäivästä", "Laskutuspäivästä"}, 2);
    RGHaku->SetItemIndex(0);
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    // Each item goes in just before the row's last one, which therefore stays last. The count is
    // read again every time because the row grows: with 8 items the spacing goes to index 7 and
    // the label then to index 8.
    row->insertSpacing(row->count() - 1, 16);
    row->insertWidget(row->count() - 1, LblHaku);
    row->insertWidget(row->count() - 1, RGHaku);
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("PAIVA1", {{"SUMMA1", &Module->Total2}});
    UpdateTitle();
}

void TUIR3Tuoteostohis::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteostohis::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("PAIVA1", 1, "Saap.päivä", 64);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("TEKSTI1", 1, "Yks.", 30);
        AddGridColumn("SUMMA2", 0, "A Hinta", 80);
        AddGridColumn("TEKSTI2", 1, "Alennus", 45);
        AddGridColumn("SUMMA3", 0, "Alv %", 40);
        AddGridColumn("NIMI", 1, "Toimittaja", 217);
    });
}

std::string TUIR3Tuoteostohis::HistoryFilter(int basis) const {
    const std::string period =
        reportfilters::DayRangeFilter(basis == 0 ? "Toimpaiva" : "Laskupaiva", StartDate, EndDate);
    // By invoice date the text carries no product; Build hands the product to Module separately.
    // By arrival date, product 12 gives "(TuoteID = 12)", followed by " AND " and the period only
    // when there is one, so no dangling AND is left.
    if (basis != 0) return period;
    const std::string product = "(TuoteID = " + std::to_string(ProductId()) + ")";
    return period.empty() ? product : product + " AND " + period;
}

void TUIR3Tuoteostohis::Build() {
    const int32_t product = ProductId();
    if (product == 0) return;
    // Anything but item 1, even no selection, counts as arrival date.
    const int basis = RGHaku->ItemIndex() == 1 ? 1 : 0;
    RunBuild([this, product, basis] { Module->Build(HistoryFilter(basis), basis, product); });
}

void TUIR3Tuoteostohis::MenuTTulostaClick(QObject* sender) {
    // The third column of SetupColumns is SUMMA1, the only one the footer totals.
    PrintReport(sender, {3, 0, 0, 0, 0, 0}, Subtitle());
}

void TUIR3Tuoteostohis::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {3, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName("Tuote_ostohistoria"));
}
