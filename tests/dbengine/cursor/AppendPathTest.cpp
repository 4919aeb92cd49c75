// Appends whose keys arrive past the end of an index go down the path the
// previous append remembered, and deletes the path the previous delete took.
// The tree they leave must be the one the ordinary descent leaves, page for
// page, also when other writes in between made the remembered path stale, and
// readers in another process must see a sound index while the appends run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CursorProcessSupport.h"
#include "IndexTestSupport.h"
#include "dbengine/cursor/TRecordRules.h"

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
    if (cursor.Header().GetRootPageNumber() != 0) pending.push_back(cursor.Header().GetRootPageNumber());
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
    // Small pages: the tree splits often and grows to four levels.
    void Make(const std::string& name) { CreateCodeNumberScatterTable(directory_, name); }
    void Append(TDataCursor& cursor, int32_t i) {
        std::vector<uint8_t> row = CodeNumberScatterRow(cursor, i);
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

// Keys of every shape added in one transaction through one cursor: a rising
// primary key, runs of one value, scattered values, falling values and
// numbers that are NULL now and then. Small pages split often. Every index
// ends page for page as the same rows added one by one through fresh
// cursors leave it, and in index order each field's values never fall.
TEST_F(AppendPath, KeysOfEveryShapeInATransactionLeaveEveryIndexAsFreshCursorsDo) {
    struct Shape {
        const char* name;
        uint8_t type;
        int32_t (*value)(int32_t i);  // -1: NULL
    };
    static const Shape kShapes[] = {
        {"ID", NativeType::Integer, [](int32_t i) { return i; }},
        {"SARJA", NativeType::Integer, [](int32_t i) { return i / 37 % 20; }},
        {"SEKA", NativeType::Integer, [](int32_t i) { return int32_t(uint32_t(i) * 2654435761u % 9973u); }},
        {"LASKEVA", NativeType::Date, [](int32_t i) { return 800000 - i; }},
        {"VAPAA", NativeType::Time, [](int32_t i) { return i % 5 == 0 ? -1 : i % 300 * 1000; }},
    };
    std::vector<TFieldDefinition> fields;
    for (const Shape& shape : kShapes)
        fields.push_back(Field(uint16_t(fields.size() + 1), shape.name, shape.type));
    AssignFieldOffsets(fields);
    const std::vector<TIndexDefinition> indexes = {MakeIndex(fields, "", {1}, true, icNone),
                                                   MakeIndex(fields, "Sarja", {2}, false, icFull),
                                                   MakeIndex(fields, "Seka", {3}, false, icNone),
                                                   MakeIndex(fields, "Laskeva", {4}, true, icDuplicateByte),
                                                   MakeIndex(fields, "Vapaa", {5}, false, icTrailingByte)};
    constexpr int32_t kRows = 3000;
    auto add = [&](TDataCursor& cursor, int32_t i) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        cursor.Rules().InitRecord(row.data());
        for (uint16_t f = 0; f < std::size(kShapes); ++f) {
            const int32_t value = kShapes[f].value(i);
            if (value >= 0) SetInt(cursor, row.data(), uint16_t(f + 1), value);
        }
        cursor.AppendRecord(row.data(), false);
    };
    CreateIndexedTable(directory_, "kerralla", fields, indexes, 512);
    CreateIndexedTable(directory_, "yksittain", fields, indexes, 512);
    auto together = Open("kerralla");
    directory_.StartTransaction(false, nullptr);
    for (int32_t i = 1; i <= kRows; ++i) add(*together, i);
    directory_.CommitTransaction(false, true, false);
    for (int32_t i = 1; i <= kRows; ++i) add(*Open("yksittain"), i);
    auto alone = Open("yksittain");
    ASSERT_EQ(together->GetTotalRecordCount(), kRows);
    for (uint8_t index = 0; index < indexes.size(); ++index) {
        SCOPED_TRACE(int(index));
        EXPECT_EQ(IndexImage(*together, index), IndexImage(*alone, index));
        together->InternalSetIndexPos(index);
        const TreeReport report = TreeVerifier(*together).Verify();
        EXPECT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, kRows);
        together->SetIndexPos(index);
        together->SetToBegin();
        std::vector<uint8_t> row(together->GetRecordSize());
        int32_t previous = -2, rows = 0;
        while (together->GetNextRecord(row.data()) == 0) {
            const int32_t value = GetInt(*together, row.data(), uint16_t(index + 1));
            EXPECT_LE(previous, value);
            previous = value;
            ++rows;
        }
        EXPECT_EQ(rows, kRows);
    }
    EXPECT_EQ(CheckTableConsistent(*together), "");
}

