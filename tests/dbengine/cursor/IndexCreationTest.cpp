#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "IndexSizeChecks.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// N integer, NIMI string of 20.
std::vector<TFieldDefinition> Fields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20)};
}

class IndexCreation : public ::testing::Test, protected IndexFixture {
  protected:
    std::unique_ptr<TDataCursor> Make(const std::string& name, const std::vector<int32_t>& values,
                                      std::vector<TIndexDefinition> indexes = {}) {
        CreateIndexedTable(directory_, name, Fields(), std::move(indexes));
        auto cursor = Open(name, true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t value : values) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, value);
            SetText(*cursor, record.data(), 2, "nimi " + std::to_string(value % 1000));
            cursor->AppendRecord(record.data(), false);
        }
        return cursor;
    }
    static TIndexDefinition Index(std::string name, std::vector<uint16_t> fields, bool unique = false) {
        return MakeIndex(Fields(), std::move(name), std::move(fields), unique);
    }
    // (field 1, record ID) of every record in the active index's order.
    static std::vector<std::pair<int32_t, int32_t>> Walk(TDataCursor& cursor) {
        std::vector<std::pair<int32_t, int32_t>> rows;
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0)
            rows.emplace_back(GetInt(cursor, record.data(), 1), GetRecordID(record.data()));
        return rows;
    }
    std::string IndexFileBytes(const std::string& name) { return ReadAll(dir_.File(name + ".idx")); }
    // Where two index files differ, past the update stamp and the header's
    // in-memory change flag (offset 290, ignored when read); -1 when they agree.
    static int64_t FirstDifference(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return int64_t(std::min(a.size(), b.size()));
        for (size_t i = 4; i < a.size(); ++i)
            if (a[i] != b[i] && i != 290) return int64_t(i);
        return -1;
    }
};

// Twenty thousand rows here; the index size benchmark builds over a hundred thousand.
TEST(IndexCreationSized, BuildingOverRecordsGivesTheIndexOfInsertingThemOneByOne) {
    indexsize::IndexSizeChecks checks;
    EXPECT_EQ(checks.BuildingOverRecords(20000), "");
}

// Built over shuffled rows in small pages, each kind of index is a sound tree
// of several levels in key order, and stays one while records leave and come.
TEST_F(IndexCreation, ABuiltTreeStaysSoundUnderLaterWrites) {
    struct Case {
        const char* table;
        std::vector<uint16_t> fields;
        bool unique;
        TIndexCompression compression;
        bool caseInsensitive;
        int32_t rows;
        int32_t levels;
    };
    const Case cases[] = {
        {"nimet", {2, 1}, false, icFull, true, 3000, 3},
        // 81 full leaves under two branches, the second far from half full.
        {"numerot", {1}, true, icNone, false, 9000, 3},
        {"tiiviit", {1}, true, icDuplicateByte, false, 3000, 2},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CreateIndexedTable(directory_, c.table, Fields(), {}, 1024);
        auto cursor = Open(c.table, true);
        std::vector<int32_t> values(size_t(c.rows));
        for (size_t i = 0; i < values.size(); ++i) values[i] = int32_t(i) * 7;
        std::shuffle(values.begin(), values.end(), random);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        auto append = [&](int32_t value) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, value);
            SetText(*cursor, record.data(), 2, (value % 2 ? "Nimi " : "nimi ") + std::to_string(value % 100));
            cursor->AppendRecord(record.data(), false);
        };
        for (int32_t value : values) append(value);
        TIndexMaintenance(*cursor).AddSecondaryIndex(
            MakeIndex(Fields(), "Avain", c.fields, c.unique, c.compression, c.caseInsensitive), false);
        cursor->SetIndexName("Avain");
        const TreeReport built = TreeVerifier(*cursor).Verify();
        EXPECT_EQ(built.Error, "");
        EXPECT_EQ(built.Keys, c.rows);
        EXPECT_GE(built.Levels, c.levels);
        EXPECT_EQ(CheckTableConsistent(*cursor), "");

        cursor->InternalSetIndexPos(kPhysicalIndexPos);
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0)
            if (GetInt(*cursor, record.data(), 1) % 3 != 0) cursor->DeleteRecord(record.data());
        for (int32_t value = 1; value < c.rows; value += 5) append(value * 7 + 1);
        EXPECT_EQ(CheckTableConsistent(*cursor), "");
    }
}

