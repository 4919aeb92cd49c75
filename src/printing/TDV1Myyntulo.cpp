/*
 * Supplies the sales row statement and its two list parameters to the shared query, and formats
 * prices by SalesPriceDecimals, where 0 counts as 2.
 */
#include "printing/TDV1Myyntulo.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/NumericFields.h"

TDV1Myyntulo::TDV1Myyntulo(ui::TForm* owner)
    : PrintRowQuery(owner, kMyyntuloRowSql, {"MYYNLIS", "MYYNLIST"}) {}

void TDV1Myyntulo::SetPriceFormats() {
    const int16_t decimals = SalesPriceDecimals != 0 ? SalesPriceDecimals : 2;
    // The casts hold because the base creates both as float fields.
    static_cast<vcl::TFloatField*>(QueryForm->FieldByName("AHinta"))->DisplayFormat = DecimalFormat(decimals);
    static_cast<vcl::TFloatField*>(QueryForm->FieldByName("Maara"))->DisplayFormat = DecimalFormat(2);
}
