// Verifying and repairing whole tables: damage is made here at known offsets
// of the three files, verify must name it with its log lines (and report the
// same twice, changing nothing), and repair must leave a table that verifies
// clean with every undamaged record kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

constexpr int32_t kRepairRows = 60;
constexpr uint16_t kRepairMemo = 3;
constexpr int32_t kRepairBlockSize = 512;

// The log callback is a plain function that captures nothing, so it finds the running fixture's
// lines_ through this pointer. SetUp has to set it before the first run.
std::vector<std::string>* repairLog = nullptr;
bool CollectRepair(uint32_t, std::string_view message) {
    repairLog->emplace_back(message);
    return true;
}

std::vector<TFieldDefinition> RepairFields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20),
            Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
}

// Lengths run from 713 bytes for record 1 to 1480 for record 60. A block holds 512 - 18 = 494
// bytes of text, so each memo takes two or three blocks and has a chain to damage. No two lengths
// are equal, so a memo attached to the wrong record shows up.
std::string MemoOf(int32_t n) {
    return std::string(700 + n * 13, char('a' + n % 26));
}

// Makes a sound table of 60 records, notes its layout and closes it. A test then damages bytes
// with Patch, passes the expected lines to VerifyRepairVerify and looks at the surviving records
// with Rows. Tests patch files on disk, so no cursor may be open on the table while they do it.
class RepairTable : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        repairLog = &lines_;
        CreateIndexedTable(
            directory_, "varasto", RepairFields(),
            {MakeIndex(RepairFields(), "", {1}, true), MakeIndex(RepairFields(), "Nimi", {2}, false)}, 1024);
        auto cursor = Open("varasto", true);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (int32_t n = 1; n <= kRepairRows; ++n) {
            cursor->Rules().InitRecord(image.data());
            SetInt(*cursor, image.data(), 1, n);
            // Seven names over 60 records give the non-unique index Nimi repeated keys.
            SetText(*cursor, image.data(), 2, "nimi " + std::to_string(n % 7));
            const std::string memo = MemoOf(n);
            // The memo is opened and filled against the record image before the append, which then
            // stores the record together with its reference to the memo.
            cursor->Blobs().OpenBlob(kRepairMemo, image.data(), true, true, false, kBlobOpenReadWrite);
            cursor->Blobs().PutBlob(kRepairMemo, image.data(), 0, memo.data(), int32_t(memo.size()), false);
            cursor->AppendRecord(image.data(), false);
        }
        // Taken while the cursor is open; the patches later compute file offsets from these values
        // without opening the table.
        recordSize_ = cursor->GetRecordSize();
        nimiOffset_ = cursor->Fields().GetFieldDefinition(2)->Offset;
        memoOffset_ = cursor->Fields().GetFieldDefinition(kRepairMemo)->Offset;
        fieldCount_ = cursor->GetFieldCount();
        cursor->CloseCursor();
    }

    // The run's lines without their date and time.
    std::vector<std::string> Run(bool verifyOnly, bool force = false) {
        lines_.clear();
        // A new cursor for each run, exclusive and not opened: RepairTable refuses a shared cursor
        // and an open one, as PreconditionsAreChecked shows.
        TDataCursor cursor(directory_);
        cursor.SetTableName("varasto");
        cursor.Exclusive = true;
        cursor.Callbacks().SetLogCallback(0, &CollectRepair);
        // The answer is kept in result_ and holds for the latest run alone, so a test has to look
        // at it before it calls Run again.
        result_ = TTableRepair(cursor).RepairTable(verifyOnly, false, false, false, force, false);
        std::vector<std::string> lines;
        for (const std::string& line : lines_) {
            const size_t at = line.find(" started at ");
            const size_t end = line.find(" completed at ");
            if (at != std::string::npos)
                lines.push_back(line.substr(0, at) + " started");
            else if (end != std::string::npos)
                lines.push_back(line.substr(0, end) + " completed");
            else
                lines.push_back(line);
        }
        return lines;
    }
    // Puts the opening and closing line around the expected faults, with the word that fits the
    // mode. An empty list thus stands for a run that found nothing to report.
    std::vector<std::string> Framed(bool verifyOnly, std::vector<std::string> faults) {
        const std::string mode = verifyOnly ? "Verification" : "Repair";
        faults.insert(faults.begin(), mode + " of table varasto started");
        faults.push_back(mode + " of table varasto completed");
        return faults;
    }
    static std::vector<std::string> Fixed(std::vector<std::string> lines) {
        for (std::string& line : lines) line += ", error fixed";
        return lines;
    }

    std::string Path(const char* ext) { return dir_.File(std::string("varasto") + ext); }
    std::string Files() { return ReadAll(Path(".dat")) + ReadAll(Path(".idx")) + ReadAll(Path(".blb")); }
    // Records follow a 512-byte header and one 768-byte definition for each field: with three
    // fields record 1 starts at 512 + 2304 = 2816. Numbers count from 1. Physical number, record
    // ID and N are the same here because SetUp appends 1, 2, 3 and so on to a new table; tests
    // that speak of "record 5" rest on that.
    size_t RecordAt(int32_t n) { return 512 + size_t(fieldCount_) * 768 + size_t(n - 1) * recordSize_; }
    // Overwrites bytes in place, so the file keeps its length and nothing behind the patch shifts.
    // An offset past the end fails the test instead of growing the file.
    void Patch(const char* ext, size_t offset, const std::string& bytes) {
        std::string file = ReadAll(Path(ext));
        ASSERT_LE(offset + bytes.size(), file.size());
        file.replace(offset, bytes.size(), bytes);
        testsupport::WriteAll(Path(ext), file);
    }
    // The four bytes in the order the files use, lowest first: 100000, hex 186A0, becomes A0 86 01
    // 00.
    static std::string U32(uint32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(value >> (8 * i));
        return bytes;
    }
    // The memo column holds a flag byte and then the number of its first block, hence the + 1.
    // Blocks count from 1, so block b starts at 512 + (b - 1) * 512 in the BLOB file.
    int32_t FirstBlockOf(int32_t n) {
        const std::string data = ReadAll(Path(".dat"));
        return ReadInt32LE(reinterpret_cast<const uint8_t*>(data.data()) + RecordAt(n) + memoOffset_ + 1);
    }

    // Every record readable with its memo: N -> memo.
    std::map<int32_t, std::string> Rows() {
        auto cursor = Open("varasto", true);
        std::map<int32_t, std::string> rows;
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(image.data()) == 0) {
            const int32_t size =
                cursor->Blobs().OpenBlob(kRepairMemo, image.data(), true, false, false, kBlobOpenRead);
            // Sized from what OpenBlob returned; nothing is read when that is zero or less, and
            // the memo then counts as empty.
            std::string memo(size_t(std::max(size, 0)), '\0');
            if (size > 0) cursor->Blobs().GetBlob(kRepairMemo, image.data(), 0, memo.data(), size, false);
            // Released before the next record is read into the same image.
            cursor->Blobs().FreeBlob(kRepairMemo, image.data(), false);
            rows[GetInt(*cursor, image.data(), 1)] = memo;
        }
        // The map holds one entry for each N, so two records with the same N would make it smaller
        // than the table's own count.
        EXPECT_EQ(cursor->GetTotalRecordCount(), int32_t(rows.size()));
        cursor->SetIndexPos(1);
        int32_t viaIndex = 0;
        cursor->SetToBegin();
        while (cursor->GetNextRecord(image.data()) == 0) ++viaIndex;
        EXPECT_EQ(viaIndex, int32_t(rows.size())) << "the secondary index holds every record";
        cursor->CloseCursor();
        return rows;
    }

    // Verify twice (same lines, files untouched), repair, then verify clean.
    void VerifyRepairVerify(const std::vector<std::string>& faults, const std::vector<std::string>& repairLines) {
        // Taken after the test's damage and compared after two verifying runs, so a verify that
        // wrote even one byte is noticed. The repair has to come after that comparison.
        const std::string before = Files();
        const std::vector<std::string> first = Run(true);
        EXPECT_FALSE(result_);
        EXPECT_EQ(first, Framed(true, faults));
        EXPECT_EQ(Run(true), first) << "verifying twice";
        EXPECT_EQ(Files(), before) << "verify changes nothing";
        EXPECT_EQ(Run(false), Framed(false, repairLines));
        // A repair that found faults answers false although it mended them; the verify that
        // follows is what answers true.
        EXPECT_FALSE(result_);
        EXPECT_EQ(Run(true), Framed(true, {}));
        EXPECT_TRUE(result_);
    }

    std::vector<std::string> lines_;
    bool result_ = false;
    size_t recordSize_ = 0;
    size_t nimiOffset_ = 0;
    size_t memoOffset_ = 0;
    uint16_t fieldCount_ = 0;
};

