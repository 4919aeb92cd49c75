// Writers killed at random moments, and a flush cut short at each of its
// writes: the next user of the table finds it sound without a repair. The
// full fifty rounds run as the kill benchmark.
#include <gtest/gtest.h>

#include "KillRepairSupport.h"
#include "dbengine/core/FileFaults.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TRecordRules.h"

using namespace qdb;
using namespace qdb::cursortest;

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

}  // namespace
