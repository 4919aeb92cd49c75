/*
 * Supplies the purchase row statement and its two list parameters to the shared query, and adjusts
 * the price format.
 */
#include "printing/TDV1Ostotulo.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "platform/legacydb/TQuery.h"
#include "platform/vcl/NumericFields.h"

namespace {

constexpr int16_t kOstotuloDefaultDecimals = 2;

}  // namespace

TDV1Ostotulo::TDV1Ostotulo(ui::TForm* owner)
    : PrintRowQuery(owner, kOstotuloRowSql, {"OSTOLIS", "OSTOLIST"}) {}

void TDV1Ostotulo::SetPriceFormats() {
    const int16_t decimals = PurchasePriceDecimals != 0 ? PurchasePriceDecimals : kOstotuloDefaultDecimals;
    // With 2 decimals nothing is done, since the base already gives AHinta the format 0.00.
    if (decimals != kOstotuloDefaultDecimals)
        static_cast<vcl::TFloatField*>(QueryForm->FieldByName("AHinta"))->DisplayFormat =
            DecimalFormat(decimals);
}