// An exclusive cursor keeps its changed pages outside a transaction until
// its small index cache has to write and recycle them, as it does here while
// the appends run: the paths one record leaves held for the next must still
// be the index's, so every index ends page for page as fresh cursors leave it.
TEST_F(AppendPath, AnExclusiveCursorWithASmallCacheAppendsAsFreshCursorsDo) {
    Make("pieni");
    Make("tuore");
    auto writes = [&](auto each) {
        for (int32_t i = 1; i <= 2500; ++i) {
            each(i * 10);
            if (i % 300 == 0) each(i * 10 - 5);
        }
    };
    const int32_t defaultCount = engine.MaxTableIndexBufferCount;
    engine.MaxTableIndexBufferCount = 6;
    {
        auto exclusive = Open("pieni", true);
        writes([&](int32_t i) { Append(*exclusive, i); });
        EXPECT_LE(static_cast<TTableFiles&>(exclusive->GetDataTable()->Files()).Index().BufferCapacity(), 64);
    }
    engine.MaxTableIndexBufferCount = defaultCount;
    writes([&](int32_t i) { Append(*Open("tuore"), i); });
    auto small = Open("pieni");
    auto fresh = Open("tuore");
    for (uint8_t index = 0; index <= 2; ++index) {
        SCOPED_TRACE(int(index));
        EXPECT_TRUE(IndexImage(*small, index) == IndexImage(*fresh, index));
        small->InternalSetIndexPos(index);
        const TreeReport report = TreeVerifier(*small).Verify();
        EXPECT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, 2508);
    }
    EXPECT_EQ(CheckTableConsistent(*small), "");
}

// A cursor left on each key it appends keeps its copy of the last leaf up to
// date by the new entries only; an insert or delete in that leaf between two
// appends, its own without moving or another cursor's, makes it copy the leaf
// whole. Walking back from its
// place, it finds the keys a fresh cursor finds from the end.
TEST_F(AppendPath, ACursorOnItsAppendedKeysWalksBackAsAFreshCursorDoes) {
    Make("paikka");
    auto writer = Open("paikka");
    auto other = Open("paikka");
    writer->SetIndexPos(0);
    other->SetIndexPos(0);
    std::vector<uint8_t> row(writer->GetRecordSize());
    // The keys from the cursor's record (or the end) back, at most count of them.
    auto keysBack = [&](TDataCursor& cursor, bool fromEnd, size_t count) {
        std::vector<std::string> keys;
        if (fromEnd) cursor.SetToEnd();
        if (!fromEnd && cursor.GetCurrentRecord(row.data(), false) == 0)
            keys.push_back(GetText(cursor, row.data(), 1));
        while (keys.size() < count && cursor.GetPriorRecord(row.data()) == 0)
            keys.push_back(GetText(cursor, row.data(), 1));
        return keys;
    };
    for (int32_t i = 1; i <= 600; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "k%07d", i * 10);
        std::fill(row.begin(), row.end(), 0);
        SetText(*writer, row.data(), 1, code);
        SetInt(*writer, row.data(), 2, i * 10);
        SetInt(*writer, row.data(), 3, i);
        writer->AppendRecord(row.data(), true);
        ASSERT_EQ(writer->GetCurrentRecord(row.data(), false), 0);
        ASSERT_EQ(GetText(*writer, row.data(), 1), code);
        // Into the writer's leaf, just below its last key: by the writer itself
        // without moving it, and by the other cursor.
        if (i % 7 == 0) Append(*writer, i * 10 - 3);
        if (i % 9 == 0) Append(*other, i * 10 - 5);
        if (i % 13 == 0) {
            other->SetToEnd();
            if (other->GetPriorRecord(row.data()) == 0 && other->GetPriorRecord(row.data()) == 0)
                other->DeleteRecord(row.data(), false);
        }
        if (i % 5 != 0) continue;
        SCOPED_TRACE(i);
        auto fresh = Open("paikka");
        fresh->SetIndexPos(0);
        const std::vector<std::string> fromEnd = keysBack(*fresh, true, 60);
        // A write that does not reposition leaves the writer on its record.
        const std::vector<std::string> walked = keysBack(*writer, false, 40);
        ASSERT_FALSE(walked.empty());
        const auto first = std::find(fromEnd.begin(), fromEnd.end(), walked.front());
        ASSERT_GE(fromEnd.end() - first, ptrdiff_t(walked.size()));
        EXPECT_EQ(walked, std::vector<std::string>(first, first + ptrdiff_t(walked.size())));
    }
    EXPECT_EQ(CheckTableConsistent(*writer), "");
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

