/*
 * Fills a purchase order header's related records by id: the delivery party and supplier come from
 * a phase row, the other four from the header itself, so the header must be read before
 * LoadRelated.
 */
#include "paradox/COV1Ostotila.h"

#include "data/CDAO3Toimitta.h"
#include "data/CF4DBReadUnq.h"

namespace {

void LoadParty(int32_t id, std::unique_ptr<DO3Toimitta>& record) {
    if (id == 0) return;
    DO3Toimitta::AssignFrom(record, CDAO3Toimitta::ReadById(id, false).release(), 1);
}

}  // namespace

COV1Ostotila::COV1Ostotila()
    : DeliveryParty(CreateRecord<DO3Toimitta>()),
      Supplier(CreateRecord<DO3Toimitta>()),
      Forwarder(CreateRecord<DO3Toimitta>()),
      Carrier(CreateRecord<DO3Toimitta>()),
      Handler(CreateRecord<DO3Henkkunta>()),
      PaymentTerm(CreateRecord<DO3Maksehto>()) {}

// The resets fix the order of destruction, parties first and the handler last; the members' own
// reverse order would start with the payment term.
COV1Ostotila::~COV1Ostotila() {
    Carrier.reset();
    Forwarder.reset();
    Supplier.reset();
    DeliveryParty.reset();
    PaymentTerm.reset();
    Handler.reset();
}

void COV1Ostotila::ClearAll() {
    Clear();
    DeliveryParty->Clear();
    Supplier->Clear();
    Forwarder->Clear();
    Carrier->Clear();
    Handler->Clear();
    PaymentTerm->Clear();
}

int COV1Ostotila::LoadRelated(const COB1Ostokeyt& phaseRow) {
    try {
        LoadParty(phaseRow.ToimitusID, DeliveryParty);
        LoadParty(phaseRow.ToimittajaID, Supplier);
        LoadParty(HuolitsijaID, Forwarder);
        LoadParty(KuljliikeID, Carrier);
        // A null result is not assigned, so the handler read earlier stays in place.
        if (const auto handler = CF4DBReadUnq::ReadHenkkunta(Kasittelija, 0)) Handler->Assign(handler.get());
        if (const auto term = CF4DBReadUnq::ReadMaksehto(Maksuehto, 1)) PaymentTerm->Assign(term.get());
        return 0;
    } catch (...) {
        return 1;
    }
}
