// The platform's currency type: a signed 64-bit integer holding the value times
// 10,000, so four decimals are exact.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>

namespace vcl {

class Currency {
  public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units; the caller keeps the value within about ±922 trillion.
    explicit constexpr Currency(int64_t units) : raw_(units * Scale) {}

    static constexpr Currency FromRaw(int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    // Rounds to the nearest 1/10,000 (halves away from zero); false when out of range or not a number.
    static bool TryFromDouble(long double value, Currency& result);
    // As TryFromDouble; raises EConvertError when the value does not fit.
    static Currency FromDouble(long double value);

    static constexpr Currency MaxValue() { return FromRaw(std::numeric_limits<int64_t>::max()); }
    static constexpr Currency MinValue() { return FromRaw(std::numeric_limits<int64_t>::min()); }

    constexpr int64_t Raw() const { return raw_; }
    long double ToExtended() const { return static_cast<long double>(raw_) / Scale; }
    double ToDouble() const { return static_cast<double>(ToExtended()); }

    // Wraps at the minimum, as the underlying integer does.
    constexpr Currency operator-() const {
        return FromRaw(static_cast<int64_t>(0 - static_cast<uint64_t>(raw_)));
    }

    constexpr auto operator<=>(const Currency&) const = default;

  private:
    int64_t raw_ = 0;
};

}  // namespace vcl
