#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "IndexSizeChecks.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TIndexTreeWriter.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

using Key = std::vector<uint8_t>;

// Every compression on pages of two sizes, unique and not.
struct TreeCase {
    TIndexCompression compression;
    int32_t pageSize;
    bool unique;
};
const TreeCase kTreeCases[] = {{icNone, 512, true},
                               {icDuplicateByte, 512, false},
                               {icTrailingByte, 1024, true},
                               {icFull, 512, false},
                               {icFull, 4096, true}};

// Keys straight into one index of a table, without records: the tree alone.
// The data file's record count is set by hand so that navigation sees the set.
class IndexTree : public ::testing::Test, protected IndexFixture {
  protected:
    void Make(TIndexCompression compression, int32_t pageSize, bool unique = true,
              const std::string& name = "puu") {
        cursor_.reset();
        const std::vector<TFieldDefinition> fields = {Field(1, "AVAIN", NativeType::String, 20)};
        CreateIndexedTable(directory_, name, fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Avain", {1}, unique, compression)},
                           pageSize);
        cursor_ = Open(name, true);
        cursor_->InternalSetIndexPos(1);
    }
    Key KeyOf(const std::string& text, int32_t recordID) {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        SetText(*cursor_, record.data(), 1, text);
        PutRecordID(record.data(), recordID);
        Key key(cursor_->GetKeySize());
        cursor_->GetKeyValues(record.data(), key.data());
        return key;
    }
    void SetCount(int32_t count) { FilesOf(*cursor_).Data().SetRecordCount(count); }
    TreeReport Verify() { return TreeVerifier(*cursor_).Verify(); }

    std::unique_ptr<TDataCursor> cursor_;
};

// Forty thousand keys here (three levels); the index size benchmark runs two hundred thousand.
TEST(IndexTreeSized, RandomKeysInSmallCompressedPagesFillEmptyAndRefill) {
    indexsize::IndexSizeChecks checks;
    EXPECT_EQ(checks.RandomKeysInSmallPages(40000), "");
}

// Every compression on pages of two sizes, unique and not: inserting in
// ascending, descending and random order and removing in another keeps a
// sound tree whose counts give exact record numbers.
TEST_F(IndexTree, EveryCompressionAndOrderKeepsTheTreeSound) {
    int table = 0;
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(std::to_string(c.compression) + "/" + std::to_string(c.pageSize));
        Make(c.compression, c.pageSize, c.unique, "puu" + std::to_string(++table));
        std::vector<Key> keys;
        for (int32_t i = 0; i < 3000; ++i)
            keys.push_back(KeyOf("k" + std::to_string(i * 7919 % 3000), i + 1));
        std::mt19937 random(c.pageSize);
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<size_t> order(keys.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            if (pass == 1) std::reverse(order.begin(), order.end());
            if (pass == 2) std::shuffle(order.begin(), order.end(), random);
            for (size_t i : order) cursor_->TreeWriter().AddIndexKey(keys[i].data(), int32_t(i + 1));
            SetCount(int32_t(keys.size()));
            TreeReport report = Verify();
            ASSERT_EQ(report.Error, "") << "pass " << pass;
            ASSERT_EQ(report.Keys, int32_t(keys.size()));
            ASSERT_TRUE(cursor_->SetToRecordNumber(1234));
            EXPECT_EQ(cursor_->GetRecordNumber(), 1234);
            std::shuffle(order.begin(), order.end(), random);
            for (size_t k = 0; k < order.size(); ++k) {
                cursor_->TreeWriter().RemoveIndexKey(keys[order[k]].data());
                if (k % 997 == 0) {
                    ASSERT_EQ(Verify().Error, "") << "after " << k;
                }
            }
            EXPECT_EQ(cursor_->Header().GetRootPageNumber(), 0);
        }
    }
}

// Keys in ascending order go onto the end of each page they reach, leaves
// and branches alike, and splits hand the end on to a new page; one key below
// the end now and then goes in between. Every compression, unique and with
// runs of equal texts that only the record suffix orders.
TEST_F(IndexTree, AscendingKeysOnEveryPagesEndKeepTheTreeSound) {
    int table = 0;
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(std::to_string(c.compression) + "/" + std::to_string(c.pageSize));
        Make(c.compression, c.pageSize, c.unique, "nouseva" + std::to_string(++table));
        std::vector<Key> keys;
        for (int32_t i = 0; i < 3000; ++i) {
            // Equal texts in threes where the index is not unique; padded so that text order is number order.
            const int32_t value = c.unique ? i : i / 3;
            keys.push_back(KeyOf("k" + std::to_string(100000 + value), i + 1));
        }
        std::vector<size_t> order;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Every 97th key waits and goes in below the end later.
            if (i % 97 == 13) continue;
            order.push_back(i);
            if (i % 97 == 50) order.push_back(i - 37);
        }
        for (size_t i : order) cursor_->TreeWriter().AddIndexKey(keys[i].data(), int32_t(i + 1));
        SetCount(int32_t(order.size()));
        const TreeReport report = Verify();
        ASSERT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, int32_t(order.size()));
        EXPECT_GE(report.Levels, 2);
        std::sort(order.begin(), order.end());
        for (int32_t n : {1, 2, 777, int32_t(order.size()) - 1, int32_t(order.size())}) {
            ASSERT_TRUE(cursor_->SetToRecordNumber(n)) << n;
            EXPECT_EQ(std::memcmp(cursor_->GetKey(), keys[order[size_t(n - 1)]].data(), keys[0].size()), 0)
                << n;
        }
    }
}

