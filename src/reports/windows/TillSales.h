// The till's sales of a report's period merged into its rows, as the product
// and group sales reports need them.
#pragma once

#include <cstdint>
#include <string>

class TDR3Raportti;

namespace reportwindows {

inline constexpr const char* kTillSalesUnread =
    "Kassamyynnin tietoja ei voitu lukea. Raporttia ei muodostettu.";

// Runs the till collector on the module. A walk that fails part way would
// leave a report short of the till's sales that looks whole, so the module is
// then marked unbuilt and the user is told; false in that case.
bool CollectTillSales(TDR3Raportti* module, const std::string& receiptFilter, const std::string& rowFilter,
                      int32_t reportKind, int16_t previousYear);

}  // namespace reportwindows
