// Writers killed at random moments, and a flush cut short at each of its
// writes: the next user of the table finds it sound without a repair. The
// full fifty rounds run as the kill benchmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "KillRepairSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/core/TFlushJournal.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/error/EQDBEngineError.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace largecommit {

// A memo of its own for each row, large enough that a few hundred of them
// make a flush of megabytes.
std::string MemoOf(int32_t n) {
    return std::string(2900 + size_t(n % 200), char('a' + n % 26)) + std::to_string(n);
}

void Append(TDataCursor& cursor, std::vector<uint8_t>& image, int32_t n) {
    cursor.Rules().InitRecord(image.data());
    SetInt(cursor, image.data(), 1, n);
    SetText(cursor, image.data(), killrepair::kText, killrepair::TextOf(uint32_t(n) * 7919u));
    const std::string memo = MemoOf(n);
    cursor.Blobs().OpenBlob(killrepair::kMemo, image.data(), true, true, false, kBlobOpenReadWrite);
    cursor.Blobs().PutBlob(killrepair::kMemo, image.data(), 0, memo.data(), int32_t(memo.size()), false);
    cursor.AppendRecord(image.data(), false);
}

// The rows in the order of each index: number, text and memo.
using Rows = std::vector<std::string>;

std::vector<Rows> Read(tabletest::Database& db) {
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.OpenCursor();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    std::vector<Rows> orders;
    for (uint16_t index : {0, 1}) {
        cursor.SetIndexPos(index);
        cursor.SetToBegin();
        Rows rows;
        while (cursor.GetNextRecord(image.data()) == 0) {
            const int32_t size =
                cursor.Blobs().OpenBlob(killrepair::kMemo, image.data(), false, false, false, kBlobOpenRead);
            std::string memo(size_t(std::max(size, 0)), '\0');
            cursor.Blobs().GetBlob(killrepair::kMemo, image.data(), 0, memo.data(), size, false);
            cursor.Blobs().FreeBlob(killrepair::kMemo, image.data(), false);
            rows.push_back(std::to_string(GetInt(cursor, image.data(), 1)) + " " +
                           GetText(cursor, image.data(), killrepair::kText) + " " + memo);
        }
        orders.push_back(rows);
    }
    if (cursor.GetTotalRecordCount() != int32_t(orders[0].size())) orders.push_back({"record count differs"});
    cursor.CloseCursor();
    return orders;
}

// The rows of numbers first..last in the order of each index.
std::vector<Rows> Expected(int32_t first, int32_t last) {
    std::vector<std::pair<std::string, std::string>> byText;
    Rows byNumber;
    std::map<int32_t, std::string> rows;
    for (int32_t n = first; n <= last; ++n)
        rows[n] = std::to_string(n) + " " + killrepair::TextOf(uint32_t(n) * 7919u) + " " + MemoOf(n);
    for (const auto& [n, row] : rows) {
        byNumber.push_back(row);
        byText.emplace_back(killrepair::TextOf(uint32_t(n) * 7919u), row);
    }
    std::sort(byText.begin(), byText.end());
    Rows inTextOrder;
    for (const auto& [text, row] : byText) inTextOrder.push_back(row);
    return {byNumber, inTextOrder};
}

using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& path) {
    Snapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file())
            files[entry.path().string()] = testsupport::ReadAll(entry.path().string());
    return files;
}

void Restore(const std::string& path, const Snapshot& files) {
    for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file() && !files.count(entry.path().string()))
            std::filesystem::remove(entry.path());
    for (const auto& [name, bytes] : files) std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// The table holds the old rows; the commit adds the new ones.
constexpr int32_t kOldRows = 150;
constexpr int32_t kNewRows = 450;

// Appends the new rows in a transaction of the table, for the caller to commit.
void AppendNewRows(tabletest::Database& db) {
    TDataCursor cursor(*db.directory);
    cursor.SetTableName("kirjaus");
    cursor.OpenCursor();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    const std::vector<std::string> tables = {"kirjaus"};
    db.directory->StartTransaction(false, &tables);
    for (int32_t n = kOldRows + 1; n <= kOldRows + kNewRows; ++n) Append(cursor, image, n);
}

