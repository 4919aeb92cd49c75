/*
 * Exercises TDataSession: its settings, its passwords, the sharing of open databases, its
 * callbacks and its place in the engine's session list. Sessions create databases through the
 * NewDataDirectory factory, which the fixture points at FakeDirectory. The fakes write their
 * resets, releases and callback values into a DirectoryLog, where tests can read them after the
 * fakes are gone. Callbacks are plain functions registered together with a user value, which the
 * session hands back to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataPassword.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/OSLayer.h"

using namespace qdb;

namespace {

// What happened to the fake databases, kept outside them because they get freed.
struct DirectoryLog {
    // Names are appended as the calls come in, so a test can check the order of events as well as
    // their number.
    std::vector<std::string> resets;
    std::vector<std::string> freed;
    std::vector<uint32_t> callbackData;
};

// Stores the name and path just as the session hands them over. Trimming and trailing separators
// seen by the tests are therefore the session's work.
class FakeDirectory : public TDataDirectoryBase {
  public:
    FakeDirectory(DirectoryLog& log, std::string_view name, std::string_view path) : log_(log) {
        Name = std::string(name);
        Path = std::string(path);
    }
    // Name belongs to the base class, which is destroyed after this body, so it can still be read
    // here.
    ~FakeDirectory() override { log_.freed.push_back(Name); }
    void Reset() override { log_.resets.push_back(Name); }
    void CheckCallbacks(uint32_t userData) override { log_.callbackData.push_back(userData); }

  private:
    DirectoryLog& log_;
};

class DataSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // Captures the fixture, not the session. Tests copy this factory to further sessions,
        // whose databases then write into the same log.
        session_.NewDataDirectory = [this](TDataSession&, std::string_view name, std::string_view path) {
            return std::make_unique<FakeDirectory>(log_, name, path);
        };
    }

    // The log outlives the session, whose databases write into it when freed.
    DirectoryLog log_;
    TDataEngine engine_;
    // Declared after the engine it refers to, so it is destroyed before that engine.
    TDataSession session_{engine_};
};

TEST_F(DataSession, StartsWithTheDocumentedSettings) {
    EXPECT_EQ(session_.GetPrivateDirectory(), OSGetTempDirectory());
    EXPECT_EQ(session_.ProgressSteps(), 20);
    EXPECT_EQ(session_.LockRetries(), 15);
    EXPECT_EQ(session_.LockWait(), 100);
    EXPECT_EQ(session_.LockProtocol(), lpPessimistic);
    EXPECT_FALSE(session_.ForceBufferFlush());
    EXPECT_FALSE(session_.StrictChangeDetection());
    EXPECT_FALSE(session_.IsRemote());
    EXPECT_FALSE(session_.InsideEngine());
    EXPECT_FALSE(session_.IsEncrypted());
    EXPECT_EQ(session_.EncryptPassword(), kDefaultEncryptPassword);
    EXPECT_EQ(session_.RemoteAddress, "127.0.0.1");
    EXPECT_EQ(session_.RemotePort, 12005u);
    EXPECT_EQ(session_.RemoteTimeout, 300);
    EXPECT_EQ(session_.PingInterval(), 60);
    EXPECT_EQ(session_.LastAutoIncValue, 0);
    EXPECT_FALSE(session_.GetHasOpenDirectories());
}

// The division is on integers, so 3 steps give 100 / 3 = 33. Zero steps count as 100 percent
// instead of dividing by zero.
TEST_F(DataSession, ProgressPercentIsHundredDividedBySteps) {
    struct Case {
        uint16_t steps, percent;
    } cases[] = {{0, 100}, {1, 100}, {3, 33}, {20, 5}, {100, 1}};
    for (const Case& c : cases) {
        session_.SetProgress(c.steps);
        EXPECT_EQ(session_.GetProgressPercent(), c.percent) << c.steps;
    }
}

// The numbers, flags and protocol set here differ from the starting ones checked above, so a
// setter without effect would be noticed.
TEST_F(DataSession, SettingsTakeTheirNewValues) {
    session_.SetLockRetries(3);
    session_.SetLockWait(250);
    session_.SetLockProtocol(lpOptimistic);
    session_.SetForceBufferFlush(true);
    session_.SetStrictChangeDetection(true);
    session_.SetIsEncrypted(true);
    session_.SetEncryptPassword("toinen");
    session_.SetIsRemote(true);
    EXPECT_EQ(session_.LockRetries(), 3);
    EXPECT_EQ(session_.LockWait(), 250);
    EXPECT_EQ(session_.LockProtocol(), lpOptimistic);
    EXPECT_TRUE(session_.ForceBufferFlush());
    EXPECT_TRUE(session_.StrictChangeDetection());
    EXPECT_TRUE(session_.IsEncrypted());
    EXPECT_EQ(session_.EncryptPassword(), "toinen");
    EXPECT_TRUE(session_.IsRemote());
}

// Blanks are trimmed before the test for an empty path, so "   " ends up like "" at the current
// directory. A separator that is already there is not doubled.
TEST_F(DataSession, PrivateDirectoryIsStoredWithATrailingSeparator) {
    struct Case {
        const char* given;
        std::string stored;
    } cases[] = {
        {"  /tmp/kassa  ", "/tmp/kassa/"},
        {"/tmp/kassa/", "/tmp/kassa/"},
        {"", OSGetCurrentDirectory() + "/"},
        {"   ", OSGetCurrentDirectory() + "/"},
    };
    for (const Case& c : cases) {
        session_.SetPrivateDirectory(c.given);
        EXPECT_EQ(session_.GetPrivateDirectory(), c.stored) << '"' << c.given << '"';
    }
}

TEST_F(DataSession, PasswordsAreKeptOnceAndReused) {
    session_.AddPassword("Kassa");
    session_.AddPassword("Kassa");
    session_.AddPassword("");
    // One entry from three calls: the repeated password and the empty one add nothing.
    EXPECT_EQ(session_.PasswordCount(), 1u);
    TDataPasswordBase* first = session_.GetDataPassword("Kassa");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(session_.CheckForPassword("Kassa"));
    EXPECT_FALSE(session_.CheckForPassword("kassa"));

    session_.DeletePassword("Kassa");
    // Deleting a password that is no longer in the list is allowed and has no effect.
    session_.DeletePassword("Kassa");
    EXPECT_FALSE(session_.CheckForPassword("Kassa"));
    // Deleting does not destroy the object but moves it to the freed list, where GetStackPassword
    // still finds it.
    EXPECT_EQ(session_.GetStackPassword("Kassa"), first);
    session_.AddPassword("Kassa");
    // Adding the same text again brings the old object back, so pointers taken before the deletion
    // stay usable. The freed list is empty afterwards.
    EXPECT_EQ(session_.GetDataPassword("Kassa"), first);
    EXPECT_EQ(session_.FreedPasswordCount(), 0u);

    session_.AddPassword("Varasto");
    session_.DeleteAllPasswords();
    EXPECT_EQ(session_.PasswordCount(), 0u);
    EXPECT_EQ(session_.FreedPasswordCount(), 2u);
    // Only this step empties the freed list, so the pointer in first must not be used from here
    // on.
    session_.FreeAllPasswords();
    EXPECT_EQ(session_.FreedPasswordCount(), 0u);
}

TEST_F(DataSession, TableCheckValueFindsOnlyTheExactPassword) {
    // Made directly and not through AddPassword, so the session's own list does not contain it and
    // the first search can fail.
    TDataPassword tablePassword(&session_);
    tablePassword.Initialize("Kassa");
    const TMD5Digest checkValue = tablePassword.MakeCheckValue();

    session_.AddPassword("kassa");
    session_.AddPassword("KASSA");
    // The spelling in other letter cases must not match, because the check value depends on the
    // exact text.
    EXPECT_EQ(session_.CheckForDigest(checkValue), nullptr);
    session_.AddPassword("Kassa");
    EXPECT_EQ(session_.CheckForDigest(checkValue), session_.GetDataPassword("Kassa"));
}

// The callback receives nothing but a number, so it reaches the session and its counter through
// these globals. The test has to set both before registering it.
TDataSession* gAsking = nullptr;
int gAsked = 0;
// The user value picks the answer: 0 refuses, anything else adds the password to the asking
// session before answering true.
bool SupplyPassword(uint32_t userData) {
    ++gAsked;
    if (userData == 0) return false;
    gAsking->AddPassword("Kassa");
    return true;
}

TEST_F(DataSession, AskForPasswordUsesTheCallback) {
    // Without a callback the answer is false. The counter is reset after this call, so the 2
    // expected below stands for the two calls with a callback.
    EXPECT_FALSE(session_.AskForPassword());
    gAsking = &session_;
    gAsked = 0;
    session_.SetPasswordCallback(0, SupplyPassword);
    EXPECT_FALSE(session_.AskForPassword());
    session_.SetPasswordCallback(1, SupplyPassword);
    EXPECT_TRUE(session_.AskForPassword());
    EXPECT_EQ(gAsked, 2);
    EXPECT_TRUE(session_.CheckForPassword("Kassa"));
}

TEST_F(DataSession, MemoryDatabaseIsSharedUntilItsLastClose) {
    TDataDirectoryBase* first = session_.OpenDataDirectory("Memory", "", false, false, false);
    // The name is compared without regard to case, so this returns the same object with its use
    // count raised to 2.
    TDataDirectoryBase* second = session_.OpenDataDirectory("MEMORY", "", true, false, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->UseCount, 2u);
    EXPECT_EQ(first->Path, "");
    // The second open asked for tables to be kept open, but the setting of the open that created
    // the database stands.
    EXPECT_FALSE(first->KeepTablesOpen);

    // The first close only lowers the use count. The database is reset and freed by the second
    // one, when the count reaches zero.
    session_.CloseDataDirectory(first, false);
    EXPECT_TRUE(session_.GetHasOpenDirectories());
    EXPECT_TRUE(log_.freed.empty());
    session_.CloseDataDirectory(first, false);
    EXPECT_FALSE(session_.GetHasOpenDirectories());
    EXPECT_EQ(log_.resets, std::vector<std::string>{"Memory"});
    EXPECT_EQ(log_.freed, std::vector<std::string>{"Memory"});
}

TEST_F(DataSession, SamePathUnderTwoNamesIsOneDatabaseUnlessNamesMustMatch) {
    TDataDirectoryBase* kassa = session_.OpenDataDirectory("Kassa", "/data/kassa", true, false, false);
    EXPECT_EQ(kassa->Path, "/data/kassa/");
    EXPECT_TRUE(kassa->KeepTablesOpen);
    // Blanks and the trailing separator are normalized before the comparison, so this path equals
    // the one above and the differing name is ignored. Kassa also keeps its KeepTablesOpen
    // setting.
    EXPECT_EQ(session_.OpenDataDirectory("Myynti", " /data/kassa/ ", false, false, false), kassa);
    EXPECT_EQ(kassa->UseCount, 2u);
    EXPECT_TRUE(kassa->KeepTablesOpen);

    // The last argument demands that the name match too. Kassa has the same path but another name,
    // so a second database is created.
    TDataDirectoryBase* myynti = session_.OpenDataDirectory("Myynti", "/data/kassa", false, false, true);
    EXPECT_NE(myynti, kassa);
    EXPECT_EQ(myynti->Name, "Myynti");
    // Even with matching names required, the name is trimmed and compared without regard to case.
    EXPECT_EQ(session_.OpenDataDirectory(" kassa ", "/data/kassa", false, false, true), kassa);
    EXPECT_EQ(session_.DataDirectories().size(), 2u);
}

TEST_F(DataSession, DatabaseWithoutDirectoryUsesTheCurrentDirectory) {
    TDataDirectoryBase* d = session_.OpenDataDirectory("", "", false, false, false);
    EXPECT_EQ(d->Path, OSGetCurrentDirectory() + "/");
}

// Both sessions open the same name and path, so a close that looked up either of these instead of
// the object itself would hit the wrong database. Closing null is ignored as well.
TEST_F(DataSession, ClosingADatabaseOfAnotherSessionChangesNothing) {
    TDataSession other(engine_);
    other.NewDataDirectory = session_.NewDataDirectory;
    TDataDirectoryBase* foreign = other.OpenDataDirectory("Kassa", "/data", false, false, false);
    session_.OpenDataDirectory("Kassa", "/data", false, false, false);
    session_.CloseDataDirectory(foreign, false);
    session_.CloseDataDirectory(nullptr, false);
    EXPECT_EQ(foreign->UseCount, 1u);
    EXPECT_TRUE(session_.GetHasOpenDirectories());
    EXPECT_TRUE(log_.resets.empty());
}

// Uses a session of its own in an inner scope, because the fixture's session is destroyed only
// after the test body, too late to check the log.
TEST_F(DataSession, DestructorFreesOpenDatabasesInOrder) {
    {
        TDataSession session(engine_);
        session.NewDataDirectory = session_.NewDataDirectory;
        session.OpenDataDirectory("Kassa", "/a", false, false, false);
        session.OpenDataDirectory("Varasto", "/b", false, false, false);
    }
    EXPECT_EQ(log_.freed, (std::vector<std::string>{"Kassa", "Varasto"}));
}

bool NoLogin(uint32_t, std::string&, std::string&) {
    return false;
}
bool FillLogin(uint32_t, std::string& user, std::string& password) {
    user = "kassa1";
    password = "salasana";
    return true;
}
// This and the next three callbacks only answer true and leave their output arguments alone, so
// the tests see the answer being passed on and nothing else.
bool AnyProgress(uint32_t, int32_t, uint16_t) {
    return true;
}
bool AnyTimeout(uint32_t, bool&) {
    return true;
}
bool AnyPassword(uint32_t) {
    return true;
}
bool AnyPath(uint32_t, std::string_view, std::string&) {
    return true;
}

TEST_F(DataSession, LoginNeedsTheCallbackOnlyWithoutUserAndPassword) {
    EXPECT_FALSE(session_.DoLogin());
    session_.SetLoginCallback(0, NoLogin);
    EXPECT_FALSE(session_.DoLogin());
    session_.SetLoginCallback(0, FillLogin);
    EXPECT_TRUE(session_.DoLogin());
    EXPECT_EQ(session_.RemoteUser, "kassa1");
    EXPECT_EQ(session_.RemotePassword, "salasana");
    session_.SetLoginCallback(0, NoLogin);
    // The user and password filled in by the previous login are still there, so the refusing
    // callback is not asked.
    EXPECT_TRUE(session_.DoLogin());
}

TEST_F(DataSession, CheckCallbacksPointsEveryCallbackButTheTimeoutAtTheUserValue) {
    session_.SetLoginCallback(1, NoLogin);
    session_.SetSendCallback(1, AnyProgress);
    session_.SetTimeoutCallback(1, AnyTimeout);
    session_.SetPasswordCallback(1, AnyPassword);
    // The user value is also passed on to open databases, so one must be open for the log to show
    // it.
    session_.OpenDataDirectory("Kassa", "/a", false, false, false);

    session_.CheckCallbacks(42);
    EXPECT_EQ(session_.LoginCallback().UserData, 42u);
    EXPECT_EQ(session_.SendCallback().UserData, 42u);
    EXPECT_EQ(session_.PasswordCallback().UserData, 42u);
    EXPECT_EQ(session_.TimeoutCallback().UserData, 1u);
    EXPECT_EQ(session_.ReceiveCallback().UserData, 0u);  // not assigned
    EXPECT_EQ(log_.callbackData, std::vector<uint32_t>{42});

    // Inside the engine the saved password callback follows, the current one stays.
    session_.SetInsideEngine(true);
    // Entering the engine has set aside the pair with 42. This call changes the current pair only,
    // which lets the two be told apart below.
    session_.SetPasswordCallback(5, AnyPassword);
    session_.CheckCallbacks(7);
    EXPECT_EQ(session_.SavedPasswordCallback().UserData, 7u);
    EXPECT_EQ(session_.PasswordCallback().UserData, 5u);
}

TEST_F(DataSession, InsideEngineKeepsThePasswordCallbackAside) {
    session_.SetPasswordCallback(3, AnyPassword);
    session_.SetInsideEngine(true);
    EXPECT_EQ(session_.SavedPasswordCallback().Callback, AnyPassword);
    EXPECT_EQ(session_.SavedPasswordCallback().UserData, 3u);
    // Changes the callback while inside the engine. If the repeated SetInsideEngine(true) saved
    // again, this empty pair would replace the real one.
    session_.SetPasswordCallback(0, nullptr);
    session_.SetInsideEngine(true);  // unchanged: the saved pair stays
    EXPECT_EQ(session_.SavedPasswordCallback().Callback, AnyPassword);
    // Leaving puts the saved pair back over whatever was set in between and clears the saved copy.
    session_.SetInsideEngine(false);
    EXPECT_EQ(session_.PasswordCallback().Callback, AnyPassword);
    EXPECT_EQ(session_.PasswordCallback().UserData, 3u);
    EXPECT_FALSE(session_.SavedPasswordCallback());
}

// The answer is worked out at each call from the engine's flag and the session's own state, so
// setting the flag after the session was constructed still counts.
TEST_F(DataSession, IsServerOnlyInAServerEngineOutsideCallbacks) {
    EXPECT_FALSE(session_.GetIsServer());
    engine_.IsServerEngine = true;
    EXPECT_TRUE(session_.GetIsServer());
    session_.SetInsideEngine(true);
    EXPECT_FALSE(session_.GetIsServer());
}

TEST_F(DataSession, CallbacksAnswerFalseWhenNotSet) {
    bool stay = false, abort = false;
    std::string path;
    int32_t rights = 0;
    EXPECT_FALSE(session_.DoTimeout(stay));
    EXPECT_FALSE(session_.DoSendProgress(10, 50));
    EXPECT_FALSE(session_.DoReceiveProgress(10, 50));
    EXPECT_FALSE(session_.DoGetPath("Kassa", path));
    EXPECT_FALSE(session_.DoGetRights("Kassa", rights));
    EXPECT_FALSE(session_.DoCheckRights(nullptr, 1));
    EXPECT_FALSE(session_.DoProcedureProgress("", 0, abort));

    session_.SetTimeoutCallback(0, AnyTimeout);
    session_.SetSendCallback(0, AnyProgress);
    session_.SetGetPathCallback(0, AnyPath);
    EXPECT_TRUE(session_.DoTimeout(stay));
    EXPECT_TRUE(session_.DoSendProgress(10, 50));
    EXPECT_TRUE(session_.DoGetPath("Kassa", path));
}

TEST_F(DataSession, RemoteSessionWithoutATransportRaisesTheConnectError) {
    session_.SetIsRemote(true);
    try {
        session_.OpenDataDirectory("Kassa", "", false, false, false);
        // FAIL reports the missing exception and leaves the test. The handler catches by type so
        // that the error code can be compared.
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_REMOTECONNECT);
    }
    // The failed open must not leave a half-made database in the list.
    EXPECT_FALSE(session_.GetHasOpenDirectories());
}

// The engine owns the sessions it starts and hands out plain pointers, so a must not be used after
// CloseDataSession has freed it.
TEST(TDataEngineSessions, SessionsJoinAndLeaveTheEnginesList) {
    TDataEngine engine;
    TDataSession* a = engine.StartDataSession();
    TDataSession* b = engine.StartDataSession();
    ASSERT_EQ(engine.DataSessions.size(), 2u);
    EXPECT_EQ(&a->Engine(), &engine);

    // Constructing a session on an engine does not enter it in the list. Closing such a session
    // must leave it alone, as here it lives on the stack.
    TDataSession stranger(engine);
    engine.CloseDataSession(&stranger);
    engine.CloseDataSession(nullptr);
    EXPECT_EQ(engine.DataSessions.size(), 2u);

    engine.CloseDataSession(a);
    ASSERT_EQ(engine.DataSessions.size(), 1u);
    EXPECT_EQ(engine.DataSessions[0].get(), b);
    engine.FreeDataSessions();
    EXPECT_TRUE(engine.DataSessions.empty());
}

}  // namespace
