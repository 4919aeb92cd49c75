// The engine's own session against a loopback server: connection, login,
// databases, transactions, passwords, reconnection and the session component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "RemoteCursorSupport.h"
#include "ServerTestSupport.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/util/TThreadTimer.h"
#include "platform/vcl/SysUtils.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

// Gives each test its own loopback server over a temporary directory, with one user, alice, and
// one database, Sales. A test calls StartServer first, then takes sessions from NewSession, which
// are set up but not connected, so settings and callbacks can still be changed before Connect and
// Login. The engine hands out the sessions as plain pointers; the fixture keeps them in a list and
// gives them back to the engine in TearDown. gtest builds a new fixture for every test, so nothing
// here is shared between tests, unlike the static variables some tests use for their callbacks.
class RemoteSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both calls come before StartServer, which adds a user with a password, and before
        // NewSession makes a session remote.
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
    }

    // The settings are taken by value because UseLoopback changes them before the server is built.
    // A failed ASSERT in here returns from this helper alone; the test body carries on after it.
    void StartServer(TDataServerSettings settings = {}) {
        servertest::UseLoopback(settings, dir.File("server.scf"));
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
        // Sales points at this directory, so a file a test drops into sales/ shows up as a table
        // of the database, and a table made through the server can be found there afterwards.
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        // The rights go to "*", not to alice by name. She works under this entry, which is why a
        // test can take rights from her by modifying "*".
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
        TConfigServerValues values;
        // Read, change, write back: the values not touched here keep what the configuration
        // already had. This happens before the main server starts listening.
        c.GetServer(values);
        values.MaxConnections = 8;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartMainServer();
    }

    // A remote engine session for the loopback server, not yet connected.
    TDataSession& NewSession(const std::string& user = "alice", const std::string& password = "secret") {
        TDataSession* s = DataEngine().StartDataSession();
        sessions.push_back(s);
        s->SetIsRemote(true);
        s->RemoteAddress = "127.0.0.1";
        // The port is asked of the running server, so StartServer has to come before NewSession.
        s->RemotePort = uint32_t(server->MainPort());
        s->RemoteUser = user;
        s->RemotePassword = password;
        s->RemoteTimeout = 5;
        return *s;
    }

    // gtest calls this before it destroys the fixture, so the sessions are closed while the server
    // member still exists, unless the test itself has reset it.
    void TearDown() override {
        for (TDataSession* s : sessions) DataEngine().CloseDataSession(s);
        sessions.clear();
    }

    // Members are destroyed in reverse order: the server goes first and the temporary directory
    // last, so the server is gone before the directory that holds its databases and configuration.
    testsupport::TempDir dir{"qdb-remote-session"};
    std::vector<TDataSession*> sessions;
    std::unique_ptr<TDataServer> server;
};

TEST_F(RemoteSessionTest, SessionLogsInOpensADatabaseRunsTransactionsAndLogsOut) {
    StartServer();
    // One byte is enough: listing the tables gives the file's name without its extension, and the
    // table itself is not opened in this test.
    std::ofstream(dir.File("sales/Orders.dat")) << "x";
    TDataSession& session = NewSession();
    session.Connect();
    EXPECT_TRUE(session.Connected());
    // The engine version and the session ID are already there after Connect, before any login.
    EXPECT_EQ(session.RemoteEngineVersion, 42900);
    EXPECT_NE(session.RemoteSessionID, 0u);
    session.Login();
    EXPECT_TRUE(session.LoggedIn());
    session.SetSessionParams();

    // OpenDataDirectory returns a more general type; the cast gives access to the directory's own
    // members, such as ServerHandle and the transaction calls.
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    ASSERT_NE(sales, nullptr);
    EXPECT_NE(sales->ServerHandle, 0u);
    EXPECT_TRUE(sales->GetIsRemote());
    // A second open of the same name shares the directory and its server handle.
    EXPECT_EQ(session.OpenDataDirectory("sales", "", false, false, false), sales);
    EXPECT_EQ(sales->UseCount, 2u);

    std::vector<std::string> names;
    sales->ListTableNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Orders"});

    sales->StartTransaction(false, nullptr);
    EXPECT_TRUE(sales->InTransaction());
    sales->CommitTransaction(false, true, false);
    EXPECT_FALSE(sales->InTransaction());
    sales->StartTransaction(false, nullptr);
    sales->RollbackTransaction(false);
    EXPECT_FALSE(sales->InTransaction());

    // The server's error comes back with its code.
    EXPECT_EQ(servertest::ErrorCodeOf([&] { session.OpenDataDirectory("Nowhere", "", false, false, false); }),
              QDB_REMOTENODB);
    // Each session has its own in-memory database on the server.
    auto* memory = session.OpenDataDirectory("Memory", "", false, false, false);
    // Closed at once so that it does not count among the open directories checked below.
    session.CloseDataDirectory(memory, false);

    // Two opens, two closes: UseCount stands at 2, and the directory stays open until the second
    // close. After that no directory is open, yet the server still counts one session, because
    // closing databases does not log out.
    session.CloseDataDirectory(sales, false);
    session.CloseDataDirectory(sales, false);
    EXPECT_FALSE(session.GetHasOpenDirectories());
    EXPECT_EQ(server->GetServerSessionCount(), 1);
    session.Logout();
    EXPECT_FALSE(session.LoggedIn());
    EXPECT_FALSE(session.Connected());
    // The server may drop its session a little after Logout has returned here, so the count is
    // polled instead of read once.
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 0; }));
}