TEST_F(IndexCreation, EmptyTableOnlyRegistersTheIndex) {
    auto cursor = Make("tyhja", {});
    const int32_t pages = cursor->Header().GetPhysicalPagesUsed();
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}), false);
    EXPECT_EQ(cursor->GetIndexCount(), 1);
    EXPECT_EQ(cursor->Header().GetPhysicalPagesUsed(), pages);
    cursor->SetIndexPos(1);
    EXPECT_EQ(cursor->Header().GetRootPageNumber(), 0);
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->Rules().InitRecord(record.data());
    SetInt(*cursor, record.data(), 1, 5);
    cursor->AppendRecord(record.data(), false);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

TEST_F(IndexCreation, DuplicatesWithoutAnyoneToAskFailAndChangeNothing) {
    auto cursor = Make("tuplat", {3, 1, 3, 2});
    cursor->FlushBuffers(true, false, true, true, false);
    const std::string before = IndexFileBytes("tuplat");
    EXPECT_EQ(ErrorOf([&] { TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}, true), false); }),
              QDB_KEYVIOL);
    EXPECT_EQ(cursor->GetIndexCount(), 0);
    EXPECT_EQ(FilesOf(*cursor).Data().GetRecordCount(), 4);
    cursor->FlushBuffers(true, false, true, true, false);
    EXPECT_EQ(FirstDifference(IndexFileBytes("tuplat"), before), -1);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

TEST_F(IndexCreation, RemovingDuplicatesKeepsTheFirstInPhysicalOrder) {
    auto cursor = Make("tuplat", {3, 1, 3, 2, 1});
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}, true), true);
    EXPECT_EQ(FilesOf(*cursor).Data().GetRecordCount(), 3);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    cursor->SetIndexName("Arvo");
    const auto rows = Walk(*cursor);
    EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 4}, {3, 1}}));
}

TEST_F(IndexCreation, ARemovedDuplicateKeepsItsEmptiedBlobChainForTheSlot) {
    std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer),
                                         Field(2, "LIITE", NativeType::Blob, 0, NativeSubType::Memo)};
    CreateIndexedTable(directory_, "liitteet", fields, {});
    auto cursor = Open("liitteet", true);
    std::vector<uint8_t> record(cursor->GetRecordSize());
    const std::vector<uint8_t> value(1000, 'x');
    for (int32_t n : {1, 1}) {
        cursor->Rules().InitRecord(record.data());
        SetInt(*cursor, record.data(), 1, n);
        cursor->Blobs().OpenBlob(2, record.data(), true, true, false, kBlobOpenReadWrite);
        cursor->Blobs().PutBlob(2, record.data(), 0, value.data(), int32_t(value.size()), false);
        cursor->Blobs().SaveRecordBlobs(record.data(), false, false);
        cursor->AppendRecord(record.data(), false);
    }
    const int32_t blocks = cursor->Header().GetPhysicalBlocksUsed();
    TIndexMaintenance(*cursor).AddSecondaryIndex(MakeIndex(fields, "Arvo", {1}, true), true);
    EXPECT_EQ(FilesOf(*cursor).Data().GetRecordCount(), 1);
    EXPECT_EQ(cursor->Header().GetPhysicalBlocksUsed(), blocks);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    // The freed slot still points at its chain, which now holds nothing.
    TRecord* slot = nullptr;
    ASSERT_TRUE(cursor->GetRecord(2, false, kDirectionNone, slot, false));
    const int32_t first = ReadInt32LE(slot->Data() + cursor->Fields().GetFieldDefinition(2)->Offset + 1);
    cursor->PutRecord(slot);
    ASSERT_GT(first, 0);
    TBlock* block = nullptr;
    ASSERT_TRUE(cursor->GetBlock(first, false, 1, block));
    EXPECT_EQ(block->GetTotalLength(), 0);
    cursor->PutBlock(block);
}

struct DataLostLog {
    std::vector<std::pair<uint8_t, std::string>> calls;
    bool continueFirst = true;
};

DataLostLog dataLostLog;

bool LogDataLost(uint32_t, uint8_t cause, std::string_view context, bool& continueOperation, bool&) {
    dataLostLog.calls.emplace_back(cause, std::string(context));
    continueOperation = dataLostLog.continueFirst;
    return true;
}

