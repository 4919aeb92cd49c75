#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TIndexDiagnostics.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

std::vector<TFieldDefinition> DiagnosticsFields() {
    return {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20)};
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class IndexDiagnostics : public ::testing::Test, protected IndexFixture {
  protected:
    // Record number i + 1 holds N = i * 3.
    std::unique_ptr<TDataCursor> Make(const std::string& name, int32_t rows, TIndexCompression compression = icNone,
                                      int32_t pageSize = 1024) {
        CreateIndexedTable(directory_, name, DiagnosticsFields(),
                           {MakeIndex(DiagnosticsFields(), "N", {1}, true, compression),
                            MakeIndex(DiagnosticsFields(), "Nimi", {2}, false, compression)},
                           pageSize);
        auto cursor = Open(name, true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t i = 0; i < rows; ++i) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, i * 3);
            SetText(*cursor, record.data(), 2, "nimi " + std::to_string(i % 97));
            cursor->AppendRecord(record.data(), false);
        }
        cursor->SetIndexPos(0);
        return cursor;
    }
    std::vector<uint8_t> KeyOf(TDataCursor& cursor, int32_t n) {
        std::vector<uint8_t> record(cursor.GetRecordSize()), key(kMaxKeySize);
        cursor.Rules().InitRecord(record.data());
        SetInt(cursor, record.data(), 1, n);
        cursor.GetKeyValues(record.data(), key.data());
        return key;
    }
    // The first leaf below the root of the active index.
    static int32_t FirstLeaf(TDataCursor& cursor) {
        int32_t number = cursor.Header().GetRootPageNumber();
        for (;;) {
            TPage* page = nullptr;
            while (!cursor.GetPage(number, page)) {
            }
            const bool leaf = page->IsLeaf();
            const int32_t child = page->GetRecordNumber(1);
            cursor.PutPage(page);
            if (leaf) return number;
            number = child;
        }
    }
};

TEST_F(IndexDiagnostics, SoundTreesVerifyAndWrongCountsOrRecordNumbersDoNot) {
    auto cursor = Make("puu", 3000);
    ReadLockRelease release(*cursor);
    for (uint8_t index : {uint8_t(0), uint8_t(1)}) {
        cursor->SetIndexPos(index);
        const int32_t root = cursor->Header().GetRootPageNumber();
        EXPECT_TRUE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(root, nullptr, 3000)) << int(index);
        // Every child sound, the sum of the counts not the expected one.
        EXPECT_FALSE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(root, nullptr, 3001)) << int(index);
        EXPECT_FALSE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(root, nullptr, 2999)) << int(index);
        EXPECT_FALSE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(0, nullptr, 3000));
        EXPECT_FALSE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(
            cursor->Header().GetPhysicalPagesUsed() + 1, nullptr, 3000));
    }
    cursor->SetIndexPos(0);
    struct Case {
        int32_t n, record;
        bool found;
    };
    for (const Case& c : {Case{0, 1, true}, Case{3 * 1500, 1501, true}, Case{3 * 2999, 3000, true},
                          Case{3 * 1500, 1500, false}, Case{3 * 1500, 0, false}, Case{1, 1, false},
                          Case{3 * 3000, 3001, false}})
        EXPECT_EQ(TIndexDiagnostics(*cursor).VerifyIndexKey(KeyOf(*cursor, c.n).data(), c.record), c.found)
            << c.n << " " << c.record;
}

TEST_F(IndexDiagnostics, LeafRecordNumbersOutsideTheRecordsUsedFailTheSubtree) {
    auto cursor = Make("lehti", 2000);
    ReadLockRelease release(*cursor);
    const int32_t root = cursor->Header().GetRootPageNumber();
    const int32_t leaf = FirstLeaf(*cursor);
    ASSERT_NE(leaf, root);
    for (int32_t bad : {0, -5, 2001}) {
        TPage* page = nullptr;
        while (!cursor->GetPage(leaf, page)) {
        }
        const int32_t kept = page->GetRecordNumber(2);
        page->SetRecordNumber(2, bad);
        cursor->PutPage(page);
        EXPECT_FALSE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(root, nullptr, 2000)) << bad;
        while (!cursor->GetPage(leaf, page)) {
        }
        page->SetRecordNumber(2, kept);
        cursor->PutPage(page);
        EXPECT_TRUE(TIndexDiagnostics(*cursor).VerifyNextIndexPage(root, nullptr, 2000));
    }
}

