// The order of index keys that compare byte by byte and are at most eight
// bytes long (a flag byte and a number, a short string), as one unsigned
// number per key: the first byte the highest. Two such numbers compare as
// the keys' bytes do, so a search over many keys of a page compares without
// a call per key. Longer keys, or keys with descending or locale-compared
// fields, are not short: the caller compares them as before.
#pragma once

#include <cstdint>

namespace qdb {

class TShortKeyOrder {
  public:
    static constexpr uint16_t kMaxLength = 8;

    TShortKeyOrder(bool plainCompare, uint16_t length)
        : short_(plainCompare && length > 0 && length <= kMaxLength), length_(length) {}

    bool Short() const { return short_; }

    // The key's first length bytes; only for a short order.
    uint64_t Value(const uint8_t* key) const {
        uint64_t value = 0;
        for (uint16_t i = 0; i < length_; ++i) value = (value << 8) | key[i];
        return value;
    }

    static int Compare(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

  private:
    bool short_;
    uint16_t length_;
};

}  // namespace qdb
