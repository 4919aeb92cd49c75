/*
 * Shows the order stock of one customer by product, as a narrower form of the TUIR3Myyntlktuote
 * report. The overrides add the customer to the base's order filter, to its condition for building
 * and to the subtitle. A customer accepted in the list is handed to ChooseCustomer, which shows
 * the name and starts the build.
 */
#include "reports/windows/TUIR3Asiaktilkan.h"

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Asiaktilkan::TUIR3Asiaktilkan(ui::TForm* owner)
    : TUIR3Myyntlktuote(owner, kWindowId, "Asiakkaan tilauskanta : ", "Asiakkaan_tilauskanta", false),
      Customer(std::make_unique<DO3Asiakas>()) {
    LblAsiakas = new ui::TLabel(PanelRapo, "Asiakas");
    SBAsiakas = reportcriterion::NewChooseButton(PanelRapo, "Näytä asiakkaat");
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    ViewNimi = reportcriterion::NewNameField(PanelRapo, 240, 61);
    reportcriterion::PutFirstOnRow(PanelRapo, LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    MenuVN1 = MenuValitse->AddSeparator();
    AddPeriodMenu("Ai&kaväli");
    // A second name for the base's menu item, not a new item.
    MenuVLajit = MenuLajit;
    TotalledFields = {"SUMMA4", "SUMMA5"};
    SetFooter("NIMI",
              {{"SUMMA4", &Module->Total5}, {"SUMMA5", &Module->Total6}, {"SUMMA6", &Module->Total7}});
}

TUIR3Asiaktilkan::~TUIR3Asiaktilkan() {
    customerLookup_.Free();
}

std::string TUIR3Asiaktilkan::OrderFilter() const {
    // A customer billed through another party is found by its deliveries.
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    // Customer 42, billed directly, gives "(Laskuasid = 42)", and the base's filter follows after
    // AND when it is not empty.
    std::string filter = std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
                         std::to_string(Customer->RecordId) + ")";
    // The class name is needed: an unqualified call would come back to this override and recurse
    // without end.
    const std::string period = TUIR3Myyntlktuote::OrderFilter();
    if (!period.empty()) filter += " AND " + period;
    return filter;
}

bool TUIR3Asiaktilkan::CanBuild() const {
    // Both criteria are required; a customer without a period is not enough.
    return HasPeriod() && Customer->RecordId != 0;
}

std::string TUIR3Asiaktilkan::Subtitle() const {
    // Taken from the name field, so it shows what ChooseCustomer last wrote there.
    return "Asiakas : " + ViewNimi->AsString();
}

void TUIR3Asiaktilkan::ChooseCustomer(std::unique_ptr<DO3Asiakas> customer) {
    // Takes over the ownership. The customer must not be null, since it is read on the next line;
    // OnLookupAccepted checks that before calling.
    Customer = std::move(customer);
    ViewNimi->SetAsString(Customer->NIMI + " " + Customer->NIMI2);
    ViewNimi->setCursorPosition(0);
    // Called whether or not a grid is shown, so choosing a customer is itself a request for the
    // report.
    Build();
}

void TUIR3Asiaktilkan::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3Asiaktilkan::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list);
    // The choice is an object of its own, so the list can be freed before the build starts. If
    // nothing was chosen, the earlier customer stays.
    customerLookup_.Free();
    if (chosen) ChooseCustomer(std::move(chosen));
}

void TUIR3Asiaktilkan::OnChildClosed(ui::TMessage& message) {
    if (customerLookup_.Closed(message) && GridVisible()) SetActiveControl(GridForm->DBGrid);
}
