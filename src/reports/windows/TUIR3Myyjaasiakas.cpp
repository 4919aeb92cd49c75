/*
 * Lists the customers of one salesperson with sales, margin and invoice count, within a period if
 * one is set. The salesperson comes from a staff list that reports back through OnLookupAccepted,
 * which copies the choice and frees the list. InvoiceFilter joins the salesperson and the period
 * into the text that Build gives to Module. Without a salesperson nothing is built, while a
 * missing period only widens the result.
 */
#include "reports/windows/TUIR3Myyjaasiakas.h"

#include <memory>

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyjaasiakas.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjaasiakas::TUIR3Myyjaasiakas(ui::TForm* owner)
    : TKVL3Rapoform(owner), Salesperson(std::make_unique<DO3Henkkunta>()) {
    auto module = std::make_unique<TDR3Myyjaasiakas>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Myyjän asiakkaat", std::move(module));
    Period.Create(PanelRapo, "Asiakkaat aikav.", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 200);
    // The salesperson strip comes first on the panel's row.
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // Places 2, 3 and 4 are LASKUSUMMA, SUMMA1 and LUKU1, counted from 1 in the order of
        // SetupColumns. The print call uses the same list.
        ExportReport(sender, {2, 3, 4, 0, 0, 0}, CriteriaText(), ExportFileName("Myyjän_asiakkaat"));
    };
    SetFooter(
        "NIMI",
        {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}, {"LUKU1", &Module->InvoiceCount}});
    // LUKU1 is a number of invoices, so its footer total is shown without decimals.
    SetFooterDecimals("LUKU1", 0);
}

TUIR3Myyjaasiakas::~TUIR3Myyjaasiakas() {
    // Frees a list that may still be open while the other members of this window exist.
    staffLookup_.Free();
}

void TUIR3Myyjaasiakas::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyjaasiakas::UpdateTitle() {
    SetCaption(reportcriterion::PeriodTitle(Title, HasPeriod(), StartDate, EndDate));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myyjaasiakas::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 90);
        AddGridColumn("SUMMA1", 0, "Kate", 80);
        AddGridColumn("LUKU1", 0, "Lasku kpl", 55);
    });
}

// With RecordId 12 and no period the result is "(Myyjaid = 12)". With a period, " AND " and the
// date condition follow. The empty test keeps a bare AND from ending the filter.
std::string TUIR3Myyjaasiakas::InvoiceFilter() const {
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Myyjaasiakas::Build() {
    // RecordId 0 means that no salesperson has been chosen; an earlier report is then left as it
    // is.
    if (Salesperson->RecordId == 0) return;
    RunBuild([this] { Module->Build(InvoiceFilter()); });
}

std::string TUIR3Myyjaasiakas::CriteriaText() const {
    // The name comes from the field that TakeSalesperson fills, so paper and export show the same
    // name as the window.
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3Myyjaasiakas::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {2, 3, 4, 0, 0, 0}, CriteriaText());
}

void TUIR3Myyjaasiakas::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjaasiakas::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyjaasiakas::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice must be read before the list is freed below. If there is none, the earlier
    // salesperson and name stay.
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    staffLookup_.Free();
    // A new salesperson refreshes a report that has been built, but does not start the first one.
    if (Module->Built == 1) Build();
}

void TUIR3Myyjaasiakas::OnChildClosed(ui::TMessage& message) {
    // Closed is called for every closed child, whether or not a report is built. The grid gets the
    // focus only when there is a built report to return to.
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
