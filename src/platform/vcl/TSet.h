// A set of the values of a small enumeration (at most 64 values), as the platform's set types.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vcl {

// Stores membership as one bit per enumeration value in a single 64-bit word, so copies are cheap
// and union, difference and intersection are single bit operations. Include and Exclude change the
// set in place and return it for chaining; repeating either has no further effect.
template <class E>
class TSet {
  public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values) bits_ |= Bit(v);
    }

    constexpr bool Contains(E v) const { return (bits_ & Bit(v)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSet& Include(E v) {
        bits_ |= Bit(v);
        return *this;
    }
    constexpr TSet& Exclude(E v) {
        bits_ &= ~Bit(v);
        return *this;
    }
    constexpr TSet operator+(TSet other) const { return FromBits(bits_ | other.bits_); }
    constexpr TSet operator-(TSet other) const { return FromBits(bits_ & ~other.bits_); }
    constexpr TSet operator*(TSet other) const { return FromBits(bits_ & other.bits_); }
    constexpr bool operator==(const TSet&) const = default;
    constexpr uint64_t Bits() const { return bits_; }
    static constexpr TSet FromBits(uint64_t bits) {
        TSet s;
        s.bits_ = bits;
        return s;
    }

  private:
    // The value 3 maps to bit 8. Values must lie in 0 to 63, as a longer shift is undefined; the
    // one is 64 bits wide so that values from 32 up work.
    static constexpr uint64_t Bit(E v) { return uint64_t{1} << static_cast<unsigned>(v); }
    uint64_t bits_ = 0;
};

}  // namespace vcl
