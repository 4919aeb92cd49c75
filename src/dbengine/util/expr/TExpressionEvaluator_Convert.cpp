// Value conversion: assignment with conversion, the general conversion between
// native types, the clamping conversion of folded constants and the numeric readers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dbengine/util/QdbDates.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace T = NativeType;

// Moves values between the native types, working on raw little-endian bytes. Assignment copies the
// source into a local work area, has ConvertExpression convert it there in place, and copies the
// outcome into the destination token. Inside, Convert picks a routine by source type, and that
// routine writes through a Converter bound to the same buffer, so a source must be read completely
// before anything is written. Failures travel as exceptions up to ConvertExpression, which turns
// them into false and a zeroed buffer. Folded constants take a separate route that uses two
// buffers and clamps where the general route cuts or fails.
int64_t ReadCurrencyRaw(const TExpToken& t) {
    TBcd bcd;
    bcd.ReadFrom(t.ValueBuffer.get());
    return TBCDToCurr(bcd).Raw();
}

// Writes only the BCD image into the value buffer; IsNull is not touched here.
void WriteCurrencyRaw(TExpToken& t, int64_t raw, int scale) {
    CurrToTBCD(Currency::FromRaw(raw), scale).WriteTo(t.ValueBuffer.get());
}

long double ConvertToExtended(uint8_t dataType, const uint8_t* buffer) {
    switch (dataType) {
        case T::SmallInt:
            return ReadInt16LE(buffer);
        case T::Integer:
            return ReadInt32LE(buffer);
        case T::Float:
            return ReadDoubleLE(buffer);
        case T::BCD: {
            TBcd bcd;
            bcd.ReadFrom(buffer);
            // The cast comes before the division so that the fraction survives: raw 25000 gives
            // 2.5, where an integer division would give 2.
            return static_cast<long double>(TBCDToCurr(bcd).Raw()) / kCurrencyScale;
        }
        case T::Word:
            // A WORD is unsigned, so the bytes FF FF read as 65535 here and as -1 for a SMALLINT.
            return ReadUInt16LE(buffer);
        case T::LargeInt:
            return static_cast<long double>(ReadInt64LE(buffer));
        default:
            return 0;
    }
}

// Float and BCD are not truncated but fall to the default and read 0; callers that may meet them
// need ConvertToExtended.
int32_t ConvertToInteger(uint8_t dataType, const uint8_t* buffer) {
    switch (dataType) {
        case T::SmallInt:
            return ReadInt16LE(buffer);
        case T::Integer:
            return ReadInt32LE(buffer);
        case T::Word:
            return ReadUInt16LE(buffer);
        case T::LargeInt:
            // Keeps the low 32 bits: 4294967301 reads as 5.
            return static_cast<int32_t>(ReadInt64LE(buffer));
        default:
            return 0;
    }
}

namespace {

// Raised inside a conversion when the value has no form in the destination type.
struct ConversionFailed {};

// --- General conversion ----------------------------------------------------------------------

class Converter {
  public:
    // The span is usually the very buffer that still holds the source value. Each writing method
    // therefore takes its value as a parameter, already read, before it clears the buffer.
    Converter(std::span<uint8_t> buffer, uint8_t dstType, uint16_t dstSize, uint8_t dstScale)
        : buf_(buffer), type_(dstType), size_(dstSize), scale_(dstScale) {}

