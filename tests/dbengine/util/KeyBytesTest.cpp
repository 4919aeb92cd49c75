// Key parts (a null byte, then the sortable value bytes) of every native type
// must order under unsigned byte comparison exactly as their values do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbNumbers.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;

namespace {

using Key = std::vector<uint8_t>;

// One value of a table: its key part and its rank among the values (equal values share a rank).
struct Entry {
    // Used only in failure messages.
    std::string label;
    Key key;
    // NULL gets -1 in the tables and values count up from 0, which demands that NULL sorts before
    // all of them.
    int rank;
};

// A NULL key part: null byte 0 and the value bytes cleared.
Key NullKey(size_t valueBytes) {
    // The extra byte is the null byte. As it is 0 here and 1 in ValueKey, the first byte alone
    // decides NULL against any value.
    return Key(valueBytes + 1, 0);
}

// The callback receives the address just after the null byte and may write up to valueBytes. What
// it leaves alone stays zero, so equal short values still give equal keys.
Key ValueKey(size_t valueBytes, const std::function<void(uint8_t*)>& write) {
    Key key(valueBytes + 1, 0);
    key[0] = 1;
    write(key.data() + 1);
    return key;
}

std::string Hex(const Key& key) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : key) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// memcmp promises only the sign of its result, so both sides are brought down to -1, 0 or 1 before
// they are compared.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Every pair must compare like its ranks.
void ExpectKeysSortLikeValues(const char* type, const std::vector<Entry>& entries) {
    // Walks every pair in both directions, each entry with itself included. Equal ranks therefore
    // demand identical keys, not merely neighbouring ones.
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = 0; j < entries.size(); ++j) {
            const Entry& a = entries[i];
            const Entry& b = entries[j];
            // An assertion that returns at once, because memcmp below would read past the end of a
            // shorter second key.
            ASSERT_EQ(a.key.size(), b.key.size());
            EXPECT_EQ(Sign(std::memcmp(a.key.data(), b.key.data(), a.key.size())), Sign(a.rank - b.rank))
                << type << ": " << a.label << " [" << Hex(a.key) << "] vs " << b.label << " [" << Hex(b.key)
                << "]";
        }
    }
}

// Builds the entries from values given in ascending order, with NULL put in front. Equal values
// must stand next to each other to share a rank.
template <typename T>
std::vector<Entry> Table(size_t bytes, const std::vector<T>& ascending, void (*flip)(T, uint8_t*)) {
    std::vector<Entry> entries{{"NULL", NullKey(bytes), -1}};
    int rank = 0;
    for (size_t i = 0; i < ascending.size(); ++i) {
        // rank has already moved on past the previous entry, so it steps back one. In the float
        // table -0.0 takes rank 7 and leaves 8; since -0.0 < 0.0 is false, 0.0 gets 7 too.
        if (i > 0 && !(ascending[i - 1] < ascending[i])) --rank;  // equal neighbours share a rank
        entries.push_back({std::to_string(ascending[i]),
                           ValueKey(bytes, [&](uint8_t* d) { flip(ascending[i], d); }), rank++});
    }
    return entries;
}

int32_t DayNumber(int y, int m, int d) {
    return vcl::DateTimeToTimeStamp(vcl::EncodeDate(y, m, d)).Date;
}

}  // namespace

