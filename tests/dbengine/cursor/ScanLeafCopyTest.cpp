// A scan in index order steps inside its copy of the current leaf while the
// cache holds that leaf unchanged. An insert, a delete and an update in the
// leaf ahead of the scan must reach it as they reach the cache: another
// cursor's at the next step, another process's once the cache learns of them
// (at the next step under strict change detection, after a refresh
// otherwise). Tables are made and closed before a child is forked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "CursorProcessSupport.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace scan_leaf_copy {

// One byte at a time each way between the parent and one child.
class Pipes {
  public:
    Pipes() {
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) std::abort();
    }
    ~Pipes() {
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
    }
    void Tell(bool toChild) { Put(toChild ? toChild_[1] : toParent_[1]); }
    bool Hear(bool inChild) { return Get(inChild ? toChild_[0] : toParent_[0]); }

  private:
    static void Put(int fd) {
        const char c = 'x';
        if (write(fd, &c, 1) != 1) std::abort();
    }
    static bool Get(int fd) {
        char c = 0;
        return read(fd, &c, 1) == 1;
    }
    int toChild_[2];
    int toParent_[2];
};

using Rows = std::vector<std::pair<int32_t, int32_t>>;

// "rivit": N with the index "Arvo", V; rows N = 2, 4, ..., 40 with V = N, all
// in one leaf.
void MakeTable(const std::string& path) {
    {
        tabletest::Database db(path);
        std::vector<TFieldDefinition> fields = {Field(1, "N", NativeType::Integer),
                                                Field(2, "V", NativeType::Integer)};
        AssignFieldOffsets(fields);
        CreateIndexedTable(*db.directory, "rivit", fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Arvo", {1}, false, icFull)});
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("rivit");
        cursor.OpenCursor();
        std::vector<uint8_t> row(cursor.GetRecordSize());
        for (int32_t n = 2; n <= 40; n += 2) {
            cursor.Rules().InitRecord(row.data());
            SetInt(cursor, row.data(), 1, n);
            SetInt(cursor, row.data(), 2, n);
            cursor.AppendRecord(row.data());
        }
    }
    unlink((path + "/qdb.lck").c_str());
}

// Adds N = 11, deletes N = 20 and sets V of N = 30 to 300.
int ChangeAheadOfTheScan(TDataDirectory& directory) {
    TDataCursor cursor(directory);
    cursor.SetTableName("rivit");
    cursor.OpenCursor();
    std::vector<uint8_t> row(cursor.GetRecordSize());
    cursor.Rules().InitRecord(row.data());
    SetInt(cursor, row.data(), 1, 11);
    SetInt(cursor, row.data(), 2, 11);
    cursor.AppendRecord(row.data());
    for (const int32_t wanted : {20, 30}) {
        cursor.SetToBegin();
        while (cursor.GetNextRecord(row.data()) == 0 && GetInt(cursor, row.data(), 1) != wanted) {
        }
        if (GetInt(cursor, row.data(), 1) != wanted) return 3;
        if (wanted == 20) {
            cursor.GetCurrentRecord(row.data(), false);
            cursor.DeleteRecord(row.data());
        } else {
            cursor.GetCurrentRecord(row.data(), true);
            SetInt(cursor, row.data(), 2, 300);
            cursor.ModifyRecord(row.data());
        }
    }
    return 0;
}

// Three steps inside the leaf: the scan stands on N = 6.
void StepToSix(TDataCursor& cursor, std::vector<uint8_t>& row) {
    cursor.SetToBegin();
    for (int32_t n = 2; n <= 6; n += 2) {
        ASSERT_EQ(cursor.GetNextRecord(row.data()), 0);
        ASSERT_EQ(GetInt(cursor, row.data(), 1), n);
    }
}

// The rest of the scan forward, then the whole set backward.
std::pair<Rows, Rows> ScanOn(TDataCursor& cursor, std::vector<uint8_t>& row) {
    Rows forward, backward;
    while (cursor.GetNextRecord(row.data()) == 0)
        forward.emplace_back(GetInt(cursor, row.data(), 1), GetInt(cursor, row.data(), 2));
    while (cursor.GetPriorRecord(row.data()) == 0)
        backward.emplace_back(GetInt(cursor, row.data(), 1), GetInt(cursor, row.data(), 2));
    return {forward, Rows(backward.rbegin(), backward.rend())};
}

Rows Expected(int32_t from) {
    Rows rows;
    for (int32_t n = from; n <= 40; n += 2) {
        if (n == 12) rows.emplace_back(11, 11);
        if (n != 20) rows.emplace_back(n, n == 30 ? 300 : n);
    }
    return rows;
}

TEST(ScanLeafCopy, AnotherProcessesChangesInTheLeafAheadReachTheScanWhenTheCacheLearnsOfThem) {
    for (const bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict change detection" : "refreshed");
        TempDir dir;
        MakeTable(dir.Path());
        Pipes pipes;
        const pid_t child = tabletest::StartChild([&] {
            if (!pipes.Hear(true)) return 4;
            tabletest::Database db(dir.Path());
            const int status = ChangeAheadOfTheScan(*db.directory);
            pipes.Tell(false);
            return status;
        });
        tabletest::Database db(dir.Path());
        db.session.SetStrictChangeDetection(strict);
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("rivit");
        cursor.OpenCursor();
        cursor.SetIndexPos(1);
        std::vector<uint8_t> row(cursor.GetRecordSize());
        StepToSix(cursor, row);
        pipes.Tell(true);
        ASSERT_TRUE(pipes.Hear(false));
        ASSERT_EQ(tabletest::WaitChild(child), 0);
        if (!strict) cursor.Refresh();
        const auto [forward, backward] = ScanOn(cursor, row);
        EXPECT_EQ(forward, Expected(8));
        EXPECT_EQ(backward, Expected(2));
    }
}

// Inside a transaction nothing reaches the file, so only the leaf itself
// tells the scan that another cursor changed it.
TEST(ScanLeafCopy, AnotherCursorsChangesInATransactionReachTheNextStep) {
    TempDir dir;
    MakeTable(dir.Path());
    tabletest::Database db(dir.Path());
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("rivit");
    cursor.OpenCursor();
    cursor.SetIndexPos(1);
    std::vector<uint8_t> row(cursor.GetRecordSize());
    db.directory->StartTransaction(false, nullptr);
    StepToSix(cursor, row);
    ASSERT_EQ(ChangeAheadOfTheScan(*db.directory), 0);
    const auto [forward, backward] = ScanOn(cursor, row);
    EXPECT_EQ(forward, Expected(8));
    EXPECT_EQ(backward, Expected(2));
    db.directory->CommitTransaction(false, true, false);
}

}  // namespace scan_leaf_copy
