// The data of the report "Tuotteen asiakkaat": the invoice rows of one product
// on the invoices (MYYNSAAT, then MAKSETUT) that the phase filter selects, under
// the delivery customer (LISTA ToimasID). Choice 0: one row per invoice row
// (RIVI a counter); choice 1: one row per customer (RIVI 0), its quantity,
// sums and margin added up, the average price in SUMMA2 and SUMMA3 and the
// margin percent recomputed; invoice number, date and name of the first row
// met. Any other choice adds no rows. Rows with a quantity zero at two
// decimals are left out. Totals: Total2 quantity, Total5 sales, Total6 margin.
//
// Errors: a failure in one phase table ends the build with Built 0 (the paid
// table is then not read), the rows added so far kept; nothing is shown. GUI
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Tuoteasiakas : public TDR3Raportti {
  public:
    explicit TDR3Tuoteasiakas(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, int32_t productId, int rowChoice,
               TKVL1Database* module = nullptr);
    void AddPhaseTable(const std::string& tableName, const std::string& phaseFilter, int32_t productId,
                       int rowChoice, TDB1AMyyntila& headers, TDB1AMyynrivi& rows, TKVL1Database* module);
    void AddPhaseRows(int32_t productId, int rowChoice, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers,
                      TDB1AMyynrivi& rows);

    // The display formats; again after each sort, which opens the table anew.
    void SetAmountDecimals();

    int32_t RowCounter = 0;
};