TEST_F(RemoteSessionTest, LoginAttemptsFollowTheLoginCallback) {
    StartServer();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> offers;  // what the callback gives, in turn
        // Zero stands for a login that succeeds; the same value decides below whether LoggedIn has
        // to be true.
        uint16_t error;
        int calls;
    };
    // The last case holds the right password as a fourth offer. With calls expected to be 3, it
    // shows that the session gives up after three attempts and does not reach that offer.
    const Case cases[] = {
        {"no callback and no password", {}, QDB_REMOTEINVLOGIN, 0},
        {"right on the second attempt", {{"alice", "wrong"}, {"alice", "secret"}}, 0, 2},
        {"wrong three times",
         {{"alice", "a"}, {"alice", "b"}, {"alice", "c"}, {"alice", "secret"}},
         QDB_REMOTEINVLOGIN,
         3},
    };
    for (const Case& c : cases) {
        // Empty user and password leave the callback as the one source of a login. The first case
        // has no callback either, so it fails without a single call.
        TDataSession& session = NewSession("", "");
        struct State {
            const Case* c;
            int calls = 0;
        };
        // The engine's callback takes a lambda without captures, so the state of the running case
        // is reached through a static pointer. It is set anew in each round and cleared at the
        // end, because state dies with the round.
        static State* current = nullptr;
        State state{&c};
        current = &state;
        if (!c.offers.empty())
            session.SetLoginCallback(0, [](uint32_t, std::string& user, std::string& password) {
                // Each call takes the next offer: in the second case call 1 gives "wrong" and call
                // 2 gives "secret", which leaves calls at 2. The at() throws if the session asks
                // more often than the case has offers.
                const auto& offer = current->c->offers.at(size_t(current->calls++));
                user = offer.first;
                password = offer.second;
                return true;
            });
        session.Connect();
        EXPECT_EQ(servertest::ErrorCodeOf([&] { session.Login(); }), c.error) << c.what;
        EXPECT_EQ(state.calls, c.calls) << c.what;
        EXPECT_EQ(session.LoggedIn(), c.error == 0) << c.what;
        session.Logout();
        session.Disconnect();
        current = nullptr;
    }
}

TEST_F(RemoteSessionTest, EncipheredAndCompressedSessionsWork) {
    StartServer();
    // Each level gets a fresh session, since encryption and compression are set before Connect.
    // Every round then makes the same requests, so a level that spoils the messages shows up as a
    // failed request.
    for (uint8_t level : {uint8_t(0), uint8_t(1), uint8_t(6)}) {
        TDataSession& session = NewSession();
        session.SetIsEncrypted(true);
        session.RemoteCompression = level;
        session.Connect();
        session.Login();
        auto* sales =
            static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
        std::vector<std::string> names;
        sales->ListTableNames(names);
        // Empty is the right answer here: this test puts no file into sales/.
        EXPECT_TRUE(names.empty()) << int(level);
        session.AddPassword("table password");
        session.DeletePassword("table password");
        session.DeleteAllPasswords();
        // Passwords of a remote session live on the server.
        EXPECT_EQ(session.PasswordCount(), 0u);
        session.CloseDataDirectory(sales, false);
        session.Logout();
    }
    // Another cipher password cannot even log in: the server cannot read its block.
    TDataSession& other = NewSession();
    // Connect still succeeds with the other cipher password; the mismatch shows at Login. This
    // test does not call SetIsEncrypted on the session, so the password matters to the login even
    // then.
    other.SetEncryptPassword("not the server's");
    other.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { other.Login(); }), QDB_REMOTEINVLOGIN);
}

