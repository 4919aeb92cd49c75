// Appends whose keys arrive past the end of an index go down the path the
// previous append remembered, and deletes the path the previous delete took.
// The tree they leave must be the one the ordinary descent leaves, page for
// page, also when other writes in between made the remembered path stale, and
// readers in another process must see a sound index while the appends run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CursorProcessSupport.h"
#include "IndexTestSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Every page of the active index from the root: its number, type, links,
// packed size and each entry's key, number and lower-key count.
std::string IndexImage(TDataCursor& cursor, uint8_t index) {
    ReadLockRelease release(cursor);
    cursor.InternalSetIndexPos(index);
    std::string image;
    std::vector<int32_t> pending;
    if (cursor.GetRootPageNumber() != 0) pending.push_back(cursor.GetRootPageNumber());
    while (!pending.empty()) {
        const int32_t number = pending.front();
        pending.erase(pending.begin());
        TPage* page = nullptr;
        while (!cursor.GetPage(number, page)) {
        }
        char head[96];
        std::snprintf(head, sizeof head, "|%d t%d l%d r%d c%d:", number, page->GetPageType(),
                      page->GetLeftNumber(), page->GetRightNumber(), page->GetCompressedSize());
        image += head;
        for (int32_t i = 1; i <= page->GetNumberOfKeys(); ++i) {
            image.append(reinterpret_cast<const char*>(page->GetKey(i)), page->KeySize());
            image += "#" + std::to_string(page->GetRecordNumber(i)) + "/" +
                     std::to_string(page->GetLowerKeyCount(i)) + ";";
            if (page->IsBranch()) pending.push_back(page->GetRecordNumber(i));
        }
        cursor.PutPage(page);
    }
    return image;
}

class AppendPath : public ::testing::Test, protected IndexFixture {
  protected:
    // KOODI ascending text, primary; NRO ascending number; SEKA scattered,
    // which never appends. Small pages, so the tree splits often and grows
    // to four levels.
    void Make(const std::string& name) {
        std::vector<TFieldDefinition> fields = {Field(1, "KOODI", NativeType::String, 20),
                                                Field(2, "NRO", NativeType::Integer),
                                                Field(3, "SEKA", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(
            directory_, name, fields,
            {MakeIndex(fields, "", {1}, true, icNone), MakeIndex(fields, "Nro", {2}, false, icFull),
             MakeIndex(fields, "Seka", {3}, false, icDuplicateByte)},
            512);
    }
    void Append(TDataCursor& cursor, int32_t i) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        char code[16];
        std::snprintf(code, sizeof code, "k%07d", i);
        SetText(cursor, row.data(), 1, code);
        SetInt(cursor, row.data(), 2, i);
        SetInt(cursor, row.data(), 3, int32_t(uint32_t(i) * 2654435761u % 100003u));
        cursor.AppendRecord(row.data(), false);
    }
    // The same writes into a table: appends in key order, with a few out of
    // order and a few deletes in between that move the end of the tree.
    template <typename EachWrite>
    void Writes(EachWrite each) {
        for (int32_t i = 1; i <= 2500; ++i) {
            each([&](TDataCursor& c) { Append(c, i * 10); });
            if (i % 400 == 0) each([&](TDataCursor& c) { Append(c, i * 10 - 5); });
            if (i % 700 == 0)
                each([&](TDataCursor& c) {
                    c.SetIndexPos(0);
                    c.SetToEnd();
                    std::vector<uint8_t> row(c.GetRecordSize());
                    for (int k = 0; k < 3 && c.GetPriorRecord(row.data()) == 0; ++k)
                        c.DeleteRecord(row.data(), false);
                });
        }
    }
};

TEST_F(AppendPath, AppendsThroughOneCursorLeaveEveryIndexAsFreshCursorsDo) {
    Make("yksi");
    Make("monta");
    auto one = Open("yksi");
    Writes([&](auto write) { write(*one); });
    Writes([&](auto write) {
        auto fresh = Open("monta");
        write(*fresh);
    });
    auto many = Open("monta");
    for (uint8_t index = 0; index <= 2; ++index) {
        SCOPED_TRACE(int(index));
        const std::string image = IndexImage(*one, index);
        EXPECT_EQ(image, IndexImage(*many, index));
        EXPECT_GT(image.size(), 1000u);
        one->InternalSetIndexPos(index);
        const TreeReport report = TreeVerifier(*one).Verify();
        EXPECT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, one->GetTotalRecordCount());
        if (index == 0) {
            EXPECT_GE(report.Levels, 3);
        }
    }
    EXPECT_EQ(CheckTableConsistent(*one), "");
}