    void Text(const std::string& text) {
        // Limited by the destination's size and by the buffer, whichever is smaller.
        const size_t room = std::min<size_t>(size_, buf_.size());
        std::memset(buf_.data(), 0, room);
        // Without this exit room - 1 would wrap to a huge count for a destination of size 0.
        if (room == 0) return;
        // One byte is left for the closing zero: "12345" into a size of 4 becomes "123".
        std::memcpy(buf_.data(), text.data(), std::min(text.size(), room - 1));
    }
    // Writes an integer in the destination's integer, boolean or float form.
    void Integer(int64_t v) {
        // Clearing first removes what is left of a longer source value, so the bytes behind the
        // new value are zero.
        Clear();
        switch (type_) {
            case T::SmallInt:
            case T::Word:
            case T::Boolean:
                Require(2);
                // Keeps the low 16 bits without a range check: 70000 is stored as 4464. A Boolean
                // also gets the number as it is, not reduced to 0 or 1.
                WriteUInt16LE(buf_.data(), static_cast<uint16_t>(v));
                break;
            case T::Integer:
                Require(4);
                // Likewise keeps only the low 32 bits.
                WriteInt32LE(buf_.data(), static_cast<int32_t>(v));
                break;
            case T::LargeInt:
                Require(8);
                WriteInt64LE(buf_.data(), v);
                break;
            case T::Float:
                Require(8);
                WriteDoubleLE(buf_.data(), static_cast<double>(v));
                break;
            // A destination without an integer form stays zeroed and does not count as a failure.
            default:
                break;
        }
    }
    void Float(double v) {
        Clear();
        Require(8);
        WriteDoubleLE(buf_.data(), v);
    }
    void Int32(int32_t v) {
        Clear();
        Require(4);
        WriteInt32LE(buf_.data(), v);
    }
    void CurrencyRaw(int64_t raw) {
        Clear();
        // The buffer must hold a whole BCD image, otherwise the conversion fails before anything
        // is written past its end.
        Require(TBcd::ImageSize);
        CurrToTBCD(Currency::FromRaw(raw), scale_).WriteTo(buf_.data());
    }
    void CurrencyFrom(long double units) {
        int64_t raw = 0;
        // Scales to raw units and rounds, so 1.23456 becomes 12346, that is 1.2346. An amount
        // outside the 64-bit raw range fails the conversion.
        if (!RoundToInt64(units * kCurrencyScale, raw)) throw ConversionFailed{};
        CurrencyRaw(raw);
    }
    // Keeps the source bytes, cutting by a zero at the destination's last byte.
    void Bytes(uint16_t srcSize) {
        // A 10-byte source for a 4-byte destination gets a zero at index 3. Nothing happens when
        // the destination is at least as large, and the size test keeps size_ - 1 from wrapping at
        // 0.
        if (size_ < srcSize && size_ > 0 && size_ - 1u < buf_.size()) buf_[size_ - 1u] = 0;
    }
    void Clear() { std::fill(buf_.begin(), buf_.end(), uint8_t(0)); }