TEST_F(RemoteSessionTest, ADroppedConnectionReconnectsToTheSameSessionOrAbortsWhenDeclined) {
    StartServer();
    TDataSession& session = NewSession();
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    const uint32_t id = session.RemoteSessionID;

    // The connection goes; the next request finds its way back to the same session
    // (the database handle is still valid there).
    session.Disconnect();
    std::vector<std::string> names;
    sales->ListTableNames(names);
    EXPECT_TRUE(session.Connected());
    EXPECT_EQ(session.RemoteSessionID, id);
    // A count of 1 together with the unchanged ID shows that the old session was taken up again
    // and no second one was made beside it.
    EXPECT_EQ(server->GetServerSessionCount(), 1);

    // A reconnect callback that declines (and stops asking) ends the request
    // silently, and later ones at once without asking again.
    static int asked = 0;
    // The two flags do different work: continueReconnect refuses this attempt, and stopAsking
    // keeps the callback from being called for later requests. That is why two failed requests
    // below leave asked at 1.
    session.SetReconnectCallback(0, [](uint32_t, bool& continueReconnect, bool& stopAsking) {
        ++asked;
        continueReconnect = false;
        stopAsking = true;
        return true;
    });
    session.Disconnect();
    EXPECT_THROW(sales->ListTableNames(names), vcl::EAbort);
    EXPECT_THROW(sales->ListTableNames(names), vcl::EAbort);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(session.Connected());
}

TEST_F(RemoteSessionTest, ConnectionFailuresRaiseTheConnectError) {
    StartServer();
    TDataSession& session = NewSession();
    // The port is noted while the server runs and used after it has stopped, so the session tries
    // a port where this server no longer listens.
    const int port = server->MainPort();
    server->StopMainServer();
    session.RemotePort = uint32_t(port);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { session.Connect(); }), QDB_REMOTECONNECT);
    EXPECT_FALSE(session.Connected());
}

TEST_F(RemoteSessionTest, SettingsOfALoggedInSessionReachTheServerOnlyWhenChanged) {
    StartServer();
    TDataSession& session = NewSession();
    static int sent = 0;
    session.RemoteTrace = true;
    // The trace is installed before Connect, so requests made while connecting and logging in are
    // counted too. The zero checked below therefore covers the login as well as the unchanged
    // setting.
    session.SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& r) {
        if (r.EventType == teRequest && r.RequestCode == 40) ++sent;
        return true;
    });
    session.Connect();
    session.Login();
    // Writes back the value the session already has, which must not cause a request.
    session.SetLockRetries(session.LockRetries());
    EXPECT_EQ(sent, 0);
    // Two changes, two requests. Both values have to differ from what the session holds at this
    // point, or the count would fall short of 2.
    session.SetLockRetries(3);
    session.SetLockWait(10);
    EXPECT_EQ(sent, 2);
}

TEST_F(RemoteSessionTest, SessionComponentConnectsThroughItsRemoteSettings) {
    StartServer();
    std::ofstream(dir.File("sales/Orders.dat")) << "x";
    TQDBSession session;
    // The name ties the components together: the database below finds this session by the same
    // SessionName, not by a pointer.
    session.SetSessionName("RemoteComponent");
    session.SetSessionType(stRemote);
    session.SetRemoteAddress("127.0.0.1");
    session.SetRemotePort(server->MainPort());
    session.SetRemoteEncryption(true);
    session.RemoteCompression = 6;
    int logins = 0;
    // The component's event may capture local variables, unlike the engine's callbacks. No remote
    // user or password is set on the component, so Open has to ask here, and the first answer is
    // right, hence one call.
    session.OnRemoteLogin = [&](vcl::TObject*, std::string& user, std::string& password,
                                bool& continueLogin) {
        ++logins;
        user = "alice";
        password = "secret";
        continueLogin = true;
    };
    session.Open();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(session.Handle()->LoggedIn());
    // Live settings reach the running session.
    session.SetRemoteTimeout(90);
    EXPECT_EQ(session.Handle()->RemoteTimeout, 90);
    session.SetRemotePingInterval(45);
    EXPECT_EQ(session.Handle()->PingInterval(), 45);

    std::vector<std::string> names;
    // Here "Sales" is the server's own name for the database. The database component below has a
    // local name, "Work", and names the server's database separately through SetRemoteDatabase.
    session.GetTableNames("Sales", names);
    EXPECT_EQ(names, std::vector<std::string>{"Orders"});

    TQDBDatabase database;
    database.SetSessionName("RemoteComponent");
    database.SetDatabaseName("Work");
    database.SetRemoteDatabase("Sales");
    database.Open();
    database.StartTransaction();
    database.Commit();
    database.Close();

    session.Close();
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 0; }));
}