// Verify logs the bare sentence. Repair logs the longer one when it begins the rebuild and the
// third when the rebuild is done, with lines about single records in between.
const char* kIndexesInvalid = "Indexes do not match record data and are invalid";
const char* kIndexesFixing = "Indexes do not match record data and are invalid, starting to fix indexes";
const char* kIndexesFixed = "Invalid indexes fixed";

TEST_F(RepairTable, ASoundTableVerifiesAndRepairsWithoutFaults) {
    const std::string before = Files();
    EXPECT_EQ(Run(true), Framed(true, {}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Run(false), Framed(false, {}));
    EXPECT_TRUE(result_);
    // A forced rebuild of sound indexes is no fault.
    EXPECT_EQ(Run(false, true), Framed(false, {}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Rows().size(), size_t(kRepairRows));
}

// The two refusals need different states: first the cursor is closed but shared, then exclusive
// but already open.
TEST_F(RepairTable, PreconditionsAreChecked) {
    TDataCursor cursor(directory_);
    cursor.SetTableName("varasto");
    EXPECT_EQ(ErrorOf([&] { TTableRepair(cursor).RepairTable(true, false, false, false, false, false); }),
              QDB_NEEDEXCLACCESS);
    cursor.Exclusive = true;
    cursor.OpenCursor();
    EXPECT_EQ(ErrorOf([&] { TTableRepair(cursor).RepairTable(true, false, false, false, false, false); }),
              QDB_TABLEOPEN);
    cursor.CloseCursor();
}

TEST_F(RepairTable, OverwrittenRecordDataIsAChecksumFaultAndItsKeysAreRebuilt) {
    Patch(".dat", RecordAt(5) + nimiOffset_ + 1, "XYZ");
    const std::string checksum = "Checksum for physical record # 5 (logical record ID of 5) is invalid and "
                                 "the data is most likely corrupted";
    // "nimi 5" has become "XYZi 5". Repair cannot know the old text: it accepts the bytes as they
    // are, renews the checksum and rebuilds the keys from them, so the record survives with its
    // changed name. The memo lies in another file and must come back whole.
    VerifyRepairVerify({checksum, kIndexesInvalid}, {checksum + ", error fixed", kIndexesFixing, kIndexesFixed});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), size_t(kRepairRows));
    for (int32_t n = 1; n <= kRepairRows; ++n) EXPECT_EQ(rows.at(n), MemoOf(n));
}

