/*
 * Runs a table cursor against real files in a temporary directory and checks both what the cursor
 * answers and what ends up on disk. A test first makes a table, through Create or MakeCounted or
 * by writing a hand-made image, and only then opens cursors on it. Records go in through
 * StoreRecord and out through FreeSlot, and are read back through ReadAll or in raw form from the
 * file. Cursors opened by the fixture share one session and one directory object, so two of them
 * on a table meet in the same table object and its locks. Tests that need a separate view build a
 * second session and directory on the same path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/PhysicalReadAhead.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRecordRules.h"
#include "platform/vcl/SysUtils.h"
#include "support/Unprivileged.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty directory, a new
// engine and a new session. The engine and session come from the base class and therefore exist
// before the members below that refer to them.
class DataCursor : public ::testing::Test, protected EngineFixture {
  protected:
    // Exclusive is set before OpenCursor so that the open itself runs with it. The returned
    // pointer owns the cursor, so a test controls when the cursor goes away by scope or by
    // reset().
    std::unique_ptr<TDataCursor> Open(const std::string& name, bool exclusive = false) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName(name);
        cursor->Exclusive = exclusive;
        cursor->OpenCursor();
        return cursor;
    }
    // The integer field 1 of every record read in the direction.
    std::vector<int32_t> ReadAll(TDataCursor& cursor, bool forward) {
        // SetToBegin and SetToEnd place the cursor outside the records, so the first step in the
        // loop lands on the first or last record. The loop ends at the first result other than 0,
        // whether that is an end of the set or an error code.
        std::vector<int32_t> values;
        std::vector<uint8_t> buffer(cursor.GetRecordSize());
        forward ? cursor.SetToBegin() : cursor.SetToEnd();
        while ((forward ? cursor.GetNextRecord(buffer.data()) : cursor.GetPriorRecord(buffer.data())) == 0) {
            // Set to 0 for each record so that no value is carried over from the record before.
            // The null flag is not reported, so a caller that stores null fields should look at
            // the number of values only.
            int32_t value = 0;
            bool isNull;
            cursor.GetField(1, buffer.data(), &value, isNull);
            values.push_back(value);
        }
        return values;
    }
    // Stores the values 1 to count in a new table, so slot n holds the value n and record ID n.
    // Tests rely on this when they name slots by number. One image serves for all records because
    // StoreRecord copies it into the slot and fills in the header there, never in the image.
    void MakeCounted(const std::string& name, int32_t count) {
        Create(name, {Field(1, "N", NativeType::Integer)});
        auto cursor = Open(name);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (int32_t n = 1; n <= count; ++n) {
            cursor->PutField(1, image.data(), &n);
            StoreRecord(*cursor, image.data());
        }
    }
    // Measures the bytes that have reached the data file, not what a cursor holds in its buffers.
    // That makes it usable for checking both slot reuse and delayed writing.
    int64_t FileSize(const std::string& name) {
        return int64_t(ReadAll(dir_.Path() + "/" + name + ".dat").size());
    }
    // Inside the class the cursor version of ReadAll hides the namespace function of the same
    // name, so this overload makes the file version reachable again. The argument types tell the
    // two apart.
    static std::string ReadAll(const std::string& path) { return testsupport::ReadAll(path); }

    void Create(const std::string& name, std::vector<TFieldDefinition> fields) {
        CreateTable(directory_, name, std::move(fields));
    }

    TempDir dir_;
    // Must stay below dir_, because members are initialised in order of declaration and this one
    // needs the path. Destruction runs the other way, so the directory object goes before the
    // temporary folder.
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

// The open takes an index file's header and definition slots in one read: a
// file cut anywhere in them fails that read as it failed the two, and the
// table makes the file again; a whole one gives the slots as written.
TEST_F(DataCursor, AnIndexFileCutInItsHeaderOrDefinitionsIsMadeAgainAtTheOpen) {
    // Two fields give the definitions something to hold besides the automatic primary index, which
    // CreateTable puts in slot 0 of the 32.
    Create("kassa", {Field(1, "NIMI", NativeType::String, 20), Field(2, "SUMMA", NativeType::Integer)});
    std::vector<TIndexDefinition::Image> slots(kIndexDefinitionSlots);
    {
        auto cursor = Open("kassa");
        const TIndexFile& index = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Index();
        // The slots are compared as written-out images, so every byte a definition stores takes
        // part in the comparison, and unused slots are compared as well.
        for (size_t i = 0; i < slots.size(); ++i)
            index.GetIndexDefinition(uint8_t(i)).WriteTo(slots[i].data());
    }
    const std::string whole = testsupport::ReadAll(dir_.Path() + "/kassa.idx");
    // The 512 byte header is followed directly by the definition slots, so this is the length of
    // the part that the open must find complete.
    const size_t definitions = 512 + kIndexDefinitionSlots * TIndexDefinition::ImageSize;
    ASSERT_GE(whole.size(), definitions);
    // The lengths sit on both sides of each boundary: nothing at all, one byte, one less than the
    // header, the header exactly, one byte into the slots, one byte short of their end, their
    // exact end, and the whole file.
    for (size_t length : {size_t(0), size_t(1), size_t(511), size_t(512), size_t(513), definitions - 1,
                          definitions, whole.size()}) {
        SCOPED_TRACE(length);
        // No cursor is open on the table here, since the one from the round before was reset, so
        // the open below has to read the shortened file.
        dir_.Write("kassa.idx", whole.substr(0, length));
        auto cursor = Open("kassa");
        const TIndexFile& index = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Index();
        for (size_t i = 0; i < slots.size(); ++i) {
            TIndexDefinition::Image image{};
            index.GetIndexDefinition(uint8_t(i)).WriteTo(image.data());
            EXPECT_EQ(image, slots[i]) << "slot " << i;
        }
        // The cursor is released before the size is taken, so the check sees the file as the close
        // leaves it. It also frees the table for the next round's rewrite.
        cursor.reset();
        EXPECT_GE(std::filesystem::file_size(dir_.Path() + "/kassa.idx"), definitions);
    }
}

TEST_F(DataCursor, HandMadeFileReadsTwoRecordsForwardsAndBackwards) {
    // Slot 2 has status 1, which marks it deleted, and the free chain starts there. The image is
    // 512 + 768 + 3 * 32 = 1376 bytes long, with two live records and 4 as the next slot past the
    // end.
    dir_.Write("kassa.dat", HandMadeDataFile({{0, 0, 1, 10}, {1, 0, 2, 20}, {0, 0, 3, 30}}, 2));
    auto cursor = Open("kassa");
    // Without an index file the table makes one with the automatic primary
    // index, whose keys the first cursor builds from the live records.
    EXPECT_FALSE(cursor->GetDataTable()->IndexRecreated());
    const TIndexFile& index = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Index();
    EXPECT_EQ(index.GetIndexDefinition(0).FieldNumbers[0], RecordIDFieldNo);
    // Reading through index 0 needs keys for IDs 1 and 3 only. Backwards that gives 30 and then
    // 10, and a key made for the deleted slot 2 would show up as 20.
    cursor->SetIndexPos(0);
    EXPECT_EQ(ReadAll(*cursor, false), (std::vector<int32_t>{30, 10}));
    // In physical order the cursor walks the slots themselves and has to skip the deleted one by
    // its status.
    cursor->SetIndexPos(kPhysicalIndexPos);
    EXPECT_EQ(ReadAll(*cursor, true), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(ReadAll(*cursor, false), (std::vector<int32_t>{30, 10}));
    // Past either end the buffer comes back cleared.
    std::vector<uint8_t> buffer(cursor->GetRecordSize(), 0xEE);
    // The backward read above has already run off the beginning, so this step asks again from
    // there. The buffer was filled with 0xEE so that clearing it can be seen.
    EXPECT_EQ(cursor->GetPriorRecord(buffer.data()), QDB_BOF);
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0));
}

// A cursor just opened stands before the first record, so the first step forward already meets the
// end, and there is no current record in between. With no slots in the file the next free number
// is 1, the first slot to be added.
TEST_F(DataCursor, EmptySetAnswersEndsAndNoCurrentRecord) {
    Create("tyhja", {Field(1, "N", NativeType::Integer)});
    auto cursor = Open("tyhja");
    std::vector<uint8_t> buffer(cursor->GetRecordSize());
    EXPECT_EQ(cursor->GetNextRecord(buffer.data()), QDB_EOF);
    EXPECT_EQ(cursor->GetCurrentRecord(buffer.data(), false), QDB_NOCURRREC);
    cursor->SetToEnd();
    EXPECT_EQ(cursor->GetPriorRecord(buffer.data()), QDB_BOF);
    EXPECT_EQ(cursor->Header().GetNextFreeRecordNumber(), 1);
}

TEST_F(DataCursor, FreedSlotsAreReusedAndTheFileDoesNotGrow) {
    MakeCounted("vapaat", 6);
    auto cursor = Open("vapaat");
    const int64_t size = FileSize("vapaat");
    // Freed slots are pushed on the front of the chain. Freeing 5 and then 3 leaves the header
    // pointing to 3, slot 3 linking to 5, and slot 5 linking to 0, which ends the chain.
    FreeSlot(*cursor, 5);
    FreeSlot(*cursor, 3);
    TDataFile& file = DataFileOf(*cursor);
    EXPECT_EQ(file.GetNextFreeRecordNumber(), 3);
    TRecord* record = nullptr;
    ASSERT_TRUE(cursor->GetRecord(3, false, kDirectionNone, record, false));
    EXPECT_EQ(record->GetStatus(), kRecordDeleted);
    EXPECT_EQ(record->GetNextFreeNumber(), 5);
    // A record taken with GetRecord is given back with PutRecord before the next one is taken,
    // also when it was only looked at.
    cursor->PutRecord(record);
    ASSERT_TRUE(cursor->GetRecord(5, false, kDirectionNone, record, false));
    EXPECT_EQ(record->GetNextFreeNumber(), 0);
    cursor->PutRecord(record);
    EXPECT_EQ(ReadAll(*cursor, true), (std::vector<int32_t>{1, 2, 4, 6}));

    std::vector<uint8_t> image(cursor->GetRecordSize());
    const int32_t seven = 7, eight = 8, nine = 9;
    cursor->PutField(1, image.data(), &seven);
    // Reuse takes the chain from its head, so 7 goes into slot 3 and 8 into slot 5, the reverse of
    // the order in which they were freed.
    EXPECT_EQ(StoreRecord(*cursor, image.data()), 3);
    cursor->PutField(1, image.data(), &eight);
    EXPECT_EQ(StoreRecord(*cursor, image.data()), 5);
    EXPECT_EQ(FileSize("vapaat"), size);
    // The raw header field holds 0 when nothing is on the chain. The cursor's Header() answers a
    // different question, the slot the next record would get, and so gives 1 for an empty table.
    EXPECT_EQ(file.GetHeader().NextFreeRecordNumber(), 0u);
    // With the chain empty the next record extends the file by one slot.
    cursor->PutField(1, image.data(), &nine);
    EXPECT_EQ(StoreRecord(*cursor, image.data()), 7);
    EXPECT_EQ(FileSize("vapaat"), size + cursor->GetRecordSize());
    // Physical order follows the slots and not the time of storing, so 7 stands third and 8 fifth.
    // The count is 6 - 2 + 3 = 7.
    EXPECT_EQ(ReadAll(*cursor, true), (std::vector<int32_t>{1, 2, 7, 4, 8, 6, 9}));
    EXPECT_EQ(file.GetRecordCount(), 7);
}

// Freeing the only slot leaves a table with no live record but one slot on the chain. The next
// store must take that slot again and leave the file as long as it was.
TEST_F(DataCursor, OnlyRecordDeletedThenReusedInPlace) {
    MakeCounted("yksi", 1);
    auto cursor = Open("yksi");
    const int64_t size = FileSize("yksi");
    FreeSlot(*cursor, 1);
    EXPECT_EQ(cursor->Header().GetNextFreeRecordNumber(), 1);
    std::vector<uint8_t> image(cursor->GetRecordSize());
    EXPECT_EQ(StoreRecord(*cursor, image.data()), 1);
    EXPECT_EQ(FileSize("yksi"), size);
}

TEST_F(DataCursor, CachedUpdatesCopyKeepsFreedSlotsOffTheChain) {
    MakeCounted("valimuisti", 3);
    auto cursor = Open("valimuisti");
    // With this flag set a freed slot is marked deleted but not linked into the chain. The next
    // free number is therefore 3 + 1 = 4, past the last slot, while reading still skips slot 2.
    cursor->InCachedUpdates = true;
    FreeSlot(*cursor, 2);
    EXPECT_EQ(cursor->Header().GetNextFreeRecordNumber(), 4);
    EXPECT_EQ(ReadAll(*cursor, true), (std::vector<int32_t>{1, 3}));
}

TEST_F(DataCursor, EveryNativeTypeRoundTripsThroughTheRecordAndTheFile) {
    struct Case {
        TFieldDefinition field;
        std::vector<uint8_t> value;
    };
    auto bytes = [](std::initializer_list<int> list) {
        std::vector<uint8_t> v;
        for (int b : list) v.push_back(uint8_t(b));
        return v;
    };
    // Pads with zeros up to the full size, so the terminator and the unused tail are part of the
    // compared value. The text must not be longer than size, since it is copied whole.
    auto text = [](const std::string& s, size_t size) {
        std::vector<uint8_t> v(size, 0);
        std::memcpy(v.data(), s.data(), s.size());
        return v;
    };
    std::vector<uint8_t> bcd(34);
    // Gives the bytes 1, 8, 15 and so on up to 232, which are all different, so a shifted or
    // shortened copy cannot compare equal.
    for (size_t i = 0; i < bcd.size(); ++i) bcd[i] = uint8_t(i * 7 + 1);
    // Values are raw little-endian bytes: 0x18, 0xFC is -1000 as a small integer, and the float is
    // 1.5. The byte field has zeros inside, which would expose a copy that stops at the first
    // zero. The fixed character value ends in blanks that must survive, unlike those of a plain
    // string.
    std::vector<Case> cases = {
        {Field(1, "TEKSTI", NativeType::String, 20), text("Kahvi \xE4", 21)},
        {Field(2, "KIINTEA", NativeType::String, 6, NativeSubType::FixedChar), text("ab  ", 7)},
        {Field(3, "LEVEA", NativeType::String, 4, NativeSubType::WideChar),
         bytes({'A', 0, 'b', 0, 0, 0, 0, 0, 0})},
        {Field(4, "PVM", NativeType::Date), bytes({0x5B, 0x2E, 0x0B, 0x00})},
        {Field(5, "LIITE", NativeType::Blob), bytes({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
        {Field(6, "TOSI", NativeType::Boolean), bytes({1, 0})},
        {Field(7, "PIENI", NativeType::SmallInt), bytes({0x18, 0xFC})},
        {Field(8, "KOKO", NativeType::Integer), bytes({0x78, 0x56, 0x34, 0x12})},
        {Field(9, "LUKU", NativeType::Float), bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {Field(10, "RAHA", NativeType::BCD), bcd},
        {Field(11, "TAVUT", NativeType::Bytes, 5), bytes({0, 1, 2, 0, 255})},
        {Field(12, "AIKA", NativeType::Time), bytes({0x80, 0xEE, 0x36, 0x00})},
        {Field(13, "LEIMA", NativeType::Timestamp), bytes({0, 0, 0, 0, 0x10, 0x2E, 0x4B, 0x42})},
        {Field(14, "SANA", NativeType::Word), bytes({0xFF, 0xFE})},
        {Field(15, "VAIHTUVA", NativeType::VarBytes, 4), bytes({9, 8, 7, 6})},
        {Field(16, "ISO", NativeType::LargeInt), bytes({1, 2, 3, 4, 5, 6, 7, 0x80})},
        {Field(17, "LASKURI", NativeType::Integer, 0, NativeSubType::AutoInc), bytes({5, 0, 0, 0})},
    };
    std::vector<TFieldDefinition> fields;
    for (const Case& c : cases) fields.push_back(c.field);
    Create("tyypit", fields);
    std::vector<uint8_t> stored;
    {
        auto cursor = Open("tyypit");
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.field.Name);
            const uint16_t n = c.field.FieldNo;
            // The definition is taken from the open table, because its PhysicalSize is the number
            // of bytes GetField hands back.
            const TFieldDefinition& field = *cursor->Fields().GetFieldDefinitionByPos(n);
            std::vector<uint8_t> out(field.PhysicalSize, 0xEE);
            bool isNull = false;
            // Each field is made null first and then given its value, so the test also shows that
            // storing a value takes the null mark away again.
            cursor->PutField(n, image.data(), nullptr);
            cursor->GetField(n, image.data(), out.data(), isNull);
            EXPECT_TRUE(isNull);
            cursor->PutField(n, image.data(), c.value.data());
            cursor->GetField(n, image.data(), out.data(), isNull);
            EXPECT_FALSE(isNull);
            // For a blob only the first 4 bytes, the handle, are compared. For other types the
            // case must supply at least PhysicalSize bytes, because that many are read from it.
            const size_t size = field.DataType == NativeType::Blob ? 4 : field.PhysicalSize;
            EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + size),
                      std::vector<uint8_t>(c.value.begin(), c.value.begin() + size));
        }
        StoreRecord(*cursor, image.data());
        // StoreRecord sets the ID, hash and status in the slot's own copy, so this image still has
        // an unfilled record header. That is why the comparison below starts at RecordHeaderSize.
        stored = image;
    }
    // The first cursor has closed by now, so this one reads the record through a new open of the
    // table.
    auto cursor = Open("tyypit");
    std::vector<uint8_t> read(cursor->GetRecordSize());
    ASSERT_EQ(cursor->GetNextRecord(read.data()), 0);
    // Everything after the record header comes back as stored.
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + RecordHeaderSize, read.end()),
              std::vector<uint8_t>(stored.begin() + RecordHeaderSize, stored.end()));
    bool isNull;
    int32_t id = 0;
    // The record ID lives in the record header and is reached as a pseudo field through the
    // physical access. The first record of a new table gets 1.
    cursor->GetPhysicalField(RecordIDFieldNo, read.data(), &id, isNull);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(id, 1);
}

TEST_F(DataCursor, StringAndBooleanValuesAreNormalisedWhenStored) {
    Create("tekstit", {Field(1, "T", NativeType::String, 8), Field(2, "K", NativeType::String, 8, 31),
                       Field(3, "B", NativeType::Boolean), Field(4, "L", NativeType::String, 4)});
    auto cursor = Open("tekstit");
    std::vector<uint8_t> image(cursor->GetRecordSize());
    char out[16] = {};
    bool isNull;
    // A plain string of blanks loses them all and then counts as null. Field 2 differs only in its
    // sub type 31, and there the same three blanks are kept and the field is not null.
    cursor->PutField(1, image.data(), "   ");
    cursor->GetField(1, image.data(), out, isNull);
    EXPECT_TRUE(isNull);
    EXPECT_STREQ(out, "");
    cursor->PutField(2, image.data(), "   ");
    cursor->GetField(2, image.data(), out, isNull);
    EXPECT_FALSE(isNull);
    EXPECT_STREQ(out, "   ");
    const uint16_t seven = 7;
    uint16_t flag = 0;
    // Any nonzero boolean is stored as 1, so the 7 written here reads back as 1.
    cursor->PutField(3, image.data(), &seven);
    cursor->GetField(3, image.data(), &flag, isNull);
    EXPECT_EQ(flag, 1);
    // Cut to the field's size; trailing blanks go.
    cursor->PutField(4, image.data(), "abcdefg");
    cursor->GetField(4, image.data(), out, isNull);
    EXPECT_STREQ(out, "abcd");
    cursor->PutField(4, image.data(), "ab ");
    cursor->GetField(4, image.data(), out, isNull);
    EXPECT_STREQ(out, "ab");
    // The table has four fields, so position 5 is refused with an error instead of writing past
    // the last field.
    EXPECT_EQ(ErrorOf([&] { cursor->PutField(5, image.data(), "x"); }), QDB_OUTOFRANGE);
    // Names without regard to case; the pseudo fields only among the table's own.
    EXPECT_EQ(cursor->Fields().GetFieldDefinitionByName("t")->FieldNo, 1);
    EXPECT_FALSE(cursor->Fields().FieldExists("RecordID"));
    EXPECT_EQ(ErrorOf([&] { cursor->Fields().GetFieldDefinitionByName("RecordID"); }), QDB_OUTOFRANGE);
    EXPECT_EQ(cursor->Fields().GetPhysicalFieldDefinitionByName("recordid")->FieldNo, RecordIDFieldNo);
    // Pseudo fields are never written.
    const int32_t id = 77;
    cursor->PutPhysicalField(RecordIDFieldNo, image.data(), &id);
    EXPECT_EQ(GetRecordID(image.data()), 0);
}

TEST_F(DataCursor, AutoIncrementAndRecordIDsStopAtTheTop) {
    Create("laskuri", {Field(1, "ID", NativeType::Integer, 0, NativeSubType::AutoInc)});
    auto cursor = Open("laskuri");
    std::vector<uint8_t> image(cursor->GetRecordSize());
    int32_t value = 0;
    bool isNull;
    // The field is null in the zeroed image, so the rule fills it with the last value plus one, 41
    // + 1 = 42.
    cursor->Header().SetLastAutoIncID(41);
    cursor->Rules().SetAutoIncFields(image.data(), false);
    cursor->GetField(1, image.data(), &value, isNull);
    EXPECT_EQ(value, 42);
    const int32_t given = 500;
    cursor->PutField(1, image.data(), &given);
    // A value that is already there is kept and not replaced by the counter's next one.
    cursor->Rules().SetAutoIncFields(image.data(), false);
    cursor->GetField(1, image.data(), &value, isNull);
    EXPECT_EQ(value, 500);
    // With true the call takes the record's own value as the last one used, so both the header and
    // the session now report 500.
    cursor->Rules().SetAutoIncFields(image.data(), true);
    EXPECT_EQ(cursor->GetLastAutoIncID(), 500);
    EXPECT_EQ(session.LastAutoIncValue, 500);

    // The field has to be null again, otherwise its value would be kept and the counter never
    // asked. From 2147483647, the largest 32-bit signed integer, there is no next value, so the
    // call raises instead of wrapping to a negative number.
    cursor->PutField(1, image.data(), nullptr);
    cursor->Header().SetLastAutoIncID(2147483647);
    EXPECT_EQ(ErrorOf([&] { cursor->Rules().SetAutoIncFields(image.data(), false); }), QDB_TABLEFULL);
    cursor->Header().SetLastRecordID(2147483647);
    EXPECT_EQ(ErrorOf([&] { cursor->Rules().SetRecordID(image.data(), false); }), QDB_TABLEFULL);
    // With true the ID in the image counts: the header's last ID goes from 3 to 9. A newly drawn
    // ID would have made it 4.
    PutRecordID(image.data(), 9);
    cursor->Header().SetLastRecordID(3);
    cursor->Rules().SetRecordID(image.data(), true);
    EXPECT_EQ(cursor->Header().GetLastRecordID(), 9);
}

// Without blobs the hash is the MD5 of everything behind the record header, so the ID, status and
// hash stored in that header do not affect it. Code that changes a field must compute the hash
// again for it to match.
TEST_F(DataCursor, HashCoversTheRecordBytesButNotBlobFields) {
    Create("tiiviste", {Field(1, "N", NativeType::Integer)});
    Create("liitteet", {Field(1, "N", NativeType::Integer), Field(2, "B", NativeType::Blob)});
    auto plain = Open("tiiviste");
    std::vector<uint8_t> image(plain->GetRecordSize());
    const int32_t n = 5;
    plain->PutField(1, image.data(), &n);
    EXPECT_EQ(plain->CalcRecordHash(image.data()),
              MD5Buffer(image.data() + RecordHeaderSize, image.size() - RecordHeaderSize));

    auto blobs = Open("liitteet");
    std::vector<uint8_t> record(blobs->GetRecordSize());
    blobs->PutField(1, record.data(), &n);
    const TMD5Digest before = blobs->CalcRecordHash(record.data());
    // Field 2 goes from null to a handle and the hash stays as it was, while a changed integer
    // beside it gives a new one. A hash alone therefore does not reveal a changed blob handle.
    const int32_t handle = -3;
    blobs->PutField(2, record.data(), &handle);
    EXPECT_EQ(blobs->CalcRecordHash(record.data()), before);
    const int32_t other = 6;
    blobs->PutField(1, record.data(), &other);
    EXPECT_NE(blobs->CalcRecordHash(record.data()), before);
}

TEST_F(DataCursor, OpeningTwiceDoesNothingAndNamesAreStoredBare) {
    Create("nimi", {Field(1, "N", NativeType::Integer)});
    TDataCursor cursor(directory_);
    // The name may be given with a path and extension, and only the bare table name is kept. Names
    // longer than 60 characters are cut to 60, as the 70 character one below shows.
    cursor.SetTableName(dir_.Path() + "/nimi.dat");
    EXPECT_EQ(cursor.GetTableName(), "nimi");
    cursor.OpenCursor();
    cursor.OpenCursor();
    // The second open must not count as another user of the table, or one close would leave the
    // table in use.
    EXPECT_EQ(cursor.GetDataTable()->UseCount(), 1);
    // The name is fixed while the table is open, so the cursor has to be closed before it can be
    // pointed at another table.
    EXPECT_EQ(ErrorOf([&] { cursor.SetTableName("muu"); }), QDB_TABLEOPEN);
    cursor.CloseCursor();
    cursor.SetTableName(std::string(70, 'x'));
    EXPECT_EQ(cursor.GetTableName(), std::string(60, 'x'));
    cursor.SetErrorTableName("Myynti");
    EXPECT_EQ(cursor.GetProperTableName(), "Myynti");
    // The cursor is closed at this point but still listed, so the directory tracks cursors for as
    // long as they exist and not only while they are open.
    EXPECT_EQ(directory_.Cursors().size(), 1u);
}

TEST_F(DataCursor, FailedOpenLeavesTheCursorClosedAndReusable) {
    // The image has version byte 7 where the helper otherwise writes 6, and the open rejects it.
    // The slot itself is valid, so nothing else stands in the way.
    dir_.Write("rikki.dat", HandMadeDataFile({{0, 0, 1, 1}}, 0, 7));
    TDataCursor cursor(directory_);
    cursor.SetTableName("rikki");
    EXPECT_EQ(ErrorOf([&] { cursor.OpenCursor(); }), QDB_BADSIGNATURE);
    EXPECT_FALSE(cursor.IsOpen());
    // After the failure no table is left attached, but the name is still set. The same object can
    // then be renamed and opened on a good table, which would be refused if it counted as open.
    EXPECT_EQ(cursor.GetDataTable(), nullptr);
    EXPECT_EQ(cursor.GetTableName(), "rikki");
    Create("ehja", {Field(1, "N", NativeType::Integer)});
    cursor.SetTableName("ehja");
    cursor.OpenCursor();
    EXPECT_TRUE(cursor.IsOpen());
}

TEST_F(DataCursor, ReadOnlyFilesGiveReadOnlyCursors) {
    // Permission bits do not stop a privileged user from writing, so under root the files would
    // open as writable. The body therefore runs without those rights.
    testsupport::RunUnprivileged({dir_.Path()}, [&] {
        Create("luku", {Field(1, "N", NativeType::Integer)});
        for (const char* extension : {".dat", ".idx"})
            std::filesystem::permissions(dir_.Path() + "/luku" + extension,
                                         std::filesystem::perms::owner_read);
        TDataCursor cursor(directory_);
        cursor.SetTableName("luku");
        cursor.OpenCursor();
        EXPECT_TRUE(cursor.ReadOnly);
        EXPECT_EQ(ErrorOf([&] { cursor.CheckNotReadOnly(); }), QDB_OSEACCES);
    });
}

TEST_F(DataCursor, ReadLocksAreCountedSoAnInnerUnlockKeepsTheCallersLock) {
    MakeCounted("lukot", 3);
    auto cursor = Open("lukot");
    // Asks the table's lock slot and not the cursor's counter. The two must agree: the slot shows
    // whether the table is locked at all, while HeldReadLocks tells how often this cursor has
    // asked for it.
    auto held = [&] { return cursor->GetDataTable()->LockSlot()->Holds(kHeldRead); };
    std::vector<uint8_t> buffer(cursor->GetRecordSize());
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        session.SetStrictChangeDetection(strict);
        // Dropping the buffers makes the reads below fetch from the file again, so they go through
        // their own locking while the caller's two locks are held.
        cursor->FreeBuffers(false, false, false);
        cursor->ReadLockTable();
        cursor->ReadLockTable();
        EXPECT_TRUE(held());
        cursor->SetToBegin();
        EXPECT_EQ(cursor->GetNextRecord(buffer.data()), 0);
        EXPECT_EQ(cursor->GetCurrentRecord(buffer.data(), false), 0);
        // Two locks minus one unlock leaves one. If the inner reads had released more than they
        // took, the lock would be gone here.
        cursor->ReadUnlockTable();
        // The caller's outer lock is still there after the inner operations.
        EXPECT_TRUE(held());
        EXPECT_EQ(cursor->HeldReadLocks(), 1);
        cursor->ReadUnlockTable();
        EXPECT_FALSE(held());
        // Without a lock of the caller each operation leaves none behind.
        cursor->FreeBuffers(false, false, false);
        EXPECT_EQ(cursor->GetNextRecord(buffer.data()), 0);
        EXPECT_FALSE(held());
        EXPECT_EQ(cursor->HeldReadLocks(), 0);
    }
    // Closing gives back what the cursor still holds.
    TDataTable* table = cursor->GetDataTable();
    // This second cursor keeps the table open, so the table pointer can still be used after the
    // first cursor has closed.
    auto other = Open("lukot");
    cursor->ReadLockTable();
    cursor->ReadLockTable();
    cursor->CloseCursor();
    EXPECT_FALSE(table->LockSlot()->Holds(kHeldRead));
    // A write lock by the other cursor then goes through, which shows that neither of the two read
    // locks was left behind.
    other->WriteLockTable();
    EXPECT_TRUE(table->LockSlot()->Holds(kHeldWrite));
    other->CloseCursor();
}

TEST_F(DataCursor, CursorsOfOneTableShareItsLocksUntilTheLastGivesThemBack) {
    MakeCounted("jaettu", 2);
    auto first = Open("jaettu");
    auto second = Open("jaettu");
    TDataTable* table = first->GetDataTable();
    // The rest depends on both cursors having the very same table object, since the lock slot
    // belongs to the table.
    ASSERT_EQ(table, second->GetDataTable());
    auto holds = [&](uint8_t bit) { return table->LockSlot()->Holds(bit); };
    struct Case {
        const char* name;
        void (TDataCursor::*lock)();
        void (TDataCursor::*unlock)();
        uint8_t bit;
    };
    // Read and write locks run through the same steps by way of member pointers. Both cursors
    // lock, the second unlocks and the lock must remain, then the first unlocks and it must be
    // gone.
    for (const Case& c :
         {Case{"read", &TDataCursor::ReadLockTable, &TDataCursor::ReadUnlockTable, kHeldRead},
          Case{"write", &TDataCursor::WriteLockTable, &TDataCursor::WriteUnlockTable, kHeldWrite}}) {
        SCOPED_TRACE(c.name);
        ((*first).*c.lock)();
        ((*second).*c.lock)();
        ((*second).*c.unlock)();
        // The second cursor's unlock must not take the first one's lock away.
        EXPECT_TRUE(holds(c.bit));
        ((*first).*c.unlock)();
        EXPECT_FALSE(holds(c.bit));
    }
    // Closing one cursor keeps the lock another still holds.
    first->ReadLockTable();
    second->ReadLockTable();
    // Closing gives back only the locks of the closing cursor. The one the first cursor took stays
    // until that cursor unlocks it.
    second->CloseCursor();
    EXPECT_TRUE(holds(kHeldRead));
    first->ReadUnlockTable();
    EXPECT_FALSE(holds(kHeldRead));
}

TEST_F(DataCursor, AnotherCursorsAppendIsSeenButNotByAnExclusiveCursor) {
    MakeCounted("muutos", 2);
    auto reader = Open("muutos");
    auto writer = Open("muutos");
    auto exclusive = Open("muutos");
    // Set after the open, because this cursor has to share the table with the two others. Only its
    // change detection is meant to behave as exclusive.
    exclusive->Exclusive = true;
    std::vector<uint8_t> image(writer->GetRecordSize());
    StoreRecord(*writer, image.data());
    EXPECT_TRUE(reader->PerformChangeDetection());
    EXPECT_FALSE(exclusive->PerformChangeDetection());
    // Takes the change in, so the next detection has nothing to report. PerformChangeDetection on
    // its own answers whether there is something new.
    reader->CheckForChangeDetection();
    EXPECT_FALSE(reader->PerformChangeDetection());
    // Only the number of records is compared, since the appended one was stored with a null field.
    EXPECT_EQ(ReadAll(*reader, true).size(), 3u);
}

TEST_F(DataCursor, EditingARecordChangedElsewhereRaisesUnlessExclusive) {
    MakeCounted("muokkaus", 2);
    auto first = Open("muokkaus");
    auto second = Open("muokkaus");
    std::vector<uint8_t> seen(first->GetRecordSize());
    ASSERT_EQ(first->GetNextRecord(seen.data()), 0);
    // The other cursor rewrites record 1 with a new value and hash.
    TRecord* record = nullptr;
    ASSERT_TRUE(second->GetRecord(1, false, kDirectionNone, record, true));
    const int32_t changed = 99;
    second->PutField(1, record->Data(), &changed);
    // The new hash belongs to the edit: it is what sets the stored record apart from the copy that
    // the first cursor read earlier.
    record->SetHash(second->CalcRecordHash(record->Data()));
    second->PutRecord(record);
    second->FlushBuffers(false, false, true, false, false);

    for (TLockProtocol protocol : {lpPessimistic, lpOptimistic}) {
        session.SetLockProtocol(protocol);
        // Each protocol starts from a new copy of the old image, because the call gets a writable
        // buffer and may change it. The failed attempt must also leave no record lock behind.
        std::vector<uint8_t> stale = seen;
        EXPECT_EQ(ErrorOf([&] { first->GetCurrentRecord(stale.data(), true); }), QDB_KEYORRECDELETED);
        EXPECT_FALSE(first->Locks().RecordIsLocked());
    }
    session.SetLockProtocol(lpPessimistic);
    std::vector<uint8_t> fresh(first->GetRecordSize());
    // Reading without a lock refreshes the buffer, and with that current image the same locking
    // call succeeds.
    ASSERT_EQ(first->GetCurrentRecord(fresh.data(), false), 0);
    EXPECT_EQ(first->GetCurrentRecord(fresh.data(), true), 0);
    EXPECT_TRUE(first->Locks().RecordIsLocked());
    // Another cursor of the session cannot take the same record.
    EXPECT_EQ(ErrorOf([&] { second->Locks().LockRecord(1); }), QDB_RECLOCKFAILED);
    first->Locks().UnlockRecord(1);
    // Both cursors go away first, so that the exclusive open has the table to itself.
    first.reset();
    second.reset();

    auto exclusive = Open("muokkaus", true);
    ASSERT_EQ(exclusive->GetNextRecord(fresh.data()), 0);
    // The hash in the buffer is wiped and so cannot match the stored one, yet the exclusive cursor
    // accepts it. It also records no table lock, since TableIsLocked stays false after LockTable.
    PutRecordHash(fresh.data(), {});
    EXPECT_EQ(exclusive->GetCurrentRecord(fresh.data(), true), 0);
    exclusive->Locks().LockTable();
    EXPECT_FALSE(exclusive->Locks().TableIsLocked());
}

TEST_F(DataCursor, PhysicalBookmarksAreRecordNumbers) {
    MakeCounted("kirjanmerkit", 12);
    auto cursor = Open("kirjanmerkit");
    uint8_t seven[4], twelve[4];
    cursor->SetToBegin();
    // A null buffer moves the cursor without copying the record. Seven steps from the beginning
    // end on record 7, and five more end on record 12.
    for (int i = 0; i < 7; ++i) cursor->GetNextRecord(nullptr);
    cursor->GetBookmark(seven);
    EXPECT_EQ(ReadInt32LE(seven), 7);
    for (int i = 0; i < 5; ++i) cursor->GetNextRecord(nullptr);
    cursor->GetBookmark(twelve);
    // Bookmarks compare by position: -1 when the first comes before the second, 1 when it comes
    // after.
    EXPECT_EQ(cursor->CompareBookmarks(seven, twelve), -1);
    EXPECT_EQ(cursor->CompareBookmarks(twelve, seven), 1);
    EXPECT_TRUE(cursor->SetToBookmark(seven, false));
    EXPECT_EQ(cursor->GetCurrentPhysicalRecord(), 7);
    auto other = Open("kirjanmerkit");
    FreeSlot(*other, 7);
    // Record 7 is gone, so an exact search fails. With true the cursor settles for the nearest
    // record it can find and lands on 8.
    EXPECT_FALSE(cursor->SetToBookmark(seven, false));
    EXPECT_TRUE(cursor->SetToBookmark(seven, true));
    EXPECT_EQ(cursor->GetCurrentPhysicalRecord(), 8);
    // The position is checked against the client's once.
    cursor->BookmarkVerified = false;
    cursor->VerifyBookmarkPosition(twelve, false, false);
    EXPECT_EQ(cursor->GetCurrentPhysicalRecord(), 12);
    EXPECT_TRUE(cursor->BookmarkVerified);
}

TEST_F(DataCursor, RecordBlocksFillForwardsBackwardsAndFromARecordNumber) {
    MakeCounted("lohkot", 4);
    MakeCounted("kymmenen", 10);
    auto cursor = Open("lohkot");
    const size_t size = cursor->GetRecordSize();
    // Room for ten records and ten bookmarks of 4 bytes each. Both tables have the same single
    // field, so the record size of the first serves for the second too.
    std::vector<uint8_t> records(size * 10, 0xEE), bookmarks(4 * 10);
    // Slots count from 1. The value stands at offset 26, behind 25 bytes of record header and the
    // field's one byte null flag, as in the hand-made file.
    auto value = [&](int32_t slot) { return ReadInt32LE(records.data() + size_t(slot - 1) * size + 26); };
    // The count goes both ways: it is the number wanted on entry and the number read on return.
    // Asking for 10 of 4 records gives 4 and the end of the set, so it has to be set again before
    // each call.
    int32_t count = 10;
    EXPECT_EQ(TRecordBlocks(*cursor).ReadFirstRecordBlock(count, records.data(), bookmarks.data()), QDB_EOF);
    EXPECT_EQ(count, 4);
    EXPECT_EQ((std::vector<int32_t>{value(1), value(2), value(3), value(4)}),
              (std::vector<int32_t>{1, 2, 3, 4}));
    count = 10;
    // Reading from the end still fills the block in ascending order, so a caller can lay it out
    // like a block read forwards. Only the result differs, the beginning of the set instead of its
    // end.
    EXPECT_EQ(TRecordBlocks(*cursor).ReadLastRecordBlock(count, records.data(), bookmarks.data()), QDB_BOF);
    EXPECT_EQ(count, 4);
    EXPECT_EQ((std::vector<int32_t>{value(1), value(2), value(3), value(4)}),
              (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(ReadInt32LE(bookmarks.data() + 12), 4);

    auto ten = Open("kymmenen");
    count = 2;
    // Starts at record number 8 and fills two slots, with 8 and 9.
    EXPECT_EQ(TRecordBlocks(*ten).ReadAbsoluteRecordBlock(8, count, records.data(), bookmarks.data()), 0);
    EXPECT_EQ(value(1), 8);
    EXPECT_EQ(value(2), 9);
    count = 1;
    EXPECT_EQ(TRecordBlocks(*ten).ReadAbsoluteRecordBlock(1, count, records.data(), bookmarks.data()), 0);
    EXPECT_EQ(value(1), 1);
    uint8_t five[4];
    WriteInt32LE(five, 5);
    count = 2;
    EXPECT_EQ(
        TRecordBlocks(*ten).ReadBookmarkRecordBlock(0, five, true, count, records.data(), bookmarks.data()),
        0);
    EXPECT_EQ(value(1), 5);
    // Two records were read, 5 and 6, but the cursor is left on the first of them.
    EXPECT_EQ(ten->GetCurrentPhysicalRecord(), 5);
    count = 1;
    EXPECT_EQ(
        TRecordBlocks(*ten).ReadBookmarkRecordBlock(2, five, false, count, records.data(), bookmarks.data()),
        0);
    // The offset counts from the bookmarked record, so 2 past record 5 is record 7.
    EXPECT_EQ(value(1), 7);

    // A record gone since the block was read is marked in its slot.
    count = 3;
    TRecordBlocks(*ten).ReadFirstRecordBlock(count, records.data(), bookmarks.data());
    auto other = Open("kymmenen");
    FreeSlot(*other, 2);
    // The refresh works on the block in place. The deleted record keeps its slot, the second one,
    // where the status turns to deleted and the record number field carries the error code, while
    // the third record stays live.
    TRecordBlocks(*ten).RefreshRecordBlock(3, records.data(), bookmarks.data());
    EXPECT_EQ(GetRecordStatus(records.data() + size), kRecordDeleted);
    EXPECT_EQ(GetRecordNo(records.data() + size), QDB_KEYORRECDELETED);
    EXPECT_EQ(GetRecordStatus(records.data() + 2 * size), kRecordLive);
}

TEST(PhysicalReadAhead, BridgesGapsOfAQuarterOfTheMaximum) {
    // The two gaps lie on either side of the limit for a maximum of 40. With 12, records 6 to 17
    // are missing and the run goes on to the full 40. With 13 it stops after the first 5.
    for (int32_t gap : {12, 13}) {
        TRecordsBitmap bitmap;
        bitmap.SetNumOfBits(200);
        for (int32_t r = 1; r <= 5; ++r) bitmap.SetBit(r);
        for (int32_t r = 6 + gap; r <= 200; ++r) bitmap.SetBit(r);
        EXPECT_EQ(CountSequentialBits(bitmap, 1, 40, 1), gap == 12 ? 40 : 5) << gap;
        // The same backwards from the far side.
        TRecordsBitmap mirror;
        // Bit r moves to 201 - r, so the run that began at 1 now begins at 200 and is counted
        // downwards, where it must give the same lengths.
        mirror.SetNumOfBits(200);
        for (int32_t r = 1; r <= 200; ++r)
            if (bitmap.IsBitSet(r)) mirror.SetBit(201 - r);
        EXPECT_EQ(CountSequentialBits(mirror, 200, 40, 2), gap == 12 ? 40 : 5) << gap;
    }
    // The count also stops at the edges of the bitmap. From bit 1 of three there are 3 forwards,
    // and only bit 1 itself backwards.
    TRecordsBitmap edge;
    edge.SetNumOfBits(3);
    edge.SetBits();
    EXPECT_EQ(CountSequentialBits(edge, 1, 40, 1), 3);
    EXPECT_EQ(CountSequentialBits(edge, 1, 40, 2), 1);
}

TEST_F(DataCursor, SequentialReadingReadsAheadInRuns) {
    MakeCounted("ennakko", 300);
    auto cursor = Open("ennakko");
    TDataFile& file = DataFileOf(*cursor);
    // Starts with empty buffers, so that the reads counted below are the ones this pass needs.
    cursor->FreeBuffers(false, false, false);
    const uint32_t readsBefore = file.Reads();
    EXPECT_EQ(ReadAll(*cursor, true).size(), 300u);
    // The bound allows one read for each full run and two more for the partial ones. With a
    // read-ahead of 40, for example, 300 records may take at most 300 / 40 + 2 = 9 reads.
    EXPECT_LE(file.Reads() - readsBefore, uint32_t(300 / file.ReadAhead() + 2));
    // More records than requests means that at least one request brought in several records at
    // once.
    EXPECT_GT(cursor->ReadAheadRecords(), cursor->ReadAheadRequests());
    EXPECT_EQ(cursor->GetBlockCount(0, 0), 1);
}

TEST_F(DataCursor, SizesAndHeaderValuesOpenAndClosed) {
    CreateTable(directory_, "otsake", {Field(1, "N", NativeType::Integer)}, "Hinnasto", 2, 5);
    TDataCursor cursor(directory_);
    cursor.SetTableName("otsake");
    // A cursor that is not open can still answer header values from the named table, but its table
    // size is 0.
    EXPECT_EQ(cursor.Header().GetTableSize(), 0u);
    EXPECT_EQ(cursor.Header().GetDescription(), "Hinnasto");
    EXPECT_EQ(cursor.Header().GetUserMinorVersion(), 5);
    // This is 13 bytes less than the page size of 4096 that CreateTable passes on.
    EXPECT_EQ(cursor.Header().GetIndexPageBufferSize(), 4083u);
    EXPECT_EQ(cursor.Header().GetVersionNum(), "4.00");
    cursor.OpenCursor();
    EXPECT_EQ(cursor.Header().GetDescription(), "Hinnasto");
    EXPECT_EQ(cursor.Header().GetUserMajorVersion(), 2);
    // The size adds up both files of an empty table: the 512 byte header and one 768 byte field
    // definition in the data file, then the index file's header. There are no records and no index
    // pages yet.
    EXPECT_EQ(cursor.Header().GetTableSize(), uint64_t(512 + 768 + kIndexHeaderSize));
    EXPECT_EQ(ErrorOf([&] { cursor.CheckExclusive(); }), QDB_NEEDEXCLACCESS);
}

TEST_F(DataCursor, ExclusiveCursorKeepsItsBuffersUntilAForcedFlush) {
    Create("yksin", {Field(1, "N", NativeType::Integer)});
    auto cursor = Open("yksin", true);
    const int64_t size = FileSize("yksin");
    const int32_t stamp = DataFileOf(*cursor).GetLastUpdateStamp();
    std::vector<uint8_t> image(cursor->GetRecordSize());
    // StoreRecord ends with an unforced flush, which an exclusive cursor leaves in its buffers.
    // The header's stamp has moved on, but the file is still as long as before.
    StoreRecord(*cursor, image.data());
    EXPECT_GT(DataFileOf(*cursor).GetLastUpdateStamp(), stamp);
    EXPECT_EQ(FileSize("yksin"), size);
    // The first argument forces the write, and the file then grows by exactly one record.
    cursor->FlushBuffers(true, false, true, false, false);
    EXPECT_EQ(FileSize("yksin"), size + cursor->GetRecordSize());
}

TEST_F(DataCursor, DefaultsFillANewRecord) {
    // Takes the field by value, so the default text is set on a copy and the result can stand
    // directly in the field list.
    auto with = [](TFieldDefinition field, const char* text) {
        field.DefaultValue = text;
        return field;
    };
    Create("oletukset",
           {with(Field(1, "NIMI", NativeType::String, 10), "Kahvi"),
            with(Field(2, "PVM", NativeType::Date), "current_date"),
            with(Field(3, "MAARA", NativeType::Integer), "12"),
            with(Field(4, "HINTA", NativeType::Float), "2.5"),
            with(Field(5, "TOSI", NativeType::Boolean), "TRUE"),
            with(Field(6, "TUNNUS", NativeType::String, 38, NativeSubType::Guid), "CURRENT_GUID"),
            Field(7, "TYHJA", NativeType::Integer)});
    auto cursor = Open("oletukset");
    // Starting from 0xEE instead of zeros means that InitRecord has to set or clear each byte that
    // is checked below. Field 7, which has no default, would otherwise not come out as null.
    std::vector<uint8_t> image(cursor->GetRecordSize(), 0xEE);
    cursor->Rules().InitRecord(image.data());
    char text[40] = {};
    int32_t number = 0, day = 0;
    double price = 0;
    uint16_t flag = 0;
    bool isNull;
    cursor->GetField(1, image.data(), text, isNull);
    EXPECT_STREQ(text, "Kahvi");
    cursor->GetField(2, image.data(), &day, isNull);
    EXPECT_EQ(day, vcl::DateTimeToTimeStamp(vcl::Date()).Date);
    cursor->GetField(3, image.data(), &number, isNull);
    EXPECT_EQ(number, 12);
    cursor->GetField(4, image.data(), &price, isNull);
    EXPECT_EQ(price, 2.5);
    cursor->GetField(5, image.data(), &flag, isNull);
    EXPECT_EQ(flag, 1);
    cursor->GetField(6, image.data(), text, isNull);
    // The text is 36 characters of GUID and two braces, which fills the field's size of 38.
    EXPECT_EQ(std::strlen(text), 38u);
    EXPECT_EQ(text[0], '{');
    // The value pointer may be null when only the null state is wanted, as here for a field that
    // is known to be null.
    cursor->GetField(7, image.data(), nullptr, isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(GetRecordStatus(image.data()), 0);
}

TEST_F(DataCursor, RequiredMinimumAndMaximumRules) {
    auto rule = [](TFieldDefinition field, bool required, const char* min, const char* max) {
        field.Required = required;
        field.MinValue = min;
        field.MaxValue = max;
        return field;
    };
    Create("saannot", {rule(Field(1, "NIMI", NativeType::String, 10), true, "", ""),
                       rule(Field(2, "KOODI", NativeType::String, 10), false, "B", "M"),
                       rule(Field(3, "MAARA", NativeType::Integer), false, "1", "10"),
                       rule(Field(4, "ALE", NativeType::Boolean), false, "", "TRUE"),
                       rule(Field(5, "POIS", NativeType::Boolean), false, "FALSE", "")});
    auto cursor = Open("saannot");
    std::vector<uint8_t> image(cursor->GetRecordSize());
    const int32_t five = 5, eleven = 11, zero = 0;
    const uint16_t yes = 1, no = 0;
    auto fill = [&](const char* name, const char* code, const int32_t* count, const uint16_t* sale,
                    const uint16_t* gone) {
        // The image is shared by all cases, so it is cleared before the five fields are set. A
        // null pointer leaves its field null, and the result is the error code of the check, 0
        // when it passes.
        cursor->ClearRecord(image.data());
        cursor->PutField(1, image.data(), name);
        cursor->PutField(2, image.data(), code);
        cursor->PutField(3, image.data(), count);
        cursor->PutField(4, image.data(), sale);
        cursor->PutField(5, image.data(), gone);
        return ErrorOf([&] { cursor->Rules().CheckRecordValidity(image.data()); });
    };
    // The checks run while this array is initialised, one after another in the order written, and
    // the loop at the end only compares. Null is treated by type: a null text fails a minimum of
    // B, while a null number passes the range 1 to 10. A boolean limit admits just its own value,
    // so a maximum of true refuses false and a minimum of false refuses true.
    struct Case {
        const char* what;
        uint16_t error;
        uint16_t got;
    } cases[] = {
        {"all within", 0, fill("Tee", "C", &five, &yes, &no)},
        {"required text empty", QDB_REQDERR, fill("", "C", &five, &yes, &no)},
        {"text below its minimum", QDB_MINVALERR, fill("Tee", "A", &five, &yes, &no)},
        {"null text below a minimum", QDB_MINVALERR, fill("Tee", nullptr, &five, &yes, &no)},
        {"text above its maximum", QDB_MAXVALERR, fill("Tee", "X", &five, &yes, &no)},
        {"number below", QDB_MINVALERR, fill("Tee", "C", &zero, &yes, &no)},
        {"number above", QDB_MAXVALERR, fill("Tee", "C", &eleven, &yes, &no)},
        {"null number", 0, fill("Tee", "C", nullptr, &yes, &no)},
        {"maximum true rejects false", QDB_MAXVALERR, fill("Tee", "C", &five, &no, &no)},
        {"minimum false rejects true", QDB_MINVALERR, fill("Tee", "C", &five, &yes, &yes)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.error) << c.what;
}

TEST_F(DataCursor, PagesAndBlocksComeFromTheirFreeChains) {
    Create("sivut", {Field(1, "N", NativeType::Integer), Field(2, "B", NativeType::Blob)});
    auto cursor = Open("sivut");
    TPage* page = nullptr;
    // Starts as true so that the call is seen to clear it. A table without keys has no root page
    // yet, which is answered with false and is not an error.
    bool restart = true;
    EXPECT_FALSE(cursor->Navigator().GetRootPage(page, restart));
    EXPECT_FALSE(restart);
    for (int32_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(cursor->FreeChains().GetNextFreePage(page));
        EXPECT_EQ(page->Number(), n);
        page->SetPageType(kPageLeaf);
        cursor->PutPage(page);
    }
    // As with records, the page freed last is handed out first. The chain becomes 3, then 5, so
    // the next requests give 3 and 5, and after that page 6 is added past the end.
    for (int32_t n : {5, 3}) {
        ASSERT_TRUE(cursor->GetPage(n, page));
        cursor->FreeChains().SetNextFreePage(page);
        cursor->PutPage(page);
    }
    EXPECT_EQ(cursor->Header().GetNextFreePageNumber(), 3);
    for (int32_t n : {3, 5, 6}) {
        ASSERT_TRUE(cursor->FreeChains().GetNextFreePage(page));
        EXPECT_EQ(page->Number(), n);
        // A page from the chain must come back empty, without the keys it may have had in its
        // earlier use.
        EXPECT_EQ(page->GetNumberOfKeys(), 0);
        cursor->PutPage(page);
    }
    // A root that is not a root page, or is empty, is corruption.
    cursor->Header().SetRootPageNumber(2);
    EXPECT_EQ(ErrorOf([&] { cursor->Navigator().GetRootPage(page, restart); }), QDB_INDEXCORRUPT);
    ASSERT_TRUE(cursor->GetPage(2, page));
    page->SetPageType(kPageRootLeaf);
    page->SetNumberOfKeys(1);
    cursor->PutPage(page);
    EXPECT_TRUE(cursor->Navigator().GetRootPage(page, restart));
    cursor->PutPage(page);

    TBlock* block = nullptr;
    for (int32_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(cursor->FreeChains().GetNextFreeBlock(block));
        EXPECT_EQ(block->Number(), n);
        cursor->PutBlock(block);
    }
    cursor->TreeWriter().DecCurIndexLevel();
    EXPECT_EQ(cursor->TreeWriter().GetCurIndexLevel(), 1);
    // The division rounds up with 494 bytes for each block, so 1000 bytes need 3 blocks: two hold
    // 988 and the last 12 go into a third. A size of 0 still gives 1 block.
    EXPECT_EQ(cursor->GetBlockCount(1000, 0), (1000 + 493) / 494);
}

TEST_F(DataCursor, EncryptedTableHidesDefinitionsAndRecordsButNotItsHeader) {
    RegisterTableFiles();
    // The session needs the password before the table is made, as the opens that follow pass none
    // of their own.
    session.AddPassword("Salasana");
    std::vector<TFieldDefinition> fields = {Field(1, "NIMIKENTTA", NativeType::String, 20)};
    AssignFieldOffsets(fields);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    directory_.CloseDataTable(
        directory_.CreateDataTable("salainen", 0, 0, 0, true, "Salasana", "Salaiset", 4096, 512, 0, 1,
                                   fields.data(), 0, indexes.data(), false, false),
        false, false, false, false);
    {
        auto cursor = Open("salainen");
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->PutField(1, image.data(), "Kahvikuppi");
        StoreRecord(*cursor, image.data());
    }
    // Reads the bytes on disk past all cursor code. The version and description stay readable at
    // their usual offsets, while neither the field name nor the stored text may appear anywhere.
    const std::string file = ReadAll(dir_.Path() + "/salainen.dat");
    EXPECT_EQ(uint8_t(file[8]), 6);
    EXPECT_EQ(uint8_t(file[172]), 1);
    EXPECT_EQ(file.substr(72, 8), "Salaiset");
    EXPECT_EQ(file.find("NIMIKENTTA"), std::string::npos);
    EXPECT_EQ(file.find("Kahvikuppi"), std::string::npos);
    {
        auto cursor = Open("salainen");
        std::vector<uint8_t> image(cursor->GetRecordSize());
        ASSERT_EQ(cursor->GetNextRecord(image.data()), 0);
        // Twenty characters and the terminator, the most the field can hand back.
        char text[21] = {};
        bool isNull;
        cursor->GetField(1, image.data(), text, isNull);
        EXPECT_STREQ(text, "Kahvikuppi");
        EXPECT_TRUE(cursor->Header().GetEncrypted());
    }
    // Another session without the password can read the header but not open the table.
    TDataSession stranger(engine);
    TDataDirectory elsewhere(stranger, "Tests", dir_.Path() + "/");
    TDataCursor cursor(elsewhere);
    cursor.SetTableName("salainen");
    EXPECT_EQ(cursor.Header().GetDescription(), "Salaiset");
    EXPECT_EQ(ErrorOf([&] { cursor.OpenCursor(); }), QDB_NOTSUFFTABLERIGHTS);
}

TEST_F(DataCursor, AnotherSessionsAppendIsSeenUnderStrictChangeDetection) {
    MakeCounted("jaettu", 2);
    TDataSession other(engine);
    other.SetStrictChangeDetection(true);
    // A directory object of its own on the same path, so the reader does not go through the
    // fixture's session and directory when it looks for changes.
    TDataDirectory elsewhere(other, "Tests", dir_.Path() + "/");
    TDataCursor reader(elsewhere);
    reader.SetTableName("jaettu");
    reader.OpenCursor();
    EXPECT_EQ(ReadAll(reader, true).size(), 2u);
    auto writer = Open("jaettu");
    std::vector<uint8_t> image(writer->GetRecordSize());
    const int32_t three = 3;
    writer->PutField(1, image.data(), &three);
    StoreRecord(*writer, image.data());
    // No explicit check for changes is made here. Under strict detection the reading itself
    // notices the append and returns the third record.
    EXPECT_EQ(ReadAll(reader, true), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(reader.HeldReadLocks(), 0);

    // Locking a record after another change brings the cursor up to date and
    // leaves no read lock behind.
    other.SetStrictChangeDetection(false);
    reader.SetToBegin();
    ASSERT_EQ(reader.GetNextRecord(nullptr), 0);
    StoreRecord(*writer, image.data());
    // Number 0 stands for the current record, which is record 1 after the single step above. It is
    // unlocked under its real number at the end.
    reader.Locks().LockRecord(0);
    EXPECT_TRUE(reader.Locks().RecordIsLocked());
    EXPECT_EQ(reader.HeldReadLocks(), 0);
    EXPECT_FALSE(reader.GetDataTable()->LockSlot()->Holds(kHeldRead));
    reader.Locks().UnlockRecord(1);
}

// The callbacks are plain functions without access to a test's variables, so they leave their
// results here. Despite its name, progressCalls adds up the percentages and does not count calls.
uint32_t lastUserData = 0;
int progressCalls = 0;
bool OnProgress(uint32_t userData, uint16_t percent) {
    lastUserData = userData;
    progressCalls += percent;
    return true;
}
bool OnDataLost(uint32_t userData, uint8_t, std::string_view, bool& continueOperation, bool&) {
    lastUserData = userData;
    continueOperation = true;
    return true;
}

TEST_F(DataCursor, CallbacksAreCalledRepointedAndClearedByTheClose) {
    Create("takaisin", {Field(1, "N", NativeType::Integer)});
    auto cursor = Open("takaisin");
    bool go = false, stop = false;
    // With no callbacks set both calls do nothing, and the go flag keeps the value it came with.
    cursor->Callbacks().DoProgress(50);
    cursor->Callbacks().DoDataLost(1, "x", go, stop);
    EXPECT_FALSE(go);
    cursor->Callbacks().SetProgressCallback(7, OnProgress);
    cursor->Callbacks().SetDataLostCallback(7, OnDataLost);
    cursor->Callbacks().DoProgress(50);
    EXPECT_EQ(lastUserData, 7u);
    // Gives the callbacks already set a new user value without setting the functions again, so the
    // next call arrives with 9 instead of 7.
    cursor->CheckCallbacks(9);
    cursor->Callbacks().DoDataLost(1, "x", go, stop);
    EXPECT_EQ(lastUserData, 9u);
    EXPECT_TRUE(go);
    cursor->CloseCursor();
    cursor->Callbacks().DoProgress(50);
    // Of the three progress calls only the middle one reached the callback, so the sum is 50. If
    // the close had left the callback in place, it would be 100.
    EXPECT_EQ(progressCalls, 50);
}

}  // namespace
