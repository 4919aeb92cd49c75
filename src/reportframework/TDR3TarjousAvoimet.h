// The data of the report "Avoimet tarjoukset :": the offers still open
// (state 20), optionally of one handler and in a period, with the customer,
// contact person, handler and the sum without VAT in euros.
//
// Errors: an offer that does not read is skipped; a missing customer, name
// version or contact person leaves its columns empty. A handler without a
// staff record shows "Henkilöä ei löydy" and leaves TEKSTI3 empty. GUI thread.
#pragma once

#include <cstdint>

#include "reportframework/TDR3Raportti.h"

class TDR3TarjousAvoimet : public TDR3Raportti {
  public:
    explicit TDR3TarjousAvoimet(vcl::TComponent* owner);

    // A handler id 0 and a bound 0 limit nothing. The table is emptied by the
    // caller; Total1 is the sum of LASKUSUMMA.
    void Build(int32_t handlerId, double offerFrom, double offerTo, double stateFrom, double stateTo);

    // The offer's sum without VAT, in euros when it has a rate.
    static double NetInEuros(double total, double vat, double rate);
};