TEST_F(RepairTable, OverwrittenIndexPagesAreFoundAndRebuilt) {
    // Page 1 of the index file, past its page header: keys of the first tree.
    Patch(".idx", 25088 + 40, std::string(24, '\x7f'));
    // No record was touched, so neither run may report a checksum, and the whole index can be
    // built again from the data.
    VerifyRepairVerify({kIndexesInvalid}, {kIndexesFixing, kIndexesFixed});
    EXPECT_EQ(Rows().size(), size_t(kRepairRows));
}

TEST_F(RepairTable, ABlobChainPointingOutOfTheFileIsCut) {
    const int32_t first = FirstBlockOf(3);
    // Zero would mean that the record has no memo, and the offset below would then point before
    // the first block.
    ASSERT_GT(first, 0);
    // The first block's next pointer (offset 4 of the block) far past the file.
    Patch(".blb", 512 + size_t(first - 1) * kRepairBlockSize + 4, U32(100000));
    const std::string pointer = "Invalid intra-block pointer in BLOB file for physical record # 3 (logical record ID of 3)";
    const std::string size = "BLOB size mismatch in BLOB file for physical record # 3 (logical record ID of 3)";
    // Cutting the chain leaves fewer bytes than the record claims, which is why a size line
    // follows the pointer line. Memo 3 has 739 bytes and keeps the 494 of its first block. The
    // indexes do not cover the memo, so no index line is expected.
    VerifyRepairVerify({pointer, size}, {pointer + ", error fixed", size + ", error fixed"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), size_t(kRepairRows));
    // The cut chain keeps what its first block held.
    EXPECT_EQ(rows.at(3), MemoOf(3).substr(0, kRepairBlockSize - 18));
    for (int32_t n = 1; n <= kRepairRows; ++n)
        if (n != 3) {
            EXPECT_EQ(rows.at(n), MemoOf(n));
        }
}

