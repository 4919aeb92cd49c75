// Tables of every older format version, written here byte by byte from the
// old layouts (header, field definitions, records, index definitions, BLOB
// blocks), are upgraded and then read back through a cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TTableRepair.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Builds the three files of a small table in memory for a chosen old version, writes them out,
// upgrades them and checks the log, the kept old files, the rows, the index and a verify pass.
// OldTable holds the version differences, and Build must run before the fixture's Write, as the
// images are empty until then. The log callback is a plain function without a context, so it
// reaches the list of the running test through this pointer. SetUp aims it at the fixture's lines,
// and VerifyClean turns it to a list of its own for the length of its run.
std::vector<std::string>* upgradeLog = nullptr;
bool CollectUpgrade(uint32_t, std::string_view message) {
    upgradeLog->emplace_back(message);
    return true;
}

void Put16(std::string& image, size_t at, uint32_t value) {
    PutU16(image, at, uint16_t(value));
}
// A length byte followed by the characters, with no terminator: \"eka\" becomes 3, e, k, a. The
// text must be at most 255 bytes long and fit in the image, since the rest of the layout relies on
// fixed positions.
void PutText(std::string& image, size_t at, const std::string& text) {
    PutU8(image, at, uint8_t(text.size()));
    image.replace(at + 1, text.size(), text);
}

struct OldRow {
    int32_t id;
    int32_t n;
    std::string name;
    std::string memo;  // empty: null
};

const std::vector<OldRow>& Rows() {
    // The memo lengths are chosen for the block chain: with 512-byte blocks 494 bytes fit in one,
    // so 700 needs two blocks (494 and 206), 100 needs one and the empty memo none.
    static const std::vector<OldRow> rows = {
        {1, 10, "eka", std::string(700, 'A')}, {2, 20, "toka", ""}, {3, 30, "kolmas", std::string(100, 'C')}};
    return rows;
}

// The old files of table "vanha" in format version v.
struct OldTable {
    uint8_t version;
    int32_t blockSize;
    std::string idName = "ID";
    std::string data{}, index{}, blob{};

    // Field sizes of the current format, which the old records hold too.
    uint16_t namePhysical = Field(3, "NIMI", NativeType::String, 20).PhysicalSize;

    bool SmallDefinitions() const { return version <= 2; }
    // A null flag and a 4-byte block reference make 5 bytes; from version 4 on a 4-byte signature
    // follows, which makes 9.
    size_t MemoWidth() const { return version <= 3 ? 5 : 9; }
    // Old record: header 9, ID (4, no null flag), N (1 + 4), NIMI, MEMO.
    size_t OffId() const { return 9; }
    size_t OffN() const { return 13; }
    size_t OffName() const { return 18; }
    size_t OffMemo() const { return OffName() + 1 + namePhysical; }
    size_t RecordSize() const { return OffMemo() + MemoWidth(); }
    // Up to version 4 a reference is a byte offset into the BLOB file, after that a block number
    // starting at 1. Block 3 with 512-byte blocks is 512 + 2 * 512 = 1536 in the old way and 3 in
    // version 5.
    uint32_t BlockRef(int32_t block) const {
        return version <= 4 ? uint32_t(512 + (block - 1) * blockSize) : uint32_t(block);
    }

