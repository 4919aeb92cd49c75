/*
 * Compares twelve months of sales with the twelve before them, and holds two further windows that
 * have only a title. Build rounds the chosen date to whole months, adds the month rows and runs
 * the module twice, first for the period and then for the year before it. Party windows reuse all
 * this through the protected constructor and the virtual PartyClause, HasParty, Subtitle and
 * WorkbookName. The criteria fields must exist before UpdateTitle runs, because it writes to
 * DateAlku.
 */
#include "reports/windows/TUIR3Myynvuosi.h"

#include <QHBoxLayout>
#include <QIcon>

#include "common/Ckvl3lib.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynvuosi.h"

TUIR3Myynvuosi::TUIR3Myynvuosi(ui::TForm* owner)
    : TUIR3Myynvuosi(owner, kWindowId, "Myynti 12 kk alv 0% ", std::make_unique<TDR3Myynvuosi>(nullptr)) {
    AddStartDateCriterion("Myynti 12 kk alkaen päivästä", "&Alkupäivä");
    UpdateTitle();
}

// Leaves the criteria to the caller: a derived constructor has to call AddStartDateCriterion
// before anything runs UpdateTitle. Module is set before AddFooterAndOutputs, which takes the
// addresses of its totals.
TUIR3Myynvuosi::TUIR3Myynvuosi(ui::TForm* owner, int32_t windowId, const std::string& title,
                               std::unique_ptr<TDR3Myyjamyynti> module)
    : TKVL3Rapoform(owner), windowId_(windowId) {
    Module = module.get();
    InitReport(windowId, title, std::move(module));
    AddFooterAndOutputs();
}

// The first caller creates the row and later ones get the same layout back, so the criteria stand
// side by side in the order they were added.
QHBoxLayout* TUIR3Myynvuosi::PanelRow() {
    auto* row = qobject_cast<QHBoxLayout*>(PanelRapo->layout());
    if (row == nullptr) {
        row = new QHBoxLayout(PanelRapo);
        row->setContentsMargins(6, 2, 6, 2);
    }
    return row;
}

// Creates the widgets under PanelRapo and returns them through the reference parameters. The
// button gets no click handler here, and the name field takes neither typing nor focus, so the
// caller must connect the one and fill the other.
void TUIR3Myynvuosi::AddPartyCriterion(const std::string& label, ui::TLabel*& caption,
                                       ui::TToolButton*& button, ui::TEntryField*& name) {
    QHBoxLayout* row = PanelRow();
    caption = new ui::TLabel(PanelRapo, label);
    button = new ui::TToolButton(PanelRapo, 0, label);
    button->setIcon(QIcon());
    button->setText("...");
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    name = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    name->SetMaxLength(60);
    name->setFixedWidth(240);
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    row->addWidget(caption);
    row->addWidget(button);
    row->addWidget(name);
    row->addSpacing(16);
}

