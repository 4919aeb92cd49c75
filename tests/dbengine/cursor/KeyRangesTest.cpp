/*
 * Checks, byte by byte, the key bounds a cursor derives from a comparison with a constant, and how
 * a key is stepped one up or down. The fixture opens one table with two indexes on an integer
 * field and one on a text field. Each test first makes the cursor use an index through
 * TFilterOptimizer, because the key length and the range come from the cursor's current index. It
 * then prepares a constant as a key, lets KeyRange() work on it and compares the raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/core/FieldCompare.h"
#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TFilterOptimizer.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

using Key = std::vector<uint8_t>;

// Keys of non-unique indexes: the field's flag and bytes, then 4 bytes of record ID.
class KeyRanges : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        // The last numbers are key lengths: 1 flag + 4 integer + 4 record ID = 9, and 1 flag + 11
        // text (10 characters and a terminator) + 4 record ID = 16.
        Create("avaimet", {Field(1, "A", NativeType::Integer), Field(2, "NIMI", NativeType::String, 10)},
               {IndexOn("A", 1, 9), IndexOn("A_laskeva", 1, 9, false, true), IndexOn("NIMI", 2, 16)});
        cursor = Open("avaimet");
    }
    // The key holds the integer high byte first with its sign bit flipped, so that plain byte
    // order is number order: 5 becomes 80 00 00 05.
    Key IntegerKey(int32_t value) {
        Key key(TDataCursor::kMaxKeyBufferSize, 0);
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        PrepareDataForIndex(*cursor->Fields().GetPhysicalFieldDefinition(1), raw, key.data(), false, 0);
        // Flag 1 marks a field that has a value.
        key[0] = 1;
        return key;
    }
    // low, high over the key length of the current index.
    std::pair<Key, Key> Range(TExpOperator op, Key low, uint8_t type, uint16_t size, uint16_t partial,
                              bool blank) {
        // The low buffer goes in holding the constant and comes out as the lower bound, so it is
        // taken by value and the caller's key stays as it was.
        Key high(TDataCursor::kMaxKeyBufferSize, 0);
        cursor->KeyRange().BuildRangeFromConstant(op, type, size, partial, low.data(), high.data(), blank,
                                                  false);
        const size_t length = cursor->KeyRange().GetCurrentKeyLength();
        return {Key(low.begin(), low.begin() + length), Key(high.begin(), high.begin() + length)};
    }
    static Key Bytes(std::initializer_list<int> bytes) { return Key(bytes.begin(), bytes.end()); }
    std::unique_ptr<TDataCursor> cursor;
};

TEST_F(KeyRanges, IntegerComparisonsOnAnAscendingIndex) {
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(1, false, false));
    // Two indexes lie on field 1, and the bytes below hold only for this one.
    ASSERT_EQ(cursor->GetIndexPos(), 1);
    // Strict comparisons step the constant itself: above 5 starts at 6 with record ID 0, below 5
    // ends at 4 with the highest record ID, so no entry for 5 falls inside.
    struct Case {
        TExpOperator op;
        Key low, high;
    } cases[] = {
        // Blank values (flag 0) fall outside both sides.
        {eoGT, Bytes({1, 0x80, 0, 0, 6, 0, 0, 0, 0}),
         Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {eoGE, Bytes({1, 0x80, 0, 0, 5, 0, 0, 0, 0}),
         Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {eoLE, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes({1, 0x80, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF})},
        {eoLT, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes({1, 0x80, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
        {eoEQ, Bytes({1, 0x80, 0, 0, 5, 0, 0, 0, 0}), Bytes({1, 0x80, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        const auto [low, high] = Range(c.op, IntegerKey(5), NativeType::Integer, 4, 0, false);
        EXPECT_EQ(low, c.low) << int(c.op);
        EXPECT_EQ(high, c.high) << int(c.op);
    }
    // Not equal to blank: every key with a value.
    const auto [low, high] =
        Range(eoNE, Key(TDataCursor::kMaxKeyBufferSize, 0), NativeType::Integer, 4, 0, true);
    EXPECT_EQ(low, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(high, Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(KeyRanges, PrefixOfATextIsPaddedWithTheCollationsEnds) {
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(2, false, false));
    Key key(TDataCursor::kMaxKeyBufferSize, 0);
    const char smith[11] = "Smith";
    PrepareDataForIndex(*cursor->Fields().GetPhysicalFieldDefinition(2),
                        reinterpret_cast<const uint8_t*>(smith), key.data(), false, 0);
    key[0] = 1;
    // Only the first 3 of the field's 11 bytes count, so "Smith" must give the range of everything
    // starting with "Smi".
    const auto [low, high] = Range(eoEQ, key, NativeType::String, 11, 3, false);
    EXPECT_EQ(std::string(low.begin() + 1, low.begin() + 4), "Smi");
    EXPECT_EQ(std::string(high.begin() + 1, high.begin() + 4), "Smi");
    // Locale 0 collates in byte order: its first character is 0x00, its last 0xFF.
    const uint8_t first = 0;
    // The rest of the text: from 1 + 3 = 4 up to 1 + 11 = 12.
    for (size_t at = 4; at < 12; ++at) {
        EXPECT_EQ(low[at], first) << at;
        EXPECT_EQ(high[at], 0xFF) << at;
    }
    // The record ID runs from lowest to highest, so each record with the prefix is included.
    for (size_t at = 12; at < 16; ++at) {
        EXPECT_EQ(low[at], 0) << at;
        EXPECT_EQ(high[at], 0xFF) << at;
    }
}

TEST_F(KeyRanges, StepsOverTheTopCarryOrPad) {
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(1, false, false));
    // 0x800000FF + 1 carries into the byte on its left.
    Key key = Bytes({1, 0x80, 0, 0, 0xFF, 0, 0, 0, 0});
    key.resize(TDataCursor::kMaxKeyBufferSize);
    const Key original = key;
    cursor->KeyRange().IncKeyBuffer(key.data(), original.data(), NativeType::Integer, 4);
    EXPECT_EQ(Key(key.begin(), key.begin() + 5), Bytes({1, 0x80, 0, 1, 0}));
    // The way back borrows from the left byte: 80 00 01 00 less one is 80 00 00 FF.
    cursor->KeyRange().DecKeyBuffer(key.data(), original.data(), NativeType::Integer, 4);
    EXPECT_EQ(Key(key.begin(), key.begin() + 5), Bytes({1, 0x80, 0, 0, 0xFF}));
    // A text whose last character is the highest of the map is padded high.
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(2, false, false));
    Key text(TDataCursor::kMaxKeyBufferSize, 0);
    text[0] = 1;
    text[1] = 'a';
    text[2] = 0xFF;
    int32_t position = 2;
    // 0xFF has no successor, so position 2 wraps to 0x00 and the carry turns 'a' into 'b'.
    cursor->KeyRange().IncLastByte(text.data(), position, 11);
    EXPECT_EQ(text[1], 'b');
    EXPECT_EQ(text[2], 0x00);
}

}  // namespace
