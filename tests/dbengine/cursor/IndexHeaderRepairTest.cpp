/*
 * Damages the header of a table's index file and checks what the header repair reports, changes
 * and returns. The fixture builds a table with an unnamed unique index in slot 0 and a second
 * index in slot 1. Damage goes either into the bytes of the file or into the index definitions of
 * an open cursor. RepairHeader then runs with its last argument true, to report, and with false,
 * to mend as well. Its messages reach the tests through a callback that fills the fixture's lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/TIndexFile.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// The callback is a plain function without a pointer to the test, so it finds the lines through
// this variable. SetUp must point it at the running fixture before anything is logged.
std::vector<std::string>* indexRepairLog = nullptr;
bool CollectIndexRepair(uint32_t, std::string_view message) {
    indexRepairLog->emplace_back(message);
    return true;
}

std::vector<TFieldDefinition> IndexRepairFields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20)};
}

class IndexHeaderRepair : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        indexRepairLog = &lines_;
        CreateIndexedTable(directory_, "puu", IndexRepairFields(),
                           {MakeIndex(IndexRepairFields(), "", {1}, true),
                            MakeIndex(IndexRepairFields(), "Nimi", {2}, false)},
                           1024);
        auto cursor = Open("puu", true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t i = 0; i < 200; ++i) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, i);
            SetText(*cursor, record.data(), 2, "nimi " + std::to_string(i));
            cursor->AppendRecord(record.data(), false);
        }
        cursor->CloseCursor();
    }
    // Exclusive and RepairMode are set before the opening. In this mode a table opens even when a
    // plain Open refuses its header, as the first test shows.
    std::unique_ptr<TDataCursor> OpenForRepair() {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName("puu");
        cursor->Exclusive = true;
        cursor->RepairMode = true;
        cursor->OpenCursor();
        // Set after the opening, so the lines hold what later calls log.
        cursor->Callbacks().SetLogCallback(0, &CollectIndexRepair);
        return cursor;
    }
    std::string File() { return dir_.File("puu.idx"); }

    std::vector<std::string> lines_;
};

TEST_F(IndexHeaderRepair, PagePointersOutsideTheFileAreReportedAndRefusedAtOpen) {
    {
        auto cursor = OpenForRepair();
        TIndexFile& index = FilesOf(*cursor).Index();
        EXPECT_TRUE(index.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_TRUE(lines_.empty());
        // Page numbers run up to and including the number of blocks in use, so that number itself
        // passes and the next one does not. Zero passes too, but a negative number fails.
        const int32_t pages = index.GetIOBlocksUsed();
        EXPECT_TRUE(index.CheckPageNumber(0));
        EXPECT_TRUE(index.CheckPageNumber(pages));
        EXPECT_FALSE(index.CheckPageNumber(pages + 1));
        EXPECT_FALSE(index.CheckPageNumber(-1));
    }
    std::string file = ReadAll(File());
    // Each slot takes four bytes: slot 1 is the index Nimi, slot 0 the unnamed one. Page 9999 lies
    // far past the end of a file holding 200 short rows.
    PutU32(file, size_t(kRootPagesOffset + 4 * 1), 9999);
    PutU32(file, size_t(kDataRootPagesOffset + 4 * 0), 9999);
    testsupport::WriteAll(File(), file);
    EXPECT_EQ(ErrorOf([&] { Open("puu", true); }), QDB_HEADERCORRUPT);

    // The data root line comes first although its pointer was overwritten second. The name of slot
    // 0 is empty, so its message ends in a space.
    const std::vector<std::string> expected = {"Invalid data root page pointer for index ",
                                               "Invalid root page pointer for index Nimi"};
    auto cursor = OpenForRepair();
    TIndexFile& index = FilesOf(*cursor).Index();
    // Reporting changes nothing, so the second pass must find the same two errors.
    for (int pass = 0; pass < 2; ++pass) {
        lines_.clear();
        EXPECT_FALSE(index.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_EQ(lines_, expected);
    }
    lines_.clear();
    // A pass that mends these pointers still returns false, since it found errors.
    EXPECT_FALSE(index.RepairHeader(cursor.get(), CursorLog(*cursor), false));
    EXPECT_EQ(lines_, (std::vector<std::string>{expected[0] + ", error fixed", expected[1] + ", error fixed"}));
}

TEST_F(IndexHeaderRepair, SecondaryIndexNamesGetAnAllowedFirstCharacterAndALimitedLength) {
    struct Case {
        std::string stored, line, repaired;
    };
    const std::string longName(70, 'k');
    // A leading digit is kept behind an added underscore, so 9nimi grows from five to six
    // characters. A name of 70 characters is cut to its first 60.
    for (const Case& c : {Case{"9nimi", "Invalid index name for index 9nimi", "_9nimi"},
                          Case{longName, "Invalid index name (too long) for index " + longName, longName.substr(0, 60)}}) {
        auto cursor = OpenForRepair();
        TIndexFile& index = FilesOf(*cursor).Index();
        // This is a copy: a changed name reaches the header through SetIndexDefinition.
        TIndexDefinition definition = index.GetIndexDefinition(1);
        definition.Name = c.stored;
        index.SetIndexDefinition(1, definition);
        lines_.clear();
        EXPECT_FALSE(index.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_EQ(lines_, std::vector<std::string>{c.line});
        EXPECT_EQ(index.GetIndexDefinition(1).Name, c.stored);
        lines_.clear();
        EXPECT_FALSE(index.RepairHeader(cursor.get(), CursorLog(*cursor), false));
        EXPECT_EQ(lines_, std::vector<std::string>{c.line + ", error fixed"});
        EXPECT_EQ(index.GetIndexDefinition(1).Name, c.repaired);
        lines_.clear();
        // Once the name is mended, a new check finds nothing and returns true.
        EXPECT_TRUE(index.RepairHeader(cursor.get(), CursorLog(*cursor), true));
        EXPECT_TRUE(lines_.empty());
        // Puts the old name back, so that the next case does not start from this one's repaired
        // name.
        definition.Name = "Nimi";
        index.SetIndexDefinition(1, definition);
    }
}

TEST_F(IndexHeaderRepair, PrimaryIndexWithoutFieldsBecomesTheRecordIDIndexWithoutFailingTheHeader) {
    auto cursor = OpenForRepair();
    TIndexFile& index = FilesOf(*cursor).Index();
    TIndexDefinition definition = index.GetIndexDefinition(0);
    definition.Name = "Paa";
    definition.FieldNumbers = {};
    index.SetIndexDefinition(0, definition);
    // Unlike the errors in the other tests, this one is logged while the result stays true, with
    // or without mending.
    EXPECT_TRUE(index.RepairHeader(cursor.get(), CursorLog(*cursor), true));
    EXPECT_EQ(lines_, std::vector<std::string>{"Invalid primary index definition"});
    EXPECT_EQ(index.GetIndexDefinition(0).Name, "Paa");
    lines_.clear();
    EXPECT_TRUE(index.RepairHeader(cursor.get(), CursorLog(*cursor), false));
    EXPECT_EQ(lines_, std::vector<std::string>{"Invalid primary index definition, error fixed"});
    const TIndexDefinition& mended = index.GetIndexDefinition(0);
    EXPECT_EQ(mended.Name, "");
    EXPECT_TRUE(mended.Unique);
    EXPECT_EQ(mended.FieldCount, 1);
    EXPECT_EQ(mended.KeySize, 5);
    // The mended index has one field numbered 65535, which is neither of the table's own fields 1
    // and 2.
    EXPECT_EQ(mended.FieldNumbers[0], 65535);
}

}  // namespace
