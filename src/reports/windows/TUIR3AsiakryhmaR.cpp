/*
 * Shows the invoiced sales of one customer group, with a shared base window and its variant per
 * product group. The base owns the chosen group, the period, the list lookup, printing and export,
 * while a derived window supplies its module, columns, footer and Fill. A group accepted in the
 * list goes through ChooseGroup, which refreshes the titles and rebuilds a shown report. Build
 * then passes the date filter and the group's code to the derived Fill.
 */
#include "reports/windows/TUIR3AsiakryhmaR.h"

#include <QHBoxLayout>
#include <memory>

#include "data/CDAO3Sidoslaji.h"
#include "data/CKVL3Business.h"
#include "data/DO3Sidoslaji.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Tablelist.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3AsiakryhmaR.h"

namespace tuir3asiakryhmar {

// The group's name field of the panel, display only.
ui::TEntryField* NewGroupNameField(ui::TPanel* panel) {
    // Read only and without focus, so the text changes only through the program and tabbing skips
    // the field.
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::String);
    field->SetMaxLength(61);
    field->setFixedWidth(240);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

}  // namespace tuir3asiakryhmar

CustomerGroupSalesWindow::CustomerGroupSalesWindow(ui::TForm* owner, int32_t windowId,
                                                   const std::string& title,
                                                   std::unique_ptr<TDR3Raportti> module,
                                                   std::array<int, 6> totals, const std::string& exportName)
    : TKVL3Rapoform(owner),
      Group(std::make_unique<DO3Sidoslaji>()),
      totals_(totals),
      exportName_(exportName) {
    // The module's ownership goes on to InitReport. The base knows it only as a TDR3Raportti, so a
    // derived constructor fetches its typed pointer again from TableForm.
    InitReport(windowId, title, std::move(module));
    Period.Create(PanelRapo, "Myynti aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakasryhmä");
    SBAsryhma = new ui::TToolButton(PanelRapo, 0, "Asiakasryhmät");
    SBAsryhma->setText("...");
    SBAsryhma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SBAsryhma->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    ViewNimi = tuir3asiakryhmar::NewGroupNameField(PanelRapo);
    // The cast is unchecked, so the panel's layout must be a horizontal box.
    auto* row = static_cast<QHBoxLayout*>(PanelRapo->layout());
    row->insertWidget(0, LblAsiakas);
    row->insertWidget(1, SBAsryhma);
    row->insertWidget(2, ViewNimi);
    // The three inserts take places 0, 1 and 2 and push the period controls to the right, so the
    // gap of 16 pixels at place 3 falls between the group field and the period.
    row->insertSpacing(3, 16);
    MenuVAsiaryhm = MenuValitse->Add("&Asiakasryhmä", QKeySequence(Qt::Key_F5));
    MenuVAsiaryhm->OnClick = [this](QObject*) { MenuVAsiaryhmClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, totals_, PeriodCaption(1), ExportFileName(exportName_));
    };
}

CustomerGroupSalesWindow::~CustomerGroupSalesWindow() {
    // Freed here, while Group and the rest of the window that the list was opened from still
    // exist.
    groupLookup_.Free();
}

void CustomerGroupSalesWindow::UpdateTitle() {
    // Code and name are shown together: code 12 with the name "Tukku" gives "12 Tukku".
    const std::string shown = std::to_string(Group->SIDOSLAJITUNNUS) + " " + Group->SIDOSLAJINIMI;
    ViewNimi->SetAsString(shown);
    ViewNimi->setCursorPosition(0);
    SetCaption(Title + shown);
    Period.Show(StartDate, EndDate);
}

std::string CustomerGroupSalesWindow::PeriodFilter() const {
    return reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
}

