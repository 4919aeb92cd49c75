/*
 * Lists the invoices of one customer with totals in the footer. The customer comes from a lookup
 * window and the dates from a period dialog; InvoiceFilter turns both into one condition, which
 * Build passes to the module. A change of either criterion rebuilds the report only when a grid is
 * already visible, otherwise it waits for the next build.
 */
#include "reports/windows/TUIR3Asiaklasku.h"

#include <memory>

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Asiaklasku.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Asiaklasku::TUIR3Asiaklasku(ui::TForm* owner)
    : TKVL3Rapoform(owner), Customer(std::make_unique<DO3Asiakas>()) {
    auto module = std::make_unique<TDR3Asiaklasku>(nullptr);
    // Read before InitReport takes the module over, since the unique_ptr is empty after the move.
    Module = module.get();
    InitReport(kWindowId, "Asiakkaan laskut : ", std::move(module));
    Period.Create(PanelRapo, "Laskut aikavälillä", "Näytä asiakkaat");
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 61);
    // The customer strip comes first on the panel's row.
    reportcriterion::PutFirstOnRow(PanelRapo, LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVAikavali = MenuValitse->Add("Ai&kaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {4, 5, 0, 0, 0, 0}, PeriodCaption(1), ExportFileName("Asiakkaan_laskut"));
    };
    // The totals are passed by address, because the module works them out in builds that run after
    // this constructor.
    SetFooter("LASKUNO",
              {{"LASKUSUMMA", &Module->Total1}, {"SUMMA1", &Module->Total2}, {"SUMMA2", &Module->Total3}});
    SetFooterDecimals("SUMMA2", 1);
}

TUIR3Asiaklasku::~TUIR3Asiaklasku() {
    customerLookup_.Free();
}

void TUIR3Asiaklasku::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Asiaklasku::UpdateTitle() {
    const std::string name = Customer->NIMI + " " + Customer->NIMI2;
    ViewNimi->SetAsString(name);
    // Moves the cursor to the start, so that a name longer than the field shows its beginning.
    ViewNimi->setCursorPosition(0);
    SetCaption(Title + name);
    Period.Show(StartDate, EndDate);
}

void TUIR3Asiaklasku::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LASKUNO", 0, "Laskuno", 50);
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä", 64);
        AddGridColumn("NIMI", 1, "Toimitusasiakas", 217);
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 80);
        AddGridColumn("SUMMA1", 0, "Katesumma", 80);
        AddGridColumn("SUMMA2", 0, "Kate %", 50);
        AddGridColumn("VALUUTTA", 1, "Val.", 30);
    });
}

std::string TUIR3Asiaklasku::InvoiceFilter() const {
    // A customer billed through another party is found by its deliveries. The id
    // is a number: the table layer compares an integer field with a number only.
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    // Customer 12 without a LaskuSidos id gives (Laskuasid = 12), and with one (Toimasid = 12).
    std::string filter = std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
                         std::to_string(Customer->RecordId) + ")";
    const std::string period = reportfilters::DayRangeFilter("Laskupaiva", StartDate, EndDate);
    // An empty period text means no date limit, and then the AND must be left out as well.
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

void TUIR3Asiaklasku::Build() {
    // Id zero means that no customer has been chosen yet, so there is nothing to filter by.
    if (Customer->RecordId == 0) return;
    RunBuild([this] { Module->Build(InvoiceFilter()); });
}

void TUIR3Asiaklasku::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {4, 5, 0, 0, 0, 0}, PeriodCaption(1));
}

void TUIR3Asiaklasku::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3Asiaklasku::MenuVAikavaliClick() {
    if (AskDateRange() && GridVisible()) Build();
}

void TUIR3Asiaklasku::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice becomes a record this window owns before the list is freed below. A null choice
    // keeps the old customer and title.
    if (std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list)) {
        Customer = std::move(chosen);
        UpdateTitle();
    }
    customerLookup_.Free();
    // Reached without a new choice too, so a visible report is then read again for the same
    // customer.
    if (GridVisible()) Build();
}

void TUIR3Asiaklasku::OnChildClosed(ui::TMessage& message) {
    // Closed comes first in the condition so that the lookup handles the message whether or not a
    // grid is there to take the focus.
    if (customerLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
