// A cursor that descends to the same place again (a key lookup's range bounds,
// its settling and first read; the first and last key of a set) takes the
// leaf its last descent ended on while every page of that path is unchanged
// in the cache. Every change that could move the answer must reach it: keys
// added and removed before, inside and after a range by another cursor, in
// and out of a transaction, and by another process. Each answer is held to a
// cursor opened afresh on the same table, which has nothing kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CursorProcessSupport.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace repeated_descents {

// "luvut": N with the unique index "Arvo" on small pages, so that the keys
// fill a tree of three levels; the keys are the even numbers 2 ... 2 * rows.
constexpr int32_t kRows = 3000;

void MakeTable(const std::string& path) {
    {
        tabletest::Database db(path);
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "luvut", fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Arvo", {1}, true)}, 1024);
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("luvut");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int32_t n = 2; n <= 2 * kRows; n += 2) {
            cursor.Rules().InitRecord(row.data());
            SetInt(cursor, row.data(), 1, n);
            cursor.AppendRecord(row.data());
        }
    }
    unlink((path + "/qdb.lck").c_str());
}

std::unique_ptr<TDataCursor> Open(TDataDirectory& directory) {
    auto cursor = std::make_unique<TDataCursor>(directory);
    cursor->SetTableName("luvut");
    cursor->OpenCursor();
    cursor->SetIndexPos(1);
    return cursor;
}

// What a cursor's set answers: its size, then each key with its record number.
struct Answer {
    int32_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> rows;
    bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.count << " rows:";
    for (const auto& [n, number] : answer.rows) *out << " " << n << "#" << number;
}

void SetRange(TDataCursor& cursor, int32_t low, int32_t high) {
    std::vector<uint8_t> from(cursor.GetRecordSize()), to(cursor.GetRecordSize());
    cursor.Rules().InitRecord(from.data());
    cursor.Rules().InitRecord(to.data());
    SetInt(cursor, from.data(), 1, low);
    SetInt(cursor, to.data(), 1, high);
    cursor.SetRange(false, from.data(), 1, to.data(), 1);
}

// The set read as a statement reads it: from the start, then the last key again.
Answer Read(TDataCursor& cursor) {
    Answer answer;
    answer.count = cursor.GetRecordCount();
    std::vector<uint8_t> row(cursor.GetRecordSize());
    cursor.SetToBegin();
    while (cursor.GetNextRecord(row.data()) == 0)
        answer.rows.emplace_back(GetInt(cursor, row.data(), 1), cursor.GetRecordNumber());
    cursor.SetToEnd();
    if (cursor.GetPriorRecord(row.data()) == 0)
        answer.rows.emplace_back(GetInt(cursor, row.data(), 1), cursor.GetRecordNumber());
    return answer;
}

Answer ReadRange(TDataCursor& cursor, int32_t low, int32_t high) {
    SetRange(cursor, low, high);
    return Read(cursor);
}

void Insert(TDataCursor& cursor, int32_t n) {
    std::vector<uint8_t> row(cursor.GetRecordSize());
    cursor.Rules().InitRecord(row.data());
    SetInt(cursor, row.data(), 1, n);
    cursor.AppendRecord(row.data());
}

void Delete(TDataCursor& cursor, int32_t n) {
    SetRange(cursor, n, n);
    std::vector<uint8_t> row(cursor.GetRecordSize());
    cursor.SetToBegin();
    ASSERT_EQ(cursor.GetNextRecord(row.data()), 0) << n;
    cursor.GetCurrentRecord(row.data(), false);
    cursor.DeleteRecord(row.data());
    cursor.ResetRange();
}

