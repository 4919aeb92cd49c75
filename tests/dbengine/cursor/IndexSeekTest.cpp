// Key-range walks that collect record numbers keep copies of the branch pages
// they went through and read only the leaf the next time. Whatever reshapes
// the tree between two walks (another cursor's writes in this process, or
// another process's), the next walk must find exactly the records a fresh
// cursor finds.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CursorProcessSupport.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TSeekCache.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

constexpr int32_t kSmallIndexCache = 4096;

// The record numbers a walk of [low, high] over N collects, in the order collected.
// Through SetIndexPos, or, as a join's seek goes, only switching the index for the walk.
std::vector<int32_t> Collect(TDataCursor& cursor, int32_t low, int32_t high, bool setIndex = true) {
    const uint8_t before = cursor.GetIndexPos();
    if (setIndex)
        cursor.SetIndexPos(0);
    else
        cursor.InternalSetIndexPos(0);
    std::vector<uint8_t> row(cursor.GetRecordSize());
    std::vector<uint8_t> lowKey(TDataCursor::kMaxKeyBufferSize), highKey(TDataCursor::kMaxKeyBufferSize);
    SetInt(cursor, row.data(), 1, low);
    cursor.GetKeyValues(row.data(), lowKey.data());
    SetInt(cursor, row.data(), 1, high);
    cursor.GetKeyValues(row.data(), highKey.data());
    std::vector<int32_t> numbers;
    cursor.SeekCache().CollectIndexedRecords(lowKey.data(), highKey.data(), numbers);
    if (!setIndex) cursor.InternalSetIndexPos(before);
    return numbers;
}

// Walks in scattered order over the whole key range, single keys and short
// ranges: each finds what a fresh cursor finds, as many records as the table
// holds values in the range.
template <typename OpenFresh>
void CheckWalks(TDataCursor& cursor, const std::set<int32_t>& present, int32_t top, OpenFresh openFresh) {
    auto fresh = openFresh();
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t low = int32_t(uint32_t(i) * 2654435761u % uint32_t(top + 20));
        const int32_t high = low + (i % 3 == 0 ? 0 : i % 40);
        const auto expected = size_t(std::distance(present.lower_bound(low), present.upper_bound(high)));
        const std::vector<int32_t> found = Collect(cursor, low, high);
        ASSERT_EQ(found.size(), expected) << low << ".." << high;
        fresh->SeekCache().ForgetCollectLeaf();
        ASSERT_EQ(found, Collect(*fresh, low, high)) << low << ".." << high;
    }
}

// Leaves packed, and leaves of fixed-width entries, which a walk may read
// past the cache.
class IndexSeek : public ::testing::TestWithParam<TIndexCompression>, protected IndexFixture {
  protected:
    // An index cache of a few pages: most leaves a walk needs are not in it.
    IndexSeek() { engine.MaxTableIndexBufferSize = kSmallIndexCache; }
    // N unique, small pages: thousands of keys make a tree of several levels.
    void Make(const std::string& name) {
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(directory_, name, fields, {MakeIndex(fields, "", {1}, true, GetParam())}, 512);
    }
    static void Add(TDataCursor& cursor, std::set<int32_t>& present, int32_t value) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        SetInt(cursor, row.data(), 1, value);
        cursor.AppendRecord(row.data(), false);
        present.insert(value);
    }
    static void Remove(TDataCursor& cursor, std::set<int32_t>& present, int32_t value) {
        cursor.SetIndexPos(0);
        std::vector<uint8_t> row(cursor.GetRecordSize());
        SetInt(cursor, row.data(), 1, value);
        if (!cursor.Finder().ExactFind(row.data(), row.data())) return;
        cursor.GetCurrentRecord(row.data(), true);
        cursor.DeleteRecord(row.data(), false);
        present.erase(value);
    }
};

