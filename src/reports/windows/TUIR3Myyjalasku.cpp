/*
 * Lists the single invoices of one salesperson, within a period if one is set, with sales and
 * margin totalled in the footer only. The staff list and the date question set the criteria, and
 * each rebuilds a report that is already there. Build passes both criteria to Module as one filter
 * text. Print and export take the salesperson's name as their subtitle and carry no totals.
 */
#include "reports/windows/TUIR3Myyjalasku.h"

#include <memory>

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyjalasku.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjalasku::TUIR3Myyjalasku(ui::TForm* owner)
    : TKVL3Rapoform(owner), Salesperson(std::make_unique<DO3Henkkunta>()) {
    auto module = std::make_unique<TDR3Myyjalasku>(nullptr);
    // Module must be set before the move below empties the unique_ptr; the footer set up at the
    // end needs it for the addresses of the totals.
    Module = module.get();
    InitReport(kWindowId, "Myyjän laskut ", std::move(module));
    Period.Create(PanelRapo, "Laskut aikav.", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 200);
    // The salesperson strip comes first on the panel's row.
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVAikavali = MenuValitse->Add("Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // All six places are 0, so no column is totalled in the export, in line with the printed
        // report.
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, Subtitle(), ExportFileName("Myyjän_laskut"));
    };
    SetFooter("LASKUNO", {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}});
}

TUIR3Myyjalasku::~TUIR3Myyjalasku() {
    // The destructor body runs before any member is destroyed, so the staff list goes while
    // Salesperson and the fields are still there.
    staffLookup_.Free();
}

void TUIR3Myyjalasku::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyjalasku::UpdateTitle() {
    // HasPeriod is passed along with the dates because this report is also valid without a period,
    // and the title has to cover both cases.
    SetCaption(reportcriterion::PeriodTitle(Title, HasPeriod(), StartDate, EndDate));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myyjalasku::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 1, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("NIMI", 1, "Asiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 90);
        AddGridColumn("SUMMA1", 0, "Kate", 90);
    });
}

// The salesperson condition always comes first, so the period can simply be added after it. For
// RecordId 7 without dates the text is "(Myyjaid = 7)"; empty period text is skipped, as the
// filter would otherwise end in AND.
std::string TUIR3Myyjalasku::InvoiceFilter() const {
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Myyjalasku::Build() {
    // Without this test the filter would ask for Myyjaid = 0 before anyone has been chosen.
    if (Salesperson->RecordId == 0) return;
    RunBuild([this] { Module->Build(InvoiceFilter()); });
}

std::string TUIR3Myyjalasku::Subtitle() const {
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3Myyjalasku::MenuTTulostaClick(QObject* sender) {
    // No total line on paper, whatever the footer shows.
    PrintGrid(sender, 1, Subtitle());
}

void TUIR3Myyjalasku::MenuVMyyjaClick() {
    // TUNNUS of the present salesperson goes along to the list, and staffLookup_ keeps hold of the
    // list until it is accepted, closed or freed.
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjalasku::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyjalasku::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    // Null means that there is no accepted staff list to handle here, so neither the criteria nor
    // the report may change.
    if (list == nullptr) return;
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    // The list is freed before the rebuild but after ChosenStaff has read it; staff is a separate
    // object and does not keep the list alive.
    staffLookup_.Free();
    if (Module->Built == 1) Build();
}

void TUIR3Myyjalasku::OnChildClosed(ui::TMessage& message) {
    // The order of the tests matters: Closed has to see the message even when no report has been
    // built.
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
