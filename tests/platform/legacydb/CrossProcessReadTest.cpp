// Another workstation's writes as a table opened afresh in this process sees
// them: the second workstation is a process forked before it opens anything.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "LegacyTestSupport.h"

namespace legacydb::test {
namespace {

// A forked process that runs one step per Next() and answers whether it held.
class LegacyOtherWorkstation {
  public:
    explicit LegacyOtherWorkstation(std::function<bool(int)> step) {
        if (pipe(go_) != 0 || pipe(done_) != 0) return;
        child_ = fork();
        if (child_ != 0) {
            close(go_[0]);
            close(done_[1]);
            return;
        }
        close(go_[1]);
        close(done_[0]);
        int code = 0;
        for (int n = 0;; ++n) {
            char c = 0;
            if (read(go_[0], &c, 1) != 1) break;
            bool held = false;
            try {
                held = step(n);
            } catch (...) {
                // A failed step answers no.
            }
            c = held ? 'y' : 'n';
            if (write(done_[1], &c, 1) != 1) {
                code = 11;
                break;
            }
        }
        _exit(code);
    }
    ~LegacyOtherWorkstation() { Finish(); }
    bool Next() { return Start() && Wait(); }
    // Next in two halves, for work of this process to run beside the step.
    bool Start() {
        char c = 'g';
        return write(go_[1], &c, 1) == 1;
    }
    bool Wait() {
        char c = 0;
        return read(done_[0], &c, 1) == 1 && c == 'y';
    }
    int Finish() {
        if (child_ <= 0) return -1;
        close(go_[1]);
        close(done_[0]);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    int go_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t child_ = 0;
};

class legacydbCrossProcessReads : public LegacyTest {};

TEST_F(legacydbCrossProcessReads, ATableOpenedAfreshReadsTheOtherWorkstationsLatestPost) {
    constexpr int kRounds = 20;
    // The other workstation keeps one table open all along in one of its two
    // sessions, so its process holds the table's blocks in memory between the
    // rounds; each round it opens the table afresh in both sessions.
    std::unique_ptr<TSession> otherSession;
    std::unique_ptr<TTable> kept;
    LegacyOtherWorkstation other([&](int round) {
        if (round == 0) {
            otherSession = std::make_unique<TSession>();
            kept = MakeTable("MYYNTILA", otherSession.get());
            kept->Open();
            return kept->Locate("Myyntilista", vcl::Variant(2), {});
        }
        for (TSession* session : {session_.get(), otherSession.get()}) {
            auto fresh = MakeTable("MYYNTILA", session);
            fresh->Open();
            if (!fresh->Locate("Myyntilista", vcl::Variant(2), {})) return false;
            if (fresh->FieldByName("Summa")->AsFloat() != round) return false;
            if (fresh->FieldByName("Nimi")->AsString() != "Kierros " + std::to_string(round)) return false;
        }
        return true;
    });
    CreateHeaders();
    auto mine = MakeTable("MYYNTILA");
    mine->Open();
    for (int list = 1; list <= 3; ++list) AppendHeader(*mine, list, "Tilaus", 0);
    ASSERT_TRUE(other.Next());
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_TRUE(mine->Locate("Myyntilista", vcl::Variant(2), {}));
        mine->Edit();
        mine->FieldByName("Summa")->SetAsFloat(round);
        mine->FieldByName("Nimi")->SetAsString("Kierros " + std::to_string(round));
        mine->Post();
        // Rows after it move the table's other blocks too.
        AppendHeader(*mine, 100 + round, "Lisä", round);
        EXPECT_TRUE(other.Next()) << "round " << round;
    }
    EXPECT_EQ(other.Finish(), 0);
}

TEST_F(legacydbCrossProcessReads, AReadSpanReadsEveryRowAndLetsTheOtherWorkstationWriteAfterIt) {
    constexpr int kRows = 2 * TTableReadSpan::kRecordsPerHold + 7;
    LegacyOtherWorkstation other([&](int round) {
        TSession session;
        auto table = MakeTable("MYYNTILA", &session);
        table->Open();
        if (!table->Locate("Myyntilista", vcl::Variant(1), {})) return false;
        table->Edit();
        table->FieldByName("Summa")->SetAsFloat(1000 + round);
        table->Post();
        return true;
    });
    CreateHeaders();
    auto mine = MakeTable("MYYNTILA");
    mine->Open();
    for (int list = 1; list <= kRows; ++list) AppendHeader(*mine, list, "Tilaus", list);
    // Spans nest: the inner one gives back only its own hold.
    for (int pass = 0; pass < 2; ++pass) {
        TTableReadSpan outer(*mine);
        int count = 0;
        double sum = 0;
        {
            TTableReadSpan span(*mine);
            for (mine->First(); !mine->Eof(); mine->Next(), span.Step()) {
                ++count;
                sum += mine->FieldByName("Summa")->AsFloat();
            }
        }
        EXPECT_EQ(count, kRows) << "pass " << pass;
        EXPECT_EQ(sum, double(kRows) * (kRows + 1) / 2) << "pass " << pass;
    }
    // Every hold is given back: the other workstation's write gets through.
    ASSERT_TRUE(other.Next());
    mine->Refresh();
    ASSERT_TRUE(mine->Locate("Myyntilista", vcl::Variant(1), {}));
    EXPECT_EQ(mine->FieldByName("Summa")->AsFloat(), 1000);
    EXPECT_EQ(other.Finish(), 0);
}

// Each workstation adds one to its own field of one record, over and over, at the
// same time: a change made between the other's read and its lock is never lost.
TEST_F(legacydbCrossProcessReads, EditsOfOneRecordFromTwoWorkstationsLoseNoChange) {
    constexpr int kEdits = 300;
    // One side finds the record by its key, the other by a search.
    const auto addOne = [](TTable& table, const char* field) {
        for (int attempt = 0; attempt < 2000; ++attempt) {
            try {
                bool found = false;
                if (std::string(field) == "Tila") {
                    table.SetKey();
                    table.FieldByName("Myyntilista")->SetAsInteger(1);
                    found = table.GotoKey();
                } else {
                    found = table.Locate("Myyntilista", vcl::Variant(1), {});
                }
                if (!found) return false;
                table.Edit();
                table.FieldByName(field)->SetAsInteger(table.FieldByName(field)->AsInteger() + 1);
                table.Post();
                return true;
            } catch (const EDBEngineError& error) {
                if (table.State() != vcl::dsBrowse) table.Cancel();
                // Only a lock held by the other side is worth waiting for; Edit takes
                // a changed record as it now stands.
                const int code = error.ErrorCount() > 0 ? error.Errors(0).ErrorCode : 0;
                if (code != DBIERR_LOCKED && code != DBIERR_RECLOCKFAILED) return false;
                usleep(500);
            }
        }
        return false;
    };
    LegacyOtherWorkstation other([&](int) {
        TSession session;
        auto table = MakeTable("MYYNTILA", &session);
        table->Open();
        for (int n = 0; n < kEdits; ++n)
            if (!addOne(*table, "Tila")) return false;
        return true;
    });
    CreateHeaders();
    auto mine = MakeTable("MYYNTILA");
    mine->Open();
    AppendHeader(*mine, 1, "Tilaus", 0);
    ASSERT_TRUE(other.Start());
    // This side opens the table afresh for each edit, as a window's short write does.
    for (int n = 0; n < kEdits; ++n) {
        auto table = MakeTable("MYYNTILA");
        table->Open();
        table->Refresh();
        ASSERT_TRUE(addOne(*table, "Summa")) << n;
    }
    ASSERT_TRUE(other.Wait());
    EXPECT_EQ(other.Finish(), 0);
    auto fresh = MakeTable("MYYNTILA");
    fresh->Open();
    ASSERT_TRUE(fresh->Locate("Myyntilista", vcl::Variant(1), {}));
    EXPECT_EQ(fresh->FieldByName("Summa")->AsInteger(), kEdits);
    EXPECT_EQ(fresh->FieldByName("Tila")->AsInteger(), kEdits);
}

}  // namespace
}  // namespace legacydb::test