  private:
    void Require(size_t n) const {
        // Ends the conversion; ConvertExpression catches this and reports false.
        if (buf_.size() < n) throw ConversionFailed{};
    }
    std::span<uint8_t> buf_;
    uint8_t type_;
    uint16_t size_;
    uint8_t scale_;
};

// Copies the text out of the buffer, because the result is written over it later. The text ends at
// the first zero, at srcSize or at the end of the buffer, whichever comes first.
std::string SourceText(std::span<const uint8_t> buffer, uint16_t srcSize) {
    const size_t limit = std::min<size_t>(srcSize, buffer.size());
    const char* p = reinterpret_cast<const char*>(buffer.data());
    return std::string(p, strnlen(p, limit));
}

int64_t TruncOrFail(long double v) {
    int64_t n = 0;
    // A value that has no 64-bit integer form fails the conversion, so no meaningless number
    // reaches the destination.
    if (!TruncToInt64(v, n)) throw ConversionFailed{};
    return n;
}

vcl::TDateTime TimestampToDateTime(double ms) {
    return vcl::TimeStampToDateTime(SplitNativeTimestamp(ms));
}

// Parses the text according to the destination type. The parsers report bad text with exceptions,
// which are left to ConvertExpression.
void FromString(Converter& out, uint8_t dstType, const std::string& text) {
    switch (dstType) {
        case T::Date:
            // Only the day part of the parsed value is kept; the Time case below keeps only the
            // milliseconds, and Timestamp joins both.
            out.Int32(vcl::DateTimeToTimeStamp(StrToAnsiDate(text)).Date);
            break;
        case T::Time:
            out.Int32(vcl::DateTimeToTimeStamp(StrToAnsiTime(text)).Time);
            break;
        case T::Timestamp:
            out.Float(JoinNativeTimestamp(vcl::DateTimeToTimeStamp(StrToAnsiDateTime(text))));
            break;
        case T::Boolean:
            out.Integer(StrToAnsiBoolean(text) ? 1 : 0);
            break;
        case T::SmallInt:
        case T::Integer:
        case T::Word:
            out.Integer(StrToInteger(text));
            break;
        case T::LargeInt:
            // LARGEINT has its own 64-bit parser; the three narrower types share the other one.
            out.Integer(vcl::StrToInt64(text));
            break;
        case T::Float:
            out.Float(StrToAnsiFloat(text));
            break;
        case T::BCD:
            out.CurrencyRaw(vcl::StrToCurr(text).Raw());
            break;
        case T::Bytes:
        case T::VarBytes:
            break;  // the first bytes stay; the caller takes as many as the destination holds
        default:
            // Reached for destinations such as BLOB: the value becomes zeros and the conversion
            // still counts as successful.
            out.Clear();
            break;
    }
}

// Serves all integer sources and also Booleans, which arrive as 0 or 1.
void FromInteger(Converter& out, uint8_t dstType, int64_t v) {
    switch (dstType) {
        case T::String:
            out.Text(std::to_string(v));
            break;
        case T::SmallInt:
        case T::Integer:
        case T::Word:
        case T::LargeInt:
        case T::Float:
        case T::Boolean:
            out.Integer(v);
            break;
        case T::BCD:
            // The limits are tested before multiplying, since a signed overflow would be
            // undefined. With a scale of 10000 the largest accepted value is 922337203685477.
            if (v > std::numeric_limits<int64_t>::max() / kCurrencyScale ||
                v < std::numeric_limits<int64_t>::min() / kCurrencyScale)
                throw ConversionFailed{};
            out.CurrencyRaw(v * kCurrencyScale);
            break;
        case T::Bytes:
        case T::VarBytes:
            // For byte destinations the source's bytes stay in the buffer unchanged.
            break;
        default:
            out.Clear();
            break;
    }
}

void FromFloat(Converter& out, uint8_t dstType, double v) {
    switch (dstType) {
        case T::String:
            out.Text(AnsiFloatToStr(v));
            break;
        case T::SmallInt:
        case T::Integer:
        case T::Word:
        case T::LargeInt:
        case T::Boolean:
            // Cuts the fraction toward zero, so 2.9 becomes 2 and -2.9 becomes -2. A Boolean
            // destination gets 0 from 0.5 for the same reason.
            out.Integer(TruncOrFail(v));
            break;
        case T::BCD:
            // In contrast to the integer destinations, the value is rounded here, to four
            // decimals.
            out.CurrencyFrom(v);
            break;
        case T::Bytes:
        case T::VarBytes:
            break;
        default:
            out.Clear();
            break;
    }
}

// The source image is decoded into a Currency before the switch, as every branch that writes
// overwrites the buffer it came from.
void FromBcd(Converter& out, uint8_t dstType, const uint8_t* buffer, uint8_t srcScale) {
    TBcd bcd;
    bcd.ReadFrom(buffer);
    const Currency c = TBCDToCurr(bcd);
    switch (dstType) {
        case T::String: {
            std::string format = "0";
            // The source's scale sets the number of decimals, at most the four a Currency has:
            // scale 2 gives the format "0.00", scale 0 gives "0".
            if (srcScale > 0) format += "." + std::string(std::min<size_t>(srcScale, 4), '0');
            out.Text(vcl::FormatCurr(format, c));
            break;
        }
        case T::Float:
            out.Float(static_cast<double>(static_cast<long double>(c.Raw()) / kCurrencyScale));
            break;
        case T::SmallInt:
        case T::Integer:
        case T::Word:
        case T::LargeInt:
        case T::Boolean:
            // Integer division drops the fraction toward zero: raw -25000 becomes -2.
            out.Integer(c.Raw() / kCurrencyScale);
            break;
        case T::Bytes:
        case T::VarBytes:
            break;
        default:
            out.Clear();
            break;
    }
}

void FromDateTime(Converter& out, uint8_t srcType, uint8_t dstType, const uint8_t* buffer) {
    // Bytes destinations keep the raw image of the date-time, so nothing may be cleared before
    // this exit.
    if (dstType == T::Bytes || dstType == T::VarBytes) return;
    if (srcType == T::Date) {
        const int32_t day = ReadInt32LE(buffer);
        // A Date as Timestamp is the start of that day in milliseconds. Any other destination,
        // Time included, gets zeros, and this is not a failure.
        if (dstType == T::String)
            out.Text(AnsiDateToStr(NativeDateToDateTime(day)));
        else if (dstType == T::Timestamp)
            out.Float(day * kMSecsPerDay);
        else
            out.Clear();
    } else if (srcType == T::Time) {
        const int32_t ms = ReadInt32LE(buffer);
        if (dstType == T::String) {
            out.Text(AnsiTimeToStr(NativeTimeToDateTime(ms), true));
        } else if (dstType == T::Timestamp) {
            // A Time has no day of its own, so the current date is added; the same Time therefore
            // converts to different Timestamps on different days.
            const int32_t today = vcl::DateTimeToTimeStamp(vcl::Date()).Date;
            out.Float(JoinNativeTimestamp(vcl::TTimeStamp{ms, today}));
        } else {
            out.Clear();
        }
    } else {
        const double ms = ReadDoubleLE(buffer);
        // Splits the milliseconds into day and time of day, so a Date destination loses the time
        // and a Time destination loses the day.
        const vcl::TTimeStamp ts = SplitNativeTimestamp(ms);
        if (dstType == T::String)
            out.Text(AnsiDateTimeToStr(TimestampToDateTime(ms), true));
        else if (dstType == T::Date)
            out.Int32(ts.Date);
        else if (dstType == T::Time)
            out.Int32(ts.Time);
        else
            out.Clear();
    }
}

void Convert(Converter& out, uint8_t srcType, uint16_t srcSize, uint8_t srcScale, uint8_t dstType,
             std::span<uint8_t> buffer) {
    // Points into the buffer that out writes to. This works because each value is read as a call
    // argument, before the called routine clears anything.
    const uint8_t* v = buffer.data();
    switch (srcType) {
        case T::String:
            FromString(out, dstType, SourceText(buffer, srcSize));
            break;
        case T::Boolean:
            // Any nonzero word is first reduced to 1, so a Boolean stored as 5 converts to the
            // number 1 or the BCD raw value 10000.
            if (dstType == T::String)
                out.Text(AnsiBooleanToStr(ReadUInt16LE(v) != 0));
            else if (dstType == T::BCD)
                out.CurrencyRaw(ReadUInt16LE(v) != 0 ? kCurrencyScale : 0);
            else
                FromInteger(out, dstType, ReadUInt16LE(v) != 0 ? 1 : 0);
            break;
        case T::SmallInt:
            FromInteger(out, dstType, ReadInt16LE(v));
            break;
        case T::Integer:
            FromInteger(out, dstType, ReadInt32LE(v));
            break;
        case T::Word:
            FromInteger(out, dstType, ReadUInt16LE(v));
            break;
        case T::LargeInt:
            FromInteger(out, dstType, ReadInt64LE(v));
            break;
        case T::Float:
            FromFloat(out, dstType, ReadDoubleLE(v));
            break;
        case T::BCD:
            FromBcd(out, dstType, v, srcScale);
            break;
        case T::Bytes:
        case T::VarBytes:
            // A BLOB destination is zeroed; for all others the bytes stay and are merely cut to
            // the destination's size.
            if (dstType == T::Blob)
                out.Clear();
            else
                out.Bytes(srcSize);
            break;
        case T::Date:
        case T::Time:
        case T::Timestamp:
            FromDateTime(out, srcType, dstType, v);
            break;
        default:
            // A source type without a conversion yields zeros and still reports success.
            out.Clear();
            break;
    }
}

// Bytes of a fixed-size source value that a conversion reads.
size_t SourceValueBytes(uint8_t srcType) {
    switch (srcType) {
        case T::Boolean:
        case T::SmallInt:
        case T::Word:
            return 2;
        case T::Integer:
        case T::Date:
        case T::Time:
            return 4;
        case T::Float:
        case T::Timestamp:
        case T::LargeInt:
            return 8;
        case T::BCD:
            return TBcd::ImageSize;
        // Texts and byte strings need no minimum, because the code that handles them limits itself
        // to the buffer.
        default:
            return 0;
    }
}

}  // namespace