TEST_F(IndexCreation, TheDataLostCallbackDecidesOverDuplicates) {
    for (bool proceed : {true, false}) {
        SCOPED_TRACE(proceed);
        const std::string name = proceed ? "jatka" : "lopeta";
        auto cursor = Make(name, {3, 1, 3, 2, 1});
        TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Vanha", {2}), false);
        cursor->FlushBuffers(true, false, true, true, false);
        const std::string before = IndexFileBytes(name);
        DataLostLog& log = dataLostLog;
        log = {};
        log.continueFirst = proceed;
        cursor->Callbacks().SetDataLostCallback(0, &LogDataLost);
        TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}, true), false);
        EXPECT_EQ(log.calls.front(), (std::pair<uint8_t, std::string>{1, "Arvo"}));
        EXPECT_EQ(log.calls.size(), proceed ? 2u : 1u);
        EXPECT_EQ(cursor->GetIndexCount(), proceed ? 2 : 1);
        EXPECT_EQ(FilesOf(*cursor).Data().GetRecordCount(), proceed ? 3 : 5);
        EXPECT_EQ(CheckTableConsistent(*cursor), "");
        if (!proceed) {
            cursor->FlushBuffers(true, false, true, true, false);
            EXPECT_EQ(FirstDifference(IndexFileBytes(name), before), -1);
        }
    }
}

TEST_F(IndexCreation, KeySizeLimitsAndRegistrationRefusals) {
    auto cursor = Make("rajat", {1, 2});
    struct Case {
        const char* what;
        TIndexDefinition index;
        bool primary;
        uint16_t code;
    };
    TIndexDefinition noFields;
    noFields.Name = "Tyhja";
    TIndexDefinition hash = Index("Tiiviste", {RecordHashFieldNo});
    const std::vector<Case> cases = {
        {"no fields", noFields, false, QDB_INVALIDKEY},
        {"unknown field", Index("X", {9}), false, QDB_INVALIDIDXDESC},
        {"no name", Index("", {1}), false, QDB_INDEXNAMEREQUIRED},
        {"name not a letter", Index("1x", {1}), false, QDB_INVALIDINDEXNAME},
        {"record hash", hash, false, 0},
        {"name taken", Index(" TIIVISTE ", {1}), false, QDB_INDEXEXISTS},
        {"primary", Index("", {1}, true), true, 0},
        {"second primary", Index("", {2}, true), true, QDB_PRIMARYKEYREDEFINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] {
                      c.primary ? TIndexMaintenance(*cursor).AddPrimaryIndex(c.index, false)
                                : TIndexMaintenance(*cursor).AddSecondaryIndex(c.index, false);
                  }),
                  c.code);
    }
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    // A third of the page data area: (4096 - 13) / 3 = 1361 key bytes; strings of
    // 512 take 514, of 331 take 333 and of 332 take 334.
    std::vector<TFieldDefinition> wide{
        Field(1, "A", NativeType::String, 512), Field(2, "B", NativeType::String, 512),
        Field(3, "C", NativeType::String, 331), Field(4, "D", NativeType::String, 332)};
    CreateIndexedTable(directory_, "leveat", wide, {});
    auto leveat = Open("leveat", true);
    EXPECT_EQ(
        ErrorOf([&] {
            TIndexMaintenance(*leveat).AddSecondaryIndex(MakeIndex(wide, "Raja", {1, 2, 3}, true), false);
        }),
        0);
    EXPECT_EQ(
        ErrorOf([&] {
            TIndexMaintenance(*leveat).AddSecondaryIndex(MakeIndex(wide, "Yli", {1, 2, 4}, true), false);
        }),
        QDB_INVALIDKEY);
    // Non-unique: the record-ID tail comes after the check.
    EXPECT_EQ(
        ErrorOf([&] {
            TIndexMaintenance(*leveat).AddSecondaryIndex(MakeIndex(wide, "Toinen", {1, 2, 3}, false), false);
        }),
        0);
}

