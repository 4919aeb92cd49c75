// The shipping weight of one sales order or one offer: a row per product row
// of non-zero quantity with its weight, package weight and volume from the
// product register, and their totals (Total3 weight, Total4 package weight,
// Total5 volume). A row whose product is gone keeps zero weights.
//
// Errors: an unreadable row is skipped; engine errors of opening the tables
// show their message and leave Built 0. GUI thread.
#pragma once

#include <cstdint>

#include "reportframework/TDR3Raportti.h"

class COB1Tuotteet;
class TDB1AMyynrivi;
class TDB1ATuotteet;
class TDB3Tarjousrivi;
class TKVL1Database;
class TKVL3Database;

class TDR3Myynpaino : public TDR3Raportti {
  public:
    explicit TDR3Myynpaino(vcl::TComponent* owner);

    // Null modules: the session's report database and company database.
    void BuildFromOrder(int32_t lista, TKVL1Database* module = nullptr);
    void BuildFromOffer(int32_t tarjousId, TKVL1Database* module = nullptr,
                        TKVL3Database* database = nullptr);
    void AddOrderRows(int32_t lista, TDB1AMyynrivi& rows, TDB1ATuotteet& products);
    void AddOfferRows(int32_t tarjousId, TDB3Tarjousrivi& rows, TDB1ATuotteet& products);

  private:
    // Fills SUMMA2 to SUMMA4 from the product when it is found; appends the row.
    void AddWeightRow(int32_t productId, TDB1ATuotteet& products, bool groupFromProduct);
    int32_t written_ = 0;
};
