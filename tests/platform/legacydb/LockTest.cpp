#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "LegacyTestSupport.h"

extern char** environ;

namespace legacydb::test {
namespace {

// The helper program as a second process, talked to through its standard streams.
class Helper {
  public:
    Helper(const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<std::string> all = {LEGACY_LOCK_HELPER};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        input_ = toChild[1];
        output_ = fromChild[0];
    }
    ~Helper() {
        Finish();
        if (output_ >= 0) close(output_);
    }
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Ends it at once, as a crash would.
    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    // Ends its input and waits for it; its exit status.
    int Finish() {
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

class legacydbLocks : public LegacyTest {
  protected:
    void SetUp() override {
        LegacyTest::SetUp();
        CreateHeaders();
        auto table = MakeTable("MYYNTILA.DB");
        table->Open();
        for (int list = 1; list <= 3; ++list) AppendHeader(*table, list, "Tilaus " + std::to_string(list), 0);
        // The helper reads the same configuration file.
        TLegacyConfig::Instance().Save();
    }

    std::unique_ptr<TTable> OpenOn(TSession& session, int list) {
        auto table = MakeTable("Myyntila", &session);
        table->Open();
        EXPECT_TRUE(table->Locate("Myyntilista", vcl::Variant(list), {}));
        return table;
    }

    std::vector<std::string> HelperArgs(int list, const char* mode) {
        return {TLegacyConfig::Instance().FileName(), dataAlias_, "MYYNTILA", std::to_string(list), mode};
    }

    void ExpectLockedByUs(const std::string& message) {
        EXPECT_NE(message.find("Table: " + dataDir_ + "/myyntila.db"), std::string::npos) << message;
        EXPECT_NE(message.find("User: " + session_->UserName()), std::string::npos) << message;
    }
};

TEST_F(legacydbLocks, AnotherSessionOfTheProcessCannotEditAHeldRecordUntilItIsReleased) {
    TSession other;
    auto mine = OpenOn(*session_, 2);
    auto theirs = OpenOn(other, 2);
    mine->Edit();
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { theirs->Edit(); }, &message), DBIERR_LOCKED);
    ExpectLockedByUs(message);
    EXPECT_EQ(theirs->State(), vcl::dsBrowse);

    auto neighbour = OpenOn(other, 3);
    neighbour->Edit();  // other records stay free
    neighbour->Cancel();

    // Each way of leaving the edit gives the record back.
    struct Release {
        const char* name;
        void (*leave)(TTable&);
    };
    const Release releases[] = {
        {"Post",
         [](TTable& t) {
             t.FieldByName("Summa")->SetAsFloat(1);
             t.Post();
         }},
        {"Cancel", [](TTable& t) { t.Cancel(); }},
        {"Refresh", [](TTable& t) { t.Refresh(); }},
        {"Close", [](TTable& t) { t.Close(); }},
    };
    for (const Release& release : releases) {
        if (!mine->Active()) {
            mine->Open();
            mine->Locate("Myyntilista", vcl::Variant(2), {});
        }
        if (mine->State() != vcl::dsEdit) mine->Edit();
        release.leave(*mine);
        EXPECT_EQ(ErrorCodeOf([&] { theirs->Edit(); }), -1) << release.name;
        theirs->Cancel();
    }
}

// Two sessions adding to one figure under the lock add up, as the stock operations rely on.
TEST_F(legacydbLocks, EditReadsTheRecordAsAnotherSessionLeftIt) {
    TSession other;
    auto mine = OpenOn(*session_, 3);
    auto theirs = OpenOn(other, 3);
    for (TTable* table : {mine.get(), theirs.get(), mine.get()}) {
        table->Edit();
        table->FieldByName("Summa")->SetAsFloat(table->FieldByName("Summa")->AsFloat() + 10);
        table->Post();
    }
    EXPECT_EQ(mine->FieldByName("Summa")->AsFloat(), 30.0);
    theirs->Delete();
    EXPECT_NE(ErrorCodeOf([&] { mine->Edit(); }), -1) << "a deleted record cannot be edited";
}

TEST_F(legacydbLocks, TheErrorEventSeesTheLockErrorOnce) {
    TSession other;
    auto mine = OpenOn(*session_, 1);
    auto theirs = OpenOn(other, 1);
    mine->Edit();
    int calls = 0;
    int code = 0;
    theirs->OnEditError = [&](vcl::TDataSet*, vcl::EDatabaseError& error, vcl::TDataAction&) {
        ++calls;
        if (auto* engine = dynamic_cast<EDBEngineError*>(&error)) code = engine->Errors(0).ErrorCode;
    };
    EXPECT_EQ(ErrorCodeOf([&] { theirs->Edit(); }), DBIERR_LOCKED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, DBIERR_LOCKED);
}

TEST_F(legacydbLocks, TwoTablesOfOneSessionShareItsLocks) {
    auto first = OpenOn(*session_, 1);
    auto second = OpenOn(*session_, 1);
    first->Edit();
    EXPECT_EQ(ErrorCodeOf([&] { second->Edit(); }), DBIERR_RECLOCKFAILED);
    first->Cancel();
    second->Edit();
    second->Cancel();
}

TEST_F(legacydbLocks, ASecondProcessCannotTakeARecordThisOneHolds) {
    auto mine = OpenOn(*session_, 2);
    mine->Edit();
    Helper blocked(HelperArgs(2, "try"));
    const std::string answer = blocked.ReadLine();
    EXPECT_EQ(answer.rfind("ERR 10241 ", 0), 0u) << answer;
    ExpectLockedByUs(answer);
    EXPECT_EQ(blocked.Finish(), 0);

    Helper free(HelperArgs(3, "try"));
    EXPECT_EQ(free.ReadLine(), "OK");
    mine->Cancel();
}

TEST_F(legacydbLocks, ARecordASecondProcessHoldsIsLockedHereNamingItsUser) {
    Helper holder(HelperArgs(1, "hold"));
    ASSERT_EQ(holder.ReadLine(), "HELD");
    auto mine = OpenOn(*session_, 1);
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { mine->Edit(); }, &message), DBIERR_LOCKED);
    ExpectLockedByUs(message);
    EXPECT_EQ(holder.Finish(), 0);
    mine->Refresh();
    mine->Edit();
    mine->Cancel();
}

// A holder that dies leaves no lock behind, and the names still come from the live holders.
TEST_F(legacydbLocks, ADeadHoldersLockGoesWithIt) {
    Helper holder(HelperArgs(1, "hold"));
    ASSERT_EQ(holder.ReadLine(), "HELD");
    holder.Kill();
    holder.Finish();
    TSession other;
    auto mine = OpenOn(*session_, 1);
    mine->Edit();
    auto theirs = OpenOn(other, 1);
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { theirs->Edit(); }, &message), DBIERR_LOCKED);
    ExpectLockedByUs(message);
    mine->Cancel();
}

}  // namespace
}  // namespace legacydb::test
