/*
 * Compares a product group's monthly sales and margin over twelve months with the year before, for
 * one group on screen or for all groups printed in turn. Group and the start date are the
 * criteria; UpdateTitle shows them and settles the period, and Build fills both years through
 * FillYear from invoiced rows and till sales. The print-all command drives the same path, loading
 * each group of the table into Group before building and printing. A single group is chosen in a
 * lookup window that reports back by message.
 */
#include "reports/windows/TUIR3Tuoteryhmyy.h"

#include <QHBoxLayout>
#include <QIcon>
#include <array>
#include <initializer_list>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "products/ProductKeys.h"
#include "reportframework/TDR3Tuoteryhmyy.h"
#include "reports/windows/ReportCriterion.h"
#include "reports/windows/TillSales.h"
#include "till/CRP1Kassamyynti.h"

namespace tuir3tuoteryhmyy {

// Positions counted from 1 in SetupColumns: SUMMA2, SUMMA3, SUMMA5 and SUMMA6, the columns the
// footer totals. The percentage columns are left out and zeros fill the rest. Change these
// together with the column list.
constexpr std::array<int, 6> kGroupMonthTotals = {3, 4, 6, 8, 0, 0};

// A group as the messages name it: its code, or its index when it has none.
std::string GroupName(const COB1Tuoteryhma& group) {
    return group.Ryhma.empty() ? group.Ryhmaindex : group.Ryhma;
}

}  // namespace tuir3tuoteryhmyy

TUIR3Tuoteryhmyy::TUIR3Tuoteryhmyy(ui::TForm* owner)
    : TKVL3Rapoform(owner), Group(std::make_unique<COB1Tuoteryhma>()) {
    auto module = std::make_unique<TDR3Tuoteryhmyy>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Tuoteryhmän vuosimyynti alv 0 % ", std::move(module));
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    // Qt allows one layout per widget, so a row already on the panel is extended instead of
    // replaced.
    if (row == nullptr) {
        row = new QHBoxLayout(PanelRapo);
        row->setContentsMargins(6, 2, 6, 2);
    }
    LblRyhma = new ui::TLabel(PanelRapo, "Tuoteryhmä");
    SBRyhma = reportcriterion::NewChooseButton(PanelRapo, "Tuoteryhmä");
    SBRyhma->setIcon(QIcon());
    ViewRyhma = reportcriterion::NewNameField(PanelRapo, 300, 60);
    LblAlku = new ui::TLabel(PanelRapo, "Alkaen päivästä");
    SBAlku = reportcriterion::NewChooseButton(PanelRapo, "Alkupäivä");
    SBAlku->setIcon(QIcon());
    DateAlku = new ui::TEntryField(PanelRapo, ui::TEntryDataType::Date);
    DateAlku->SetMaxLength(10);
    DateAlku->setFixedWidth(96);
    DateAlku->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{LblRyhma, SBRyhma, ViewRyhma})
        row->addWidget(widget);
    row->addSpacing(16);
    for (QWidget* widget : std::initializer_list<QWidget*>{LblAlku, SBAlku, DateAlku}) row->addWidget(widget);
    row->addStretch(1);

    MenuTTulKaik = MenuTiedosto->Add("Tulosta &kaikista ryhmistä");
    MenuTTulKaik->OnClick = [this](QObject* sender) { MenuTTulKaikClick(sender); };
    MenuVVarryhma = MenuValitse->Add("&Tuoteryhmä", QKeySequence(Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAlkupaiva = MenuValitse->Add("&Alkaen päivästä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVVarryhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    SBRyhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    MenuVAlkupaiva->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    SBAlku->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    // The footer keeps addresses of Module's totals, so Module has to be set by now.
    SetFooter("LISTA", {{"SUMMA2", &Module->Total3},
                        {"SUMMA3", &Module->Total4},
                        {"SUMMA5", &Module->Total6},
                        {"SUMMA6", &Module->Total7}});
    UpdateTitle();
}

TUIR3Tuoteryhmyy::~TUIR3Tuoteryhmyy() {
    groupLookup_.Free();
}

void TUIR3Tuoteryhmyy::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteryhmyy::UpdateTitle() {
    // The field is blank only when the group has neither code nor index.
    ViewRyhma->SetAsString(Group->Ryhma.empty() && Group->Ryhmaindex.empty()
                               ? std::string()
                               : Group->Ryhma + " " + Group->Ryhmanimi);
    ViewRyhma->setCursorPosition(0);
    if (StartDate == 0) {
        DateAlku->clear();
        return;
    }
    vcl::TDateTime start = StartDate;
    vcl::TDateTime end = EndDate;
    // The period is worked out on copies and written back, so StartDate and EndDate change here
    // although the method looks like display only. Build depends on it.
    TwelveMonthPeriod(start, end);
    StartDate = start;
    EndDate = end;
    DateAlku->SetAsDateTime(StartDate);
}

void TUIR3Tuoteryhmyy::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Vuosi", 50);
        AddGridColumn("RIVI", 1, "Kk", 25);
        AddGridColumn("SUMMA2", 0, "Myynti", 70);
        AddGridColumn("SUMMA3", 0, "Kate", 70);
        AddGridColumn("KATEPROS", 0, "Kate %", 55);
        AddGridColumn("SUMMA5", 0, "Ed. v. myynti", 70);
        AddGridColumn("MUUTOSPROS", 0, "Muutos %", 70);
        AddGridColumn("SUMMA6", 0, "Ed. v. kate", 70);
        AddGridColumn("KATEMUUTOS", 0, "Muutos %", 55);
    });
}