// The table of the kill tests with rows 1..rows, and its files.
Snapshot MakeTable(const std::string& path, int32_t rows) {
    {
        tabletest::Database db(path);
        CreateIndexedTable(*db.directory, "kirjaus", killrepair::Fields(),
                           {MakeIndex(killrepair::Fields(), "", {1}, true),
                            MakeIndex(killrepair::Fields(), "Teksti", {2}, false)},
                           1024);
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("kirjaus");
        cursor.OpenCursor();
        std::vector<uint8_t> image(cursor.GetRecordSize());
        for (int32_t n = 1; n <= rows; ++n) Append(cursor, image, n);
    }
    unlink((path + "/qdb.lck").c_str());
    return Take(path);
}

int64_t Bytes(const Snapshot& files, const std::string& extension) {
    int64_t bytes = 0;
    for (const auto& [name, content] : files)
        if (std::filesystem::path(name).extension() == extension) bytes += int64_t(content.size());
    return bytes;
}

}  // namespace largecommit

namespace {

TEST(KillRepair, WritersKilledAtRandomMomentsLeaveTablesThatVerifyCleanWithoutRepair) {
    TempDir dir;
    EXPECT_EQ(killrepair::KillRounds(dir.Path(), 6, 4, 2027), "");
}

// An append (a slot, two index paths, BLOB blocks and three headers) and a
// delete, each in a process that ends at its n-th write to a file, for every
// n the write needs: the next opener and the verification see every other
// row as it was and the cut write wholly made or not at all.
TEST(KillRepair, AWriteCutShortAtAnyOfItsFileWritesIsFinishedOrUndoneByTheNextOpener) {
    using namespace killrepair;
    TempDir dir;
    std::map<int32_t, std::string> rows;
    {
        tabletest::Database db(dir.Path());
        CreateIndexedTable(*db.directory, "kirjaus", killrepair::Fields(),
                           {MakeIndex(killrepair::Fields(), "", {1}, true),
                            MakeIndex(killrepair::Fields(), "Teksti", {2}, false)},
                           1024);
    }
    {
        tabletest::Database db(dir.Path());
        TDataCursor cursor(*db.directory);
        cursor.SetTableName("kirjaus");
        cursor.OpenCursor();
        std::vector<uint8_t> image(cursor.GetRecordSize());
        // Enough rows for index trees of more than one level.
        for (int32_t n = 1; n <= 120; ++n) {
            AppendRow(cursor, image, n * 2, uint32_t(n * 7919));
            rows[n * 2] = TextOf(uint32_t(n * 7919));
        }
    }
    for (const char op : {'A', 'D'}) {
        const int32_t target = op == 'A' ? 111 : 120;
        for (int32_t cut = 1;; ++cut) {
            SCOPED_TRACE(std::string(1, op) + " cut at write " + std::to_string(cut));
            ASSERT_LT(cut, 200);
            const pid_t child = fork();
            if (child == 0) {
                tabletest::Database db(dir.Path());
                TDataCursor cursor(*db.directory);
                cursor.SetTableName("kirjaus");
                cursor.OpenCursor();
                std::vector<uint8_t> image(cursor.GetRecordSize());
                SetWriteCutAfter(cut);
                if (op == 'A') {
                    AppendRow(cursor, image, target, 4242);
                } else {
                    cursor.SetIndexPos(0);
                    std::vector<uint8_t> search(cursor.GetRecordSize());
                    cursor.Rules().InitRecord(search.data());
                    SetInt(cursor, search.data(), 1, target);
                    if (!cursor.Finder().Find(false, search.data(), 0, false, 0, image.data())) _exit(5);
                    cursor.DeleteRecord(image.data(), false);
                }
                SetWriteCutAfter(0);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 137) << WEXITSTATUS(status);
            tabletest::Database db(dir.Path());
            std::string error;
            std::map<int32_t, std::string> found = ReadRows(db, error);
            ASSERT_EQ(error, "");
            std::vector<std::string> log;
            ASSERT_TRUE(Verify(db, true, &log)) << ::testing::PrintToString(log);
            const bool done = op == 'A' ? found.count(target) == 1 : found.count(target) == 0;
            if (op == 'A' && done) {
                EXPECT_EQ(found[target], TextOf(4242));
            }
            std::map<int32_t, std::string> others = found;
            others.erase(target);
            std::map<int32_t, std::string> expected = rows;
            expected.erase(target);
            EXPECT_EQ(others, expected);
            if (WEXITSTATUS(status) == 0) {
                EXPECT_TRUE(done);
                if (op == 'A') rows[target] = TextOf(4242);
                if (op == 'D') rows.erase(target);
                break;
            }
            // Undo the write that happened, so that every cut meets the same table.
            if (done) {
                TDataCursor cursor(*db.directory);
                cursor.SetTableName("kirjaus");
                cursor.OpenCursor();
                std::vector<uint8_t> image(cursor.GetRecordSize());
                if (op == 'A') {
                    cursor.SetIndexPos(0);
                    std::vector<uint8_t> search(cursor.GetRecordSize());
                    cursor.Rules().InitRecord(search.data());
                    SetInt(cursor, search.data(), 1, target);
                    ASSERT_TRUE(cursor.Finder().Find(false, search.data(), 0, false, 0, image.data()));
                    cursor.DeleteRecord(image.data(), false);
                } else {
                    AppendRow(cursor, image, target, 0);
                    rows[target] = TextOf(0);
                }
            }
        }
    }
}

// A commit of megabytes, which appends to the data, index and BLOB files and
// writes those blocks straight to them, in a process that ends at its n-th
// write to a file, for every n the commit makes: the next opener recovers a
// table that verifies clean and holds the old rows or the new ones, whole in
// the order of each index.
TEST(KillRepair, ALargeCommitCutShortAtAnyOfItsFileWritesLeavesTheOldOrTheNewRows) {
    using namespace largecommit;
    TempDir dir;
    const Snapshot old = MakeTable(dir.Path(), kOldRows);
    const std::vector<Rows> oldRows = Expected(1, kOldRows);
    const std::vector<Rows> newRows = Expected(1, kOldRows + kNewRows);
    bool newSeen = false;
    for (int32_t cut = 1;; ++cut) {
        SCOPED_TRACE("cut at write " + std::to_string(cut));
        ASSERT_LT(cut, 400);
        Restore(dir.Path(), old);
        const pid_t child = fork();
        if (child == 0) {
            int status = 6;
            try {
                tabletest::Database db(dir.Path());
                SetWriteCutAfter(cut);
                AppendNewRows(db);
                db.directory->CommitTransaction(false, true, false);
                SetWriteCutAfter(0);
                status = 0;
            } catch (...) {
            }
            _exit(status);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 137) << code;
        const Snapshot left = Take(dir.Path());
        std::vector<Rows> found;
        {
            tabletest::Database db(dir.Path());
            found = Read(db);
            std::vector<std::string> log;
            ASSERT_TRUE(killrepair::Verify(db, true, &log)) << ::testing::PrintToString(log);
        }
        if (found == newRows) {
            newSeen = true;
        } else {
            ASSERT_TRUE(found == oldRows)
                << "neither the old nor the new rows: " << found[0].size() << " rows";
            EXPECT_FALSE(newSeen) << "the old rows after the new";
        }
        if (code == 0) {
            EXPECT_TRUE(newSeen);
            // The appended blocks went to the files alone: the journal holds
            // much less than the megabytes they added.
            const int64_t added = Bytes(left, ".dat") + Bytes(left, ".idx") + Bytes(left, ".blb") -
                                  Bytes(old, ".dat") - Bytes(old, ".idx") - Bytes(old, ".blb");
            EXPECT_GT(added, int64_t(TFlushJournal::kDirectFrom));
            EXPECT_LT(Bytes(left, ".jnl"), added / 4);
            break;
        }
    }
}

// The same commit failing at each of its writes to a file, as on a full disk:
// what it wrote before the failure stands, the rest stays in memory, and the
// commit made again leaves the new rows whole and a table that verifies clean.
TEST(KillRepair, ALargeCommitThatFailsAtAnyOfItsFileWritesIsFinishedByTheNextCommit) {
    using namespace largecommit;
    TempDir dir;
    const Snapshot old = MakeTable(dir.Path(), kOldRows);
    const std::vector<Rows> newRows = Expected(1, kOldRows + kNewRows);
    for (int32_t failAt = 1;; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt) + " fails");
        ASSERT_LT(failAt, 400);
        Restore(dir.Path(), old);
        bool failed = false;
        {
            tabletest::Database db(dir.Path());
            AppendNewRows(db);
            SetWriteFaultAfter(failAt);
            try {
                db.directory->CommitTransaction(false, true, false);
            } catch (const EQDBEngineError& e) {
                EXPECT_EQ(e.ErrorCode(), QDB_WRITEERR);
                failed = true;
            }
            SetWriteFaultAfter(0);
            if (failed) db.directory->CommitTransaction(false, true, false);
        }
        tabletest::Database db(dir.Path());
        EXPECT_EQ(Read(db), newRows);
        std::vector<std::string> log;
        ASSERT_TRUE(killrepair::Verify(db, true, &log)) << ::testing::PrintToString(log);
        if (!failed) break;
    }
}

}  // namespace