    void Build() {
        const size_t defSize = SmallDefinitions() ? 265 : 768;
        const size_t records = Rows().size();
        // Header of 127 bytes, four field definitions, then the records. The zero fill matters:
        // whatever Build does not write, such as the flag of a null memo, reads as 0.
        data.assign(127 + 4 * defSize + records * RecordSize(), '\0');
        PutU32(data, 0, 77);
        PutU32(data, 4, uint32_t(blockSize));
        PutU8(data, 8, version);
        PutU32(data, 9, 0);
        PutU32(data, 13, uint32_t(records + 1));
        PutU32(data, 17, 3);
        Put16(data, 21, uint32_t(RecordSize()));
        Put16(data, 23, 4);
        Put16(data, 25, 1);
        PutText(data, 35, "Vanha taulu");
        Put16(data, 107, 2);
        Put16(data, 109, 5);
        if (version >= 4) PutU32(data, 112, 3);
        struct Def {
            uint16_t number;
            std::string name;
            uint8_t type, subType, size;
            size_t offset;
        };
        const std::vector<Def> defs = {{1, idName, NativeType::Integer, NativeSubType::AutoInc, 0, OffId()},
                                       {2, "N", NativeType::Integer, 0, 0, OffN()},
                                       {3, "NIMI", NativeType::String, 0, 20, OffName()},
                                       {4, "MUISTIO", NativeType::Blob, NativeSubType::Memo, 0, OffMemo()}};
        for (size_t i = 0; i < defs.size(); ++i) {
            const size_t at = 127 + i * defSize;
            Put16(data, at, defs[i].number);
            PutText(data, at + 2, defs[i].name);
            PutU8(data, at + 84, defs[i].type);
            PutU8(data, at + 85, defs[i].subType);
            PutU8(data, at + 86, defs[i].size);
            // The offset sits two bytes later in the larger definitions, while the positions
            // before it are the same in both layouts.
            Put16(data, at + (SmallDefinitions() ? 88 : 90), uint32_t(defs[i].offset));
        }
        // BLOB blocks: row 1 takes blocks 1 and 2, row 3 block 3.
        const int32_t payload = blockSize - 18;
        blob.assign(512 + 3 * size_t(blockSize), '\0');
        PutU32(blob, 0, 5);
        PutU32(blob, 9, 0);
        // The reference just past the third block, in the version's own form: 2048 as a byte
        // offset with 512-byte blocks, or block number 4.
        PutU32(blob, 13, version <= 4 ? uint32_t(512 + 3 * blockSize) : 4u);
        auto block = [&](int32_t number, int32_t prev, int32_t next, const std::string& bytes, int32_t signature,
                         int32_t total) {
            const size_t at = 512 + size_t(number - 1) * size_t(blockSize);
            // No neighbour is written as a plain 0 and kept away from BlockRef, which would turn
            // block 0 into 512 - 500 = 12 when blocks have 500 bytes.
            PutU32(blob, at, prev ? BlockRef(prev) : 0);
            PutU32(blob, at + 4, next ? BlockRef(next) : 0);
            Put16(blob, at + 8, uint32_t(bytes.size()));
            PutU32(blob, at + 10, uint32_t(signature));
            PutU32(blob, at + 14, uint32_t(total));
            blob.replace(at + 18, bytes.size(), bytes);
        };
        const std::string& first = Rows()[0].memo;
        // The first block of a chain carries the total length of 700 and, from version 4 on, the
        // signature; the second block has 0 for both.
        block(1, 0, 2, first.substr(0, size_t(payload)), version >= 4 ? 1 : 0, int32_t(first.size()));
        block(2, 1, 0, first.substr(size_t(payload)), 0, 0);
        block(3, 0, 0, Rows()[2].memo, version >= 4 ? 3 : 0, int32_t(Rows()[2].memo.size()));
        // First block of each row's memo. The 0 of row 2 is never used, because its memo is empty
        // and the loop skips it.
        const int32_t firstBlocks[] = {1, 0, 3};
        for (size_t r = 0; r < records; ++r) {
            const size_t at = 127 + 4 * defSize + r * RecordSize();
            const OldRow& row = Rows()[r];
            PutU8(data, at, 0);
            PutU32(data, at + 1, uint32_t(r + 1));
            PutU32(data, at + 5, uint32_t(row.id));
            // ID has no null flag, so its value starts right at the offset; the other fields begin
            // with a flag byte and have their data one byte later.
            PutU32(data, at + OffId(), uint32_t(row.id));
            PutU8(data, at + OffN(), 1);
            PutU32(data, at + OffN() + 1, uint32_t(row.n));
            PutU8(data, at + OffName(), 1);
            data.replace(at + OffName() + 1, row.name.size(), row.name);
            if (!row.memo.empty()) {
                PutU8(data, at + OffMemo(), 1);
                PutU32(data, at + OffMemo() + 1, BlockRef(firstBlocks[r]));
                // Must equal the signature in the chain's first block: the ids 1 and 3 match the 1
                // and 3 given to block above.
                if (version >= 4) PutU32(data, at + OffMemo() + 5, uint32_t(row.id));
            }
        }
        // Index definitions: slot 0 on N (unique), slot 1 "Nimi" on NIMI.
        const bool small = version <= 2;
        const size_t slotSize = small ? 76 : 120;
        index.assign(small ? 2560 : 4096, '\0');
        PutU32(index, 0, 9);
        PutU8(index, 13, 1);
        auto slot = [&](size_t n, const std::string& name, bool unique, uint16_t field) {
            // Slots follow a 14-byte start, so slot 1 begins at 90 in the small layout and at 134
            // in the large one. The positions within a slot differ too.
            const size_t at = 14 + n * slotSize;
            PutText(index, at, name);
            PutU8(index, at + (small ? 34 : 35), unique ? 1 : 0);
            PutU8(index, at + (small ? 35 : 37), 1);
            Put16(index, at + (small ? 36 : 54), field);
        };
        slot(0, "", true, 2);
        slot(1, "Nimi", false, 3);
    }
};

