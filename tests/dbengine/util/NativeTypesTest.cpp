/*
 * Table-driven checks of the rules that map a numeric type and sub-type code to an SQL type name,
 * a display name and its byte sizes. The first tests compare the plain functions row by row, with
 * codes that have no name expected to give an empty string. The later ones fill TFieldDefinition
 * objects and run UpdateFieldSize, UpdateFieldDecimals and AssignFieldOffsets on them, then read
 * back what was stored. The last test covers how a boolean word is reduced to 0 or 1 and written
 * as two bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dbengine/util/NativeTypes.h"

using namespace qdb;

TEST(NativeTypes, SQLStringForEveryTypeAndUnknownCodes) {
    struct Case {
        uint8_t type, subType;
        uint16_t size;
        uint8_t scale;
        const char* expected;
    };
    // For string types the size passed in is one more than the length in the SQL text, so 31 gives
    // VARCHAR(30). BYTES and VARBYTES print their size unchanged, and GUID prints none. DECIMAL
    // shows 0 as its precision even when a size of 34 is given; only the scale comes from the row.
    const Case cases[] = {
        {1, 0, 31, 0, "VARCHAR(30)"},
        {1, 31, 11, 0, "CHAR(10)"},
        {1, 32, 21, 0, "WIDECHAR(20)"},
        {1, 50, 39, 0, "GUID"},
        {1, 7, 2, 0, "VARCHAR(1)"},  // unknown string sub-type: plain string
        {2, 0, 0, 0, "DATE"},
        {3, 0, 0, 0, "BLOB"},
        {3, 22, 0, 0, "MEMO"},
        {3, 26, 0, 0, "GRAPHIC"},
        {3, 24, 0, 0, "BLOB"},
        {4, 0, 0, 0, "BOOLEAN"},
        {5, 0, 0, 0, "SMALLINT"},
        {6, 0, 0, 0, "INTEGER"},
        {6, 29, 0, 0, "AUTOINC"},
        {7, 0, 0, 0, "FLOAT"},
        {7, 21, 0, 0, "MONEY"},
        {8, 0, 0, 2, "DECIMAL(0,2)"},
        {8, 0, 34, 255, "DECIMAL(0,255)"},
        {9, 0, 16, 0, "BYTES(16)"},
        {10, 0, 0, 0, "TIME"},
        {11, 0, 0, 0, "TIMESTAMP"},
        {12, 0, 0, 0, "WORD"},
        {15, 0, 512, 0, "VARBYTES(512)"},
        {18, 0, 0, 0, "LARGEINT"},
        {0, 0, 4, 0, ""},
        {13, 0, 4, 0, ""},
        {14, 0, 8, 0, ""},
        {19, 0, 8, 0, ""},
        {23, 0, 0, 0, ""},
        {255, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeDataTypeToSQLString(c.type, c.subType, c.size, c.scale), c.expected)
            << int(c.type) << "/" << int(c.subType);
    }
}

TEST(NativeTypes, DisplayNames) {
    struct Case {
        uint8_t type, subType;
        const char* expected;
    };
    // Sub-type 32 has the SQL name WIDECHAR but no display name, so its row expects an empty
    // string. Codes 13 and 20 are unknown here too.
    const Case cases[] = {
        {1, 0, "String"},    {1, 31, "FixedChar"}, {1, 32, ""},       {1, 50, "GUID"},
        {2, 0, "Date"},      {3, 0, "BLOB"},       {3, 22, "Memo"},   {3, 26, "Graphic"},
        {4, 0, "Boolean"},   {5, 0, "SmallInt"},   {6, 0, "Integer"}, {6, 29, "AutoInc"},
        {7, 0, "Float"},     {7, 21, "Currency"},  {8, 0, "BCD"},     {9, 0, "Bytes"},
        {10, 0, "Time"},     {11, 0, "Timestamp"}, {12, 0, "Word"},   {15, 0, "VarBytes"},
        {18, 0, "LargeInt"}, {0, 0, ""},           {13, 0, ""},       {20, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeDataTypeName(c.type, c.subType), c.expected) << int(c.type) << "/" << int(c.subType);
    }
}

// PhysicalSize, key bytes and default value size of each type, side by side.
TEST(NativeTypes, SizeRulesOfEveryType) {
    struct Case {
        uint8_t type, subType;
        uint16_t size;
        // The three sizes differ on purpose: a BCD value takes 34 bytes in a field but 8 in a key,
        // and a plain string of any declared length has a default size of 513.
        uint16_t physical, indexed, defaultSize;
    };
    // Strings need one byte more than declared, so 30 gives 31, and wide strings two per character
    // plus one, so 10 gives 21. The unnamed codes 13 and 19 keep the declared size but have a
    // default size of 0.
    const Case cases[] = {
        {1, 0, 30, 31, 31, 513}, {1, 31, 5, 6, 6, 513}, {1, 32, 10, 21, 21, 256},    {1, 50, 38, 39, 39, 39},
        {2, 0, 0, 4, 4, 4},      {3, 0, 0, 8, 8, 513},  {3, 22, 0, 8, 8, 513},       {4, 0, 0, 2, 2, 2},
        {5, 0, 0, 2, 2, 2},      {6, 0, 0, 4, 4, 4},    {6, 29, 0, 4, 4, 4},         {7, 0, 0, 8, 8, 8},
        {7, 21, 0, 8, 8, 8},     {8, 0, 0, 34, 8, 34},  {9, 0, 100, 100, 100, 513},  {10, 0, 0, 4, 4, 4},
        {11, 0, 0, 8, 8, 8},     {12, 0, 0, 2, 2, 2},   {15, 0, 512, 512, 512, 513}, {18, 0, 0, 8, 8, 8},
        {13, 0, 4, 4, 4, 0},     {19, 0, 8, 8, 8, 0},   {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TFieldDefinition field;
        field.DataType = c.type;
        field.SubType = c.subType;
        field.Size = c.size;
        // A value that no row expects, so a type for which UpdateFieldSize left the field alone
        // would fail, type 0 included.
        field.PhysicalSize = 999;
        UpdateFieldSize(field);
        EXPECT_EQ(field.PhysicalSize, c.physical) << int(c.type) << "/" << int(c.subType);
        EXPECT_EQ(GetIndexedSize(field), c.indexed) << int(c.type) << "/" << int(c.subType);
        EXPECT_EQ(GetDefaultDataSize(c.type, c.subType), c.defaultSize)
            << int(c.type) << "/" << int(c.subType);
    }
}

TEST(NativeTypes, FixedSizeTypesIgnoreTheDeclaredSize) {
    TFieldDefinition field;
    field.DataType = NativeType::Integer;
    // The 77 must have no influence: an integer takes four bytes whatever is declared.
    field.Size = 77;
    UpdateFieldSize(field);
    EXPECT_EQ(field.PhysicalSize, 4);
}

TEST(NativeTypes, BCDFieldTakes35RecordBytesButEightKeyBytes) {
    std::array<TFieldDefinition, 2> fields;
    fields[0].DataType = NativeType::BCD;
    fields[0].Scale = 2;
    fields[1].DataType = NativeType::Integer;
    for (TFieldDefinition& f : fields) {
        UpdateFieldSize(f);
        UpdateFieldDecimals(f);
    }
    // Sizes are updated before the offsets are assigned, because the distance between two fields
    // follows from the size of the first.
    AssignFieldOffsets(fields);
    // One byte more than the physical size of 34 lies between the two offsets.
    EXPECT_EQ(fields[1].Offset - fields[0].Offset, 35);
    EXPECT_EQ(GetIndexedSize(fields[0]), 8);
    EXPECT_EQ(fields[0].PhysicalScale, 2);
}

TEST(NativeTypes, BooleansAreNormalisedOnStore) {
    struct Case {
        uint16_t word, stored;
    };
    // The row with 256 has a low byte of zero, so a conversion that looked at the low byte alone
    // would store 0 instead of 1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {7, 1}, {256, 1}, {0xFFFF, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeBoolean(c.word), c.stored);
        // The filler makes both kinds of mistake visible: a high byte left unwritten stays 0xAA,
        // and a write of more than two bytes changes the third.
        uint8_t buffer[3] = {0xAA, 0xAA, 0xAA};
        PutBooleanValue(buffer, c.word);
        EXPECT_EQ(buffer[0], c.stored);
        EXPECT_EQ(buffer[1], 0);
        EXPECT_EQ(buffer[2], 0xAA) << "wrote past the value";
    }
}
