#include "dbengine/util/IcuCollate.h"

#include <string>

#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

int Sign(int n) {
    return (n > 0) - (n < 0);
}

}  // namespace

int CollateWin1252(const UCollator* collator, std::string_view a, std::string_view b) {
    const std::string ua = Win1252ToUtf8(a);
    const std::string ub = Win1252ToUtf8(b);
    if (!collator) return Sign(ua.compare(ub));
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = ucol_strcollUTF8(collator, ua.data(), static_cast<int32_t>(ua.size()),
                                               ub.data(), static_cast<int32_t>(ub.size()), &status);
    if (U_FAILURE(status)) return Sign(ua.compare(ub));
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace qdb