TEST_F(IndexTree, WithoutKeyStatisticsBranchesCarryNoCountsAndNavigationStillWorks) {
    const std::vector<TFieldDefinition> fields = {Field(1, "AVAIN", NativeType::String, 20)};
    TIndexDefinition index = MakeIndex(fields, "Avain", {1}, true, icFull);
    index.NoKeyStatistics = true;
    CreateIndexedTable(directory_, "puu", fields, {TIndexDefinition{}, index}, 512);
    cursor_ = Open("puu", true);
    cursor_->InternalSetIndexPos(1);
    for (int32_t i = 0; i < 2000; ++i)
        cursor_->TreeWriter().AddIndexKey(KeyOf("k" + std::to_string(10000 + i), 0).data(), i + 1);
    SetCount(2000);
    const TreeReport report = Verify();
    ASSERT_EQ(report.Error, "");
    EXPECT_GE(report.Levels, 2);
    TPage* root = nullptr;
    ASSERT_TRUE(cursor_->GetPage(cursor_->Header().GetRootPageNumber(), root));
    EXPECT_EQ(root->GetLowerKeyCount(1), 0);
    cursor_->PutPage(root);
    // Going to record n walks the leaves instead.
    ASSERT_TRUE(cursor_->SetToRecordNumber(1500));
    EXPECT_EQ(std::memcmp(cursor_->GetKey(), KeyOf("k11499", 0).data(), 21), 0);
}

TEST_F(IndexTree, RemovingAMissingKeyIsCorruptionAndChangesNothing) {
    Make(icFull, 1024);
    for (int32_t i = 0; i < 500; ++i)
        cursor_->TreeWriter().AddIndexKey(KeyOf("a" + std::to_string(i), 0).data(), i + 1);
    SetCount(500);
    // Past the end, inside a leaf and before the first key.
    for (const char* missing : {"zz", "a250x", "0"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(ErrorOf([&] { cursor_->TreeWriter().RemoveIndexKey(KeyOf(missing, 0).data()); }),
                  QDB_INDEXCORRUPT);
        EXPECT_EQ(ErrorOf([&] {
                      cursor_->TreeWriter().UpdateIndexKey(KeyOf(missing, 0).data(), KeyOf("b", 0).data(), 9);
                  }),
                  QDB_INDEXCORRUPT);
    }
    const TreeReport report = Verify();
    EXPECT_EQ(report.Error, "");
    EXPECT_EQ(report.Keys, 500);
}

TEST_F(IndexTree, NavigationAtTheEdgesOfTheSet) {
    Make(icNone, 512);
    std::vector<uint8_t> buffer(cursor_->GetRecordSize());
    // Empty: both cracks at once.
    cursor_->SetToBegin();
    EXPECT_EQ(cursor_->GetNextRecord(buffer.data()), QDB_EOF);
    EXPECT_TRUE(cursor_->GetIsBOF() && cursor_->GetIsEOF());
    EXPECT_FALSE(cursor_->FindIndexKey(KeyOf("m", 0).data(), true, false));
    EXPECT_TRUE(cursor_->GetIsBOF() && cursor_->GetIsEOF());

    for (int32_t i = 0; i < 300; ++i)
        cursor_->TreeWriter().AddIndexKey(KeyOf("k" + std::to_string(100 + i), 0).data(), i + 1);
    SetCount(300);
    EXPECT_FALSE(cursor_->SetToRecordNumber(0));
    EXPECT_TRUE(cursor_->GetIsBOF());
    EXPECT_FALSE(cursor_->SetToRecordNumber(301));
    EXPECT_TRUE(cursor_->GetIsEOF());
    EXPECT_EQ(cursor_->GetRecordNumber(), 300);

    // Above every key: the last one, after it; below every key: the first.
    EXPECT_FALSE(cursor_->FindIndexKey(KeyOf("z", 0).data(), true, false));
    EXPECT_TRUE(cursor_->GetIsEOF());
    EXPECT_EQ(cursor_->GetRecordNumber(), 300);
    EXPECT_FALSE(cursor_->FindIndexKey(KeyOf("a", 0).data(), true, false));
    EXPECT_FALSE(cursor_->GetIsBOF() || cursor_->GetIsEOF());
    EXPECT_EQ(cursor_->GetRecordNumber(), 1);

    cursor_->SkipIndexKeys(-1);
    EXPECT_TRUE(cursor_->GetIsBOF());
    EXPECT_EQ(cursor_->GetRecordNumber(), 1);
    cursor_->GotoLastIndexPosition();
    cursor_->SkipIndexKeys(1);
    EXPECT_TRUE(cursor_->GetIsEOF());
    EXPECT_EQ(cursor_->GetRecordNumber(), 300);
    cursor_->GotoFirstIndexPosition();
    cursor_->SkipIndexKeys(150);
    EXPECT_EQ(cursor_->GetRecordNumber(), 151);
    cursor_->SkipIndexKeys(-100);
    EXPECT_EQ(cursor_->GetRecordNumber(), 51);

    // Backwards through the whole set.
    cursor_->SetToEnd();
    int32_t count = 0;
    while (cursor_->GetPriorRecord(buffer.data()) == 0) ++count;
    EXPECT_EQ(count, 300);
}

}  // namespace
