/*
 * Shows the quantity and recycling fee per product for a chosen period, with only the fee
 * totalled. Build needs a period and filters on Paiva; Module fills the rows and FeeTotal. Screen
 * footer, print and export each name the fee column on their own, so a change of columns touches
 * all three.
 */
#include "reports/windows/TUIR3Kiermaksu.h"

#include <memory>

#include "common/Ckvl4struc.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Kiermaksu.h"

TUIR3Kiermaksu::TUIR3Kiermaksu(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Kiermaksu>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Kierrätysmaksut : ", std::move(module));
    Period.Create(PanelRapo, "Aikavälillä", "Näytä aikaväli");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikavälillä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // Column 4, counted from 1, is SUMMA2, the fee; the zeros are unused places.
        // MenuTTulostaClick passes the same list, and the two must stay alike for paper and file
        // to agree.
        ExportReport(sender, {4, 0, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Kierratysmaksut"));
    };
    SetFooter("NIMI", {{"SUMMA2", &Module->FeeTotal}});
}

void TUIR3Kiermaksu::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Kiermaksu::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
    Period.Show(StartDate, EndDate);
}

void TUIR3Kiermaksu::SetupColumns() {
    SetupGrid([this] {
        // The number and name widths both come from ProductNumberLength, so they follow the same
        // setting.
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("SUMMA2", 0, "Kierrätysmaksu", 80);
        AddGridColumn("VALUUTTA", 1, "Val.", 36);
    });
}

void TUIR3Kiermaksu::Build() {
    if (!HasPeriod()) return;
    RunBuild([this] { Module->Build(reportfilters::DayRangeFilter("Paiva", StartDate, EndDate)); });
}

void TUIR3Kiermaksu::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {4, 0, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Kiermaksu::MenuVAikavaliClick() {
    // The date question comes first; its new period reaches the rows at once only if the grid is
    // already visible.
    if (AskDateRange() && GridVisible()) Build();
}
