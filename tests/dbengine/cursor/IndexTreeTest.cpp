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

// Every compression on pages of several sizes, unique and not, and branches
// without key statistics.
struct TreeCase {
    TIndexCompression compression;
    int32_t pageSize;
    bool unique;
    bool noStatistics = false;
};
const TreeCase kTreeCases[] = {
    {icNone, 512, true},          {icDuplicateByte, 512, false}, {icTrailingByte, 1024, true},
    {icFull, 512, false},         {icFull, 4096, true},          {icNone, 2048, false},
    {icTrailingByte, 512, false}, {icDuplicateByte, 4096, true}, {icFull, 1024, false, true}};

std::string CaseName(const TreeCase& c) {
    return std::to_string(c.compression) + "/" + std::to_string(c.pageSize) + (c.unique ? "/unique" : "") +
           (c.noStatistics ? "/nostatistics" : "");
}

// Keys straight into one index of a table, without records: the tree alone.
// The data file's record count is set by hand so that navigation sees the set.
class IndexTree : public ::testing::Test, protected IndexFixture {
  protected:
    void Make(TIndexCompression compression, int32_t pageSize, bool unique = true,
              const std::string& name = "puu", bool noStatistics = false) {
        cursor_.reset();
        const std::vector<TFieldDefinition> fields = {Field(1, "AVAIN", NativeType::String, 20)};
        TIndexDefinition index = MakeIndex(fields, "Avain", {1}, unique, compression);
        index.NoKeyStatistics = noStatistics;
        CreateIndexedTable(directory_, name, fields, {TIndexDefinition{}, index}, pageSize);
        cursor_ = Open(name, true);
        cursor_->InternalSetIndexPos(1);
    }
    void Make(const TreeCase& c, const std::string& name) {
        Make(c.compression, c.pageSize, c.unique, name, c.noStatistics);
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
    // The pages of the tree as they would be written, breadth first from the
    // root, with their numbers and then the free chain's: one FNV-1a digest.
    uint64_t WrittenDigest() {
        uint64_t digest = 14695981039346656037ull;
        auto add = [&digest](const uint8_t* bytes, size_t size) {
            for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 1099511628211ull;
        };
        TIndexFile& file = FilesOf(*cursor_).Index();
        std::vector<uint8_t> block(size_t(file.GetPageSize()));
        std::vector<int32_t> queue;
        if (const int32_t root = cursor_->Header().GetRootPageNumber()) queue.push_back(root);
        for (size_t next = 0; next < queue.size(); ++next) {
            TPage* page = nullptr;
            while (!cursor_->GetPage(queue[next], page)) {
            }
            const bool dirty = page->Dirty;
            page->Write(block.data());
            page->Dirty = dirty;
            if (page->IsBranch())
                for (int32_t i = 1; i <= page->GetNumberOfKeys(); ++i)
                    queue.push_back(page->GetRecordNumber(i));
            cursor_->PutPage(page);
            add(reinterpret_cast<const uint8_t*>(&queue[next]), sizeof(int32_t));
            add(block.data(), block.size());
        }
        ReadLockRelease release(*cursor_);
        std::set<int32_t> seen;
        for (int32_t free = int32_t(file.GetHeader().NextFree()); free != 0 && seen.insert(free).second;) {
            add(reinterpret_cast<const uint8_t*>(&free), sizeof free);
            TPage* page = nullptr;
            while (!cursor_->GetPage(free, page)) {
            }
            free = page->GetRightNumber();
            cursor_->PutPage(page);
        }
        return digest;
    }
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
        SCOPED_TRACE(CaseName(c));
        Make(c, "puu" + std::to_string(++table));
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
        SCOPED_TRACE(CaseName(c));
        Make(c, "nouseva" + std::to_string(++table));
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

// The bytes every page writes after inserts and deletes in ascending,
// descending, random and run-by-run order, on every compression and page
// size, are the ones the engine has always written for that history (the
// digests were taken from the pages as they were written before the order
// of entries in memory changed). Between the steps the tree is sound and
// record numbers give the keys in order.
TEST_F(IndexTree, InsertsAndDeletesInEveryOrderWriteTheSamePageBytes) {
    enum Order { kAscending, kDescending, kRandom, kRuns };
    const uint64_t kDigests[std::size(kTreeCases)][4] = {
        {1903808990843276996u, 601417272791611669u, 4250490284858652759u, 3412560307547111025u},
        {11064958101540774742u, 12734241080398341183u, 15502547939002114485u, 15261480631358209491u},
        {11134926154392122959u, 15778274416795153133u, 2298223204758553474u, 15291653872573491346u},
        {18424203327224636660u, 7721353556734548055u, 1752163059679244713u, 15735897419444425580u},
        {16184582478595706819u, 4626464454093336633u, 5629858748522017215u, 1264194173214388942u},
        {4639918781683765642u, 5762665149499703352u, 3699725790914337318u, 2916749657986580009u},
        {14526727087592185021u, 18408038734395308263u, 2576925441629208919u, 7796523517320895236u},
        {802695790069198392u, 10448946468627112868u, 10492042750431898421u, 2409928600870870319u},
        {14452679509241550842u, 14387516013659467713u, 5607848053760836867u, 6612891668033558425u},
    };
    int table = 0;
    for (size_t n = 0; n < std::size(kTreeCases); ++n) {
        const TreeCase& c = kTreeCases[n];
        for (const Order order : {kAscending, kDescending, kRandom, kRuns}) {
            SCOPED_TRACE(CaseName(c) + " order " + std::to_string(order));
            Make(c, "tavut" + std::to_string(++table));
            // Equal texts in fours where the index is not unique: only the record suffix orders them.
            std::vector<Key> keys;
            for (int32_t i = 0; i < 1200; ++i)
                keys.push_back(KeyOf("k" + std::to_string(100000 + (c.unique ? i : i / 4)), i + 1));
            std::vector<size_t> sequence(keys.size());
            for (size_t i = 0; i < sequence.size(); ++i) sequence[i] = i;
            std::mt19937 random(uint32_t(n * 4 + size_t(order)));
            if (order == kDescending) std::reverse(sequence.begin(), sequence.end());
            if (order == kRandom) std::shuffle(sequence.begin(), sequence.end(), random);
            if (order == kRuns) {
                // Runs of 25 neighbours, each run backwards, the runs in random order.
                std::vector<size_t> runs(sequence.size() / 25);
                for (size_t r = 0; r < runs.size(); ++r) runs[r] = r;
                std::shuffle(runs.begin(), runs.end(), random);
                sequence.clear();
                for (size_t r : runs)
                    for (size_t k = 25; k > 0; --k) sequence.push_back(r * 25 + k - 1);
            }
            std::set<size_t> live;
            uint64_t digest = 0;
            auto step = [&](const std::string& what) {
                SetCount(int32_t(live.size()));
                const TreeReport report = Verify();
                ASSERT_EQ(report.Error, "") << what;
                ASSERT_EQ(report.Keys, int32_t(live.size())) << what;
                std::vector<size_t> sorted(live.begin(), live.end());
                for (const int32_t k : {1, 2, int32_t(sorted.size() / 2), int32_t(sorted.size())}) {
                    if (k < 1 || k > int32_t(sorted.size())) continue;
                    ASSERT_TRUE(cursor_->SetToRecordNumber(k)) << what << " " << k;
                    ASSERT_EQ(
                        std::memcmp(cursor_->GetKey(), keys[sorted[size_t(k - 1)]].data(), keys[0].size()), 0)
                        << what << " " << k;
                }
                digest = digest * 31 + WrittenDigest();
            };
            for (size_t i : sequence) {
                cursor_->TreeWriter().AddIndexKey(keys[i].data(), int32_t(i + 1));
                live.insert(i);
            }
            step("inserted");
            // Every third key of the sequence out, then back in the other way round.
            std::vector<size_t> third;
            for (size_t k = 1; k < sequence.size(); k += 3) third.push_back(sequence[k]);
            for (size_t i : third) {
                cursor_->TreeWriter().RemoveIndexKey(keys[i].data());
                live.erase(i);
            }
            step("third removed");
            for (auto it = third.rbegin(); it != third.rend(); ++it) {
                cursor_->TreeWriter().AddIndexKey(keys[*it].data(), int32_t(*it + 1));
                live.insert(*it);
            }
            step("third back");
            // Most keys out in random order, with a run of inserts in between.
            std::vector<size_t> out(sequence);
            std::shuffle(out.begin(), out.end(), random);
            out.resize(out.size() * 4 / 5);
            for (size_t k = 0; k < out.size(); ++k) {
                cursor_->TreeWriter().RemoveIndexKey(keys[out[k]].data());
                live.erase(out[k]);
                if (k == out.size() / 2) {
                    for (size_t back = 0; back < 40; ++back) {
                        cursor_->TreeWriter().AddIndexKey(keys[out[back]].data(), int32_t(out[back] + 1));
                        live.insert(out[back]);
                    }
                }
            }
            step("most removed");
            EXPECT_EQ(digest, kDigests[n][size_t(order)]);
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