// The whole way of a workstation's rows: made through a remote session in one
// transaction, found in the table's files by a local session after the server stopped.
TEST_F(RemoteSessionTest, RowsAppendedRemotelyInATransactionAreInTheFilesAfterTheServerStops) {
    StartServer();
    constexpr int32_t kRows = 10000;
    {
        TDataSession& session = NewSession();
        session.Connect();
        session.Login();
        auto* sales =
            static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
        // The cursor goes before its database closes: freeing it talks to the server.
        auto cursorOwner = std::make_unique<TRemoteCursorRequests>(*sales);
        // The reference points into cursorOwner and must not be used once that has been reset. The
        // pointer exists so that the cursor can be freed in the middle of the scope, ahead of the
        // database.
        TRemoteCursorRequests& cursor = *cursorOwner;
        const std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
        cursor.CreateTable("asiakas", fields, remotetest::PrimaryOnNumber(fields));
        cursor.OpenCursor("asiakas");
        ASSERT_EQ(cursor.Fields().size(), fields.size());
        const TFieldDefinition& number = cursor.Fields()[0];
        const TFieldDefinition& name = cursor.Fields()[1];
        std::vector<uint8_t> record(cursor.RecordSize());
        // A field begins at its Offset with one byte, set to 1 when the field has a value, and the
        // data follows at Offset + 1. For n = 1234 the number fills the four bytes after its flag,
        // and the name becomes "Asiakas 1234". Clearing the record first keeps the end of a longer
        // earlier name from showing behind a shorter one.
        auto fill = [&](int32_t n) {
            std::fill(record.begin(), record.end(), 0);
            record[number.Offset] = 1;
            WriteInt32LE(record.data() + number.Offset + 1, n);
            const std::string text = "Asiakas " + std::to_string(n);
            record[name.Offset] = 1;
            std::memcpy(record.data() + name.Offset + 1, text.data(), text.size());
        };

        // Rows of a transaction rolled back leave nothing.
        sales->StartTransaction(false, nullptr);
        for (int32_t n = 1; n <= 5; ++n) {
            // Negative numbers cannot collide with the keys 1 to kRows added later. A row that
            // survived the rollback would raise the count and break the sequence checked below.
            fill(-n);
            cursor.AppendRecord(record.data());
        }
        sales->RollbackTransaction(false);
        cursor.SetToBegin();
        EXPECT_EQ(cursor.Info().RecordCount, 0);

        sales->StartTransaction(false, nullptr);
        for (int32_t n = 1; n <= kRows; ++n) {
            fill(n);
            cursor.AppendRecord(record.data());
        }
        sales->CommitTransaction(false, true, false);
        EXPECT_EQ(cursor.Info().RecordCount, kRows);

        // Read back in blocks, in key order.
        cursor.SetToBegin();
        int32_t seen = 0;
        std::vector<uint8_t> records, bookmarks;
        for (;;) {
            // count goes in as the number of rows wanted and comes back as the number read, so it
            // must be set again in each round. With 10000 rows there are 20 full blocks, and the
            // 21st call returns fewer than 500, which ends the loop.
            int32_t count = 500;
            cursor.ReadNextRecordBlock(count, records, bookmarks);
            // Row i of a block starts at i * RecordSize. Comparing with ++seen checks order and
            // completeness at once: the first row must hold 1, the next 2, and so on across the
            // block borders.
            for (int32_t i = 0; i < count; ++i)
                EXPECT_EQ(ReadInt32LE(records.data() + size_t(i) * cursor.RecordSize() + number.Offset + 1),
                          ++seen);
            if (count < 500) break;
        }
        EXPECT_EQ(seen, kRows);
        // A point lookup by record number.
        cursor.SetToRecordNumber(1234);
        ASSERT_EQ(cursor.GetCurrentRecord(record.data()), 0);
        EXPECT_EQ(ReadInt32LE(record.data() + number.Offset + 1), 1234);
        // The order matters: close the cursor, free it, close the database, log out. Each step
        // still needs the one that is undone after it.
        cursor.CloseCursor();
        cursorOwner.reset();
        session.CloseDataDirectory(sales, false);
        session.Logout();
    }
    // The server is destroyed before the local session opens the same directory, so what is read
    // below comes from the files and not from a running server.
    server.reset();

    TDataSession* local = DataEngine().StartDataSession();
    sessions.push_back(local);
    // This open gives a directory path in place of a server database, and the session was not made
    // remote, so it works on the files directly.
    auto* directory = static_cast<TDataDirectory*>(
        local->OpenDataDirectory("Local", dir.File("sales"), false, false, true));
    {
        // The inner scope ends the cursor's life before the directory it was built on is closed.
        TDataCursor cursor(*directory);
        cursor.SetTableName("asiakas");
        cursor.OpenCursor();
        EXPECT_EQ(cursor.GetRecordCount(), kRows);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
        // The local cursor's GetFieldDefinition counts fields from 1, while the remote cursor's
        // Fields() is a vector that starts at 0. Both forms reach the number field here.
        EXPECT_EQ(ReadInt32LE(record.data() + cursor.Fields().GetFieldDefinition(1)->Offset + 1), 1);
        cursor.CloseCursor();
    }
    local->CloseDataDirectory(directory, true);
}

