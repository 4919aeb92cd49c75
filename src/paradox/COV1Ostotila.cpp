#include "paradox/COV1Ostotila.h"

#include <stdexcept>

#include "data/CF4DBReadUnq.h"

namespace {

PurchasePartyReader* installedReader = nullptr;

// The record of a party made while no reader is installed.
class BlankParty : public DA3QuorvDbObj {
  public:
    void Assign(const DA3QuorvObj* source) override { DA3QuorvObj::Assign(source); }
};

std::unique_ptr<DA3QuorvDbObj> NewParty() {
    if (installedReader != nullptr) return installedReader->NewParty();
    return CreateRecord<BlankParty>();
}

void LoadParty(int32_t id, DA3QuorvDbObj& record) {
    if (id == 0) return;
    if (installedReader == nullptr) throw std::logic_error("no reader of supplier-role parties");
    const std::unique_ptr<DA3QuorvDbObj> read = installedReader->ReadById(id);
    if (read)
        record.Assign(read.get());
    else
        record.Clear();
}

}  // namespace

void SetPurchasePartyReader(PurchasePartyReader* reader) {
    installedReader = reader;
}

COV1Ostotila::COV1Ostotila()
    : DeliveryParty(NewParty()),
      Supplier(NewParty()),
      Forwarder(NewParty()),
      Carrier(NewParty()),
      Handler(CreateRecord<DO3Henkkunta>()),
      PaymentTerm(CreateRecord<DO3Maksehto>()) {}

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
        LoadParty(phaseRow.ToimitusID, *DeliveryParty);
        LoadParty(phaseRow.ToimittajaID, *Supplier);
        LoadParty(HuolitsijaID, *Forwarder);
        LoadParty(KuljliikeID, *Carrier);
        if (const auto handler = CF4DBReadUnq::ReadHenkkunta(Kasittelija, 0)) Handler->Assign(handler.get());
        if (const auto term = CF4DBReadUnq::ReadMaksehto(Maksuehto, 1)) PaymentTerm->Assign(term.get());
        return 0;
    } catch (...) {
        return 1;
    }
}