bool ConvertExpression(uint8_t srcType, uint16_t srcSize, uint8_t srcScale, uint8_t dstType, uint16_t dstSize,
                       uint8_t dstScale, std::span<uint8_t> buffer) {
    Converter out(buffer, dstType, dstSize, dstScale);
    // Equal types skip the conversion altogether. A BCD keeps its old scale here even if dstScale
    // differs; only a text is cut to the new size.
    if (srcType == dstType) {
        if (srcType == T::String) out.Bytes(srcSize);
        return true;
    }
    // Tested before Convert runs, as the fixed-size reads there do not look at the buffer's
    // length.
    if (buffer.size() < SourceValueBytes(srcType)) {
        out.Clear();
        return false;
    }
    // Both kinds of failure end alike: ConversionFailed from the range and size checks here, vcl
    // exceptions from the text and currency routines.
    try {
        Convert(out, srcType, srcSize, srcScale, dstType, buffer);
        return true;
    } catch (const ConversionFailed&) {
    } catch (const vcl::Exception&) {
    }
    // A failure may come before the first write, with the source still in the buffer, so it is
    // wiped here.
    out.Clear();
    return false;
}

void EvaluateExpression(TExpToken& dest, const TExpToken& source) {
    const bool destIsBlob = dest.DataType == T::Blob;
    if (source.IsNull || source.DataType == T::Unknown) {
        // A NULL BLOB is reduced to a size of 1 byte before it is marked.
        if (destIsBlob) SetValueSize(dest, 1);
        SetNullValue(dest);
        return;
    }
    dest.IsNull = false;
    // With a BLOB on either side the bytes are copied as they are, without ConvertExpression and
    // without its 513-byte limit.
    if (destIsBlob || source.DataType == T::Blob) {
        if (dest.DataType != T::String) {
            // The destination takes over the source's size here, so resizing must come before
            // zeroing and copying.
            SetValueSize(dest, source.DataSize);
            ZeroValue(dest);
            // The count is held within the source's buffer, whatever DataSize claims, and a
            // negative size copies nothing.
            std::memcpy(dest.ValueBuffer.get(), source.ValueBuffer.get(),
                        size_t(std::clamp(source.DataSize, 0, source.ValueBufferSize)));
        } else {
            ZeroValue(dest);
            // A text destination keeps its own size, so the smallest of the two sizes and the
            // source buffer decides.
            const int32_t count = std::min({source.DataSize, dest.DataSize, source.ValueBufferSize});
            if (count > 0) std::memcpy(dest.ValueBuffer.get(), source.ValueBuffer.get(), size_t(count));
            // The last byte is always zero, which cuts a BLOB that fills the destination by one
            // character.
            if (dest.DataSize > 0) dest.ValueBuffer[dest.DataSize - 1] = 0;
        }
        return;
    }
    // Converting in a local copy leaves the const source untouched. Starting from zeros matters
    // too, as a short source fills only part of the area.
    uint8_t work[kConversionBufferSize] = {};
    const int32_t srcCount =
        std::clamp(std::min(source.DataSize, source.ValueBufferSize), 0, kConversionBufferSize);
    if (srcCount > 0) std::memcpy(work, source.ValueBuffer.get(), size_t(srcCount));
    // A longer text is cut to what the work area holds.
    if (source.DataType == T::String) work[kConversionBufferSize - 1] = 0;
    // Token sizes are 32-bit but ConvertExpression takes 16 bits. Clamping turns 70000 into 65535,
    // where a plain cast would make it 4464.
    const auto size16 = [](int32_t n) { return static_cast<uint16_t>(std::clamp(n, 0, 65535)); };
    if (!ConvertExpression(source.DataType, size16(source.DataSize), source.Scale, dest.DataType,
                           size16(dest.DataSize), dest.Scale, std::span<uint8_t>(work, sizeof work))) {
        SetNullValue(dest);
        return;
    }
    // Zeroes the destination first, since at most 513 bytes are copied: with a DataSize of 1000
    // the other 487 stay zero.
    ZeroValue(dest);
    const int32_t destCount = std::clamp(dest.DataSize, 0, kConversionBufferSize);
    std::memcpy(dest.ValueBuffer.get(), work, size_t(destCount));
    // Terminates the text even when it fills the whole destination.
    if (dest.DataType == T::String && dest.DataSize > 0) dest.ValueBuffer[dest.DataSize - 1] = 0;
    // The conversion may leave any 16-bit number in a Boolean; 5 becomes 1 here.
    if (dest.DataType == T::Boolean) WriteWordValue(dest, VerifyWordBool(ReadWordValue(dest)));
}