TEST_F(IndexCreation, RemovingIndexesFreesTheirPagesAndRestoresTheAutomaticPrimary) {
    std::vector<int32_t> values;
    for (int32_t v = 0; v < 3000; ++v) values.push_back(v);
    auto cursor = Make("poisto", values);
    TIndexMaintenance(*cursor).AddPrimaryIndex(Index("", {1}, true), false);
    EXPECT_FALSE(TIndexMaintenance(*cursor).GetAutoPrimaryIndex());
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Nimi", {2}), false);
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1, 2}), false);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    const int32_t pages = cursor->Header().GetPhysicalPagesUsed();

    TIndexMaintenance(*cursor).DeleteIndex("  nimi ");
    EXPECT_EQ(cursor->GetIndexCount(), 1);
    EXPECT_EQ(FilesOf(*cursor).Index().GetIndexDefinition(1).Name, "Arvo");
    EXPECT_FALSE(FreePages(*cursor).empty());
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    EXPECT_EQ(ErrorOf([&] { cursor->SetIndexName(" arvo"); }), QDB_INVALIDINDEXNAME);
    cursor->SetIndexName("ARVO");
    EXPECT_EQ(cursor->GetIndexPos(), 1);
    EXPECT_EQ(ErrorOf([&] { TIndexMaintenance(*cursor).DeleteIndex("Nimi"); }), QDB_INVALIDINDEXNAME);

    // Deleting the primary index brings the record-ID index back and recounts.
    FilesOf(*cursor).Data().SetRecordCount(7);
    TIndexMaintenance(*cursor).DeleteIndex("");
    EXPECT_TRUE(TIndexMaintenance(*cursor).GetAutoPrimaryIndex());
    EXPECT_EQ(FilesOf(*cursor).Data().GetRecordCount(), 3000);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");

    TIndexMaintenance(*cursor).DeleteAllIndexes();
    EXPECT_EQ(cursor->GetIndexCount(), 0);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
    // Freed pages are taken again before the file grows.
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Nimi", {2}), false);
    EXPECT_LE(cursor->Header().GetPhysicalPagesUsed(), pages);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// Every definition slot of the index file, used, freed or never used, reads
// back as it was when the table is opened again.
TEST_F(IndexCreation, EveryDefinitionSlotReadsBackAsItWasWrittenAtTheNextOpen) {
    auto cursor = Make("paikat", {3, 1, 2});
    TIndexMaintenance(*cursor).AddPrimaryIndex(Index("", {1}, true), false);
    TIndexDefinition byName = Index("Nimi", {2});
    byName.CaseInsensitive = true;
    TIndexMaintenance(*cursor).AddSecondaryIndex(byName, false);
    TIndexDefinition both = Index("Molemmat", {2, 1});
    both.Descending = true;
    TIndexMaintenance(*cursor).AddSecondaryIndex(both, false);
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}), false);
    TIndexMaintenance(*cursor).DeleteIndex("Molemmat");
    std::vector<TIndexDefinition::Image> written;
    for (int32_t slot = 0; slot < kIndexDefinitionSlots; ++slot)
        written.push_back(FilesOf(*cursor).Index().GetIndexDefinition(uint8_t(slot)).ToImage());
    cursor.reset();
    cursor = Open("paikat", true);
    for (int32_t slot = 0; slot < kIndexDefinitionSlots; ++slot)
        EXPECT_EQ(FilesOf(*cursor).Index().GetIndexDefinition(uint8_t(slot)).ToImage(), written[size_t(slot)])
            << slot;
    EXPECT_EQ(cursor->GetIndexCount(), 2);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

std::vector<uint16_t> progressReports;

bool RecordProgress(uint32_t, uint16_t percent) {
    progressReports.push_back(percent);
    return true;
}

TEST_F(IndexCreation, ReportsProgressInTheSessionsSteps) {
    std::vector<int32_t> values(2000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = int32_t(i);
    auto cursor = Make("edistys", values);
    progressReports.clear();
    cursor->Callbacks().SetProgressCallback(0, &RecordProgress);
    TIndexMaintenance(*cursor).AddSecondaryIndex(Index("Arvo", {1}), false);
    ASSERT_FALSE(progressReports.empty());
    EXPECT_EQ(progressReports.back(), 100);
    const uint16_t step = session.GetProgressPercent();
    // The closing 100 may come closer to the report before it.
    for (size_t i = 1; i + 1 < progressReports.size(); ++i)
        EXPECT_GE(progressReports[i], progressReports[i - 1] + step) << i;
}

TEST_F(IndexCreation, NeedsAnExclusiveWritableCursor) {
    Make("jaettu", {1});
    auto shared = Open("jaettu", false);
    EXPECT_EQ(ErrorOf([&] { TIndexMaintenance(*shared).AddSecondaryIndex(Index("Arvo", {1}), false); }),
              QDB_NEEDEXCLACCESS);
    EXPECT_EQ(ErrorOf([&] { TIndexMaintenance(*shared).DeleteIndex("Arvo"); }), QDB_NEEDEXCLACCESS);
}

}  // namespace