TEST_P(IndexSeek, WalksFindWhatAnotherCursorsWritesLeftBetweenThem) {
    Make("haku");
    auto writer = Open("haku");
    auto reader = Open("haku");
    auto fresh = [&] { return Open("haku"); };
    std::set<int32_t> present;
    for (int32_t i = 1; i <= 3000; ++i) Add(*writer, present, i * 10);
    CheckWalks(*reader, present, 30000, fresh);
    // Keys into every leaf: pages split, branches take new entries.
    for (int32_t i = 1; i <= 3000; i += 2) Add(*writer, present, i * 10 + 5);
    CheckWalks(*reader, present, 30000, fresh);
    // Whole stretches go: pages are freed and the tree may lose a level.
    for (int32_t v = 2000; v <= 26000; ++v) Remove(*writer, present, v);
    CheckWalks(*reader, present, 30000, fresh);
    // Single writes between single walks, where nothing but one leaf changes.
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t value = 2000 + i * 97;
        Add(*writer, present, value);
        const auto expected =
            size_t(std::distance(present.lower_bound(value - 50), present.upper_bound(value + 50)));
        ASSERT_EQ(Collect(*reader, value - 50, value + 50).size(), expected) << value;
    }
    // Inside a transaction the header waits for the commit: only the cache and
    // the blocks written since tell a walk what changed.
    directory_.StartTransaction(false, nullptr);
    for (int32_t i = 0; i < 600; ++i) {
        const int32_t value = 30010 + i * 7;
        Add(*writer, present, value);
        const auto expected =
            size_t(std::distance(present.lower_bound(value - 60), present.upper_bound(value + 60)));
        ASSERT_EQ(Collect(*reader, value - 60, value + 60).size(), expected) << value;
    }
    directory_.CommitTransaction(true, true, false);
    CheckWalks(*reader, present, 34300, fresh);
    reader->InternalSetIndexPos(0);
    EXPECT_EQ(TreeVerifier(*reader).Verify().Error, "");
}

// Ranges walked in ascending order meet each leaf at its first key just after
// its left neighbour, while another cursor adds keys just before and inside
// the ranges between the walks.
TEST_P(IndexSeek, AscendingWalksFindKeysAddedAroundTheEdgesOfLeaves) {
    Make("reuna");
    auto writer = Open("reuna");
    auto reader = Open("reuna");
    std::set<int32_t> present;
    for (int32_t i = 1; i <= 3000; ++i) Add(*writer, present, i * 10);
    // Only the reader walks between the writes: a fresh cursor's reads would
    // bring the leaves into the cache, where the reader no longer keeps them.
    auto walk = [&](int32_t from, int32_t to, int32_t every) {
        for (int32_t value = from; value <= to; value += 10) {
            if (value % every == 0) {
                Add(*writer, present, value - 5);
                Add(*writer, present, value + 5);
            }
            const std::vector<int32_t> found = Collect(*reader, value, value + 9, false);
            const auto expected =
                size_t(std::distance(present.lower_bound(value), present.upper_bound(value + 9)));
            ASSERT_EQ(found.size(), expected) << value;
        }
    };
    walk(10, 15000, 1000);
    // Inside a transaction only the cache tells that the neighbour has changed.
    directory_.StartTransaction(false, nullptr);
    walk(15010, 30000, 700);
    directory_.CommitTransaction(true, true, false);
    CheckWalks(*reader, present, 30010, [&] { return Open("reuna"); });
}

INSTANTIATE_TEST_SUITE_P(Compressions, IndexSeek, ::testing::Values(icFull, icNone));

// Another process reshapes the tree between two walks of this one.
class IndexSeekProcesses : public ::testing::TestWithParam<TIndexCompression> {};

TEST_P(IndexSeekProcesses, AWalkAfterAnotherProcessChangedTheIndexFindsItsChanges) {
    TempDir dir;
    std::set<int32_t> present;
    {
        tabletest::Database db(dir.Path());
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "haku", fields, {MakeIndex(fields, "", {1}, true, GetParam())},
                           512);
    }
    unlink((dir.Path() + "/qdb.lck").c_str());
    tabletest::Database db(dir.Path());
    db.engine.MaxTableIndexBufferSize = kSmallIndexCache;
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("haku");
    cursor.OpenCursor();
    auto fresh = [&] {
        auto other = std::make_unique<TDataCursor>(*db.directory);
        other->SetTableName("haku");
        other->OpenCursor();
        return other;
    };
    auto writeInChild = [&](int32_t from, int32_t to, int32_t step) {
        const pid_t child = tabletest::StartChild([&] {
            tabletest::Database other(dir.Path());
            TDataCursor writer(*other.directory);
            writer.SetTableName("haku");
            writer.OpenCursor();
            std::vector<uint8_t> row(writer.GetRecordSize());
            for (int32_t v = from; v <= to; v += step) {
                SetInt(writer, row.data(), 1, v);
                writer.AppendRecord(row.data(), false);
            }
            return 0;
        });
        ASSERT_EQ(tabletest::WaitChild(child), 0);
        for (int32_t v = from; v <= to; v += step) present.insert(v);
        // As every statement begins: blocks held from before are checked against the file.
        cursor.Refresh();
    };
    writeInChild(10, 30000, 10);
    CheckWalks(cursor, present, 30000, fresh);
    writeInChild(15, 30000, 20);
    CheckWalks(cursor, present, 30000, fresh);
}

INSTANTIATE_TEST_SUITE_P(Compressions, IndexSeekProcesses, ::testing::Values(icFull, icNone));

}  // namespace
