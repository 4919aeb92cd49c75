/*
 * Narrows the order stock report of its base class to one salesperson. The base does the building;
 * this class adds the salesperson's controls and puts its own condition in front of the base's
 * period filter in OrderFilter. CanBuild holds a build back until both a period and a salesperson
 * are there, and picking a person from the staff list rebuilds a visible report.
 */
#include "reports/windows/TUIR3Myyjatilkan.h"

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjatilkan::TUIR3Myyjatilkan(ui::TForm* owner)
    : TUIR3Myyntlktuote(owner, kWindowId, "Myyjän tilauskanta : ", "Myyjän_tilauskanta", false),
      Salesperson(std::make_unique<DO3Henkkunta>()) {
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 200);
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    AddPeriodMenu("&Aikaväli");
    // Set in the constructor body, after the base constructor has run. The footer then gets
    // addresses of totals in the inherited Module.
    TotalledFields = {"SUMMA4", "SUMMA5"};
    SetFooter("NIMI",
              {{"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
}

TUIR3Myyjatilkan::~TUIR3Myyjatilkan() {
    // The destructor body runs before the members are destroyed, so the staff list goes while
    // Salesperson and the lookup still exist.
    staffLookup_.Free();
}

std::string TUIR3Myyjatilkan::OrderFilter() const {
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    // The base version is named explicitly, as a plain call would recurse. With RecordId 7 and no
    // period text the result is "(Myyjaid = 7)".
    const std::string period = TUIR3Myyntlktuote::OrderFilter();
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

bool TUIR3Myyjatilkan::CanBuild() const {
    return HasPeriod() && Salesperson->RecordId != 0;
}

std::string TUIR3Myyjatilkan::Subtitle() const {
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3Myyjatilkan::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjatilkan::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice is read while the list is still open; Free comes after.
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    staffLookup_.Free();
    if (GridVisible()) Build();
}

void TUIR3Myyjatilkan::OnChildClosed(ui::TMessage& message) {
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