// Two runs of appends, each in its own transaction, with another process
// adding a key above the end and deleting the last keys of the first run in
// between: the second run refuses that process's key, takes the keys it
// deleted, and the index stays sound with every key it should have.
TEST(AppendPathProcesses, AnotherProcessesWritesBetweenTwoTransactionsAreSeen) {
    TempDir dir;
    {
        tabletest::Database db(dir.Path());
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer),
                                                Field(2, "M", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(
            *db.directory, "jaksot", fields,
            {MakeIndex(fields, "", {1}, true, icNone), MakeIndex(fields, "M", {2}, false, icFull)}, 512);
    }
    unlink((dir.Path() + "/qdb.lck").c_str());
    auto append = [](TDataCursor& cursor, int32_t n) {
        std::vector<uint8_t> row(cursor.GetRecordSize());
        SetInt(cursor, row.data(), 1, n);
        SetInt(cursor, row.data(), 2, n % 11);
        return ErrorOf([&] { cursor.AppendRecord(row.data(), false); });
    };
    tabletest::Database db(dir.Path());
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("jaksot");
    cursor.OpenCursor();
    db.directory->StartTransaction(false, nullptr);
    for (int32_t n = 1; n <= 800; ++n) ASSERT_EQ(append(cursor, n), 0);
    db.directory->CommitTransaction(false, true, false);
    const pid_t writer = tabletest::StartChild([&] {
        tabletest::Database other(dir.Path());
        TDataCursor theirs(*other.directory);
        theirs.SetTableName("jaksot");
        theirs.OpenCursor();
        std::vector<uint8_t> row(theirs.GetRecordSize());
        theirs.SetIndexPos(0);
        for (int k = 0; k < 50; ++k) {
            theirs.SetToEnd();
            if (theirs.GetPriorRecord(row.data()) != 0 || GetInt(theirs, row.data(), 1) != 800 - k) return 3;
            theirs.DeleteRecord(row.data(), false);
        }
        return append(theirs, 900) == 0 ? 0 : 4;
    });
    ASSERT_EQ(tabletest::WaitChild(writer), 0);
    db.directory->StartTransaction(false, nullptr);
    for (int32_t n = 751; n <= 1000; ++n) EXPECT_EQ(append(cursor, n), n == 900 ? QDB_KEYVIOL : 0) << n;
    db.directory->CommitTransaction(false, true, false);
    EXPECT_EQ(cursor.GetTotalRecordCount(), 1000);
    for (uint8_t index = 0; index <= 1; ++index) {
        SCOPED_TRACE(int(index));
        cursor.InternalSetIndexPos(index);
        const TreeReport report = TreeVerifier(cursor).Verify();
        EXPECT_EQ(report.Error, "");
        EXPECT_EQ(report.Keys, 1000);
    }
    EXPECT_EQ(CheckTableConsistent(cursor), "");
}

