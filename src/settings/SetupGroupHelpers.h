// Small companions of the settings group loads and saves: the packings of
// integer keys, texts cut to their fields, range checks with their Finnish
// messages, and a chain of writes that stops at the first failure.
//
// Texts are UTF-8; lengths count characters, as the entry fields do.
#pragma once

#include <cstdint>
#include <string>

#include "data/CDAO3Setup.h"

namespace setupgroup {

// A pair a × 1000 + b; each half must lie in 0..999 (see PairHalvesFit).
inline int32_t Pair(int32_t first, int32_t second) {
    return first * 1000 + second;
}
inline int16_t PairFirst(int32_t value) {
    return static_cast<int16_t>(value / 1000);
}
inline int16_t PairSecond(int32_t value) {
    return static_cast<int16_t>(value % 1000);
}
// A 16-bit setting takes the low 16 bits of its key.
inline int16_t Low16(int32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// The text cut to at most maxChars characters.
std::string CutToLength(const std::string& text, int maxChars);

// Whether value lies in min..max; otherwise shows "Kentän "<caption>" arvon on
// oltava välillä <min> ... <max> !!!" (the bounds with the given decimals) and
// answers false.
bool CheckRange(const std::string& caption, double value, double min, double max, int decimals = 0);

// A value kept in hundredths, as the constants keep percentages and amounts:
// (trunc (|value| × 1000) + 5) / 10 with the value's sign: the third decimal
// rounds half away from zero.
int64_t Hundredths(double value);

// Each write runs only while every earlier one has succeeded.
class Writes {
  public:
    explicit Writes(CDAO3Setup& dao) : dao_(dao) {}
    Writes& Int(int32_t key, int32_t value) {
        if (result_ == 0) result_ = dao_.SetInt(key, value);
        return *this;
    }
    Writes& Text(int32_t key, const std::string& value) {
        if (result_ == 0) result_ = dao_.SetString(key, value);
        return *this;
    }
    template <class Write>
    Writes& Then(Write write) {
        if (result_ == 0) result_ = write();
        return *this;
    }
    int Result() const { return result_; }

  private:
    CDAO3Setup& dao_;
    int result_ = 0;
};

}  // namespace setupgroup
