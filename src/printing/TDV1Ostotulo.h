// The row data set of the purchase-order form: the product rows (OSTORIVI)
// and comment rows (OSKORIVI) of one purchase list (Hyllypaikka and Jalktoim
// are never filled).
#pragma once

#include "printing/PrintRowQuery.h"

class TDV1Ostotulo : public PrintRowQuery {
  public:
    explicit TDV1Ostotulo(ui::TForm* owner);

  protected:
    // Prices by the purchase-price decimals.
    void SetPriceFormats() override;
};

// The statement of the row query; the list number is bound, never written into it.
inline constexpr const char* kOstotuloRowSql =
    "SELECT Ostorivi.Ostolista AS Li, Ostorivi.Ostorivi AS Ri FROM \"OSTORIVI.DB\" Ostorivi  WHERE  "
    "Ostorivi.Ostolista = :OSTOLIS UNION ALL  SELECT Oskorivi.Lista AS Li, Oskorivi.Rivi AS Ri FROM "
    "\"OSKORIVI.DB\" Oskorivi WHERE  Oskorivi.Lista = :OSTOLIST ORDER BY Ri";
