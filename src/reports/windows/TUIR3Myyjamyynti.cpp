/*
 * Narrows the twelve-month sales report of TUIR3Myynvuosi to one salesperson. The base class does
 * the building; this class supplies the condition, the test that a salesperson is chosen and the
 * subtitle. An accepted staff row replaces the salesperson and rebuilds a report that has already
 * been built.
 */
#include "reports/windows/TUIR3Myyjamyynti.h"

#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myyjamyynti.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjamyynti::TUIR3Myyjamyynti(ui::TForm* owner)
    : TUIR3Myynvuosi(owner, kWindowId, "Myyjän myynti 12 kk alv 0% ",
                     std::make_unique<TDR3Myyjamyynti>(nullptr)),
      Salesperson(std::make_unique<DO3Henkkunta>()) {
    // Sets the three widget pointers, so it must come before SBMyyja gets its handler. It cannot
    // be left to the base constructor, which runs before this class's members exist.
    AddPartyCriterion("Myyjä", LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    AddStartDateCriterion("Alkaen päivästä", "&Alkupäivä");
    // Comes last, when the salesperson and start-date criteria are both in place.
    UpdateTitle();
}

TUIR3Myyjamyynti::~TUIR3Myyjamyynti() {
    staffLookup_.Free();
}

std::string TUIR3Myyjamyynti::PartyClause() const {
    // For RecordId 7 this gives "(Myyjaid = 7)". HasParty tells whether the id is a real choice,
    // since 0 stands for none.
    return "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
}

bool TUIR3Myyjamyynti::HasParty() const {
    return Salesperson->RecordId != 0;
}

std::string TUIR3Myyjamyynti::Subtitle() const {
    return "Myyjä : " + ViewNimi->AsString();
}

void TUIR3Myyjamyynti::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjamyynti::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    if (std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list))
        reportcriterion::TakeSalesperson(*Salesperson, *staff, *ViewNimi);
    staffLookup_.Free();
    // Only a built report is refreshed, so the user can choose the salesperson first and the start
    // date afterwards.
    if (Module->Built == 1) Build();
}

void TUIR3Myyjamyynti::OnChildClosed(ui::TMessage& message) {
    if (staffLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