TEST_F(RemoteSessionTest, RemoteRecordsAreChangedAndDeletedThroughTheCursorRequests) {
    StartServer();
    TDataSession& session = NewSession();
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    // The cursor is a local variable, so it is freed at the end of the test body, before TearDown
    // closes the session it talks through.
    TRemoteCursorRequests cursor(*sales);
    const std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
    cursor.CreateTable("asiakas", fields, remotetest::PrimaryOnNumber(fields));
    cursor.OpenCursor("asiakas");
    const TFieldDefinition& number = cursor.Fields()[0];
    const TFieldDefinition& name = cursor.Fields()[1];
    std::vector<uint8_t> record(cursor.RecordSize());
    auto fill = [&](int32_t n, const std::string& text) {
        std::fill(record.begin(), record.end(), 0);
        record[number.Offset] = 1;
        WriteInt32LE(record.data() + number.Offset + 1, n);
        record[name.Offset] = 1;
        std::memcpy(record.data() + name.Offset + 1, text.data(), text.size());
    };
    for (int32_t n = 1; n <= 3; ++n) {
        fill(n, "Asiakas");
        cursor.AppendRecord(record.data());
    }
    // An edit reads the record, then locks it with what it read.
    cursor.SetToRecordNumber(2);
    ASSERT_EQ(cursor.GetCurrentRecord(record.data()), 0);
    ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
    // The number stays 2 and the name alone changes. This comes after the locking read, because
    // that read writes into the same buffer and would overwrite the new name.
    fill(2, "Muutettu");
    cursor.ModifyRecord(record.data());
    // The record is fetched again, so the name compared below comes from the server and is not
    // what fill left in the buffer.
    cursor.SetToRecordNumber(2);
    ASSERT_EQ(cursor.GetCurrentRecord(record.data()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + name.Offset + 1)), "Muutettu");

    cursor.SetToRecordNumber(1);
    // A delete locks the record itself.
    ASSERT_EQ(cursor.GetCurrentRecord(record.data()), 0);
    cursor.DeleteRecord(record.data());
    cursor.SetToBegin();
    // Three rows less the deleted one. The walk that follows must give 2 and then 3, and the third
    // read must return something other than 0 and leave the cursor at the end.
    EXPECT_EQ(cursor.Info().RecordCount, 2);
    ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
    EXPECT_EQ(ReadInt32LE(record.data() + number.Offset + 1), 2);
    ASSERT_EQ(cursor.GetNextRecord(record.data()), 0);
    EXPECT_EQ(ReadInt32LE(record.data() + number.Offset + 1), 3);
    EXPECT_NE(cursor.GetNextRecord(record.data()), 0);
    EXPECT_TRUE(cursor.Info().IsEOF);

    // A key that is there already is refused by the server with its error.
    fill(3, "Kaksoiskappale");
    // Number 3 is still in the table and the primary index is on the number, so the append must
    // fail. The test asks for some error code, not for a particular one.
    EXPECT_NE(servertest::ErrorCodeOf([&] { cursor.AppendRecord(record.data()); }), 0);
}