// Matches rows that carry either the group's index or its code in Ryhma. The outer parentheses are
// needed because FillYear appends " AND " and a date range: AND binds tighter than OR, so without
// them the dates would limit only the code's half and index matches of any date would come in.
std::string TUIR3Tuoteryhmyy::GroupFilter() const {
    std::string filter = "(Ryhma = " + productkeys::QuotedFilterValue(Group->Ryhmaindex);
    // An empty code would take in every row that carries no group.
    if (!Group->Ryhma.empty()) filter += " OR Ryhma = " + productkeys::QuotedFilterValue(Group->Ryhma);
    return filter + ")";
}

void TUIR3Tuoteryhmyy::FillYear(double start, double end, int16_t previousYear) {
    const std::string group = GroupFilter();
    // The same group text serves both sources; only the date condition differs, by day for
    // invoiced rows and by moment for the till.
    Module->Build(group + " AND " + reportfilters::DayRangeFilter("Paiva", start, end), previousYear);
    if (Module->Built != 1) return;
    reportwindows::CollectTillSales(Module, reportfilters::MomentRangeFilter("Myyntihetki", start, end),
                                    group, kReportGroupMonths, previousYear);
}

void TUIR3Tuoteryhmyy::Build() {
    // Returns without touching Module, so an earlier result and its Built value stay in place.
    // MenuTTulKaikClick has to allow for that.
    if (StartDate == 0 || Group->Ryhmaindex.empty()) return;
    UpdateTitle();
    RunBuild([this] {
        // The month rows are added once, before either year is filled, and both fills then work on
        // the same table.
        Module->AddMonthRows(12, StartDate);
        FillYear(StartDate, EndDate, 0);
        // The start is the first of its month: the year before ends the day before it.
        if (Module->Built == 1) FillYear(YearEarlier(StartDate), StartDate - 1, 1);
        Module->SetMonthDecimals();
    });
}

void TUIR3Tuoteryhmyy::ChooseGroup(const COB1Tuoteryhma& group) {
    // Copies the group into the window's own object, so the caller keeps its own and may destroy
    // it at once.
    Group->Assign(&group);
    CriteriaChanged();
}

std::string TUIR3Tuoteryhmyy::Subtitle() const {
    return "Tuoteryhmä : " + ViewRyhma->AsString() + "      " + PeriodCaption(1);
}

void TUIR3Tuoteryhmyy::MenuTTulostaClick(QObject* sender) {
    PrintReport(TPrintSender(sender), tuir3tuoteryhmyy::kGroupMonthTotals, Subtitle());
}

void TUIR3Tuoteryhmyy::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, tuir3tuoteryhmyy::kGroupMonthTotals, Subtitle(),
                 ExportFileName("Tuoteryhmän_myynti"));
}

// Prints the report for every group in table order, stopping at the first one that cannot be read
// or built. The window's own Group and grid are used for the work, so afterwards they show the
// last group handled, not the one chosen before.
void TUIR3Tuoteryhmyy::MenuTTulKaikClick(QObject* sender) {
    if (StartDate == 0) return;
    // Each group goes out as the item's Tag says; its own Tag is 0, print at once.
    const TPrintSender output(sender);
    CDAO1Tuoteryhma groups;
    TKVL1AFRTable* table = groups.Table();
    std::string lastPrinted;
    bool printed = false;
    for (table->KVLTable->First(); !table->KVLTable->Eof(); table->KVLTable->Next()) {
        COB1Tuoteryhma group;
        // A nonzero result means the record was not read, so no name is known for it; the message
        // refers to the group printed before it, or says that nothing was printed.
        if (table->ReadCurrent(&group) != 0) {
            ShowError(0, !printed ? "Ensimmäistä tuoteryhmää ei voitu lukea. Mitään ei tulostettu."
                                  : "Ryhmän " + lastPrinted +
                                        " jälkeistä tuoteryhmää ei voitu lukea. Tulostus keskeytyi.");
            return;
        }
        Group->Assign(&group);
        // Build returns early for a group without an index, so the caption is brought up to date
        // here as well.
        UpdateTitle();
        Build();
        // The index is tested along with Built because Build does nothing when it is empty: Built
        // could still be 1 from the group before, and that group's figures would be printed under
        // the new name.
        if (Group->Ryhmaindex.empty() || Module->Built != 1) {
            ShowError(0, "Tuoteryhmän " + tuir3tuoteryhmyy::GroupName(group) +
                             " raporttia ei voitu muodostaa. Tulostus keskeytyi.");
            return;
        }
        PrintReport(output, tuir3tuoteryhmyy::kGroupMonthTotals, Subtitle());
        // Recorded only after the print call, so an error message on a later record names a group
        // that was sent out.
        lastPrinted = tuir3tuoteryhmyy::GroupName(group);
        printed = true;
    }
}

void TUIR3Tuoteryhmyy::MenuVVarryhmaClick() {
    // One lookup at a time: if the list is already open, it is just shown again.
    if (groupLookup_.List() == nullptr)
        groupLookup_.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, nullptr),
            Ckvl3formfactory::kTuoteryhmaLookup);
    if (ui::TForm* list = groupLookup_.List()) list->show();
}

void TUIR3Tuoteryhmyy::MenuVAlkupaivaClick() {
    if (AskDate() && GridVisible()) Build();
}

void TUIR3Tuoteryhmyy::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = groupLookup_.Accepted(message);
    if (list == nullptr) return;
    std::unique_ptr<COB1Tuoteryhma> chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *list);
    // The selection above is read from the list window, so the list may be released only now. The
    // chosen group is an object of its own and outlives it.
    groupLookup_.Free();
    if (chosen) ChooseGroup(*chosen);
}

void TUIR3Tuoteryhmyy::OnChildClosed(ui::TMessage& message) {
    // Closing the lookup returns the keyboard to the grid, if one is visible; other closing
    // children are ignored.
    if (groupLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
