/*
 * Checks how record values become index key parts and how the helpers for names, numbers and table
 * ids order their arguments. The key tests share one path: Field describes a column, StringValue
 * or a store function lays out the record bytes, KeyOf builds the key part in a sentinel-filled
 * buffer, and CompareKeyParts compares two parts as raw bytes. Numeric parts must sort by plain
 * byte order as their values do, and nothing outside a part may be written. The FieldCompare tests
 * call their functions directly with tables of cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbNumbers.h"

namespace qdb {
namespace {

constexpr int32_t kAnsiStandard = 0;
constexpr int32_t kFinnish = 0x040B;
constexpr uint8_t kSentinel = 0xEE;

// memcmp promises only the sign of its result, not its size, so results are brought down to -1, 0
// or 1 before they are tested for equality.
int Sign(int n) {
    return (n > 0) - (n < 0);
}

TFieldDefinition Field(uint8_t type, uint16_t size = 0) {
    TFieldDefinition field;
    field.DataType = type;
    field.Size = size;
    // Runs after type and size are set because the physical size follows from them: a BCD field
    // made with size 0 still comes out 34 bytes wide.
    UpdateFieldSize(field);
    return field;
}

// A key part built into a buffer filled with sentinels: byte 0 is the null
// indicator, which the caller owns.
std::vector<uint8_t> KeyOf(const TFieldDefinition& field, const uint8_t* value, bool caseInsensitive = false,
                           int32_t locale = kAnsiStandard) {
    // One byte for the null indicator, then the key part, then eight guard bytes. A BCD part of 8
    // bytes gives 17 in all, with the guards at index 9 to 16.
    std::vector<uint8_t> key(1 + GetIndexedSize(field) + 8, kSentinel);
    PrepareDataForIndex(field, value, key.data(), caseInsensitive, locale);
    return key;
}

// The buffer starts as zeros, so a text shorter than the field ends in a terminator. A text that
// reaches PhysicalSize is cut there and has none.
std::vector<uint8_t> StringValue(const TFieldDefinition& field, const std::string& text) {
    std::vector<uint8_t> value(field.PhysicalSize, 0);
    std::memcpy(value.data(), text.data(), std::min<size_t>(text.size(), value.size()));
    return value;
}

int CompareKeyParts(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t length) {
    return Sign(std::memcmp(a.data() + 1, b.data() + 1, length));
}

// --- Numeric key parts -------------------------------------------------------

struct NumericCase {
    const char* name;
    TFieldDefinition field;
    // Writes a test number as the record would hold it. The mapping must keep the order of the
    // numbers, since the expected result is worked out from the doubles.
    std::function<void(uint8_t*, double)> store;
};

std::vector<NumericCase> NumericCases() {
    using namespace NativeType;
    auto i32 = [](uint8_t* p, double v) { WriteInt32LE(p, static_cast<int32_t>(v)); };
    // Word adds 30000, so -30000 is stored as 0 and 30000 as 60000, both within an unsigned 16-bit
    // value. LargeInt multiplies so that even 1 needs more than 32 bits, and BCD divides by 4, so
    // 255 becomes 63.75, which four decimals hold exactly.
    return {
        {"Integer", Field(Integer), i32},
        {"Date", Field(Date), i32},
        {"Time", Field(Time), i32},
        {"SmallInt", Field(SmallInt), [](uint8_t* p, double v) { WriteInt16LE(p, static_cast<int16_t>(v)); }},
        {"Word", Field(Word),
         [](uint8_t* p, double v) { WriteUInt16LE(p, static_cast<uint16_t>(v + 30000)); }},
        {"Float", Field(Float), [](uint8_t* p, double v) { WriteDoubleLE(p, v / 7); }},
        {"Timestamp", Field(Timestamp), [](uint8_t* p, double v) { WriteDoubleLE(p, v * 86400000.0); }},
        {"LargeInt", Field(LargeInt),
         [](uint8_t* p, double v) { WriteInt64LE(p, static_cast<int64_t>(v) * 5'000'000'000LL); }},
        {"BCD", Field(BCD),
         [](uint8_t* p, double v) {
             std::memset(p, 0, BCDSize);
             CurrToTBCD(Currency::FromDouble(v / 4), 4).WriteTo(p);
         }},
    };
}

TEST(IndexKey, NumericKeyPartsCompareAsBytesLikeTheirValues) {
    // Negative numbers catch a missing sign adjustment: in two's complement -1 is all FF bytes and
    // would sort above 0. The pair 255 and 256 catches a wrong byte order, as little-endian FF 00
    // sorts above 00 01.
    const double values[] = {-30000, -2, -1, 0, 1, 2, 255, 256, 30000};
    for (const NumericCase& c : NumericCases()) {
        SCOPED_TRACE(c.name);
        const size_t length = GetIndexedSize(c.field);
        for (double a : values) {
            for (double b : values) {
                std::vector<uint8_t> va(BCDSize, 0), vb(BCDSize, 0);
                c.store(va.data(), a);
                c.store(vb.data(), b);
                ASSERT_EQ(CompareKeyParts(KeyOf(c.field, va.data()), KeyOf(c.field, vb.data()), length),
                          Sign((a > b) - (a < b)))
                    << a << " vs " << b;
            }
        }
    }
}

TEST(IndexKey, KeyBytesStayWithinTheIndexedSize) {
    using namespace NativeType;
    const TFieldDefinition fields[] = {Field(BCD), Field(Integer), Field(Float), Field(String, 10),
                                       Field(Bytes, 6)};
    for (const TFieldDefinition& field : fields) {
        SCOPED_TRACE(static_cast<int>(field.DataType));
        std::vector<uint8_t> value(BCDSize, 0);
        if (field.DataType == BCD) CurrToTBCD(Currency(12), 2).WriteTo(value.data());
        std::vector<uint8_t> key = KeyOf(field, value.data());
        const size_t length = GetIndexedSize(field);
        EXPECT_EQ(key[0], kSentinel) << "the null indicator is the caller's";
        for (size_t i = 1 + length; i < key.size(); ++i) EXPECT_EQ(key[i], kSentinel) << "byte " << i;
    }
    EXPECT_EQ(GetIndexedSize(Field(BCD)), 8);
    EXPECT_EQ(Field(BCD).PhysicalSize, 34);
}

TEST(IndexKey, OtherTypesAreCopiedUnchanged) {
    const TFieldDefinition field = Field(NativeType::Bytes, 6);
    // The 0 in the middle would end a copy that stops at a terminator, and the 255 would change if
    // raw bytes got a sign adjustment.
    const uint8_t value[6] = {9, 0, 255, 1, 2, 3};
    std::vector<uint8_t> key = KeyOf(field, value);
    EXPECT_EQ(std::memcmp(key.data() + 1, value, sizeof value), 0);
}

// --- String key parts --------------------------------------------------------

TEST(IndexKey, CaseInsensitiveStringKeyIsTheUpperCasedTextWithItsTerminator) {
    struct Case {
        int32_t locale;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {kAnsiStandard, "abc", "ABC"},
        {kAnsiStandard, "\xE4iti", "\xC4ITI"},  // äiti
        {kFinnish, "\xE4iti", "\xC4ITI"},       // Finnish turns ä into Ä
        {kFinnish, "\xE5s\xF6", "\xC5S\xD6"},   // åsö
        {kFinnish, "", ""},
    };
    const TFieldDefinition field = Field(NativeType::String, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> value = StringValue(field, c.text);
        value.back() = 'x';  // bytes past the terminator never reach the key
        // For abc the record reads abc, a zero, then q, with x as its last byte. If such leftovers
        // got into the key, two records with the same text would have different key bytes.
        if (std::strlen(c.text) + 1 < value.size()) value[std::strlen(c.text) + 1] = 'q';
        std::vector<uint8_t> key = KeyOf(field, value.data(), true, c.locale);
        const std::string expected(c.expected);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.data() + 1)), expected);
        for (size_t i = 1 + expected.size(); i <= field.PhysicalSize; ++i) EXPECT_EQ(key[i], 0) << i;
    }
}

TEST(IndexKey, CaseSensitiveStringKeyKeepsTheText) {
    const TFieldDefinition field = Field(NativeType::String, 10);
    std::vector<uint8_t> value = StringValue(field, "Mixed");
    EXPECT_STREQ(reinterpret_cast<const char*>(KeyOf(field, value.data(), false, kFinnish).data() + 1),
                 "Mixed");
}

TEST(IndexKey, KeyPreparationLeavesTheSourceRecordUnchanged) {
    const TFieldDefinition field = Field(NativeType::String, 20);
    for (int32_t locale : {kAnsiStandard, kFinnish}) {
        std::vector<uint8_t> record = StringValue(field, "p\xE4iv\xE4 \xE5 abc");
        const std::vector<uint8_t> before = record;
        std::vector<uint8_t> key = KeyOf(field, record.data(), true, locale);
        EXPECT_EQ(record, before) << locale;
        EXPECT_STREQ(reinterpret_cast<const char*>(key.data() + 1), "P\xC4IV\xC4 \xC5 ABC");
    }
}

TEST(IndexKey, TextFillingItsFieldWithoutTerminatorIsCutToEndInOne) {
    const TFieldDefinition field = Field(NativeType::String, 4);
    // Fills the field to its last byte, the terminator's place included. With size 4 the part must
    // hold four letters and a zero, so the last letter gives way and the byte after the part keeps
    // its sentinel.
    std::vector<uint8_t> value(field.PhysicalSize, 'a');
    std::vector<uint8_t> key = KeyOf(field, value.data(), true);
    EXPECT_STREQ(reinterpret_cast<const char*>(key.data() + 1), "AAAA");
    EXPECT_EQ(key[1 + field.PhysicalSize], kSentinel);
}

// Keys of two records order under the table's locale as the records' texts do
// without regard to case. Under ANSI Standard that order is the bytes' order.
TEST(IndexKey, CaseInsensitiveKeysOfTwoRecordsOrderAsTheirTextsUnderTheLocale) {
    struct Case {
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"zebra", "\xC5ke"},     // Z before Å
        {"\xE5ke", "\xC4iti"},   // Å before Ä
        {"\xE4iti", "\xF6ljy"},  // Ä before Ö
        {"Zorro", "\xD6ljy"},   {"abc", "ABD"}, {"Helsinki", "helsinki"}, {"Kuopio", "kouvola"},
    };
    const TFieldDefinition field = Field(NativeType::String, 20);
    for (int32_t locale : {kAnsiStandard, kFinnish}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.a) + " / " + c.b + " locale " + std::to_string(locale));
            std::vector<uint8_t> ka = KeyOf(field, StringValue(field, c.a).data(), true, locale);
            std::vector<uint8_t> kb = KeyOf(field, StringValue(field, c.b).data(), true, locale);
            // The expected order is asked for because it depends on the locale: Å is C5 and Ä is
            // C4, so byte order puts Ä first while Finnish puts Å first.
            const int texts = OSCompareStrings(static_cast<uint32_t>(locale), c.a, c.b, 0, true);
            const char* keyA = reinterpret_cast<const char*>(ka.data() + 1);
            const char* keyB = reinterpret_cast<const char*>(kb.data() + 1);
            EXPECT_EQ(OSCompareStrings(static_cast<uint32_t>(locale), keyA, keyB, 0, false), texts);
            // Raw bytes are held to the collation only under ANSI Standard. The whole part is
            // compared, so Helsinki and helsinki come out equal only if the bytes after the
            // terminator match too.
            if (locale == kAnsiStandard) {
                EXPECT_EQ(CompareKeyParts(ka, kb, field.PhysicalSize), texts);
            }
        }
    }
    // The loop compares two results with each other and would pass if the collation called
    // everything equal. These lines fix the Finnish order itself: Z, Å, Ä, Ö.
    EXPECT_LT(OSCompareStrings(kFinnish, "Z", "\xC5", 0, true), 0);
    EXPECT_LT(OSCompareStrings(kFinnish, "\xC5", "\xC4", 0, true), 0);
    EXPECT_LT(OSCompareStrings(kFinnish, "\xC4", "\xD6", 0, true), 0);
}

// --- Comparisons ---------------------------------------------------------------

TEST(FieldCompare, NamesCompareWithoutBlanksAroundThemOrCase) {
    EXPECT_EQ(CompareFileNames("  Customers.dat ", "customers.DAT"), 0);
    EXPECT_EQ(CompareDataTables("Orders", "  ORDERS  "), 0);
    EXPECT_LT(CompareFileNames("alpha", "beta"), 0);
    EXPECT_GT(CompareDataTables("Orders", "Invoices"), 0);
    EXPECT_EQ(CompareFileNames("   ", ""), 0);
}

TEST(FieldCompare, NumericComparisonsGiveExactlyMinusOneZeroOrOne) {
    struct Case {
        int64_t a;
        int64_t b;
        int expected;
    };
    // Cut to 32 bits, 80000000 hex would turn negative and 100000000 hex would become 0, and both
    // answers would flip. The full 64 bits must be compared.
    const Case lockCases[] = {
        {0x80000000LL, 0x7FFFFFFFLL, 1},
        {0x7FFFFFFFLL, 0x100000000LL, -1},
        {-5, 5, -1},
        {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL, 0},
    };
    for (const Case& c : lockCases) EXPECT_EQ(CompareLocks(c.a, c.b), c.expected) << c.a << " " << c.b;
    // A comparison by subtraction would fail here: -2000000000 minus 2000000000 is -4000000000,
    // which wraps to 294967296 in 32 bits and looks greater.
    const Case intCases[] = {{-2000000000, 2000000000, -1}, {7, 7, 0}, {100, -100, 1}};
    for (const Case& c : intCases) {
        const auto a = static_cast<int32_t>(c.a);
        const auto b = static_cast<int32_t>(c.b);
        EXPECT_EQ(CompareRecordIDs(a, b), c.expected);
        EXPECT_EQ(CompareBlockOffsets(a, b), c.expected);
    }
    // Buffer numbers are unsigned. Read as signed, FFFFFFF0 hex would be -16 and sort before 3.
    EXPECT_EQ(CompareBufferNumbers(0xFFFFFFF0u, 3u), 1);
    EXPECT_EQ(CompareBufferNumbers(3u, 3u), 0);
}

TEST(FieldCompare, TablesWithoutLockObjectOrderFirst) {
    const std::optional<int32_t> none;
    EXPECT_EQ(CompareDataTableIDs(none, none), 0);
    // An id of 0 is a real id and ranks above a missing one.
    EXPECT_EQ(CompareDataTableIDs(none, 0), -1);
    EXPECT_EQ(CompareDataTableIDs(0, none), 1);
    EXPECT_EQ(CompareDataTableIDs(4, 12), -1);
    EXPECT_EQ(CompareDataTableIDs(12, 12), 0);
}

TEST(FieldCompare, ConstraintTextsAreCheckedForTheirType) {
    using namespace NativeType;
    struct Case {
        const char* text;
        uint16_t type;
        bool valid;
    };
    // Blob takes only an empty text, Timestamp accepts the three current_ words while Date refuses
    // CURRENT_TIME, and the calendar counts: 29 February 2024 passes, the 30th does not. Whole
    // numbers are held to their type's range, so 32767 fits SmallInt and 32768 does not.
    const Case cases[] = {
        {"anything at all", String, true},
        {"xyz", Bytes, true},
        {"xyz", VarBytes, true},
        {"", Blob, true},
        {"x", Blob, false},
        {"current_timestamp", Timestamp, true},
        {"Current_Date", Timestamp, true},
        {"CURRENT_TIME", Timestamp, true},
        {"2024-02-29", Timestamp, true},
        {"2024-02-30", Timestamp, false},
        {"current_date", Date, true},
        {"CURRENT_TIME", Date, false},
        {"2023-12-31", Date, true},
        {"12:30", Time, true},
        {"current_time", Time, true},
        {"True", Boolean, true},
        {"maybe", Boolean, false},
        {"32767", SmallInt, true},
        {"32768", SmallInt, false},
        {"-2147483648", Integer, true},
        {"1.5", Integer, false},
        {"1.5", Float, true},
        {"12.3456", BCD, true},
        {"65535", Word, true},
        {"-1", Word, false},
        {"9223372036854775807", LargeInt, true},
        {"abc", LargeInt, false},
        {"abc", 13, true},
        {"abc", 19, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyBasicExpression(c.text, c.type), c.valid) << c.text << " type " << c.type;
}

}  // namespace
}  // namespace qdb
