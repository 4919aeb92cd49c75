// Reading and writing the values held in expression tokens, in the native
// little-endian encodings of the engine's data types. Shared by the evaluator and
// the function library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/expr/TExpToken.h"
#include "platform/vcl/Currency.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

// Currency raw values hold the value times this.
constexpr int64_t kCurrencyScale = vcl::Currency::Scale;
constexpr double kMSecsPerDay = vcl::MSecsPerDay;

// --- Type families ----------------------------------------------------------------------
constexpr bool IsIntegerType(uint8_t t) {
    return t == NativeType::SmallInt || t == NativeType::Integer || t == NativeType::Word ||
           t == NativeType::LargeInt;
}
constexpr bool IsNumberType(uint8_t t) {
    return IsIntegerType(t) || t == NativeType::Float || t == NativeType::BCD;
}
constexpr bool IsTextType(uint8_t t) {
    return t == NativeType::String || t == NativeType::Blob;
}
constexpr bool IsByteStringType(uint8_t t) {
    return t == NativeType::Bytes || t == NativeType::VarBytes;
}

// --- Raw access -------------------------------------------------------------------------
inline const char* TextOf(const TExpToken& t) {
    static const char empty[1] = {0};
    return t.ValueBuffer ? reinterpret_cast<const char*>(t.ValueBuffer.get()) : empty;
}
inline char* MutableTextOf(TExpToken& t) {
    return reinterpret_cast<char*>(t.ValueBuffer.get());
}
// Characters before the first zero byte, never past the value or the allocation.
inline int32_t TextLength(const TExpToken& t) {
    if (!t.ValueBuffer) return 0;
    const size_t limit = static_cast<size_t>(std::clamp(std::max(t.DataSize, 0), 0, t.ValueBufferSize));
    return static_cast<int32_t>(strnlen(TextOf(t), limit));
}
// Makes sure a zero byte follows the value, so texts can be read as C strings.
inline void EnsureTerminated(TExpToken& t) {
    if (t.DataSize >= t.ValueBufferSize) t.ResizeValueBuffer(t.DataSize + 1);
}

inline uint16_t ReadWordValue(const TExpToken& t) {
    return ReadUInt16LE(t.ValueBuffer.get());
}
inline int32_t ReadInt32Value(const TExpToken& t) {
    return ReadInt32LE(t.ValueBuffer.get());
}
inline double ReadDoubleValue(const TExpToken& t) {
    return ReadDoubleLE(t.ValueBuffer.get());
}

// An integer of any integer type, widened (WORD unsigned); 0 for other types.
inline int64_t ReadIntegerValue(const TExpToken& t) {
    const uint8_t* v = t.ValueBuffer.get();
    switch (t.DataType) {
        case NativeType::SmallInt:
            return ReadInt16LE(v);
        case NativeType::Integer:
            return ReadInt32LE(v);
        case NativeType::Word:
            return ReadUInt16LE(v);
        case NativeType::LargeInt:
            return ReadInt64LE(v);
        default:
            return 0;
    }
}

// The currency raw value of a BCD (value x 10,000); a damaged BCD raises vcl::EConvertError.
int64_t ReadCurrencyRaw(const TExpToken& t);
// Stores a currency raw value as a BCD with the given decimals.
void WriteCurrencyRaw(TExpToken& t, int64_t raw, int scale);

inline void WriteWordValue(TExpToken& t, uint16_t v) {
    WriteUInt16LE(t.ValueBuffer.get(), v);
}
inline void WriteInt16Value(TExpToken& t, int16_t v) {
    WriteInt16LE(t.ValueBuffer.get(), v);
}
inline void WriteInt32Value(TExpToken& t, int32_t v) {
    WriteInt32LE(t.ValueBuffer.get(), v);
}
inline void WriteInt64Value(TExpToken& t, int64_t v) {
    WriteInt64LE(t.ValueBuffer.get(), v);
}
inline void WriteDoubleValue(TExpToken& t, double v) {
    WriteDoubleLE(t.ValueBuffer.get(), v);
}
inline void WriteBooleanValue(TExpToken& t, bool v) {
    WriteUInt16LE(t.ValueBuffer.get(), v ? 1 : 0);
}

// Sets the value size; a size of 0 keeps the buffer (the token's own SetDataSize
// would free it, and later results are written into it).
inline void SetValueSize(TExpToken& t, int32_t size) {
    if (size > 0)
        t.SetDataSize(size);
    else
        t.DataSize = 0;
    if (!t.ValueBuffer) t.ResizeValueBuffer(kMinValueBufferSize);
}

// Zeroes the value bytes (DataSize of them, never past the allocation).
inline void ZeroValue(TExpToken& t) {
    if (t.ValueBuffer && t.DataSize > 0)
        std::memset(t.ValueBuffer.get(), 0, static_cast<size_t>(std::min(t.DataSize, t.ValueBufferSize)));
}
// A NULL result: IsNull set and the value zeroed.
inline void SetNullValue(TExpToken& t) {
    t.IsNull = true;
    ZeroValue(t);
}

// Writes an integer result in the token's own integer type (WORD, SMALLINT and
// INTEGER keep the low-order bytes); a token of another type becomes an INTEGER.
inline void WriteIntegerResult(TExpToken& t, int64_t v) {
    switch (t.DataType) {
        case NativeType::SmallInt:
            WriteInt16Value(t, static_cast<int16_t>(v));
            break;
        case NativeType::Word:
            WriteWordValue(t, static_cast<uint16_t>(v));
            break;
        case NativeType::LargeInt:
            WriteInt64Value(t, v);
            break;
        case NativeType::Float:
            WriteDoubleValue(t, static_cast<double>(v));
            break;
        default:
            t.DataType = NativeType::Integer;
            if (t.DataSize < 4) t.SetDataSize(4);
            WriteInt32Value(t, static_cast<int32_t>(v));
            break;
    }
    t.IsNull = false;
}

// --- Dates ------------------------------------------------------------------------------
inline vcl::TDateTime NativeDateToDateTime(int32_t day) {
    return vcl::TimeStampToDateTime(vcl::TTimeStamp{0, day});
}
inline vcl::TDateTime NativeTimeToDateTime(int32_t ms) {
    return static_cast<double>(ms) / kMSecsPerDay;
}
// The day number and milliseconds of a native timestamp; day 0 and no time for a
// value outside the calendar (NaN included).
inline vcl::TTimeStamp SplitNativeTimestamp(double ms) {
    vcl::TTimeStamp ts;
    if (!TrySplitNativeTimestamp(ms, ts)) return vcl::TTimeStamp{0, 0};
    return ts;
}
inline double JoinNativeTimestamp(const vcl::TTimeStamp& ts) {
    return static_cast<double>(ts.Date) * kMSecsPerDay + ts.Time;
}

// Truncation toward zero of an 80-bit value into 64 bits; false when out of range.
inline bool TruncToInt64(long double x, int64_t& result) {
    constexpr long double kTwoPow63 = 9223372036854775808.0L;
    if (!(x > -kTwoPow63 - 1.0L && x < kTwoPow63)) return false;
    result = static_cast<int64_t>(x);
    return true;
}
// Rounds to the nearest integer, ties to even; false when out of the 64-bit range.
inline bool RoundToInt64(long double x, int64_t& result) {
    constexpr long double kTwoPow63 = 9223372036854775808.0L;
    const long double r = std::nearbyint(x);
    if (!(r >= -kTwoPow63 && r < kTwoPow63)) return false;
    result = static_cast<int64_t>(r);
    return true;
}

}  // namespace qdb
