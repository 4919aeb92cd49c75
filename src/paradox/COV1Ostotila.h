// A purchase order header together with the records it names: the delivery
// party, the supplier, the forwarder and the carrier (supplier-role parties),
// the handler and the payment term. LoadRelated fills them from the ids of a
// phase row and of the header.
//
// The parties are suppliers of the supplier register (TOIMITTA with its
// details), read by their party id.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Henkkunta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Toimitta.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstotila.h"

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

    std::unique_ptr<DO3Toimitta> DeliveryParty;
    std::unique_ptr<DO3Toimitta> Supplier;
    std::unique_ptr<DO3Toimitta> Forwarder;
    std::unique_ptr<DO3Toimitta> Carrier;
    std::unique_ptr<DO3Henkkunta> Handler;
    std::unique_ptr<DO3Maksehto> PaymentTerm;
};