// The appends of a transaction take the pages the previous append left held
// without fetching them again, with one index or with several (one of them
// scattered, which never appends). Between two transactions of appends
// through one cursor, and between rows of the second where the writer may,
// another writer deletes the last keys, adds the key the next append brings
// and one in a gap: every such key is refused, each index holds exactly the
// keys it should, and it ends page for page as the same writes made through
// fresh cursors outside a transaction leave it.
TEST(AppendPathProcesses, WritesElsewhereBetweenAppendsOfATransactionAreSeen) {
    enum class Writer { Cursor, Session, Process };
    struct Case {
        const char* name;
        Writer writer;
        bool moreIndexes;
    };
    static const Case kCases[] = {
        {"another cursor of the session", Writer::Cursor, false},
        {"another session", Writer::Session, false},
        {"another process", Writer::Process, false},
        {"another cursor of the session, three indexes", Writer::Cursor, true},
        {"another session, three indexes", Writer::Session, true},
        {"another process, three indexes", Writer::Process, true},
    };
    struct Step {
        int32_t key;  // 0: delete the last key
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            tabletest::Database db(dir.Path());
            std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer),
                                                    Field(2, "SAMA", NativeType::Integer),
                                                    Field(3, "SEKA", NativeType::Integer)};
            AssignFieldOffsets(fields);
            std::vector<TIndexDefinition> indexes = {MakeIndex(fields, "", {1}, true, icFull)};
            if (c.moreIndexes) {
                indexes.push_back(MakeIndex(fields, "Sama", {2}, false, icNone));
                indexes.push_back(MakeIndex(fields, "Seka", {3}, true, icDuplicateByte));
            }
            for (const char* name : {"yksi", "tuore"})
                CreateIndexedTable(*db.directory, name, fields, indexes, 512);
        }
        const uint8_t indexCount = c.moreIndexes ? 3 : 1;
        unlink((dir.Path() + "/qdb.lck").c_str());
        auto open = [](tabletest::Database& db, const char* name) {
            auto cursor = std::make_unique<TDataCursor>(*db.directory);
            cursor->SetTableName(name);
            cursor->OpenCursor();
            return cursor;
        };
        auto write = [](TDataCursor& cursor, const Step& step) -> int32_t {
            std::vector<uint8_t> row(cursor.GetRecordSize());
            if (step.key != 0) {
                SetInt(cursor, row.data(), 1, step.key);
                SetInt(cursor, row.data(), 2, step.key);
                SetInt(cursor, row.data(), 3, int32_t(uint32_t(step.key) * 2654435761u % 1000003u));
                return ErrorOf([&] { cursor.AppendRecord(row.data(), false); });
            }
            cursor.SetIndexPos(0);
            cursor.SetToEnd();
            if (cursor.GetPriorRecord(row.data()) != 0) return -1;
            return ErrorOf([&] { cursor.DeleteRecord(row.data(), false); });
        };
        std::vector<Step> done;
        std::set<int32_t> keys;
        tabletest::Database db(dir.Path());
        auto cursor = open(db, "yksi");
        auto other = open(db, "yksi");
        // The writer's steps before the append of key next.
        auto elsewhere = [&](int32_t next) {
            std::vector<Step> steps = {{0}, {0}, {0}, {next}, {next / 20 * 10 + 5}};
            if (c.writer == Writer::Cursor) {
                for (const Step& step : steps) ASSERT_EQ(write(*other, step), 0);
            } else if (c.writer == Writer::Session) {
                tabletest::Database session(db, dir.Path());
                auto theirs = open(session, "yksi");
                for (const Step& step : steps) ASSERT_EQ(write(*theirs, step), 0);
            } else {
                const pid_t child = tabletest::StartChild([&] {
                    tabletest::Database process(dir.Path());
                    auto theirs = open(process, "yksi");
                    for (const Step& step : steps)
                        if (write(*theirs, step) != 0) return 3;
                    return 0;
                });
                ASSERT_EQ(tabletest::WaitChild(child), 0);
            }
            for (const Step& step : steps) {
                done.push_back(step);
                if (step.key == 0)
                    keys.erase(std::prev(keys.end()));
                else
                    keys.insert(step.key);
            }
        };
        auto append = [&](int32_t key) {
            const bool taken = keys.count(key) > 0;
            EXPECT_EQ(write(*cursor, {key}), taken ? QDB_KEYVIOL : 0) << key;
            done.push_back({key});
            keys.insert(key);
        };
        db.directory->StartTransaction(false, nullptr);
        for (int32_t n = 1; n <= 600; ++n) append(n * 10);
        db.directory->CommitTransaction(false, true, false);
        elsewhere(6010);
        db.directory->StartTransaction(false, nullptr);
        for (int32_t n = 601; n <= 1400; ++n) {
            if (c.writer == Writer::Cursor && n % 150 == 0) elsewhere(n * 10);
            append(n * 10);
        }
        db.directory->CommitTransaction(false, true, false);
        // In one transaction too: a row it refuses has used up a record ID.
        std::set<int32_t> made;
        db.directory->StartTransaction(false, nullptr);
        for (const Step& step : done) {
            const bool taken = step.key != 0 && !made.insert(step.key).second;
            if (step.key == 0) made.erase(std::prev(made.end()));
            ASSERT_EQ(write(*open(db, "tuore"), step), taken ? QDB_KEYVIOL : 0);
        }
        db.directory->CommitTransaction(false, true, false);

        ASSERT_EQ(cursor->GetTotalRecordCount(), int32_t(keys.size()));
        cursor->SetIndexPos(0);
        cursor->SetToBegin();
        std::vector<uint8_t> row(cursor->GetRecordSize());
        std::vector<int32_t> walked;
        while (cursor->GetNextRecord(row.data()) == 0) walked.push_back(GetInt(*cursor, row.data(), 1));
        EXPECT_EQ(walked, std::vector<int32_t>(keys.begin(), keys.end()));
        for (uint8_t index = 0; index < indexCount; ++index) {
            SCOPED_TRACE(int(index));
            cursor->InternalSetIndexPos(index);
            const TreeReport report = TreeVerifier(*cursor).Verify();
            EXPECT_EQ(report.Error, "");
            EXPECT_EQ(report.Keys, int32_t(keys.size()));
            EXPECT_GE(report.Levels, 2);
        }
        EXPECT_EQ(CheckTableConsistent(*cursor), "");
        auto fresh = open(db, "tuore");
        for (uint8_t index = 0; index < indexCount; ++index)
            EXPECT_TRUE(IndexImage(*cursor, index) == IndexImage(*fresh, index)) << int(index);
    }
}

}  // namespace
