// A purchase order header together with the records it names: the delivery
// party, the supplier, the forwarder and the carrier (supplier-role parties),
// the handler and the payment term. LoadRelated fills them from the ids of a
// phase row and of the header.
//
// The parties are read through the reader the supplier register installs
// (SetPurchasePartyReader); with none installed a party id cannot be read and
// LoadRelated fails.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstotila.h"

class PurchasePartyReader {
  public:
    virtual ~PurchasePartyReader() = default;
    // A new, empty supplier-role party record.
    virtual std::unique_ptr<DA3QuorvDbObj> NewParty() = 0;
    // The supplier-role party with that id, with its details; null when there is none.
    virtual std::unique_ptr<DA3QuorvDbObj> ReadById(int32_t id) = 0;
};

// Null removes the reader. The reader outlives the orders that use it.
void SetPurchasePartyReader(PurchasePartyReader* reader);

class COV1Ostotila : public COB1Ostotila {
  public:
    COV1Ostotila();
    ~COV1Ostotila() override;

    // The header and the six records emptied.
    void ClearAll();
    // 0, or 1 when a read raised (the records read so far stay filled).
    // A party id 0 leaves its record; a missing party clears it. A missing
    // handler keeps the record quietly; a missing payment term keeps it and is
    // shown.
    int LoadRelated(const COB1Ostokeyt& phaseRow);

    std::unique_ptr<DA3QuorvDbObj> DeliveryParty;
    std::unique_ptr<DA3QuorvDbObj> Supplier;
    std::unique_ptr<DA3QuorvDbObj> Forwarder;
    std::unique_ptr<DA3QuorvDbObj> Carrier;
    std::unique_ptr<DO3Henkkunta> Handler;
    std::unique_ptr<DO3Maksehto> PaymentTerm;
};