TEST_F(RepairTable, ABlobChainLoopingBackIsCutAtItsLastBlock) {
    const int32_t first = FirstBlockOf(4);
    // Walk to the chain's last block and point it back to the first.
    std::string blob = ReadAll(Path(".blb"));
    int32_t block = first;
    // Follows the next pointers, found 4 bytes into each block, until one is 0, the end of a
    // chain. Memo 4 has 752 bytes and so spans two blocks.
    for (;;) {
        const int32_t next = ReadInt32LE(reinterpret_cast<const uint8_t*>(blob.data()) + 512 +
                                         (block - 1) * kRepairBlockSize + 4);
        if (next == 0) break;
        block = next;
    }
    // With a single block the patch would make it point to itself, a different case from the one
    // meant here.
    ASSERT_NE(block, first);
    Patch(".blb", 512 + size_t(block - 1) * kRepairBlockSize + 4, U32(uint32_t(first)));
    const std::string loop = "Recursive intra-block pointer in BLOB file for physical record # 4 (logical record ID of 4)";
    VerifyRepairVerify({loop}, {loop + ", error fixed"});
    // Only the pointer back to the start is cut. All blocks with text stay, so the memo is
    // complete and no size line appears, unlike in the test before.
    EXPECT_EQ(Rows().at(4), MemoOf(4));
}

TEST_F(RepairTable, ABlobReferencePastTheBlocksIsSetToNull) {
    Patch(".dat", RecordAt(6) + memoOffset_ + 1, U32(999999));
    const std::string offset = "Invalid BLOB offset into BLOB file for physical record # ";
    // No checksum line is expected although the data file was changed: the reference to the memo
    // is reported as a fault of its own. Verify's text has a blank before the bracket and repair's
    // has none, so the two are spelled out apart.
    VerifyRepairVerify({offset + "6 (logical record ID of 6)"}, {offset + "6(logical record ID of 6), error fixed"});
    const auto rows = Rows();
    EXPECT_EQ(rows.size(), size_t(kRepairRows));
    EXPECT_EQ(rows.at(6), "");
}

TEST_F(RepairTable, ATruncatedDataFileLosesOnlyItsCutRecord) {
    const std::string data = ReadAll(Path(".dat"));
    // Half a record is cut off the end, so record 60 is incomplete while the header still counts
    // 60.
    std::filesystem::resize_file(Path(".dat"), data.size() - recordSize_ / 2);
    // Verify reads by the header, which still counts the cut record.
    const std::string unreadable =
        "Unexpected error 'QDB Engine Error # 9217 Error reading from the table or "
        "backup file '" +
        Path(".dat") + "'' during verification for physical record # " + std::to_string(kRepairRows) +
        " (logical record ID of 0), continuing with verification";
    // Verify goes on after the record it cannot read and names it with ID 0. Repair sets length
    // and count right first, so it does not meet that record and has no such line; 59 records are
    // left, which makes the stored total of 60 wrong.
    VerifyRepairVerify(
        {"Physical records not aligned on even record size boundaries", "Physical record count not correct",
         unreadable, kIndexesInvalid, "Invalid total record count of " + std::to_string(kRepairRows)},
        {"Physical records not aligned on even record size boundaries, error fixed",
         "Physical record count not correct, error fixed", kIndexesFixing, kIndexesFixed,
         "Invalid total record count of " + std::to_string(kRepairRows) + ", error fixed"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), size_t(kRepairRows - 1));
    for (int32_t n = 1; n < kRepairRows; ++n) EXPECT_EQ(rows.at(n), MemoOf(n));
}