class UpgradeTable : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override { upgradeLog = &lines_; }
    void Write(const OldTable& table) {
        testsupport::WriteAll(dir_.File("vanha.dat"), table.data);
        testsupport::WriteAll(dir_.File("vanha.idx"), table.index);
        testsupport::WriteAll(dir_.File("vanha.blb"), table.blob);
    }
    void Upgrade() {
        // A new cursor that is not opened here: the old format is refused by a plain open, so the
        // name and exclusive use are set and the rest is left to the upgrade.
        TDataCursor cursor(directory_);
        cursor.SetTableName("vanha");
        cursor.Exclusive = true;
        cursor.Callbacks().SetLogCallback(0, &CollectUpgrade);
        TTableRepair(cursor).UpgradeTable(false, false);
    }
    bool VerifyClean() {
        TDataCursor cursor(directory_);
        cursor.SetTableName("vanha");
        cursor.Exclusive = true;
        std::vector<std::string> lines;
        upgradeLog = &lines;
        cursor.Callbacks().SetLogCallback(0, &CollectUpgrade);
        const bool clean = TTableRepair(cursor).RepairTable(true, false, false, false, false, false);
        // The local list ends with this function, so the pointer goes back to the fixture's list
        // before the lines are examined.
        upgradeLog = &lines_;
        for (const std::string& line : lines)
            if (line.find(" started at ") == std::string::npos && line.find(" completed at ") == std::string::npos)
                ADD_FAILURE() << line;
        return clean;
    }
    bool Logged(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    std::vector<std::string> lines_;
};

