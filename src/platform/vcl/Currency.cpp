/*
 * Converts floating-point values to scaled 64-bit currency; the raising form relies on the testing
 * form, so both accept the same range.
 */
#include "platform/vcl/Currency.h"

#include <cmath>

#include "platform/vcl/SysUtils.h"

namespace vcl {

bool Currency::TryFromDouble(long double value, Currency& result) {
    if (std::isnan(value)) return false;
    const long double scaled = std::roundl(value * Scale);
    // 2^63 is exact in extended precision; everything below it fits.
    constexpr long double kLimit = 9223372036854775808.0L;
    // Infinities fail here too, while -2^63 passes because it is a valid raw value.
    if (scaled >= kLimit || scaled < -kLimit) return false;
    result = FromRaw(static_cast<int64_t>(scaled));
    return true;
}

Currency Currency::FromDouble(long double value) {
    Currency c;
    if (!TryFromDouble(value, c)) throw EConvertError(SCurrencyOutOfRange);
    return c;
}

}  // namespace vcl