void CustomerGroupSalesWindow::Build() {
    // RecordId tells whether a group has been chosen, while SIDOSLAJITUNNUS is the code that the
    // fill uses. The two are not interchangeable.
    if (Group->RecordId == 0) return;
    // The filter limits only the dates. The group travels beside it as a separate argument, so
    // each Fill must pass both on. Fill is pure virtual here and must not be reached from this
    // class's constructor or destructor.
    RunBuild([this] { Fill(PeriodFilter(), Group->SIDOSLAJITUNNUS); });
}

void CustomerGroupSalesWindow::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, totals_, PeriodCaption(1));
}

void CustomerGroupSalesWindow::ChooseGroup(const DO3Sidoslaji& group) {
    // Group remains the same object and takes over the content. The caller keeps its own object,
    // which OnLookupAccepted drops right after this call.
    Group->Assign(&group);
    UpdateTitle();
    if (GridVisible()) Build();
}

void CustomerGroupSalesWindow::MenuVAsiaryhmClick() {
    // At most one list is held at a time: a further click brings up the one already open instead
    // of opening a second.
    if (groupLookup_.List() == nullptr)
        groupLookup_.Hold(Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kCustomerGroupLookup, this,
                                                           Group->SIDOSLAJITUNNUS),
                          Ckvl3formfactory::kAsiaryhmLookup);
    // Asked again rather than assumed, since opening may have left no list to show.
    if (ui::TForm* list = groupLookup_.List()) list->show();
}

void CustomerGroupSalesWindow::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void CustomerGroupSalesWindow::OnLookupAccepted(ui::TMessage& message) {
    // The cast also passes a null on, so a message that brings no accepted list and a list of
    // another type both end at the next line.
    auto* list = dynamic_cast<TKVL3Tablelist*>(groupLookup_.Accepted(message));
    if (list == nullptr) return;
    std::unique_ptr<DO3Sidoslaji> chosen;
    // The data object is reached through the list, so the current row must be read before the list
    // is freed.
    if (auto* dao = dynamic_cast<CDAO3Sidoslaji*>(list->Business()->Dao())) chosen = dao->ReadCurrent();
    groupLookup_.Free();
    // Applied after the list is gone, so a rebuild runs without it. When nothing was read, the
    // earlier group and its report stay.
    if (chosen) ChooseGroup(*chosen);
}

void CustomerGroupSalesWindow::OnChildClosed(ui::TMessage& message) {
    // The focus moves to the grid only if one is shown, because GridForm is used without a further
    // check.
    if (groupLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}

// ---------------------------------------------------------------------------

TUIR3AsiakryhmaR::TUIR3AsiakryhmaR(ui::TForm* owner)
    : CustomerGroupSalesWindow(owner, kWindowId, "Asiakasryhmän tuoteryhmäkohtainen myynti : ",
                               std::make_unique<TDR3AsiakryhmaR>(nullptr), {3, 4, 0, 0, 0, 0},
                               "Asiakasryhmän_tuoteryhmäkohtainen_myynti") {
    // The unchecked cast holds because this constructor itself handed a TDR3AsiakryhmaR to the
    // base. It must come before SetFooter, which takes addresses inside the module.
    Module = static_cast<TDR3AsiakryhmaR*>(TableForm);
    SetFooter("NIMI",
              {{"LASKUSUMMA", &Module->Total1}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
    SetFooterDecimals("SUMMA6", 1);
}

void TUIR3AsiakryhmaR::InitWindowState() {
    WindowId = kWindowId;
    CustomerGroupSalesWindow::InitWindowState();
}

void TUIR3AsiakryhmaR::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Ryhmä", 50);
        AddGridColumn("TEKSTI1", 1, "Ryhmänimi", 239);
        AddGridColumn("LASKUSUMMA", 0, "Myynti yhteensä", 90);
        AddGridColumn("SUMMA5", 0, "Katesumma", 80);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
    });
}

// Called by the base's Build from within RunBuild, after a group has been found chosen.
void TUIR3AsiakryhmaR::Fill(const std::string& filter, int32_t groupCode) {
    Module->Build(filter, groupCode);
}
