/*
 * Shows the invoiced sales of one customer per product group, with the margins. Choosing a
 * customer or a period stores the criterion, and the report is refilled at once only when a grid
 * is already shown. A fill goes through Build, which turns both criteria into one filter text and
 * hands it to the report module. The customer list is a child window held by the lookup member,
 * and its choice and its closing arrive here as messages.
 */
#include "reports/windows/TUIR3AsiakryhmaA.h"

#include <memory>

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3AsiakryhmaA.h"
#include "reports/windows/ReportCriterion.h"

TUIR3AsiakryhmaA::TUIR3AsiakryhmaA(ui::TForm* owner)
    : TKVL3Rapoform(owner), Customer(std::make_unique<DO3Asiakas>()) {
    // The raw pointer is taken before the move, because InitReport receives the ownership and the
    // local pointer is null afterwards. Module therefore must not be deleted here.
    auto module = std::make_unique<TDR3AsiakryhmaA>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan tuoteryhmäkohtainen myynti : ", std::move(module));
    Period.Create(PanelRapo, "Myynti aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 61);
    // The period controls were created on the panel first, so the customer's label, button and
    // name field have to be put in front of them.
    reportcriterion::PutFirstOnRow(PanelRapo, LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    // Printing in MenuTTulostaClick passes the same number list and period caption, so a change to
    // one belongs in both.
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {3, 4, 0, 0, 0, 0}, PeriodCaption(1),
                     ExportFileName("Asiakkaan_tuoteryhmäkohtainen_myynti"));
    };
    // The footer is given the addresses of the module's totals, not their values, so Module must
    // be set before this call.
    SetFooter("NIMI",
              {{"LASKUSUMMA", &Module->Total1}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
    SetFooterDecimals("SUMMA6", 1);
}

TUIR3AsiakryhmaA::~TUIR3AsiakryhmaA() {
    // The body runs before any member is destroyed, so Customer and the base window still exist
    // while the list is freed.
    customerLookup_.Free();
}

void TUIR3AsiakryhmaA::InitWindowState() {
    // Set before the base call, so that the base initialisation finds this window's id.
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3AsiakryhmaA::UpdateTitle() {
    const std::string name = Customer->NIMI + " " + Customer->NIMI2;
    ViewNimi->SetAsString(name);
    ViewNimi->setCursorPosition(0);
    SetCaption(Title + name);
    Period.Show(StartDate, EndDate);
}

void TUIR3AsiakryhmaA::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Ryhmä", 50);
        AddGridColumn("TEKSTI1", 1, "Ryhmänimi", 239);
        AddGridColumn("LASKUSUMMA", 0, "Myynti yhteensä", 90);
        AddGridColumn("SUMMA5", 0, "Katesumma", 80);
        AddGridColumn("SUMMA6", 0, "Kate %", 40);
    });
}

std::string TUIR3AsiakryhmaA::SalesFilter() const {
    // A customer billed through another party is found by its deliveries; the
    // id is written as a number, which the table layer compares with an integer field.
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    // The customer's own id is used in both cases, never that of the paying party: customer 42
    // gives "(Laskuasid = 42)", or "(Toimasid = 42)" when billed through another party.
    std::string filter = std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
                         std::to_string(Customer->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    // Without dates the filter stays at the customer's part alone; joining an empty period would
    // leave a dangling AND.
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3AsiakryhmaA::Build() {
    // Id 0 means that no customer has been chosen. A report already shown is left as it is.
    if (Customer->RecordId == 0) return;
    RunBuild([this] { Module->Build(SalesFilter()); });
}

void TUIR3AsiakryhmaA::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {3, 4, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3AsiakryhmaA::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3AsiakryhmaA::MenuVAikavaliClick() {
    // The dates are asked for even when no grid is shown; they then wait for the next Build.
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3AsiakryhmaA::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice is read while the list still exists. The result is an object of its own, so it
    // survives the Free below.
    if (std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list)) {
        Customer = std::move(chosen);
        UpdateTitle();
    }
    customerLookup_.Free();
    // Runs also when no customer could be read; the report is then refilled for the earlier one.
    if (GridVisible()) Build();
}

void TUIR3AsiakryhmaA::OnChildClosed(ui::TMessage& message) {
    if (customerLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