TEST_F(RemoteSessionTest, PingsGoOutWhileLoggedInAndStopAtLogout) {
    StartServer();
    TDataSession& session = NewSession();
    // Atomic because the trace callback can run on the ping timer's thread while the test thread
    // reads the count.
    static std::atomic<int> pings{0};
    session.RemoteTrace = true;
    session.SetTraceCallback(0, [](uint32_t, const TDataTraceRecord& r) {
        if (r.EventType == teRequest && r.RequestCode == REQUEST_PING) ++pings;
        return true;
    });
    // The interval is given in seconds and the timer keeps milliseconds, so 1 here is the 1000
    // checked further down. SetPing before the login merely asks for pings; they start with Login.
    session.SetPingInterval(1);
    session.SetPing(true);
    EXPECT_FALSE(session.Pinging());  // not before the login
    session.Connect();
    session.Login();
    EXPECT_TRUE(session.Pinging());
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    // Requests and pings share the connection without mixing their messages.
    std::vector<std::string> names;
    // The condition itself sends a request at every poll, so table lists and pings compete for the
    // connection the whole time. Two pings at this interval need about two seconds, which the
    // limit has to allow for.
    EXPECT_TRUE(servertest::WaitUntil(
        [&] {
            sales->ListTableNames(names);
            return pings.load() >= 2;
        },
        5000));
    session.CloseDataDirectory(sales, false);
    EXPECT_EQ(session.PingTimer().Interval(), 1000u);
    session.Logout();
    EXPECT_FALSE(session.Pinging());
    // The timer is stopped, and a stopped timer fires no more (its own tests show that).
    EXPECT_FALSE(session.PingTimer().Enabled());
    EXPECT_EQ(session.PingTimer().Thread(), nullptr);
}

