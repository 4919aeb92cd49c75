// The row data set of the sales-document form: the rows (MYYNRIVI) and comment
// rows (KOMMRIVI) of one sales list.
#pragma once

#include "printing/PrintRowQuery.h"

class TDV1Myyntulo : public PrintRowQuery {
  public:
    explicit TDV1Myyntulo(ui::TForm* owner);

  protected:
    // Prices by the sales-price decimals, quantities with two.
    void SetPriceFormats() override;
};

// The statement of the row query.
inline constexpr const char* kMyyntuloRowSql =
    "SELECT Lista, Rivi FROM \"MYYNRIVI.DB\" Myynrivi WHERE  Lista = :MYYNLIS  UNION ALL  SELECT Lista, Rivi "
    "FROM \"KOMMRIVI.DB\" Kommrivi WHERE  Lista = :MYYNLIST ORDER BY Rivi";