TEST_F(IndexDiagnostics, DumpOfEmptyOneLevelAndDeeperIndexes) {
    auto empty = Make("tyhja", 0);
    EXPECT_EQ(TIndexDiagnostics(*empty).DumpIndex(0), "");

    auto small = Make("pieni", 3);
    const std::string one = TIndexDiagnostics(*small).DumpIndex(0);
    const std::string rule(30, '=');
    const std::string heading = "\r\n\r\nRoot/External Page # " +
                                std::to_string(small->Header().GetRootPageNumber()) + "\r\n" + rule +
                                "\r\nKey Count: 3\r\nTotal Page Size: ";
    EXPECT_EQ(one.substr(0, heading.size()), heading);
    EXPECT_EQ(Count(one, "Page # "), 1u);
    EXPECT_EQ(Count(one, "Row/Page Pointer: "), 3u);
    EXPECT_NE(one.find("\r\n\r\nRow/Page Pointer: 2\r\n\r\n"), std::string::npos);
    // The active index stays the one chosen before.
    small->SetIndexPos(1);
    EXPECT_NE(TIndexDiagnostics(*small).DumpIndex(0), "");
    EXPECT_EQ(small->GetIndexPos(), 1);

    auto big = Make("iso", 3000);
    const std::string deep = TIndexDiagnostics(*big).DumpIndex(0);
    EXPECT_EQ(deep.find("\r\n\r\nRoot Page # "), 0u);
    EXPECT_GT(Count(deep, "External Page # "), 1u);
    int32_t branchPages = 0, branchBytes = 0, leafPages = 0, leafBytes = 0, leafKeys = 0;
    TIndexDiagnostics(*big).GetIndexSpaceStats(0, branchPages, branchBytes, leafPages, leafBytes, leafKeys);
    EXPECT_EQ(Count(deep, "Page # "), size_t(branchPages + leafPages));
    const int32_t branchEntries = branchBytes / (big->GetKeySize() + 8);
    EXPECT_EQ(Count(deep, "Row/Page Pointer: "), size_t(leafKeys + branchEntries));
    EXPECT_EQ(deep, TIndexDiagnostics(*big).DumpIndex(0));
}

TEST_F(IndexDiagnostics, SpaceStatisticsWithAndWithoutKeyCompression) {
    for (TIndexCompression compression : {icNone, icFull}) {
        const std::string name = compression == icNone ? "suora" : "pakattu";
        auto cursor = Make(name, 3000, compression);
        for (uint8_t index : {uint8_t(0), uint8_t(1)}) {
            int32_t branchPages = 0, branchBytes = 0, leafPages = 0, leafBytes = 0, leafKeys = 0;
            TIndexDiagnostics(*cursor).GetIndexSpaceStats(index, branchPages, branchBytes, leafPages,
                                                          leafBytes, leafKeys);
            int32_t freeBranchPages = 0, branchFree = 0, freeLeafPages = 0, leafFree = 0;
            TIndexDiagnostics(*cursor).GetIndexFreeSpaceStats(index, freeBranchPages, branchFree,
                                                              freeLeafPages, leafFree);
            cursor->SetIndexPos(index);
            const int32_t keySize = cursor->GetKeySize();
            const int32_t area = int32_t(cursor->Header().GetIndexPageBufferSize());
            SCOPED_TRACE(name + " " + std::to_string(index));
            EXPECT_EQ(leafKeys, 3000);
            EXPECT_GT(branchPages, 0);
            EXPECT_EQ(branchBytes % (keySize + 8), 0);
            EXPECT_EQ(freeBranchPages, branchPages);
            EXPECT_EQ(freeLeafPages, leafPages);
            EXPECT_EQ(branchFree, branchPages * area - branchBytes);
            if (compression == icNone) {
                EXPECT_EQ(leafBytes, 3000 * (keySize + 4));
                EXPECT_EQ(leafFree, leafPages * area - leafBytes);
            } else {
                // Compressed leaves count what they take packed.
                EXPECT_LT(leafBytes, 3000 * (keySize + 4));
                EXPECT_GT(leafBytes, 0);
            }
        }
        EXPECT_EQ(cursor->GetIndexPos(), 1);
    }
    auto empty = Make("tyhja", 0);
    int32_t a = 7, b = 7, c = 7, d = 7, e = 7;
    TIndexDiagnostics(*empty).GetIndexSpaceStats(0, a, b, c, d, e);
    EXPECT_EQ(a + b + c + d + e, 0);
}

TEST_F(IndexDiagnostics, CheckErrorRaisesOnlyANonZeroCode) {
    auto cursor = Make("virhe", 1);
    EXPECT_NO_THROW(cursor->CheckError(0, "x"));
    EXPECT_ANY_THROW(cursor->CheckError(QDB_INDEXCORRUPT, "x"));
}

}  // namespace