// Backup and restore run on the server, which reports progress and log lines back;
// the backup file stays inside the database's directory.
TEST_F(RemoteSessionTest, BackupAndRestoreRunOnTheServerInsideTheDatabaseDirectory) {
    StartServer();
    TDataSession& session = NewSession();
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    const std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
    // Adds rows numbered from to to, both included, through a cursor of its own. Only the number
    // is filled; the name keeps a zero flag byte. The numbers must be new to the table, since they
    // are its primary key.
    auto append = [&](const char* table, int32_t from, int32_t to) {
        TRemoteCursorRequests cursor(*sales);
        cursor.OpenCursor(table);
        std::vector<uint8_t> record(cursor.RecordSize());
        const TFieldDefinition& number = cursor.Fields()[0];
        for (int32_t n = from; n <= to; ++n) {
            std::fill(record.begin(), record.end(), 0);
            record[number.Offset] = 1;
            WriteInt32LE(record.data() + number.Offset + 1, n);
            cursor.AppendRecord(record.data());
        }
        cursor.CloseCursor();
    };
    // Opens a new cursor for each count, so the figure comes from the table as it is on the server
    // now, also after a restore.
    auto count = [&](const char* table) {
        TRemoteCursorRequests cursor(*sales);
        cursor.OpenCursor(table);
        const int32_t rows = cursor.Info().RecordCount;
        cursor.CloseCursor();
        return rows;
    };
    for (const char* table : {"asiakas", "tuote"}) {
        TRemoteCursorRequests cursor(*sales);
        cursor.CreateTable(table, fields, remotetest::PrimaryOnNumber(fields));
        append(table, 1, 3);
    }

    // Static because the engine callbacks cannot capture, and cleared because static contents
    // would outlast the test if it is run again in the same process.
    static std::vector<std::string> logLines;
    static std::vector<std::pair<std::string, uint16_t>> progress;
    logLines.clear();
    progress.clear();
    sales->SetLogCallback(0, [](uint32_t, std::string_view line) {
        logLines.emplace_back(line);
        return true;
    });
    sales->SetSteppedProgressCallback(0, [](uint32_t, std::string_view step, uint16_t percent) {
        progress.emplace_back(step, percent);
        return true;
    });
    ASSERT_TRUE(sales->Backup("kuukausi.bak", "Kuukauden varmuuskopio", 5, {"asiakas", "tuote"}, true, true));
    EXPECT_TRUE(std::filesystem::exists(dir.File("sales/kuukausi.bak")));
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "Backup of table tuote completed"), logLines.end());
    // Progress is reported by table and stage, each step with its own percentage; the data stage
    // of asiakas has to reach 100.
    EXPECT_NE(std::find(progress.begin(), progress.end(),
                        std::make_pair(std::string("asiakas (data)"), uint16_t(100))),
              progress.end());

    std::string description;
    double backupTime = 0;
    std::vector<std::string> tables;
    ASSERT_TRUE(sales->BackupInfo("kuukausi.bak", description, backupTime, tables));
    EXPECT_EQ(description, "Kuukauden varmuuskopio");
    EXPECT_EQ(tables, (std::vector<std::string>{"asiakas", "tuote"}));
    // These times count in days, so 1.0 / 24 allows one hour of difference.
    EXPECT_NEAR(backupTime, double(vcl::Now()), 1.0 / 24);
    // A missing backup file gives false, not an exception, and the table list filled by the call
    // before is emptied.
    EXPECT_FALSE(sales->BackupInfo("puuttuu.bak", description, backupTime, tables));
    EXPECT_TRUE(tables.empty());

    // Rows added after the backup: restoring one table brings back its rows only.
    append("asiakas", 4, 6);
    append("tuote", 4, 5);
    logLines.clear();
    progress.clear();
    sales->SetLogCallback(0, nullptr);  // not asked for: the server sends none
    ASSERT_TRUE(sales->Restore("kuukausi.bak", {"asiakas"}, true, false));
    EXPECT_TRUE(logLines.empty());
    EXPECT_FALSE(progress.empty());
    // Before the restore asiakas had 6 rows and tuote 5. Restoring asiakas takes it back to the 3
    // rows of the backup, and tuote keeps its 5.
    EXPECT_EQ(count("asiakas"), 3);
    EXPECT_EQ(count("tuote"), 5);

    // Names that leave the database's directory are refused before any file is touched.
    std::filesystem::create_symlink(dir.Path(), dir.File("sales/ulos"));
    // Four ways out: a step to the parent, an absolute path, the parent step with a backslash, and
    // the link. Each is tried with all three calls, as each of them takes a file name from the
    // client.
    for (const std::string name : {"../x.bak", "/tmp/x.bak", "..\\x.bak", "ulos/x.bak"}) {
        EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->Backup(name, "", 0, {"asiakas"}, false, false); }),
                  QDB_OSEACCES)
            << name;
        EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->Restore(name, {"asiakas"}, false, false); }),
                  QDB_OSEACCES)
            << name;
        EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->BackupInfo(name, description, backupTime, tables); }),
                  QDB_OSEACCES)
            << name;
    }
    // This is where "../x.bak" and "ulos/x.bak" would have been written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.bak")));
    sales->SetSteppedProgressCallback(0, nullptr);
    session.CloseDataDirectory(sales, false);
    session.Logout();
}

// The rights: backing up takes the backup right, reading a backup and restoring the restore right.
TEST_F(RemoteSessionTest, BackupAndRestoreNeedTheirRights) {
    StartServer();
    TConfiguration& c = server->Configuration();
    // drBackup and drRestore are bit positions, so each is shifted into a mask and the two bits
    // are cleared from the full set. The other rights stay, and alice can still log in and open
    // Sales.
    ASSERT_TRUE(
        c.ModifyDatabaseUser("Sales", "*", kAllDatabaseRights & ~((1u << drBackup) | (1u << drRestore))));
    TDataSession& session = NewSession();
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    std::string description;
    double backupTime = 0;
    std::vector<std::string> tables;
    EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->Backup("b.bak", "", 0, {}, false, false); }),
              QDB_REMOTENOTAUTH);
    // No b.bak exists, and for a user with the right a missing file gives false. The error here
    // shows that the right is checked before the file is looked for.
    EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->BackupInfo("b.bak", description, backupTime, tables); }),
              QDB_REMOTENOTAUTH);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { sales->Restore("b.bak", {}, false, false); }), QDB_REMOTENOTAUTH);
    EXPECT_FALSE(std::filesystem::exists(dir.File("sales/b.bak")));
    session.CloseDataDirectory(sales, false);
    session.Logout();
}