TEST_F(RepairTable, ABrokenFreeChainIsRebuiltFromTheDeletedRecords) {
    {
        auto cursor = Open("varasto", true);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->SetToBegin();
        int32_t n = 0;
        while (cursor->GetNextRecord(image.data()) == 0) {
            // n counts the records met, not their numbers, and 10, 20 up to 60 are deleted. If a
            // delete made the walk skip the next record, five would go instead of six, and the
            // count of 54 below would not hold.
            if (++n % 10 == 0) cursor->DeleteRecord(image.data(), false);
        }
        cursor->CloseCursor();
    }
    // The chain's head (data header offset 25) far past the records.
    Patch(".dat", 25, U32(5000));
    // Just the pointer in the header is damaged. Records and keys are sound, so neither a checksum
    // nor an index line may appear.
    VerifyRepairVerify({"Invalid next free record pointer"}, {"Invalid next free record pointer, error fixed"});
    EXPECT_EQ(Rows().size(), size_t(kRepairRows - 6));
    // New records take the six freed slots before the file grows.
    auto cursor = Open("varasto", true);
    const int32_t slots = cursor->Header().GetPhysicalRecordsUsed();
    std::vector<uint8_t> image(cursor->GetRecordSize());
    for (int32_t i = 0; i < 6; ++i) {
        cursor->Rules().InitRecord(image.data());
        SetInt(*cursor, image.data(), 1, 1000 + i);
        cursor->AppendRecord(image.data(), false);
    }
    // Six appends for six freed slots: the number of used slots stands still only if the rebuilt
    // chain leads to each of them.
    EXPECT_EQ(cursor->Header().GetPhysicalRecordsUsed(), slots);
    cursor->CloseCursor();
    EXPECT_EQ(Run(true), Framed(true, {}));
}

TEST_F(RepairTable, ARepeatedRecordIDGivesTheLaterRecordANewOne) {
    // Record 7 takes record 3's ID (offset 5 of the record).
    Patch(".dat", RecordAt(7) + 5, U32(3));
    // Record 3 comes first and keeps its ID. No key column was changed, yet the indexes are
    // expected to be reported as well, and no checksum line is.
    VerifyRepairVerify({"Record ID 3 for physical record # 7 is invalid", kIndexesInvalid},
                       {"Record ID 3 for physical record # 7 is invalid, error fixed", kIndexesFixing,
                        kIndexesFixed});
    EXPECT_EQ(Rows().size(), size_t(kRepairRows));
    const std::string data = ReadAll(Path(".dat"));
    // IDs 1 to 60 were given out by SetUp, so the new one is 61.
    EXPECT_EQ(ReadInt32LE(reinterpret_cast<const uint8_t*>(data.data()) + RecordAt(7) + 5), kRepairRows + 1);
}

TEST_F(RepairTable, AUniqueKeyMetTwiceDeletesTheLaterRecord) {
    // Record 9 gets record 2's N (the unique index); its checksum then fails too.
    std::string value(4, '\0');
    WriteInt32LE(reinterpret_cast<uint8_t*>(value.data()), 2);
    // N is the first column. Its flag byte stands at offset 25 of the record and its value one
    // byte further.
    const size_t nOffset = RecordAt(9) + 25 + 1;
    Patch(".dat", nOffset, value);
    const std::string checksum = "Checksum for physical record # 9 (logical record ID of 9) is invalid and "
                                 "the data is most likely corrupted";
    // Verify has no line for the coming deletion; the repair meets the second key 2 only while it
    // rebuilds the unique index, so its line stands between the start and the end of the rebuild.
    // Record 2 was entered first and stays, and the total falls to 59.
    VerifyRepairVerify(
        {checksum, kIndexesInvalid},
        {checksum + ", error fixed", kIndexesFixing,
         "Error rebuilding index keys for physical record # 9 (logical record ID of 9), error fixed "
         "but physical record deleted",
         kIndexesFixed, "Invalid total record count of " + std::to_string(kRepairRows) + ", error fixed"});
    const auto rows = Rows();
    EXPECT_EQ(rows.size(), size_t(kRepairRows - 1));
    EXPECT_EQ(rows.count(9), 0u);
    EXPECT_EQ(rows.at(2), MemoOf(2));
}

TEST_F(RepairTable, AnIndexFieldThatNamesNoFieldIsRemovedWithItsIndex) {
    // Index "Nimi" (definition slot 1 at 512 + 768) names field 99 instead of NIMI.
    Patch(".idx", 512 + 768 + 259, std::string("\x63\x00", 2));
    // One wrong number causes three lines. Without field 99 the index has no field left, so its
    // key size is 0 and the stored count of 1 is too high; an index without fields is then removed
    // as a whole.
    VerifyRepairVerify({"Invalid field number 99 in index Nimi", "Invalid key size of 0 for index Nimi",
                        "Invalid key field count of 1 for index Nimi", kIndexesInvalid},
                       {"Invalid field number 99 in index Nimi, error fixed and field removed from index",
                        "Invalid key size of 0 for index Nimi, error fixed and index removed",
                        "Invalid key field count of 1 for index Nimi, error fixed", kIndexesFixing, kIndexesFixed});
    auto cursor = Open("varasto", true);
    // The primary index still exists but is not part of this count.
    EXPECT_EQ(cursor->GetIndexCount(), 0);
    cursor->CloseCursor();
}

