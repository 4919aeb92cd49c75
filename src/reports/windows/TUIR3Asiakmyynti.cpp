/*
 * Adds the customer to the shared yearly sales window. The base class gets its condition, its
 * readiness and its subtitle through PartyClause, HasParty and Subtitle, while this class keeps
 * the chosen customer and the lookup list it comes from. Accepting a customer replaces the record
 * and the name together, then rebuilds a report that was already built.
 */
#include "reports/windows/TUIR3Asiakmyynti.h"

#include "data/DO3Asiakas.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Asiakmyynti.h"
#include "reports/windows/ReportCriterion.h"

TUIR3Asiakmyynti::TUIR3Asiakmyynti(ui::TForm* owner)
    : TUIR3Myynvuosi(owner, kWindowId, "Asiakkaan vuosimyynti ", std::make_unique<TDR3Asiakmyynti>(nullptr)),
      Customer(std::make_unique<DO3Asiakas>()) {
    AddPartyCriterion("Asiakas", LblAsiakas, SBAsiakas, ViewNimi);
    MenuVAsiakas = MenuValitse->Add("&Asiakas", QKeySequence(Qt::Key_F5));
    MenuVN1 = MenuValitse->AddSeparator();
    MenuVAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    // SBAsiakas gets its value from AddPartyCriterion above, so the handler can be attached only
    // after that call.
    SBAsiakas->OnClick = [this](QObject*) { MenuVAsiakasClick(); };
    AddStartDateCriterion("Alkaen päivästä", "Al&kupäivä");
    UpdateTitle();
}

TUIR3Asiakmyynti::~TUIR3Asiakmyynti() {
    customerLookup_.Free();
}

std::string TUIR3Asiakmyynti::PartyClause() const {
    // A customer invoiced through another party is found by its deliveries.
    const bool billedElsewhere = DO3Sidos::IdOf(Customer->LaskuSidos.get()) != 0;
    // Id 12 gives (Laskuasid = 12), or (Toimasid = 12) when the customer has a LaskuSidos id.
    return std::string("(") + (billedElsewhere ? "Toimasid" : "Laskuasid") + " = " +
           std::to_string(Customer->RecordId) + ")";
}

bool TUIR3Asiakmyynti::HasParty() const {
    // The record made in the constructor counts as no customer until a choice with a nonzero id
    // replaces it.
    return Customer->RecordId != 0;
}

std::string TUIR3Asiakmyynti::Subtitle() const {
    return "Asiakas : " + ViewNimi->AsString();
}

void TUIR3Asiakmyynti::MenuVAsiakasClick() {
    reportcriterion::ShowCustomerList(customerLookup_, this, Customer->AAKKOSID);
}

void TUIR3Asiakmyynti::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = customerLookup_.Accepted(message);
    if (list == nullptr) return;
    // Read before the list is freed below; a null choice leaves both the customer and the shown
    // name as they were.
    if (std::unique_ptr<DO3Asiakas> chosen = reportcriterion::ChosenCustomer(list)) {
        Customer = std::move(chosen);
        ViewNimi->SetAsString(Customer->NIMI + " " + Customer->NIMI2);
        ViewNimi->setCursorPosition(0);
    }
    customerLookup_.Free();
    if (Module->Built == 1) Build();
}

void TUIR3Asiakmyynti::OnChildClosed(ui::TMessage& message) {
    if (customerLookup_.Closed(message) && Module->Built == 1) SetActiveControl(GridForm->DBGrid);
}
