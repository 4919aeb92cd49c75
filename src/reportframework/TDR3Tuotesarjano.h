// The data of the report "Tuotteen sarjanumero": the invoiced orders (their
// header has an invoice number) that have a row the MYYNRIVI filter selects and
// a comment row containing the search text anywhere, with case. One row per
// order (LISTA the list number, RIVI 0) with the delivery name, the invoice
// number and date, by invoice date; an order that matches more than once is
// listed once. An empty search text finds nothing.
//
// Errors: a failure ends the build with Built 0, the rows added so far kept;
// nothing is shown. GUI thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Kommrivi;
class TDB1AMyyntila;
class TKVL1Database;

class TDR3Tuotesarjano : public TDR3Raportti {
  public:
    explicit TDR3Tuotesarjano(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& rowFilter, const std::string& searchText, TKVL1Database* module = nullptr);
    void AddRow(const COB1Myynrivi& row, TDB1AMyyntila& headers);

  private:
    std::set<int32_t> listed_;
};