// --- Folded constants ---------------------------------------------------------------------------

namespace {

// Clamps an already truncated value into [low, high]; NaN becomes 0.
int64_t Clamp(long double v, long double low, long double high, bool& outOfRange) {
    // NaN needs its own test: both range comparisons below are false for it, and casting it to an
    // integer is undefined.
    if (std::isnan(v)) {
        outOfRange = true;
        return 0;
    }
    if (v < low) {
        outOfRange = true;
        v = low;
    } else if (v > high) {
        outOfRange = true;
        v = high;
    }
    // Where long double is no wider than double, the upper limit rounds to 2^63, and casting that
    // to int64_t is undefined. The maximum is therefore returned directly.
    if (v >= 9223372036854775807.0L) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}

// The source read as a truncated number for an integer destination; false when the
// source type has no such reading.
bool ReadTruncated(uint8_t srcType, const uint8_t* src, long double& v) {
    switch (srcType) {
        case T::Boolean:
            v = ReadUInt16LE(src) != 0 ? 1 : 0;
            return true;
        case T::SmallInt:
        case T::Integer:
        case T::Word:
        case T::LargeInt:
            // All integer widths go through long double, so that a single Clamp can test them
            // against any destination range.
            v = ConvertToExtended(srcType, src);
            return true;
        case T::Float:
            v = std::trunc(static_cast<long double>(ReadDoubleLE(src)));
            return true;
        case T::BCD: {
            TBcd bcd;
            bcd.ReadFrom(src);
            // The division is done on integers and drops the fraction before the cast: raw 29999
            // gives 2.
            v = static_cast<long double>(TBCDToCurr(bcd).Raw() / kCurrencyScale);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool ConvertConstant(uint8_t srcType, const uint8_t* srcBuffer, uint8_t dstType, uint8_t dstScale,
                     uint8_t* dstBuffer, bool& outOfRange) {
    // Set before any return, so the flag is also defined when the pair of types is refused.
    outOfRange = false;
    long double v = 0;
    switch (dstType) {
        case T::SmallInt:
            // The source is read before dstBuffer is written, so a refused type leaves the
            // destination alone.
            if (!ReadTruncated(srcType, srcBuffer, v)) return false;
            // A constant of 40000 is stored as 32767 with outOfRange set; the general conversion
            // would keep the low 16 bits instead.
            WriteInt16LE(dstBuffer, static_cast<int16_t>(Clamp(v, -32768.0L, 32767.0L, outOfRange)));
            return true;
        case T::Integer:
            if (!ReadTruncated(srcType, srcBuffer, v)) return false;
            WriteInt32LE(dstBuffer,
                         static_cast<int32_t>(Clamp(v, -2147483648.0L, 2147483647.0L, outOfRange)));
            return true;
        case T::Word:
            // Must precede the clamping: -1 becomes 65535 without outOfRange, whereas an INTEGER
            // of -1 is clamped to 0 and sets it.
            if (srcType == T::SmallInt) {
                // A SMALLINT is taken as its 16 bits.
                WriteUInt16LE(dstBuffer, ReadUInt16LE(srcBuffer));
                return true;
            }
            if (!ReadTruncated(srcType, srcBuffer, v)) return false;
            WriteUInt16LE(dstBuffer, static_cast<uint16_t>(Clamp(v, 0.0L, 65535.0L, outOfRange)));
            return true;
        case T::LargeInt:
            if (!ReadTruncated(srcType, srcBuffer, v)) return false;
            WriteInt64LE(dstBuffer, Clamp(v, -9223372036854775808.0L, 9223372036854775807.0L, outOfRange));
            return true;
        case T::Boolean:
            if (!IsIntegerType(srcType)) return false;
            WriteUInt16LE(dstBuffer, ConvertToExtended(srcType, srcBuffer) != 0 ? 1 : 0);
            return true;
        case T::Float:
            // Float to Float is refused as well; this branch only takes integers and BCD.
            if (!IsIntegerType(srcType) && srcType != T::BCD) return false;
            WriteDoubleLE(dstBuffer, static_cast<double>(ConvertToExtended(srcType, srcBuffer)));
            return true;
        case T::BCD: {
            if (!IsIntegerType(srcType) && srcType != T::Float) return false;
            // Rounds to the nearest raw unit, so 1.23456 gives 12346. The rounding comes before
            // Clamp, whose final cast would simply cut the fraction.
            const long double raw = std::nearbyint(ConvertToExtended(srcType, srcBuffer) * kCurrencyScale);
            // Only the raw amount is limited: a LARGEINT too large for a currency becomes the
            // largest raw amount and sets outOfRange.
            const int64_t clamped = Clamp(raw, -9223372036854775808.0L, 9223372036854775807.0L, outOfRange);
            CurrToTBCD(Currency::FromRaw(clamped), dstScale).WriteTo(dstBuffer);
            return true;
        }
        case T::Date:
            if (srcType != T::Timestamp) return false;
            // Keeps the day and drops the time of day; outOfRange stays false even though the time
            // is lost.
            WriteInt32LE(dstBuffer, SplitNativeTimestamp(ReadDoubleLE(srcBuffer)).Date);
            return true;
        case T::Timestamp:
            if (srcType != T::Date) return false;
            // Gives the first millisecond of the day, the counterpart of the Timestamp to Date
            // case above.
            WriteDoubleLE(dstBuffer, ReadInt32LE(srcBuffer) * kMSecsPerDay);
            return true;
        default:
            return false;
    }
}

}  // namespace qdb