// Inverting the top bit moves negative numbers below the others: -1 is FFFFFFFF and becomes
// 7FFFFFFF, while 0 becomes 80000000. Storing the high byte first lets a byte comparison meet the
// most significant difference first.
TEST(QdbKeyBytes, IntegersGiveBigEndianKeysWithTheTopBitInverted) {
    struct Case {
        int32_t value;
        Key key;
    } cases[] = {{-1, {0x7F, 0xFF, 0xFF, 0xFF}},
                 {0, {0x80, 0x00, 0x00, 0x00}},
                 {1, {0x80, 0x00, 0x00, 0x01}},
                 {std::numeric_limits<int32_t>::min(), {0x00, 0x00, 0x00, 0x00}},
                 {std::numeric_limits<int32_t>::max(), {0xFF, 0xFF, 0xFF, 0xFF}},
                 {0x12345678, {0x92, 0x34, 0x56, 0x78}}};
    for (const auto& c : cases) {
        Key key(IntegerKeySize);
        FlipIntegerBits(c.value, key.data());
        EXPECT_EQ(key, c.key) << c.value;
    }
    Key small(SmallIntKeySize), word(WordKeySize), large(LargeIntKeySize);
    FlipSmallIntBits(-2, small.data());
    EXPECT_EQ(small, (Key{0x7F, 0xFE}));
    // A word has no sign, so its top bit is kept and only the byte order changes.
    FlipWordBits(0x1234, word.data());
    EXPECT_EQ(word, (Key{0x12, 0x34}));
    FlipLargeIntBits(1, large.data());
    EXPECT_EQ(large, (Key{0x80, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(QdbKeyBytes, MinusZeroAndZeroShareOneFloatKey) {
    Key minus(FloatKeySize), plus(FloatKeySize), one(FloatKeySize), half(FloatKeySize);
    FlipFloatBits(-0.0, minus.data());
    FlipFloatBits(0.0, plus.data());
    // The two zeros differ in their sign bit but are equal as numbers, so an index must find one
    // under the other. Merely inverting the bits of -0.0 would give 7F FF and so on, a separate
    // key just below zero.
    EXPECT_EQ(minus, (Key{0x80, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(plus, minus);
    FlipFloatBits(-1.0, one.data());
    FlipFloatBits(-0.5, half.data());
    // As stored, -1.0 begins with BF F0 and -0.5 with BF E0, so raw bytes would put negative
    // numbers in reverse. The transform has to turn that around.
    EXPECT_LT(std::memcmp(one.data(), half.data(), FloatKeySize), 0);
}

TEST(QdbKeyBytes, SignedIntegerTypesSortLikeTheirValues) {
    using L16 = std::numeric_limits<int16_t>;
    using L32 = std::numeric_limits<int32_t>;
    using L64 = std::numeric_limits<int64_t>;
    // Pairs such as 255 and 256 reveal a low-byte-first key: FF 00 would sort after 00 01.
    ExpectKeysSortLikeValues(
        "SmallInt", Table<int16_t>(SmallIntKeySize, {L16::min(), -256, -1, 0, 1, 255, 256, L16::max()},
                                   FlipSmallIntBits));
    // Integer and AutoInc share the 32-bit transform.
    ExpectKeysSortLikeValues(
        "Integer", Table<int32_t>(IntegerKeySize, {L32::min(), -65536, -1, 0, 1, 255, 65536, L32::max()},
                                  FlipIntegerBits));
    // The values of 4294967296 cross from the lower to the upper 32 bits. The neighbours of both
    // limits would fall together if the transform went through a double.
    ExpectKeysSortLikeValues("LargeInt", Table<int64_t>(LargeIntKeySize,
                                                        {L64::min(), L64::min() + 1, -4294967296LL, -1, 0, 1,
                                                         4294967296LL, L64::max() - 1, L64::max()},
                                                        FlipLargeIntBits));
}

TEST(QdbKeyBytes, UnsignedWordsAndBooleansSortLikeTheirValues) {
    // 32767 and 32768 differ in the top bit; a transform for signed numbers would sort 32768
    // first.
    ExpectKeysSortLikeValues(
        "Word", Table<uint16_t>(WordKeySize, {0, 1, 255, 256, 32767, 32768, 65535}, FlipWordBits));
    ExpectKeysSortLikeValues("Boolean", Table<uint16_t>(WordKeySize, {0, 1}, FlipWordBits));
}

TEST(QdbKeyBytes, DatesAndTimesSortLikeTheirValues) {
    ExpectKeysSortLikeValues(
        "Date", Table<int32_t>(IntegerKeySize,
                               {DayNumber(1, 1, 1), DayNumber(1899, 12, 30), DayNumber(2004, 1, 5),
                                DayNumber(2004, 1, 6), DayNumber(9999, 12, 31)},
                               FlipIntegerBits));
    ExpectKeysSortLikeValues(
        "Time",
        Table<int32_t>(IntegerKeySize, {0, 1, 999, 1000, 43200000, vcl::MSecsPerDay - 1}, FlipIntegerBits));
    // Timestamps are milliseconds in a double, as day number times milliseconds per day plus the
    // time of day. Even the largest here, about 3.2e14, is far below 2^53, so a difference of one
    // millisecond is still exact.
    const double day = vcl::MSecsPerDay;
    ExpectKeysSortLikeValues("Timestamp", Table<double>(FloatKeySize,
                                                        {1 * day, 693594 * day, 693594 * day + 1,
                                                         732000 * day + 43200000, 3652059 * day + day - 1},
                                                        FlipFloatBits));
}

TEST(QdbKeyBytes, FloatsSortLikeTheirValuesWithMinusZeroEqualToZero) {
    using L = std::numeric_limits<double>;
    // Float and the Currency sub-type share the double transform.
    ExpectKeysSortLikeValues("Float", Table<double>(FloatKeySize,
                                                    {-L::infinity(), L::lowest(), -1e300, -1.0, -0.5,
                                                     -L::min(), -L::denorm_min(), -0.0, 0.0, L::denorm_min(),
                                                     L::min(), 0.5, 1.0, 1e300, L::max(), L::infinity()},
                                                    FlipFloatBits));
}

TEST(QdbKeyBytes, BCDKeysAreSortableCurrencyIntegers) {
    // The outer values are the limits of a 64-bit integer counting ten-thousandths, which is what
    // the key holds: 1.5 is keyed as 15000.
    const char* texts[] = {
        "-922337203685477.5808", "-1000000", "-1.5", "-0.01", "0", "0.01", "1.5", "1000000",
        "922337203685477.5807"};
    // StrToCurr reads the global decimal separator, and the texts use a point. The settings are
    // shared by the whole process, so they are put back after the loop.
    vcl::TFormatSettings saved = vcl::FormatSettings;
    vcl::FormatSettings.DecimalSeparator = '.';
    std::vector<Entry> entries{{"NULL", NullKey(BCDIndexedSize), -1}};
    int rank = 0;
    for (const char* text : texts) {
        // Each value goes through its stored BCD form and back before it is keyed, so a loss in
        // that conversion would break the order too.
        uint8_t image[BCDSize];
        CurrToTBCD(vcl::StrToCurr(text), 4).WriteTo(image);
        TBcd stored;
        stored.ReadFrom(image);
        entries.push_back(
            {text, ValueKey(BCDIndexedSize, [&](uint8_t* d) { FlipCurrencyBits(TBCDToCurr(stored), d); }),
             rank++});
    }
    vcl::FormatSettings = saved;
    ExpectKeysSortLikeValues("BCD", entries);
}

TEST(QdbKeyBytes, StringAndByteKeysAreTheirBytes) {
    // Strings are copied up to their terminator; the unused rest stays zero.
    const size_t size = 10;
    // The empty string has the same value bytes as NULL and differs only in the null byte. "AB"
    // precedes "ABC" because its terminator is below 'C', and the bytes E4 and FF come last only
    // when compared as unsigned.
    const char* strings[] = {"", "A", "AB", "ABC", "B", "b", "\xE4", "\xFF"};
    std::vector<Entry> entries{{"NULL", NullKey(size + 1), -1}};
    int rank = 0;
    for (const char* s : strings)
        entries.push_back(
            {s, ValueKey(size + 1, [&](uint8_t* d) { std::memcpy(d, s, std::strlen(s) + 1); }), rank++});
    ExpectKeysSortLikeValues("String", entries);

    // Bytes and VarBytes: the value bytes unchanged.
    const Key blocks[] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0xFF, 0xFF, 0xFF}};
    // No terminator here, so the key is the three value bytes and the null byte.
    std::vector<Entry> byteEntries{{"NULL", NullKey(3), -1}};
    rank = 0;
    for (const Key& b : blocks)
        byteEntries.push_back(
            {Hex(b), ValueKey(3, [&](uint8_t* d) { std::copy(b.begin(), b.end(), d); }), rank++});
    ExpectKeysSortLikeValues("Bytes", byteEntries);
}
