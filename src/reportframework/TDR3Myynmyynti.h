// The data of the sales report "Myyntiraportti": one row per sales document
// header of MYYNTILA that the filter selects, in any phase but the processed
// orders (100), with its net sales, VAT, margin and margin percent in euro, its
// salesperson, customer and customer group (LUKU1, 0 for an unknown customer).
// Rows stay in key order (LISTA); the window totals them.
//
// Errors: an engine error while reading ends the build with Built 0 and the
// rows gathered so far; the table frame has shown the engine's message, any
// other message is shown here once. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "reportframework/TDR3Raportti.h"

class CDAO3Asiakas;
class TKVL1Database;

// Customer group codes by customer number, each customer looked up once. A
// report of many customers reads the register in one pass instead, after a
// few lookups, since a keyed search per customer costs far more.
class CustomerGroupCodes {
  public:
    // Lookups one at a time before the whole register is read.
    static constexpr int kLookupsBeforeReadingAll = 64;

    CustomerGroupCodes();
    ~CustomerGroupCodes();
    // The group code of the customer of that ASIAKASNO; 0 when there is none.
    int32_t Of(int32_t customerNumber);

  private:
    void ReadAll();

    std::unique_ptr<CDAO3Asiakas> customers_;
    std::unordered_map<int32_t, int32_t> known_;
    int lookups_ = 0;
    bool readAll_ = false;
};

class TDR3Myynmyynti : public TDR3Raportti {
  public:
    static constexpr int16_t kProcessedPhase = 100;

    explicit TDR3Myynmyynti(vcl::TComponent* owner);

    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& headerFilter, TKVL1Database* module = nullptr);
};