void TUIR3Myynvuosi::AddStartDateCriterion(const std::string& label, const std::string& menuCaption) {
    QHBoxLayout* row = PanelRow();
    LblAlku = new ui::TLabel(PanelRapo, label);
    SBAlku = new ui::TToolButton(PanelRapo, 0, "Alkupäivä");
    SBAlku->setIcon(QIcon());
    SBAlku->setText("...");
    SBAlku->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DateAlku = new ui::TEntryField(PanelRapo, ui::TEntryDataType::Date);
    DateAlku->SetMaxLength(10);
    DateAlku->setFixedWidth(96);
    // Display only: the button and Shift+F5 both go through MenuVAlkupaivaClick.
    DateAlku->setEnabled(false);
    row->addWidget(LblAlku);
    row->addWidget(SBAlku);
    row->addWidget(DateAlku);
    // The stretch takes the rest of the row, so party fields have to be added before this method
    // is called.
    row->addStretch(1);
    MenuVAlkupaiva = MenuValitse->Add(menuCaption, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAlkupaiva->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
    SBAlku->OnClick = [this](QObject*) { MenuVAlkupaivaClick(); };
}

void TUIR3Myynvuosi::AddFooterAndOutputs() {
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("LISTA", {{"LASKUSUMMA", &Module->Total1},
                        {"SUMMA1", &Module->Total2},
                        {"SUMMA4", &Module->Total5},
                        {"SUMMA5", &Module->Total6}});
}

void TUIR3Myynvuosi::InitWindowState() {
    WindowId = windowId_;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynvuosi::UpdateTitle() {
    // A StartDate of 0 means that no date has been chosen.
    if (StartDate == 0) {
        SetCaption(Title);
        DateAlku->clear();
        return;
    }
    SetCaption(Title + " alkaen " + vcl::DateToStr(StartDate));
    DateAlku->SetAsDateTime(StartDate);
}

void TUIR3Myynvuosi::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LISTA", 1, "Vuosi", 50);
        AddGridColumn("RIVI", 1, "Kk", 20);
        AddGridColumn("LASKUSUMMA", 0, "Myynti Eur", 80);
        AddGridColumn("SUMMA1", 0, "Kate Eur", 80);
        AddGridColumn("KATEPROS", 0, "Kate %", 50);
        AddGridColumn("SUMMA4", 0, "Ed vuoden myyn.", 80);
        AddGridColumn("MUUTOS", 0, "Muutos %", 50);
        AddGridColumn("SUMMA5", 0, "Ed vuoden kate %", 80);
    });
}

// With the party "(Myyjaid = 7)" the result is that clause, " AND " and the day range; with no
// party it is the day range alone, without a stray AND.
std::string TUIR3Myynvuosi::InvoiceFilter(double start, double end) const {
    const std::string party = PartyClause();
    return party + (party.empty() ? "" : " AND ") + reportfilters::DayRangeFilter("Laskupaiva", start, end);
}

void TUIR3Myynvuosi::Build() {
    if (StartDate == 0 || !HasParty()) return;
    vcl::TDateTime start = StartDate;
    vcl::TDateTime end = EndDate;
    // Widens the date to whole months: 15.3.2024 becomes 1.3.2024 to 28.2.2025. The second module
    // run below then covers 1.3.2023 to 29.2.2024.
    TwelveMonthPeriod(start, end);
    StartDate = start;
    EndDate = end;
    // Run after the rounding so that the caption and the date field show the start actually used.
    UpdateTitle();
    RunBuild([this] {
        Module->AddMonthRows(12, StartDate);
        Module->Build(InvoiceFilter(StartDate, EndDate), 0);
        // The start is the first of its month, so a year earlier is too.
        if (Module->Built == 1) Module->Build(InvoiceFilter(YearEarlier(StartDate), StartDate - 1), 1);
    });
}

void TUIR3Myynvuosi::MenuVAlkupaivaClick() {
    if (AskDate() && GridVisible()) Build();
}

void TUIR3Myynvuosi::MenuTTulostaClick(QObject* sender) {
    // Positions counted from 1 in SetupColumns: LASKUSUMMA, SUMMA1, SUMMA4 and SUMMA5, the same
    // four fields as in the footer. MenuTSahkoinenClick repeats the list, so a moved column
    // changes both.
    PrintReport(sender, {3, 4, 6, 8, 0, 0}, Subtitle());
}

void TUIR3Myynvuosi::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {3, 4, 6, 8, 0, 0}, Subtitle(), ExportFileName(WorkbookName()));
}

TUIR3Myynnelj::TUIR3Myynnelj(ui::TForm* owner) : TKVL3Rapoform(owner) {
    InitReport(kWindowId, "Myynti vuosi neljänneksittäin ", std::make_unique<TDR3Myynnelj>(nullptr));
}

void TUIR3Myynnelj::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynnelj::SetupColumns() {
    // The grid is set up with an empty column step, as this window defines no columns.
    SetupGrid([] {});
}

TUIR3Myyntilkoht::TUIR3Myyntilkoht(ui::TForm* owner) : TKVL3Rapoform(owner) {
    InitReport(kWindowId, "Tilauskohtainen ", std::make_unique<TDR3Myyntilkoht>(nullptr));
}

void TUIR3Myyntilkoht::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyntilkoht::SetupColumns() {
    SetupGrid([] {});
}