// Ranges that hold one key, none (between two keys, below and above all),
// a few, and ones that end at, before and past a leaf's end: the walk of
// every low bound over the whole table meets each place in the tree.
TEST(RepeatedDescents, RangesAnswerAsAFreshCursorWhateverTheirEnds) {
    TempDir dir;
    MakeTable(dir.Path());
    tabletest::Database db(dir.Path());
    auto kept = Open(*db.directory);
    for (int32_t low = -3; low <= 2 * kRows + 3; low += 7) {
        for (const int32_t width : {0, 1, 2, 9, 60, 400}) {
            SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(low + width));
            auto fresh = Open(*db.directory);
            const Answer expected = ReadRange(*fresh, low, low + width);
            // The same range twice on the kept cursor: the second takes what the first kept.
            ASSERT_EQ(ReadRange(*kept, low, low + width), expected);
            ASSERT_EQ(ReadRange(*kept, low, low + width), expected);
            int32_t count = 0;
            for (int32_t n = std::max(low, 2); n <= std::min(low + width, 2 * kRows); ++n) count += n % 2 == 0;
            ASSERT_EQ(expected.count, count);
        }
    }
}

// Between two lookups of the same range another cursor of the same session
// changes the table: a key just before the range, inside it, just after it,
// the range's only key removed, and every key from the start of the table.
TEST(RepeatedDescents, AnotherCursorsChangesReachTheNextLookupOfTheSameRange) {
    struct Change {
        const char* name;
        void (*apply)(TDataCursor&, int32_t low);
    } changes[] = {
        {"a key before", [](TDataCursor& c, int32_t low) { Insert(c, low - 1); }},
        {"a key inside", [](TDataCursor& c, int32_t low) { Insert(c, low + 1); }},
        {"a key after", [](TDataCursor& c, int32_t low) { Insert(c, low + 3); }},
        {"the first key removed", [](TDataCursor& c, int32_t low) { Delete(c, low); }},
        {"keys removed before it", [](TDataCursor& c, int32_t low) {
             for (int32_t n = std::max(2, low - 140); n < low; n += 2) Delete(c, n);
         }},
    };
    for (const bool inTransaction : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (inTransaction ? ", in a transaction" : ""));
            TempDir dir;
            MakeTable(dir.Path());
            tabletest::Database db(dir.Path());
            auto kept = Open(*db.directory);
            auto writer = Open(*db.directory);
            for (int32_t low = 4; low <= 2 * kRows - 4; low += 146) {
                SCOPED_TRACE(low);
                ReadRange(*kept, low, low + 2);
                if (inTransaction) db.directory->StartTransaction(false, nullptr);
                change.apply(*writer, low);
                auto fresh = Open(*db.directory);
                const Answer expected = ReadRange(*fresh, low, low + 2);
                ASSERT_EQ(ReadRange(*kept, low, low + 2), expected);
                // Without a range, the first and last key of the whole table.
                kept->ResetRange();
                fresh->ResetRange();
                ASSERT_EQ(Read(*kept).rows.front(), Read(*fresh).rows.front());
                if (inTransaction) db.directory->CommitTransaction(false, true, false);
            }
        }
    }
}

// Another process adds a key in front of the range and removes the range's
// key; under strict change detection the next lookup sees both.
TEST(RepeatedDescents, AnotherProcessesChangesReachTheNextLookup) {
    TempDir dir;
    MakeTable(dir.Path());
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = tabletest::StartChild([&] {
        char c = 0;
        if (read(toChild[0], &c, 1) != 1) return 4;
        tabletest::Database db(dir.Path());
        auto writer = Open(*db.directory);
        Insert(*writer, 1001);
        Delete(*writer, 1004);
        writer.reset();
        return write(toParent[1], "x", 1) == 1 ? 0 : 5;
    });
    tabletest::Database db(dir.Path());
    db.session.SetStrictChangeDetection(true);
    auto kept = Open(*db.directory);
    const Answer before = ReadRange(*kept, 1000, 1004);
    ASSERT_EQ(before.count, 3);
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(tabletest::WaitChild(child), 0);
    const Answer after = ReadRange(*kept, 1000, 1004);
    auto fresh = Open(*db.directory);
    EXPECT_EQ(after, ReadRange(*fresh, 1000, 1004));
    EXPECT_EQ(after.count, 3);
    EXPECT_EQ(after.rows.front().first, 1000);
    EXPECT_EQ(after.rows[1].first, 1001);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

}  // namespace repeated_descents
