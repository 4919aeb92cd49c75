// The transaction of the Alvkoodi table: every read also reads the VAT code's sales and purchase ledger
// accounts.
#pragma once

#include <array>

#include "data/TO4LinkedReads.h"

// The VAT percentages of one code: payable on a price and included in a price.
struct VatRate {
    double Payable = 0;
    double Included = 0;
};

// Codes the program-wide rate table holds: 0 to 9.
inline constexpr int kVatRateCodes = 10;
// The rates of the active VAT codes by code, zero until CheckVatCodes fills them; a code
// without an active row keeps what it held. GUI thread only.
extern std::array<VatRate, kVatRateCodes> VatRateTable;
// The rates of a code; a code outside 0 to 9 raises vcl::Exception with a Finnish text.
const VatRate& VatRateOfCode(int code);
// The text of a code the rate table cannot hold.
std::string VatCodeOutOfRangeText(int code);

class TO4Alvkoodi : public TO4LinkedReads<TO4Alvkoodi> {
  public:
    explicit TO4Alvkoodi(TKVL3Table* table);
    explicit TO4Alvkoodi(QO4Dao* dao);

    // Loads VatRateTable from the active rows of ALVKOODI: 0 loaded, 1 failed (the
    // table missing: error 20; a read failing: the reading error). A row whose code
    // the table cannot hold is reported and skipped; the other rows still load.
    int CheckVatCodes();

  protected:
    void ReadLinked(DA3QuorvObj* object) override;
};
