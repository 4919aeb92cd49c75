/*
 * Checks the data file at byte level and through the engine: what a new table writes, which
 * hand-made or damaged images open, and how limits on records, IDs and slots are reported. The
 * first fixture writes an image to a temporary directory, opens it as a table and turns the
 * outcome into an error code, with 0 for success. The second builds indexed tables whose early
 * rows are deleted, then compares the stored slots after appends made in one transaction and one
 * by one. The layout behind the numbers is a 512-byte header, 768 bytes per field definition, then
 * the record slots.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TRecord.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

class DataFile : public ::testing::Test, protected EngineFixture {
  protected:
    std::string Path(const std::string& name) const { return dir_.Path() + "/" + name; }

    // Opens a hand-written file as a table's data file; the error code or 0.
    uint16_t OpenImage(const std::string& image, TestTable*& table) {
        // Each call overwrites the same hand.dat, so a test can hold only one image on disk at a
        // time.
        dir_.Write("hand.dat", image);
        // The table is stored before it is opened, so the caller's pointer stays valid until the
        // fixture ends, even when the open fails.
        tables_.push_back(std::make_unique<TestTable>(engine, session, Path("hand")));
        table = tables_.back().get();
        return ErrorOf([&] { table->Open(); });
    }
    uint16_t OpenImage(const std::string& image) {
        TestTable* table;
        return OpenImage(image, table);
    }

    // Members are destroyed in reverse order, so the tables go before the directory that holds
    // their files. Swapping these two would remove the directory under live tables.
    TempDir dir_;
    std::vector<std::unique_ptr<TestTable>> tables_;
};

// Reads the raw file back instead of asking the engine, so a layout change that reader and writer
// share still fails here. The expected offsets are the on-disk format.
TEST_F(DataFile, NewTableIsHeaderAndDefinitionsWithFieldsAtTheirOffsets) {
    TestTable table(engine, session, Path("uusi"));
    table.Create({Field(1, "NIMI", NativeType::String, 30), Field(2, "MAARA", NativeType::Integer),
                  Field(3, "HINTA", NativeType::Float)});
    TDataFile& file = table.GetDataFile();
    // The arguments differ from one another so that swapped header fields show up: 1035, 3 and 7
    // are found at 189, 193 and 195, and 1024 and 2048 at 51 and 59.
    file.UpdateHeader(1035, 3, 7, false, {}, "Kassan myynnit", 0, 1024, 2048);
    file.WriteHeader(true);

    const std::string image = ReadAll(Path("uusi.dat"));
    // The size also proves that no record slot is written at creation: three definitions end at
    // 512 + 2304 = 2816.
    ASSERT_EQ(image.size(), 512u + 768u * 3);
    EXPECT_EQ(GetU(image, 0, 4), 2u);  // two header writes
    EXPECT_EQ(GetU(image, 8, 1), 6u);
    const TMD5Digest signature = MD5String(kDefaultEngineSignature);
    EXPECT_EQ(image.substr(9, 16), std::string(signature.begin(), signature.end()));
    EXPECT_EQ(GetU(image, 25, 4), 0u);
    EXPECT_EQ(GetU(image, 29, 4), 1u);
    EXPECT_EQ(GetU(image, 41, 4), 0u);
    // 25 + (31 + 1) + (4 + 1) + (8 + 1) = 70, rounded up to 72.
    EXPECT_EQ(GetU(image, 45, 2), 72u);
    EXPECT_EQ(GetU(image, 47, 2), 3u);
    EXPECT_EQ(GetU(image, 49, 2), 0u);
    EXPECT_EQ(GetU(image, 51, 4), 1024u);
    EXPECT_EQ(GetU(image, 59, 4), 2048u);
    // The text is stored with its length in one byte, followed by the characters from offset 72.
    EXPECT_EQ(GetU(image, 71, 1), 14u);
    EXPECT_EQ(image.substr(72, 14), "Kassan myynnit");
    EXPECT_EQ(GetU(image, 172, 1), 0u);
    EXPECT_EQ(GetU(image, 189, 4), 1035u);
    EXPECT_EQ(GetU(image, 193, 2), 3u);
    EXPECT_EQ(GetU(image, 195, 2), 7u);
    EXPECT_FALSE(file.GetHeader().HeaderChanged());
    // From 198 to the first definition at 512 the header must be zero, so stray memory written
    // there would fail the test.
    EXPECT_EQ(image.substr(198, 314), std::string(314, '\0'));

    struct Expected {
        const char* name;
        uint8_t type;
        uint16_t physicalSize;
        uint16_t offset;
    };
    // Each field starts one byte past the end of the field before: NIMI takes 31 bytes from 25, so
    // MAARA starts at 25 + 31 + 1 = 57 and HINTA at 57 + 4 + 1 = 62.
    const Expected fields[] = {{"NIMI", 1, 31, 25}, {"MAARA", 6, 4, 57}, {"HINTA", 7, 8, 62}};
    for (size_t i = 0; i < 3; ++i) {
        const size_t at = 512 + 768 * i;
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(GetU(image, at, 2), i + 1);
        // The name is length-prefixed: its length is the byte at +2 and its characters start at
        // +3.
        EXPECT_EQ(image.substr(at + 3, GetU(image, at + 2, 1)), fields[i].name);
        EXPECT_EQ(GetU(image, at + 164, 1), fields[i].type);
        EXPECT_EQ(GetU(image, at + 169, 2), fields[i].physicalSize);
        EXPECT_EQ(GetU(image, at + 172, 2), fields[i].offset);
    }
    // With an empty free chain the next record goes to the slot position in the header, which is 1
    // in a table without rows.
    EXPECT_EQ(file.GetNextFreeRecordNumber(), 1);
}

// Three slots are given, the second marked as freed and named as the head of the free chain. The
// count is therefore 2 while 3 blocks are in use, and the next free number is 2, the freed slot,
// not 4 at the end.
TEST_F(DataFile, HandMadeFileOpensWithItsChainAndCounts) {
    TestTable* table;
    ASSERT_EQ(OpenImage(HandMadeDataFile({{0, 0, 1, 10}, {1, 0, 2, 0}, {0, 3, 3, 30}}, 2), table), 0);
    TDataFile& file = table->GetDataFile();
    EXPECT_EQ(file.GetFieldCount(), 1);
    EXPECT_EQ(file.GetRecordSize(), 32);
    EXPECT_EQ(file.GetRecordCount(), 2);
    EXPECT_EQ(file.GetNextFreeRecordNumber(), 2);
    EXPECT_EQ(file.GetIOBlocksUsed(), 3);
    EXPECT_EQ(file.GetFieldDefinitionByName("summa")->Offset, 25);
}

// A version below 6 is reported as old, while one above 6 gives the same error as a foreign
// signature. A caller can't tell those last two apart.
TEST_F(DataFile, VersionAndSignatureChecksGiveTheirErrors) {
    struct Case {
        uint8_t version;
        const char* signature;
        uint16_t error;
    } cases[] = {
        {6, kDefaultEngineSignature, 0},
        {5, kDefaultEngineSignature, QDB_OLDVERSION},
        {0, kDefaultEngineSignature, QDB_OLDVERSION},
        {7, kDefaultEngineSignature, QDB_BADSIGNATURE},
        {255, kDefaultEngineSignature, QDB_BADSIGNATURE},
        {6, "JOKU_MUU", QDB_BADSIGNATURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        EXPECT_EQ(OpenImage(HandMadeDataFile({{0, 0, 1, 1}}, 0, c.version, c.signature)), c.error);
    }
}

// A file is accepted when its signature matches either the engine's own or the default one, so
// files made under the default still open after the engine's signature is changed.
TEST_F(DataFile, DefaultSignatureOpensUnderAnyEngineSignatureButAThirdDoesNot) {
    engine.SetSignature("OMA_ALLEKIRJOITUS");
    EXPECT_EQ(OpenImage(HandMadeDataFile({{0, 0, 1, 1}}, 0, 6, kDefaultEngineSignature)), 0);
    EXPECT_EQ(OpenImage(HandMadeDataFile({{0, 0, 1, 1}}, 0, 6, "OMA_ALLEKIRJOITUS")), 0);
    EXPECT_EQ(OpenImage(HandMadeDataFile({{0, 0, 1, 1}}, 0, 6, "KOLMAS")), QDB_BADSIGNATURE);
}

// The good image has one integer field at offset 25 in 32-byte records, and two slots. Each case
// breaks one value: a field count of 2 needs 512 + 1536 = 2048 bytes but the file has 1344, and a
// field at 28 would end at 28 + 4 + 1 = 33, past the 32 of its record.
TEST_F(DataFile, DamagedHeadersFailWithEngineErrors) {
    const std::string good = HandMadeDataFile({{0, 0, 1, 1}, {0, 0, 2, 2}}, 0);
    struct Case {
        const char* what;
        size_t offset;
        size_t width;
        uint32_t value;
    } cases[] = {
        {"no fields", 47, 2, 0},
        {"too many fields", 47, 2, 1025},
        {"more fields than the file holds", 47, 2, 2},
        {"record size zero", 45, 2, 0},
        {"record size below the header", 45, 2, 24},
        {"record size not a multiple of 8", 45, 2, 33},
        {"record size too big", 45, 2, 65535},
        {"record too small for its field", 45, 2, 24 + 6},
        {"field past the record", 512 + 172, 2, 28},
        {"field offset inside the record header", 512 + 172, 2, 3},
        {"wrong size for an integer", 512 + 169, 2, 400},
        {"unknown data type", 512 + 164, 1, 99},
        {"BLOB count without BLOB fields", 49, 2, 1},
        {"no slot position", 29, 4, 0},
        {"free chain head past the end", 25, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damage of one from reaching the next.
        std::string image = good;
        c.width == 1   ? PutU8(image, c.offset, uint8_t(c.value))
        : c.width == 2 ? PutU16(image, c.offset, uint16_t(c.value))
                       : PutU32(image, c.offset, c.value);
        const uint16_t error = OpenImage(image);
        // Either code will do, because damage may be noticed by the header checks or by a read
        // that comes up short.
        EXPECT_TRUE(error == QDB_HEADERCORRUPT || error == QDB_READERR) << error;
    }
}

TEST_F(DataFile, EveryCutOfHeaderAndDefinitionsIsRefused) {
    const std::string good = HandMadeDataFile({{0, 0, 1, 1}}, 0);
    const TMD5Digest signature = MD5String(kDefaultEngineSignature);
    // The layout reader is called directly on every length from 0 to 1279, which is cheap without
    // a file. It must also leave the field list empty on failure, so no caller sees half a list.
    for (size_t length = 0; length < 512 + 768; ++length) {
        TDataHeader header;
        std::vector<TFieldDefinition> fields;
        const auto* bytes = reinterpret_cast<const uint8_t*>(good.data());
        ASSERT_EQ(ReadDataFileLayout({bytes, length}, signature, signature, header, fields),
                  QDB_HEADERCORRUPT)
            << length;
        EXPECT_TRUE(fields.empty());
    }
    // A few of the same cuts then go through a real open, at lengths inside the header, at its end
    // and inside the definition.
    for (size_t length : {size_t(0), size_t(100), size_t(511), size_t(512), size_t(900)})
        EXPECT_NE(OpenImage(good.substr(0, length)), 0) << length;
}

// The open reads the header with the first definitions, and the rest of a
// longer list after them: each list comes back whole, bytes behind it or not,
// and a file cut on either side of the first read's end is refused.
TEST_F(DataFile, DefinitionsOpenWholeOnEitherSideOfTheFirstRead) {
    struct Case {
        uint16_t fields;
        bool bytesBehind;
    };
    // Ten definitions end exactly at 512 + 7680 = 8192 and eleven at 8960, so these counts lie on
    // either side of the first read's end.
    const Case cases[] = {{1, false},  {1, true},  {10, false}, {10, true},
                          {11, false}, {11, true}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fields) + (c.bytesBehind ? " fields, bytes behind" : " fields"));
        const std::string name = "defs" + std::to_string(c.fields) + (c.bytesBehind ? "b" : "");
        std::vector<TFieldDefinition> fields;
        // Integers alternate with strings of growing size, so a definition read from the wrong
        // place differs in name, type or size.
        for (uint16_t i = 1; i <= c.fields; ++i)
            fields.push_back(
                i % 2 ? Field(i, "LUKU" + std::to_string(i), NativeType::Integer)
                      : Field(i, "TEKSTI" + std::to_string(i), NativeType::String, uint16_t(i + 3)));
        TestTable(engine, session, Path(name)).Create(fields);
        const std::string image = ReadAll(Path(name + ".dat"));
        ASSERT_EQ(image.size(), 512u + 768u * c.fields);
        // The 9000 extra bytes make even the one-field file longer than 8192. Since they aren't
        // zero, a reader that takes them for definitions gets visible garbage.
        if (c.bytesBehind) testsupport::WriteAll(Path(name + ".dat"), image + std::string(9000, '\x5a'));

        TestTable reopened(engine, session, Path(name));
        ASSERT_EQ(ErrorOf([&] { reopened.Open(); }), 0);
        TDataFile& file = reopened.GetDataFile();
        ASSERT_EQ(file.GetFieldCount(), c.fields);
        // The expected offset is carried along from the physical sizes read back, plus one byte
        // per field.
        uint16_t offset = 25;
        for (uint16_t i = 1; i <= c.fields; ++i) {
            const TFieldDefinition* read = file.GetFieldDefinitionByPos(i);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->FieldNo, i);
            EXPECT_EQ(read->Name, fields[i - 1u].Name);
            EXPECT_EQ(read->DataType, fields[i - 1u].DataType);
            EXPECT_EQ(read->Size, fields[i - 1u].Size);
            EXPECT_EQ(read->Offset, offset);
            offset = uint16_t(offset + read->PhysicalSize + 1);
        }
        // Shorter lists end at or before 8192, so a cut at 8192 or 8193 would leave them whole and
        // they would rightly open.
        if (c.fields < 11) continue;
        for (size_t length : {size_t(8191), size_t(8192), size_t(8193), image.size() - 1})
            EXPECT_NE(OpenImage(image.substr(0, length)), 0) << length;
        EXPECT_EQ(OpenImage(image), 0);
    }
}

// A 512-byte field takes 513 in the record. With a last field of 351 the sum is 65528, already a
// multiple of 8; with 352 it is 65529, which would round up to 65536 and no longer fit in 16 bits.
TEST_F(DataFile, RecordSizeLimitAndBlobFieldLimit) {
    // 25 + 127 x 513 + 352 = 65528 before rounding is accepted; one byte more is not.
    for (uint16_t last : {uint16_t(351), uint16_t(352)}) {
        std::vector<TFieldDefinition> fields;
        for (uint16_t i = 1; i <= 127; ++i)
            fields.push_back(Field(i, "F" + std::to_string(i), NativeType::Bytes, 512));
        fields.push_back(Field(128, "LAST", NativeType::Bytes, last));
        TestTable table(engine, session, Path("iso" + std::to_string(last)));
        EXPECT_EQ(ErrorOf([&] { table.Create(fields); }), last == 351 ? 0 : QDB_RECTOOBIG);
    }
    std::vector<TFieldDefinition> blobs;
    for (uint16_t i = 1; i <= 129; ++i) blobs.push_back(Field(i, "B" + std::to_string(i), NativeType::Blob));
    TestTable blobTable(engine, session, Path("blobs"));
    EXPECT_EQ(ErrorOf([&] { blobTable.Create(blobs); }), QDB_BLOBLIMIT);
    // One BLOB field fewer brings the list from 129 to the accepted limit of 128.
    blobs.pop_back();
    TestTable fullBlobTable(engine, session, Path("blobs128"));
    EXPECT_EQ(ErrorOf([&] { fullBlobTable.Create(blobs); }), 0);
    EXPECT_EQ(fullBlobTable.GetDataFile().GetBlobFieldCount(), 128);
}

// The two counters behave differently at the top: record IDs fail with a table-full error and the
// last ID stays put, while the BLOB signature starts over at 1.
TEST_F(DataFile, RecordIDsStopAtTheTopInsteadOfWrapping) {
    TestTable table(engine, session, Path("idt"));
    table.Create({Field(1, "A", NativeType::Integer)});
    TDataFile& file = table.GetDataFile();
    file.SetLastRecordID(2147483646);
    EXPECT_EQ(file.GetNextRecordID(), 2147483647);
    EXPECT_EQ(ErrorOf([&] { file.GetNextRecordID(); }), QDB_TABLEFULL);
    EXPECT_EQ(file.GetLastRecordID(), 2147483647);
    file.SetLastBlobSignature(2147483647);
    EXPECT_EQ(file.GetNextBlobSignature(), 1);
}

// Names are matched without regard to case. Pseudo-fields have negative numbers and 0 means not
// found, so a caller must not treat every nonzero result as a stored field. The record ID at 5 and
// the 16-byte hash at 9 fill the space up to the first field at 25.
TEST_F(DataFile, PseudoFieldsAndLookups) {
    TestTable table(engine, session, Path("haku"));
    table.Create({Field(1, "Nimi", NativeType::String, 10), Field(2, "Summa", NativeType::Integer)});
    TDataFile& file = table.GetDataFile();
    EXPECT_EQ(file.GetFieldNumber("recordid"), -1);
    EXPECT_EQ(file.GetFieldNumber("RECORDHASH"), -2);
    EXPECT_EQ(file.GetFieldNumber("SUMMA"), 2);
    EXPECT_EQ(file.GetFieldNumber("Puuttuu"), 0);
    const TFieldDefinition* hash = file.GetFieldDefinitionByNumber(RecordHashFieldNo);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->Name, "RecordHash");
    EXPECT_EQ(hash->Offset, 9);
    EXPECT_EQ(hash->PhysicalSize, 16);
    EXPECT_EQ(file.GetFieldDefinitionByPos(RecordIDFieldNo)->Offset, 5);
    EXPECT_EQ(file.GetFieldDefinitionByNumber(2)->FieldPos, 2);
    EXPECT_EQ(file.GetFieldDefinitionByPos(3), nullptr);
}

TEST_F(DataFile, CacheOfLargeRecordsKeepsFourAndReadsTwoAhead) {
    TestTable table(engine, session, Path("iso"));
    // 25 + 7974 + 1 = 8000.
    std::vector<TFieldDefinition> fields;
    for (uint16_t i = 1; i <= 15; ++i)
        fields.push_back(Field(i, "F" + std::to_string(i), NativeType::Bytes, 511));
    // Fifteen fields take 512 bytes each, 7680 in all, and this one is 293 + 1 = 294. With the 25
    // in front that makes 7999, rounded up to 8000.
    fields.push_back(Field(16, "LAST", NativeType::Bytes, 7974 - 15 * 512 - 1));
    table.Create(fields);
    TDataFile& file = table.GetDataFile();
    ASSERT_EQ(file.GetRecordSize(), 8000);
    EXPECT_EQ(file.BufferCapacity(), 4);
    EXPECT_EQ(file.ReadAhead(), 2);
}

// The limit depends on the large file setting: 200000000 slots of 32 bytes, 6.4 billion bytes, are
// refused without it and accepted with it.
TEST_F(DataFile, AppendingPastTheSlotLimitMakesTheTableFull) {
    struct Case {
        bool largeFiles;
        uint32_t used;
        uint16_t error;
    } cases[] = {
        {false, 1000, 0},
        {false, 200000000, QDB_TABLEFULL},
        {true, 200000000, 0},
        {true, 1000000000, QDB_TABLEFULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // The setting is changed before the engine is initialized again, and the table is opened
        // after both.
        engine.LargeFileSupport = c.largeFiles;
        engine.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", "");
        std::string image = HandMadeDataFile({{0, 0, 1, 1}}, 0);
        // Only the slot position is raised, so the file claims c.used slots while holding one. The
        // limit can be tested without writing gigabytes.
        PutU32(image, 29, c.used + 1);
        TestTable* table;
        ASSERT_EQ(OpenImage(image, table), 0);
        TDataFile& file = table->GetDataFile();
        // Starts as null so that the pointer has a defined value if GetBuffer fails before setting
        // it.
        TBuffer* buffer = nullptr;
        EXPECT_EQ(
            ErrorOf([&] { file.GetBuffer(nullptr, 0, int32_t(c.used + 1), false, kDirectionNone, buffer); }),
            c.error);
        file.PutBuffer(buffer);
        file.FreeBuffers();
    }
}

}  // namespace

namespace {

class SlotReuse : public ::testing::Test, protected IndexFixture {
  protected:
    // Leaves rows 251 to 400 in place and 250 freed slots. It returns void because the ASSERT
    // macro inside needs that.
    void Make(const std::string& name) {
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "NIMI", NativeType::String, 20),
                                                Field(3, "SUMMA", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(
            directory_, name, fields,
            {MakeIndex(fields, "", {1}, true, icNone), MakeIndex(fields, "Summa", {3}, false, icFull)}, 512);
        auto cursor = Open(name);
        for (int32_t i = 1; i <= 400; ++i) Append(*cursor, i);
        // The first 250 rows free their slots, chained in the order deleted.
        std::vector<uint8_t> row(cursor->GetRecordSize());
        for (int32_t i = 1; i <= 250; ++i) {
            // Index 0 orders by ID, so going back to the beginning after each delete finds the
            // lowest ID left: pass i deletes row i.
            cursor->SetIndexPos(0);
            cursor->SetToBegin();
            ASSERT_EQ(cursor->GetNextRecord(row.data()), 0);
            cursor->DeleteRecord(row.data(), false);
        }
    }
    // The stored values depend on i alone, so two tables given the same calls get the same rows.
    // SUMMA repeats every 13 rows, which gives its non-unique index many duplicates.
    static void Append(TDataCursor& cursor, int32_t i) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        cursor.Rules().InitRecord(row.data());
        SetInt(cursor, row.data(), 1, i);
        SetText(cursor, row.data(), 2, "rivi " + std::to_string(i % 97));
        SetInt(cursor, row.data(), 3, i % 13);
        cursor.AppendRecord(row.data(), false);
    }
    // The data file's slots as stored.
    std::string Slots(TDataCursor& cursor, const std::string& name) {
        const std::string image = ReadAll(dir_.Path() + "/" + name + ".dat");
        return image.substr(size_t(FilesOf(cursor).Data().GetHeaderSize()));
    }
};

// A transaction that takes freed slots back, growing the record cache far
// past its size, leaves the data file's slots as the same rows added one at
// a time do; rolled back, it leaves them as they were.
TEST_F(SlotReuse, ATransactionOfAppendsLeavesTheSlotsAsAppendsOneByOneDo) {
    Make("kerralla");
    Make("yksittain");
    auto together = Open("kerralla");
    auto alone = Open("yksittain");
    const std::string before = Slots(*together, "kerralla");
    // Both tables must start with identical slots, or the comparison at the end would prove
    // nothing.
    ASSERT_EQ(before, Slots(*alone, "yksittain"));
    // The rollback runs first, so the commit then adds the same IDs to the same table. Rows left
    // over from the rollback would collide in the unique ID index.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        TDataFile& data = FilesOf(*together).Data();
        const int32_t capacity = data.BufferCapacity();
        directory_.StartTransaction(false, nullptr);
        // The 600 appends use up the 250 freed slots and need 350 new ones, so both sources of
        // slots are exercised.
        for (int32_t i = 1001; i <= 1600; ++i) Append(*together, i);
        // Shows that the transaction really outgrew the cache; without this the test could pass
        // without reaching the case it is about.
        EXPECT_GT(data.CachedBufferCount(), capacity);
        if (commit)
            directory_.CommitTransaction(false, true, false);
        else
            directory_.RollbackTransaction(false);
        EXPECT_EQ(together->GetTotalRecordCount(), commit ? 150 + 600 : 150);
        if (!commit) {
            // The strings are compared with their lengths, so slots added at the end must be gone
            // too, not just the reused ones restored.
            EXPECT_EQ(Slots(*together, "kerralla"), before);
        }
    }
    // Each append opens its own cursor and runs outside a transaction.
    for (int32_t i = 1001; i <= 1600; ++i) Append(*Open("yksittain"), i);
    const std::string after = Slots(*together, "kerralla");
    EXPECT_NE(after, before);
    // Slots hold their record IDs, so a match also requires that the appends rolled back earlier
    // used up no IDs.
    EXPECT_EQ(after, Slots(*alone, "yksittain"));
    // Equal slots say nothing about the indexes, so the table's consistency is checked separately;
    // an empty string means no complaint.
    EXPECT_EQ(CheckTableConsistent(*together), "");
}

}  // namespace