// Deletes go down the path the previous delete took while that path still
// leads to the key. Deleting from the front of one index (the others follow
// in order or scattered), with appends and deletes at the end in between,
// leaves every index page for page as deletes through fresh cursors do.
TEST_F(AppendPath, DeletesThroughOneCursorLeaveEveryIndexAsFreshCursorsDo) {
    Make("poisto");
    Make("tuore");
    for (const char* name : {"poisto", "tuore"}) {
        auto cursor = Open(name);
        for (int32_t i = 1; i <= 2000; ++i) Append(*cursor, i * 10);
    }
    auto deleteEnd = [](TDataCursor& c, bool last) {
        c.SetIndexPos(0);
        std::vector<uint8_t> row(c.GetRecordSize());
        if (last) {
            c.SetToEnd();
            ASSERT_EQ(c.GetPriorRecord(row.data()), 0);
        } else {
            c.SetToBegin();
            ASSERT_EQ(c.GetNextRecord(row.data()), 0);
        }
        c.DeleteRecord(row.data(), false);
    };
    auto deletes = [&](auto each) {
        for (int32_t i = 1; i <= 1800; ++i) {
            each([&](TDataCursor& c) { deleteEnd(c, false); });
            if (i % 250 == 0) each([&](TDataCursor& c) { Append(c, 100000 + i); });
            if (i % 400 == 0) each([&](TDataCursor& c) { deleteEnd(c, true); });
        }
    };
    auto one = Open("poisto");
    deletes([&](auto write) { write(*one); });
    deletes([&](auto write) {
        auto fresh = Open("tuore");
        write(*fresh);
    });
    auto fresh = Open("tuore");
    EXPECT_EQ(one->GetTotalRecordCount(), 2000 - 1800 + 7 - 4);
    for (uint8_t index = 0; index <= 2; ++index) {
        SCOPED_TRACE(int(index));
        EXPECT_EQ(IndexImage(*one, index), IndexImage(*fresh, index));
        one->InternalSetIndexPos(index);
        const TreeReport report = TreeVerifier(*one).Verify();
        EXPECT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, one->GetTotalRecordCount());
    }
    EXPECT_EQ(CheckTableConsistent(*one), "");
}

// A duplicate of the last key is still refused after appends took the
// remembered path, and nothing of the refused row stays behind.
TEST_F(AppendPath, TheLastKeyAgainIsAKeyViolation) {
    Make("kaksi");
    auto cursor = Open("kaksi");
    for (int32_t i = 1; i <= 300; ++i) Append(*cursor, i);
    EXPECT_EQ(ErrorOf([&] { Append(*cursor, 300); }), QDB_KEYVIOL);
    Append(*cursor, 301);
    EXPECT_EQ(cursor->GetTotalRecordCount(), 301);
    EXPECT_EQ(CheckTableConsistent(*cursor), "");
}

// One process appends in key order while another reads the table in index
// order again and again: every read finds the keys ascending and no fewer
// rows than the read before, and the last read finds them all.
TEST(AppendPathProcesses, AReaderInAnotherProcessSeesASoundIndexDuringAppends) {
    constexpr int32_t kRows = 1500;
    TempDir dir;
    {
        tabletest::Database db(dir.Path());
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "lisays", fields, {MakeIndex(fields, "", {1}, true, icFull)}, 512);
    }
    unlink((dir.Path() + "/qdb.lck").c_str());
    const pid_t reader = tabletest::StartChild([&] {
        tabletest::Database db(dir.Path());
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("lisays");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int32_t seen = 0;
        while (seen < kRows) {
            if (std::chrono::steady_clock::now() > deadline) return 3;
            int32_t count = 0, last = 0;
            // Blocks this process already holds are served as they are until a refresh.
            cursor.Refresh();
            cursor.SetToBegin();
            while (cursor.GetNextRecord(row.data()) == 0) {
                const int32_t value = GetInt(cursor, row.data(), 1);
                if (value <= last) return 4;
                last = value;
                ++count;
            }
            if (count < seen) return 5;
            seen = count;
        }
        return 0;
    });
    {
        tabletest::Database db(dir.Path());
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("lisays");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int32_t i = 1; i <= kRows; ++i) {
            SetInt(cursor, row.data(), 1, i);
            cursor.AppendRecord(row.data(), false);
        }
        EXPECT_EQ(CheckTableConsistent(cursor), "");
        cursor.InternalSetIndexPos(0);
        EXPECT_EQ(TreeVerifier(cursor).Verify().Error, "");
    }
    EXPECT_EQ(tabletest::WaitChild(reader), 0);
}

// A key above the one the last append put at the end needs no search while
// the index is unchanged; a key another process appended meanwhile is still
// found, as is one appended through another session of this process.
TEST(AppendPathProcesses, AKeyAppendedElsewhereIsStillAKeyViolation) {
    TempDir dir;
    {
        tabletest::Database db(dir.Path());
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "loppu", fields, {MakeIndex(fields, "", {1}, true, icFull)}, 512);
    }
    unlink((dir.Path() + "/qdb.lck").c_str());
    auto append = [](TDataCursor& cursor, int32_t n) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        SetInt(cursor, row.data(), 1, n);
        return ErrorOf([&] { cursor.AppendRecord(row.data(), false); });
    };
    tabletest::Database db(dir.Path());
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("loppu");
    cursor.OpenCursor();
    for (int32_t n = 1; n <= 600; ++n) ASSERT_EQ(append(cursor, n), 0);
    const pid_t writer = tabletest::StartChild([&] {
        tabletest::Database other(dir.Path());
        TDataCursor theirs(*other.directory);
        theirs.SetTableName("loppu");
        theirs.OpenCursor();
        return append(theirs, 601) == 0 ? 0 : 3;
    });
    ASSERT_EQ(tabletest::WaitChild(writer), 0);
    EXPECT_EQ(append(cursor, 601), QDB_KEYVIOL);
    EXPECT_EQ(append(cursor, 602), 0);
    {
        tabletest::Database other(dir.Path());
        TDataCursor theirs(*other.directory);
        theirs.SetTableName("loppu");
        theirs.OpenCursor();
        EXPECT_EQ(append(theirs, 603), 0);
    }
    EXPECT_EQ(append(cursor, 603), QDB_KEYVIOL);
    EXPECT_EQ(append(cursor, 604), 0);
    EXPECT_EQ(cursor.GetTotalRecordCount(), 604);
    EXPECT_EQ(CheckTableConsistent(cursor), "");
}

}  // namespace