// The database component of a remote session hands its backup to the server and
// hears the server's log lines through its own event.
TEST_F(RemoteSessionTest, DatabaseComponentBacksUpOnTheServer) {
    StartServer();
    TQDBSession session;
    session.SetSessionName("RemoteBackup");
    session.SetSessionType(stRemote);
    session.SetRemoteAddress("127.0.0.1");
    session.SetRemotePort(server->MainPort());
    // With user and password set beforehand, Open needs no OnRemoteLogin event.
    session.SetRemoteUser("alice");
    session.SetRemotePassword("secret");
    session.Open();
    TQDBDatabase database;
    database.SetSessionName("RemoteBackup");
    database.SetDatabaseName("Work");
    database.SetRemoteDatabase("Sales");
    database.Open();
    std::vector<std::string> lines;
    database.OnBackupLog = [&](vcl::TObject*, const std::string& line) { lines.push_back(line); };
    // No tables are named and Sales has none in this test, so the backup file is made with an
    // empty table list, as BackupInfo confirms below.
    EXPECT_TRUE(database.Backup("tyhja.bak", "Tyhjä", 0, {}));
    EXPECT_TRUE(std::filesystem::exists(dir.File("sales/tyhja.bak")));
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match at the very start only, so a result of 0 means that the line
    // begins with this text.
    EXPECT_EQ(lines.front().rfind("Backup of database ", 0), 0u) << lines.front();
    std::string description;
    double when = 0;
    std::vector<std::string> tables;
    EXPECT_TRUE(database.BackupInfo("tyhja.bak", description, when, tables));
    EXPECT_EQ(description, "Tyhjä");
    EXPECT_TRUE(tables.empty());
    database.Close();
    session.Close();
}

// The server's backup and restore log lines name the database and the backup file as
// the client knows them, never the server's directories.
TEST_F(RemoteSessionTest, BackupLogLinesNameTheDatabaseAndTheClientsFileName) {
    StartServer();
    TDataSession& session = NewSession();
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    {
        const std::vector<TFieldDefinition> fields = remotetest::CustomerFields();
        TRemoteCursorRequests cursor(*sales);
        cursor.CreateTable("asiakas", fields, remotetest::PrimaryOnNumber(fields));
    }
    static std::vector<std::string> lines;
    lines.clear();
    sales->SetLogCallback(0, [](uint32_t, std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    ASSERT_TRUE(sales->Backup("viikko.bak", "", 0, {"asiakas"}, false, true));
    ASSERT_TRUE(sales->Restore("viikko.bak", {"asiakas"}, false, true));
    sales->SetLogCallback(0, nullptr);
    // Compares beginnings only, because the lines that end in "at " go on with a time that the
    // test cannot know.
    auto has = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("Backup of database Sales started at "));
    EXPECT_TRUE(has("Backup file viikko.bak created"));
    EXPECT_TRUE(has("Backup of database Sales completed at "));
    EXPECT_TRUE(has("Restore of database Sales started at "));
    EXPECT_TRUE(has("Backup file viikko.bak read"));
    EXPECT_TRUE(has("Restore of database Sales completed at "));
    // The temporary directory is the root of every path the server uses here, so finding it in a
    // line would mean that a server path got out.
    for (const std::string& line : lines) EXPECT_EQ(line.find(dir.Path()), std::string::npos) << line;
    // A name long enough that the server's lines are cut inside the server's path.
    const std::string longDirs = std::string(120, 'v') + "/" + std::string(120, 'w');
    std::filesystem::create_directories(dir.File("sales/" + longDirs));
    const std::string longName = longDirs + "/b.bak";
    sales->SetLogCallback(0, [](uint32_t, std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    // Whether or not the engine takes a path this long, its lines keep the server's
    // directories to themselves.
    lines.clear();
    try {
        sales->Backup(longName, "", 0, {"asiakas"}, false, true);
    } catch (const EQDBEngineError&) {
    }
    sales->SetLogCallback(0, nullptr);
    // This line is expected whether the backup succeeded or raised an error, since lines was
    // cleared just before the call and nothing else has logged since.
    EXPECT_TRUE(has(("Backup file " + longName).substr(0, 255)));
    for (const std::string& line : lines) EXPECT_EQ(line.find(dir.Path()), std::string::npos) << line;
    session.CloseDataDirectory(sales, false);
    session.Logout();
}

}  // namespace