TEST_F(UpgradeTable, EveryOlderVersionUpgradesAndReadsBack) {
    for (uint8_t version = 0; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Version 4 with a block size that is no multiple of 8: the blocks grow.
        OldTable old{version, version == 4 ? 500 : 512};
        if (version == 2) old.idName = "RecordID";
        old.Build();
        Write(old);
        lines_.clear();
        // The old format is refused by a plain open.
        EXPECT_EQ(ErrorOf([&] { Open("vanha", true); }), QDB_OLDVERSION);
        Upgrade();
        // A search from the end that may only match at position 0 is a test of the start of the
        // line; the time that follows varies from run to run.
        EXPECT_EQ(lines_.front().rfind("Upgrade of table vanha to version 4.00 started at ", 0), 0u);
        EXPECT_TRUE(Logged("3 records of vanha upgraded to latest table version 4.00"));
        EXPECT_TRUE(Logged("3 BLOB blocks of vanha upgraded to latest table version 4.00"));
        EXPECT_EQ(lines_.back().rfind("Upgrade of table vanha to version 4.00 completed at ", 0), 0u);
        // Compares two truths, so it checks both that version 2 logs the renaming and that the
        // other versions do not.
        EXPECT_EQ(version == 2, Logged("Field name 'RecordID' is a reserved field name and has been changed to "
                                       "'_RecordID'"));
        EXPECT_EQ(ReadAll(dir_.File("vanha.dup")), old.data);
        EXPECT_EQ(ReadAll(dir_.File("vanha.iup")), old.index);
        EXPECT_EQ(ReadAll(dir_.File("vanha.bup")), old.blob);

        auto cursor = Open("vanha", true);
        EXPECT_EQ(cursor->Header().GetDescription(), "Vanha taulu");
        EXPECT_EQ(cursor->Header().GetUserMajorVersion(), 2);
        EXPECT_EQ(cursor->GetTotalRecordCount(), 3);
        std::vector<uint8_t> image(cursor->GetRecordSize());
        cursor->SetToBegin();
        for (const OldRow& row : Rows()) {
            ASSERT_EQ(cursor->GetNextRecord(image.data()), 0);
            EXPECT_EQ(GetInt(*cursor, image.data(), 1), row.id);
            EXPECT_EQ(GetInt(*cursor, image.data(), 2), row.n);
            EXPECT_EQ(GetText(*cursor, image.data(), 3), row.name);
            const int32_t size = cursor->Blobs().OpenBlob(4, image.data(), true, false, false, kBlobOpenRead);
            // A negative size is taken as 0 so that it cannot turn into a huge string length; the
            // memo then stays empty and GetBlob is not called.
            std::string memo(size_t(std::max(size, 0)), '\0');
            if (size > 0) cursor->Blobs().GetBlob(4, image.data(), 0, memo.data(), size, false);
            cursor->Blobs().FreeBlob(4, image.data(), false);
            EXPECT_EQ(memo, row.memo) << row.id;
        }
        // The secondary index was rebuilt over every row.
        cursor->SetIndexPos(1);
        EXPECT_EQ(cursor->GetIndexName(), "Nimi");
        cursor->SetToBegin();
        std::vector<std::string> names;
        while (cursor->GetNextRecord(image.data()) == 0) names.push_back(GetText(*cursor, image.data(), 3));
        // Stored order is eka, toka, kolmas, so this result can only come from reading by the
        // index on the name.
        EXPECT_EQ(names, (std::vector<std::string>{"eka", "kolmas", "toka"}));
        // Closed and released first, because VerifyClean asks for exclusive use of the same table.
        cursor->CloseCursor();
        cursor.reset();
        EXPECT_TRUE(VerifyClean());

        // Once current, a second upgrade changes nothing.
        lines_.clear();
        const std::string current = ReadAll(dir_.File("vanha.dat"));
        Upgrade();
        EXPECT_EQ(lines_, std::vector<std::string>{"vanha is already at the highest table version of 4.00, upgrade aborted"});
        EXPECT_EQ(ReadAll(dir_.File("vanha.dat")), current);
        // The next version writes under the same names, so the kept old files have to go as well
        // as the new ones.
        for (const char* ext : {".dat", ".idx", ".blb", ".dup", ".iup", ".bup"})
            std::filesystem::remove(dir_.File(std::string("vanha") + ext));
    }
}

TEST_F(UpgradeTable, AFailureHalfWayLeavesTheOldFilesInPlace) {
    OldTable old{3, 512};
    old.Build();
    // The records end early: the conversion fails while reading them.
    old.data.resize(old.data.size() - old.RecordSize() / 2);
    Write(old);
    EXPECT_NE(ErrorOf([&] { Upgrade(); }), 0);
    EXPECT_EQ(ReadAll(dir_.File("vanha.dat")), old.data);
    EXPECT_EQ(ReadAll(dir_.File("vanha.idx")), old.index);
    EXPECT_EQ(ReadAll(dir_.File("vanha.blb")), old.blob);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("vanha.dup")));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        if (entry.path().extension() != ".lck") ++files;
    // The three are the old .dat, .idx and .blb; lock files are left out of the count.
    EXPECT_EQ(files, 3u) << "no new file is left behind";
}

}  // namespace
