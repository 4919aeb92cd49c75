// The delivery weights of sales orders: one row per order header the filter
// over MYYNTILA keeps, whatever its phase, with the number of its rows of
// non-zero quantity (LUKU1) and their weight (SUMMA1); LineTotal and Total2
// are their sums. Rows are sorted by invoice number.
//
// Errors: an unreadable header or row is skipped; engine errors show their
// message and leave Built 0. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyyntila;
class TKVL1Database;

class TDR3Tilauspainot : public TDR3Raportti {
  public:
    explicit TDR3Tilauspainot(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& headerFilter, TKVL1Database* module = nullptr);
    void AddOrders(TDB1AMyyntila& headers, TKVL1Database* module);

    int32_t LineTotal = 0;
};
