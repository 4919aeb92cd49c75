/*
 * Merges the till's sales into a report module with a collector that lives for one call; on
 * failure Built is zeroed before the user sees the message.
 */
#include "reports/windows/TillSales.h"

#include "common/Ckvl3virhe.h"
#include "reportframework/TDR3Raportti.h"
#include "till/CRP1Kassamyynti.h"

namespace reportwindows {

bool CollectTillSales(TDR3Raportti* module, const std::string& receiptFilter, const std::string& rowFilter,
                      int32_t reportKind, int16_t previousYear) {
    CRP1Kassamyynti till(module);
    if (till.CollectSales(receiptFilter, rowFilter, reportKind, previousYear)) return true;
    module->Built = 0;
    ShowError(0, kTillSalesUnread);
    return false;
}

}  // namespace reportwindows