TEST_F(RepairTable, HeaderPointersThatStopEveryOpenAreRepaired) {
    // The root of index "Nimi" (slot 1 of the roots at offset 34) and the BLOB
    // free-chain head (offset 25) past the pages and blocks of their files.
    std::string index = ReadAll(Path(".idx"));
    // The number at offset 29 less one is taken as the last page of the file, so 50 more lies past
    // its end however many pages SetUp made. The BLOB file is treated the same way below.
    const uint32_t pages = ReadUInt32LE(reinterpret_cast<const uint8_t*>(index.data()) + 29) - 1;
    // Roots take four bytes each, so slot 1 lies 4 bytes after the first root.
    Patch(".idx", 34 + 4, U32(pages + 50));
    EXPECT_EQ(ErrorOf([&] { Open("varasto", true); }), QDB_HEADERCORRUPT);
    std::string blob = ReadAll(Path(".blb"));
    const uint32_t blocks = ReadUInt32LE(reinterpret_cast<const uint8_t*>(blob.data()) + 29) - 1;
    Patch(".blb", 25, U32(blocks + 40));
    EXPECT_EQ(ErrorOf([&] { Open("varasto", true); }), QDB_HEADERCORRUPT);
    // The table cannot be opened by then, yet RepairTable has to get through and mend both files
    // in a single run. Page contents and records are untouched, so the rebuild loses none of the
    // 60 rows.
    VerifyRepairVerify({"Invalid root page pointer for index Nimi", "Invalid free BLOB block pointer in header", kIndexesInvalid},
                       {"Invalid root page pointer for index Nimi, error fixed",
                        "Invalid free BLOB block pointer in header, error fixed", kIndexesFixing, kIndexesFixed});
    EXPECT_NO_THROW(Open("varasto", true)->CloseCursor());
    EXPECT_EQ(Rows().size(), size_t(kRepairRows));
}

// The same table with a word index over NIMI and MUISTIO; every memo holds a
// word of its own ("SANA" + N) and one all records share.
class RepairWordIndex : public RepairTable {
  protected:
    static constexpr int32_t kWordRows = 12;
    // The last of the 32 index slots, numbered from 0, belongs to the word index.
    static constexpr uint16_t kWordSlot = 31;

    // Replaces the base SetUp without calling it, so repairLog is set here again and the base's 60
    // records are not made. nimiOffset_ and memoOffset_ stay 0 in this fixture; tests here must
    // not use them, nor FirstBlockOf, which depends on one of them.
    void SetUp() override {
        repairLog = &lines_;
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = RepairFields();
        // The index definitions below are made from these fields, so the offsets come first.
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = MakeIndex(fields, "", {1}, true);
        indexes[1] = MakeIndex(fields, "Nimi", {2}, false);
        TIndexDefinition& words = indexes[kWordSlot];
        words.FieldNumbers[0] = 2;
        words.FieldNumbers[1] = kRepairMemo;
        words.FieldCount = 2;
        // The array has 32 places with slots 0, 1 and 31 filled, but the count passed is 1: it
        // covers Nimi, not the primary and not the word index.
        TDataTable* table = directory_.CreateDataTable("varasto", 0, 0, 0, false, "", "", 1024, 512, 0,
                                                       uint16_t(fields.size()), fields.data(), 1, indexes.data(),
                                                       false, false);
        directory_.CloseDataTable(table, false, false, false, false);
        auto cursor = Open("varasto", true);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (int32_t n = 1; n <= kWordRows; ++n) {
            cursor->Rules().InitRecord(image.data());
            SetInt(*cursor, image.data(), 1, n);
            SetText(*cursor, image.data(), 2, "nimi " + std::to_string(n % 3));
            const std::string memo = WordMemo(n);
            cursor->Blobs().OpenBlob(kRepairMemo, image.data(), true, true, false, kBlobOpenReadWrite);
            cursor->Blobs().PutBlob(kRepairMemo, image.data(), 0, memo.data(), int32_t(memo.size()), false);
            cursor->AppendRecord(image.data(), false);
        }
        recordSize_ = cursor->GetRecordSize();
        fieldCount_ = cursor->GetFieldCount();
        cursor->CloseCursor();
    }
    // Record 5 gets "the sana5 yhteinen". The first word is one of the default stop words.
    static std::string WordMemo(int32_t n) { return "the sana" + std::to_string(n) + " yhteinen"; }

