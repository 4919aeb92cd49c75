/*
 * Checks the 768-byte stored images of field and index definitions in both directions, and the
 * arithmetic that places fields in a record. Two builders fill images by hand at literal offsets,
 * so a reader and a writer that share the same wrong offset cannot hide behind a successful round
 * trip. The tests parse those images, write them back and compare whole arrays, then try the
 * edges: texts at and over their slot, a damaged length byte, field counts past the arrays. The
 * layout tests call UpdateFieldSize on each field before AssignFieldOffsets, because the offsets
 * advance by the sizes it sets.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;

namespace {

using Image = std::array<uint8_t, 768>;

// A text slot is one length byte followed by the characters, with no terminator: "ASIAKASNIMI" at
// offset 2 puts 11 at byte 2 and its letters at 3 to 13. The capacity of the slot is not checked
// here, so the text must fit, and the rest of the slot keeps whatever the image held, which is
// zero in both builders.
void PutText(Image& image, size_t offset, const std::string& text) {
    image[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(image.data() + offset + 1, text.data(), text.size());
}

// Bytes placed at the documented offsets, independently of the code under test.
Image HandBuiltFieldImage() {
    // The zero fill matters: whole images are compared later, including bytes no line below sets,
    // such as 481 to 484 and 692 to 767.
    Image image{};
    image[0] = 0x07, image[1] = 0x01;  // FieldNo 263
    PutText(image, 2, "ASIAKASNIMI");
    PutText(image, 63, "Asiakkaan nimi \xE4\xF6");  // Windows-1252 bytes kept as they are
    image[164] = 1;                                 // DataType
    image[165] = 31;                                // SubType
    image[166] = 40, image[167] = 0;                // Size 40
    image[168] = 0;                                 // Scale
    image[169] = 41, image[170] = 0;                // PhysicalSize 41
    image[171] = 0;                                 // PhysicalScale
    image[172] = 0x2C, image[173] = 0x01;           // Offset 300
    image[174] = 1;                                 // Required
    image[175] = 2;                                 // CharCase fcUpperCase
    PutText(image, 176, "'A'");
    PutText(image, 277, "'Z'");
    PutText(image, 378, "'X'");
    image[479] = 0;  // Compression
    image[480] = 1;  // IsExpression
    image[485] = 1;  // Hidden
    PutText(image, 486, "ASIAKAS.NIMI");
    image[587] = 0x02, image[588] = 0x00;  // OriginFieldNo 2
    image[589] = 0x05, image[590] = 0x00;  // FieldPos 5
    // The last slot: its length byte is at 591 and it has room for 100 characters, so it ends at
    // byte 691.
    PutText(image, 591, "/data/yritys");
    return image;
}

// Numbers above 255 and flags on both sides of zero are mixed in, so that swapped bytes or
// neighbouring flags read in the wrong order show up.
Image HandBuiltIndexImage() {
    Image image{};
    PutText(image, 0, "ByName");
    image[61] = 0x30, image[62] = 0x00;    // KeySize 48
    image[126] = 1;                        // Descending
    image[127] = 1;                        // CaseInsensitive
    image[128] = 0;                        // Unique
    image[129] = 3;                        // icFull
    image[130] = 3;                        // FieldCount
    // The per-field flags take one byte each from 131, counted from zero, so 128 of them end at
    // byte 258, right before the field numbers.
    image[131 + 1] = 1;                    // key field 2 descending
    // Entry k of the field numbers is two bytes at 259 + 2 * k, low byte first.
    image[259] = 0x02, image[260] = 0x00;  // key field 1: field 2
    image[261] = 0x01, image[262] = 0x01;  // key field 2: field 257
    image[263] = 0xFF, image[264] = 0xFF;  // key field 3: RecordID
    // Lies far beyond the field count of 3 on purpose: the whole array of 128 entries is read and
    // written, whatever the count says. Entry 127 starts at 259 + 254 = 513.
    image[259 + 2 * 127] = 0x09;           // last entry, low byte
    image[515] = 1;                        // NoKeyStatistics
    return image;
}

}  // namespace

TEST(TFieldDefinition, ReadsEveryFieldFromItsOffset) {
    const TFieldDefinition f = TFieldDefinition::FromImage(HandBuiltFieldImage());
    EXPECT_EQ(f.FieldNo, 263);
    EXPECT_EQ(f.Name, "ASIAKASNIMI");
    EXPECT_EQ(f.Description, "Asiakkaan nimi \xE4\xF6");
    EXPECT_EQ(f.DataType, NativeType::String);
    EXPECT_EQ(f.SubType, NativeSubType::FixedChar);
    EXPECT_EQ(f.Size, 40);
    EXPECT_EQ(f.Scale, 0);
    EXPECT_EQ(f.PhysicalSize, 41);
    EXPECT_EQ(f.PhysicalScale, 0);
    EXPECT_EQ(f.Offset, 300);
    EXPECT_TRUE(f.Required);
    EXPECT_EQ(f.CharCase, fcUpperCase);
    EXPECT_EQ(f.MinValue, "'A'");
    EXPECT_EQ(f.MaxValue, "'Z'");
    EXPECT_EQ(f.DefaultValue, "'X'");
    EXPECT_EQ(f.Compression, 0);
    EXPECT_TRUE(f.IsExpression);
    // IsExpression is set, yet the pointer stays null, since the image holds no expression that
    // could be rebuilt from it.
    EXPECT_EQ(f.Expression, nullptr);
    EXPECT_TRUE(f.Hidden);
    EXPECT_EQ(f.OriginName, "ASIAKAS.NIMI");
    EXPECT_EQ(f.OriginFieldNo, 2);
    EXPECT_EQ(f.FieldPos, 5);
    EXPECT_EQ(f.OriginDatabase, "/data/yritys");
}

TEST(TFieldDefinition, ImageRoundTripsByteForByte) {
    const Image image = HandBuiltFieldImage();
    // Comparing the complete arrays catches a byte that either direction drops, even one that no
    // field check names.
    EXPECT_EQ(TFieldDefinition::FromImage(image).ToImage(), image);

    // Every text slot filled to its capacity, numbers at their extremes.
    TFieldDefinition full;
    full.FieldNo = 65535;
    full.Name = std::string(60, 'N');
    full.Description = std::string(100, '\xFF');
    full.MinValue = std::string(100, 'a');
    full.MaxValue = std::string(100, 'b');
    full.DefaultValue = std::string(100, 'c');
    full.OriginName = std::string(100, 'o');
    full.OriginDatabase = std::string(100, 'd');
    full.DataType = NativeType::BCD;
    full.Size = 65535;
    full.Scale = 255;
    full.PhysicalSize = 34;
    full.PhysicalScale = 255;
    full.Offset = 65535;
    full.Compression = 9;
    full.OriginFieldNo = 65534;
    full.FieldPos = 1024;
    const Image fullImage = full.ToImage();
    // 591 + 1 + 100 = 692, so a full OriginDatabase has its last character at 691 and must not
    // lose it.
    EXPECT_EQ(fullImage[692 - 1], 'd');
    EXPECT_EQ(TFieldDefinition::FromImage(fullImage).ToImage(), fullImage);
    // Comparing images alone would still pass if writing lost the text both times, so one text is
    // also checked against its source. Its 0xFF bytes must come back unchanged.
    EXPECT_EQ(TFieldDefinition::FromImage(fullImage).Description, full.Description);
}

TEST(TFieldDefinition, WritesExpressionSlotAndReservedBytesAsZero) {
    TFieldDefinition f = TFieldDefinition::FromImage(HandBuiltFieldImage());
    // An invented address that must not be followed. It only shows that a non-null pointer leaves
    // no trace in the image, where it would mean nothing to a later reader.
    f.Expression = reinterpret_cast<TExpToken*>(0x12345678);
    Image image;
    // With a nonzero fill, any byte that WriteTo skips stays 0xAA, so the zero checks below prove
    // that it writes the gaps too and does not count on a cleared buffer.
    image.fill(0xAA);
    f.WriteTo(image.data());
    for (size_t i = 481; i < 485; ++i) EXPECT_EQ(image[i], 0) << i;
    for (size_t i = 692; i < 768; ++i) EXPECT_EQ(image[i], 0) << i;
    // Slack after a short text is zero too.
    for (size_t i = 2 + 1 + f.Name.size(); i < 63; ++i) EXPECT_EQ(image[i], 0) << i;
    EXPECT_EQ(image, HandBuiltFieldImage());
}

TEST(TFieldDefinition, TextsLongerThanTheirSlotAreCut) {
    TFieldDefinition f;
    f.Name = std::string(70, 'x');
    f.Description = std::string(300, 'y');
    const Image image = f.ToImage();
    EXPECT_EQ(image[2], 60);
    // The length must be cut before it is narrowed to a byte: 300 stored directly would wrap to 44
    // instead of giving 100.
    EXPECT_EQ(image[63], 100);
    // 63 + 1 + 100 = 164 is the first byte after the description. The check relies on a new
    // definition having DataType 0.
    EXPECT_EQ(image[164], 0) << "description overflowed into DataType";
    const TFieldDefinition back = TFieldDefinition::FromImage(image);
    EXPECT_EQ(back.Name, std::string(60, 'x'));
    EXPECT_EQ(back.Description, std::string(100, 'y'));
}

TEST(TFieldDefinition, DamagedLengthByteIsCutToTheSlot) {
    Image image = HandBuiltFieldImage();
    image[2] = 200;  // Name slot holds 60
    // Taken at its word, a length of 200 would read bytes 3 to 202, running through the
    // description and the numbers into MinValue.
    EXPECT_EQ(TFieldDefinition::FromImage(image).Name.size(), 60u);
}

TEST(TIndexDefinition, ReadsEveryFieldFromItsOffset) {
    const TIndexDefinition d = TIndexDefinition::FromImage(HandBuiltIndexImage());
    EXPECT_EQ(d.Name, "ByName");
    EXPECT_EQ(d.KeySize, 48);
    EXPECT_TRUE(d.Descending);
    EXPECT_TRUE(d.CaseInsensitive);
    EXPECT_FALSE(d.Unique);
    EXPECT_EQ(d.Compression, icFull);
    EXPECT_EQ(d.FieldCount, 3);
    EXPECT_FALSE(d.FieldDescending[0]);
    EXPECT_TRUE(d.FieldDescending[1]);
    EXPECT_FALSE(d.FieldDescending[2]);
    EXPECT_EQ(d.FieldNumbers[0], 2);
    EXPECT_EQ(d.FieldNumbers[1], 257);
    EXPECT_EQ(d.FieldNumbers[2], RecordIDFieldNo);
    EXPECT_EQ(d.FieldNumbers[3], 0);
    // Read although FieldCount is 3, so entries beyond the count survive a read and write.
    EXPECT_EQ(d.FieldNumbers[127], 9);
    EXPECT_TRUE(d.NoKeyStatistics);
}

// The arrays hold 128 entries, so a larger count would send later loops past their end. The
// refusal has to arrive both as an exception and in the reporter's context, with the same code.
TEST(TIndexDefinition, FieldCountPastTheArraysIsDamage) {
    for (uint8_t count : {uint8_t(129), uint8_t(200), uint8_t(255)}) {
        Image image = HandBuiltIndexImage();
        image[130] = count;  // the field count
        TErrorReporter reporter;
        TIndexDefinition d;
        try {
            d.ReadFrom(image.data(), &reporter);
            // Records the failure without leaving the test, so the remaining counts are still
            // tried.
            ADD_FAILURE() << int(count) << " accepted";
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_INDEXCORRUPT);
            EXPECT_EQ(reporter.ErrorContext.ErrorCode, QDB_INDEXCORRUPT);
        }
        // The refused count must not stay behind in the object, where code looping up to
        // FieldCount would use it.
        EXPECT_EQ(d.FieldCount, 0);
    }
    Image image = HandBuiltIndexImage();
    // Exactly full is valid: the limit is inclusive.
    image[130] = 128;
    EXPECT_EQ(TIndexDefinition::FromImage(image).FieldCount, 128);
}

TEST(TIndexDefinition, ImageRoundTripsByteForByte) {
    const Image image = HandBuiltIndexImage();
    EXPECT_EQ(TIndexDefinition::FromImage(image).ToImage(), image);

    TIndexDefinition full;
    full.Name = std::string(60, 'I');
    full.FieldCount = 128;
    for (size_t k = 0; k < 128; ++k) {
        // Gives every entry its own value, 65535 down to 65408, so a shifted or repeated entry
        // cannot go unnoticed.
        full.FieldNumbers[k] = static_cast<uint16_t>(65535 - k);
        full.FieldDescending[k] = k % 2 == 1;
    }
    Image written;
    written.fill(0xAA);
    full.WriteTo(written.data());
    EXPECT_EQ(ReadUInt16LE(written.data() + 259 + 2 * 127), 65535 - 127);
    // KeySize ends at byte 62 and Descending is at 126; the bytes between belong to no field and
    // have to be cleared over the 0xAA fill, like those after 515.
    for (size_t i = 63; i < 126; ++i) EXPECT_EQ(written[i], 0) << i;
    for (size_t i = 516; i < 768; ++i) EXPECT_EQ(written[i], 0) << i;
    EXPECT_EQ(TIndexDefinition::FromImage(written).ToImage(), written);
}

TEST(TIndexDefinition, DefaultPrimaryIsUniqueOnRecordID) {
    const Image image = TIndexDefinition::DefaultPrimary().ToImage();
    // All bytes not set below are expected to be zero, so an unexpected name, flag or second key
    // field fails the comparison as well.
    Image expected{};
    expected[61] = 5;                            // KeySize
    expected[128] = 1;                           // Unique
    expected[130] = 1;                           // FieldCount
    expected[259] = 0xFF, expected[260] = 0xFF;  // RecordID
    EXPECT_EQ(image, expected);
}

TEST(TFieldDefinition, OffsetsStartAfterTheHeaderAndSkipComputedFields) {
    struct Slot {
        uint8_t type, subType;
        uint16_t size;
        bool computed;
    };
    const Slot slots[] = {
        {NativeType::Integer, 0, 0, false},                        // 25, 4 bytes
        {NativeType::String, 0, 10, false},                        // 30, 11 bytes
        {NativeType::Float, 0, 0, true},                           // computed: untouched
        {NativeType::String, NativeSubType::WideChar, 10, false},  // 42, 21 bytes
        {NativeType::Boolean, 0, 0, false},                        // 64, 2 bytes
    };
    std::vector<TFieldDefinition> fields;
    for (const Slot& s : slots) {
        TFieldDefinition f;
        f.DataType = s.type;
        f.SubType = s.subType;
        f.Size = s.size;
        f.IsExpression = s.computed;
        // A marker: stored fields must have it overwritten, while a computed field must keep it,
        // as it takes no room in the record.
        f.Offset = 7777;
        UpdateFieldSize(f);
        fields.push_back(f);
    }
    // Each stored field takes one byte more than its data: 25 + 1 + 4 = 30, 30 + 1 + 11 = 42, 42 +
    // 1 + 21 = 64 and 64 + 1 + 2 = 67. The result is the end of the last field.
    EXPECT_EQ(AssignFieldOffsets(fields), 67u);
    EXPECT_EQ(fields[0].Offset, 25);
    EXPECT_EQ(fields[1].Offset, 30);
    EXPECT_EQ(fields[2].Offset, 7777);
    EXPECT_EQ(fields[3].Offset, 42);
    EXPECT_EQ(fields[4].Offset, 64);
}

TEST(TFieldDefinition, OffsetPastSixteenBitsIsRefused) {
    std::vector<TFieldDefinition> fields(200);
    for (TFieldDefinition& f : fields) {
        f.DataType = NativeType::String;
        f.Size = 512;
        UpdateFieldSize(f);
    }
    // Each field takes 514 bytes, so field index 127 still starts at 65303, but index 128 would
    // start at 65817, which a 16-bit offset cannot hold.
    EXPECT_THROW(AssignFieldOffsets(fields), vcl::Exception);
    fields.resize(120);  // 25 + 119 * 514 still fits
    // The same vector is used after the refusal, and the offsets count from 25 again. The returned
    // end is 61705.
    EXPECT_EQ(AssignFieldOffsets(fields), 25u + 120u * 514u);
}
