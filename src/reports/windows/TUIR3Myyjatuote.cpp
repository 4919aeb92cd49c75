/*
 * Reports what one salesperson has invoiced, product by product, over an optional period. The
 * staff list delivers a person to ChooseSalesperson, which stores it and signals the change; the
 * date question leads straight to Build. Build needs a salesperson, refreshes the caption and the
 * period panel, and lets Module collect the rows that match InvoiceFilter. Printing and export
 * both put the salesperson's name on the output and total the sales column.
 */
#include "reports/windows/TUIR3Myyjatuote.h"

#include <QIcon>

#include "common/Ckvl4struc.h"
#include "data/DO3Henkkunta.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyjatuote.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Myyjatuote::TUIR3Myyjatuote(ui::TForm* owner)
    : TKVL3Rapoform(owner), Salesperson(std::make_unique<DO3Henkkunta>()) {
    auto module = std::make_unique<TDR3Myyjatuote>(nullptr);
    // Taken before the move, after which the local unique_ptr is null and the report framework
    // owns the module.
    Module = module.get();
    InitReport(kWindowId, "Myyjän tuotteet alv 0 % ", std::move(module));
    Period.Create(PanelRapo, "Tuotteet aikav.", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblMyyja = new ui::TLabel(PanelRapo, "Myyjä");
    SBMyyja = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    // An empty QIcon removes any icon the button was created with.
    SBMyyja->setIcon(QIcon());
    SBMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 60);
    reportcriterion::PutFirstOnRow(PanelRapo, LblMyyja, SBMyyja, ViewNimi);
    MenuVMyyja = MenuValitse->Add("&Myyjä", QKeySequence(Qt::Key_F5));
    MenuVMyyja->OnClick = [this](QObject*) { MenuVMyyjaClick(); };
    MenuV1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) { MenuTSahkoinenClick(sender); };
    SetFooter("NIMI", {{"SUMMA4", &Module->Total5}});
}

TUIR3Myyjatuote::~TUIR3Myyjatuote() {
    staffLookup_.Free();
}

void TUIR3Myyjatuote::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyjatuote::UpdateTitle() {
    SetCaption(reportcriterion::PeriodTitle(Title, HasPeriod(), StartDate, EndDate));
    Period.Show(StartDate, EndDate);
}

void TUIR3Myyjatuote::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI1", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 80);
        AddGridColumn("SUMMA4", 0, "Myynti yht.", 80);
        AddGridColumn("KESKIHINTA", 0, "Keskihinta", 80);
    });
}

std::string TUIR3Myyjatuote::InvoiceFilter() const {
    // The salesperson condition is always present and the period is appended only if it yields
    // text, so the filter never ends in a loose AND. Unlike in the commission report, the date
    // field is Laskupaiva whatever the salesperson's calculation method.
    std::string filter = "(Myyjaid = " + std::to_string(Salesperson->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Myyjatuote::Build() {
    if (Salesperson->RecordId == 0) return;
    // The caption and the period panel are brought up to date before the rows, so they show the
    // dates this build uses.
    UpdateTitle();
    RunBuild([this] { Module->Build(InvoiceFilter()); });
}

void TUIR3Myyjatuote::MenuTTulostaClick(QObject* sender) {
    // 4 is the place of Myynti yht. in SetupColumns counted from 1, after Tuotenumero, Tuotenimi
    // and Määrä. Keskihinta, the fifth, is left out because a sum of averages means nothing. The
    // export uses the same numbers.
    PrintReport(sender, {4, 0, 0, 0, 0, 0}, "Myyjä : " + ViewNimi->AsString());
}

void TUIR3Myyjatuote::MenuTSahkoinenClick(QObject* sender) {
    ExportReport(sender, {4, 0, 0, 0, 0, 0}, "Myyjä : " + ViewNimi->AsString(),
                 ExportFileName("Myyjän_tuotteet"));
}

void TUIR3Myyjatuote::ChooseSalesperson(const DO3Henkkunta& staff) {
    // The person and the name field change together before CriteriaChanged, so whatever that sets
    // off already sees the new salesperson.
    reportcriterion::TakeSalesperson(*Salesperson, staff, *ViewNimi);
    CriteriaChanged();
}

void TUIR3Myyjatuote::MenuVMyyjaClick() {
    reportcriterion::ShowStaffList(staffLookup_, this, Salesperson->TUNNUS);
}

void TUIR3Myyjatuote::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Myyjatuote::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = staffLookup_.Accepted(message);
    if (list == nullptr) return;
    std::unique_ptr<DO3Henkkunta> staff = reportcriterion::ChosenStaff(list);
    // The chosen person is held by the local unique_ptr, so the list can be closed before the
    // report is built again. If nothing was chosen, staff is null and the criteria stay as they
    // were.
    staffLookup_.Free();
    if (staff) ChooseSalesperson(*staff);
}

void TUIR3Myyjatuote::OnChildClosed(ui::TMessage& message) {
    if (staffLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