    // N of the records a word condition finds, and how far the word index decided it.
    std::vector<int32_t> Found(const std::string& filter, TOptimizeLevel& level) {
        auto cursor = Open("varasto", true);
        TFilter* handle =
            cursor->Filters().AddFilter(0, filter.c_str(), nullptr, true, nullptr, false, true, false, false);
        cursor->Filters().ActivateFilter(handle);
        // Read while the filter is active. A result of olFull shows that the word index answered
        // the condition by itself.
        level = cursor->Filters().GetFilterOptimizeLevel();
        std::vector<int32_t> found;
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->SetToBegin();
        while (cursor->GetNextRecord(image.data()) == 0) found.push_back(GetInt(*cursor, image.data(), 1));
        cursor->Filters().DropFilter(handle);
        cursor->CloseCursor();
        return found;
    }
    // Slot 31 starts at 512 + 31 * 768 = 24320, and its 768 bytes reach to 25088, where the pages
    // begin.
    size_t DefinitionAt(uint16_t slot) { return 512 + size_t(slot) * 768; }
};

TEST_F(RepairWordIndex, ASoundWordIndexVerifiesAndSurvivesAForcedRebuild) {
    EXPECT_EQ(Run(true), Framed(true, {}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Run(false, true), Framed(false, {}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Run(true), Framed(true, {}));
    TOptimizeLevel level = olNone;
    EXPECT_EQ(Found("TEXTSEARCH('sana7' IN MUISTIO)", level), (std::vector<int32_t>{7}));
    EXPECT_EQ(level, olFull);
    EXPECT_EQ(Found("TEXTSEARCH('yhteinen' IN MUISTIO)", level).size(), size_t(kWordRows));
}

TEST_F(RepairWordIndex, AMissingWordKeyIsFoundAndTheIndexRebuilt) {
    {
        auto cursor = Open("varasto", true);
        const TFieldDefinition* memo = cursor->Fields().GetPhysicalFieldDefinitionByNumber(kRepairMemo);
        ASSERT_NE(memo, nullptr);
        // Takes the word of record 5 out of the index while its memo still contains it.
        cursor->Words().RemoveKeyValues(*memo, 5, "sana5");
        cursor->FlushBuffers(true, false, false, true, false);
        cursor->CloseCursor();
    }
    TOptimizeLevel level = olNone;
    // The filter answers from the index and not from the memo, so the missing key hides the
    // record; this proves that the damage is in place before the repair is judged.
    EXPECT_TRUE(Found("TEXTSEARCH('sana5' IN MUISTIO)", level).empty()) << "the key is gone";
    VerifyRepairVerify({kIndexesInvalid}, {kIndexesFixing, kIndexesFixed});
    EXPECT_EQ(Found("TEXTSEARCH('sana5' IN MUISTIO)", level), (std::vector<int32_t>{5}));
    EXPECT_EQ(level, olFull);
    EXPECT_EQ(Found("TEXTSEARCH('nimi' IN NIMI)", level).size(), size_t(kWordRows));
}

TEST_F(RepairWordIndex, DamagedWordRulesAreReportedAndRepairedToTheDefaults) {
    // Own rules first, stored in the index file's data pages.
    int32_t root = 0;
    {
        auto cursor = Open("varasto", true);
        // The defaults and one more stop word, which no record holds.
        TLocaleStringList stop;
        const TLocaleStringList& defaults = cursor->Words().StopWords();
        for (int i = 0; i < defaults.Count(); ++i) stop.Add(defaults.Strings(i));
        stop.Add("KISSA");
        cursor->Words().SetParams(&stop, cursor->Words().SpaceChars(), cursor->Words().IncludeChars());
        cursor->Words().WriteParams();
        cursor->InternalSetIndexPos(kWordSlot);
        // The root is read with the word index selected and kept outside the block, because the
        // page is patched after the cursor has closed.
        root = cursor->Header().GetDataRootPageNumber();
        cursor->CloseCursor();
    }
    ASSERT_GT(root, 0);
    EXPECT_EQ(Run(true), Framed(true, {}));
    // The stored stop-word count (the first bytes after the page header) made negative.
    const size_t page = 512 + 32 * 768 + size_t(root - 1) * 1024 + 13;
    // 22 default words and KISSA make 23. Finding that number confirms the computed offset before
    // anything is overwritten there.
    ASSERT_EQ(ReadInt32LE(reinterpret_cast<const uint8_t*>(ReadAll(Path(".idx")).data()) + page), 23);
    Patch(".idx", page, U32(0xFFFFFFFFu));
    const std::string corrupt = "Invalid or corrupt text indexing parameters in index";
    VerifyRepairVerify({corrupt, kIndexesInvalid}, {corrupt + ", error fixed", kIndexesFixing, kIndexesFixed});
    auto cursor = Open("varasto", true);
    int at = 0;
    // Repair gives up the stored rules as a whole: the list is back to 22 words, THE among them
    // and KISSA gone, and the word index is rebuilt under it.
    EXPECT_EQ(cursor->Words().StopWords().Count(), 22);
    EXPECT_TRUE(cursor->Words().StopWords().Find("THE", at));
    EXPECT_FALSE(cursor->Words().StopWords().Find("KISSA", at));
    cursor->CloseCursor();
    TOptimizeLevel level = olNone;
    EXPECT_EQ(Found("TEXTSEARCH('sana3' IN MUISTIO)", level), (std::vector<int32_t>{3}));
}

TEST_F(RepairWordIndex, ARecordDeletedForAKeyViolationLeavesNoWords) {
    // Record 9 takes record 2's N, the unique primary key.
    Patch(".dat", RecordAt(9) + 25 + 1, U32(2));
    const std::string checksum = "Checksum for physical record # 9 (logical record ID of 9) is invalid and "
                                 "the data is most likely corrupted";
    // The rebuild may already have entered words of record 9 when its N collides. The searches
    // after it show that "sana9" finds nothing and that the shared word finds 11 records.
    VerifyRepairVerify({checksum, kIndexesInvalid},
                       {checksum + ", error fixed", kIndexesFixing,
                        "Error rebuilding index keys for physical record # 9 (logical record ID of 9), error fixed "
                        "but physical record deleted",
                        kIndexesFixed, "Invalid total record count of " + std::to_string(kWordRows) + ", error fixed"});
    TOptimizeLevel level = olNone;
    EXPECT_TRUE(Found("TEXTSEARCH('sana9' IN MUISTIO)", level).empty());
    EXPECT_EQ(Found("TEXTSEARCH('yhteinen' IN MUISTIO)", level).size(), size_t(kWordRows - 1));
}

TEST_F(RepairWordIndex, TheWordIndexSlotOfTheHeaderIsCheckedAndMended) {
    // Its second field (MUISTIO) becomes 99, a field the table does not have.
    Patch(".idx", DefinitionAt(kWordSlot) + 259 + 2, std::string("\x63\x00", 2));
    EXPECT_EQ(ErrorOf([&] { Open("varasto", true); }), QDB_HEADERCORRUPT);
    // Unlike Nimi, which lost its one field, this index still has NIMI left. The count drops from
    // 2 to 1 and the index stays, so no key size line is expected.
    VerifyRepairVerify({"Invalid field number 99 in index Sys Text", "Invalid key field count of 2 for index Sys Text",
                        kIndexesInvalid},
                       {"Invalid field number 99 in index Sys Text, error fixed and field removed from index",
                        "Invalid key field count of 2 for index Sys Text, error fixed", kIndexesFixing,
                        kIndexesFixed});
    TOptimizeLevel level = olNone;
    EXPECT_EQ(Found("TEXTSEARCH('nimi' IN NIMI)", level).size(), size_t(kWordRows));

    // A wrong name or key size is reported and mended without failing the run.
    Patch(".idx", DefinitionAt(kWordSlot), std::string("\x09Sys Tekst", 10));
    // The name is stored with its length in front: 9 and "Sys Tekst" in place of the 8 letters of
    // "Sys Text". That alone makes the table refuse to open.
    EXPECT_EQ(ErrorOf([&] { Open("varasto", true); }), QDB_HEADERCORRUPT);
    // This fault is logged while the run still answers true, so VerifyRepairVerify, which expects
    // false, cannot be used and the steps are written out.
    EXPECT_EQ(Run(true), Framed(true, {"Invalid index definition for index Sys Tekst"}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Run(false), Framed(false, {"Invalid index definition for index Sys Tekst, error fixed"}));
    EXPECT_TRUE(result_);
    EXPECT_EQ(Run(true), Framed(true, {}));
    EXPECT_NO_THROW(Open("varasto", true)->CloseCursor());
}

}  // namespace
