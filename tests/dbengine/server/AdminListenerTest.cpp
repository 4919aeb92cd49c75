// The administration listener over loopback: who may connect and log in, the
// configuration work an administrator does through it, and the server's
// notifications reaching the engine's callbacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

class AdminListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
        TDataServerSettings settings;
        settings.MainAddress = "127.0.0.1";
        settings.MainPort = 0;
        settings.MainThreadCacheSize = 2;
        settings.AdminAddress = "127.0.0.1";
        settings.AdminPort = 0;
        settings.ConfigFileName = dir.File("server.scf");
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("root", "rootpw", "", true, 4));
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
        TConfigServerValues values;
        c.GetServer(values);
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartAdminServer();
        server->StartMainServer();
    }

    void TearDown() override {
        for (TDataSession* s : sessions) DataEngine().CloseDataSession(s);
        sessions.clear();
    }

    TRemoteClientSettings Admin(const std::string& user = "root", const std::string& password = "rootpw") {
        TRemoteClientSettings s;
        s.RemotePort = server->AdminPort();
        s.RemoteUser = user;
        s.RemotePassword = password;
        s.RemoteEncryption = true;
        s.ClientIdentifier = "admintest" + std::to_string(::getpid());
        s.RemoteTimeout = 5;
        return s;
    }

    // An engine session on the administration listener, logged in.
    TDataSession& AdminSession(const std::string& user = "root", const std::string& password = "rootpw") {
        TDataSession* s = DataEngine().StartDataSession();
        sessions.push_back(s);
        s->SetIsRemote(true);
        s->SetIsEncrypted(true);
        s->RemoteAddress = "127.0.0.1";
        s->RemotePort = server->AdminPort();
        s->RemoteUser = user;
        s->RemotePassword = password;
        s->RemoteTimeout = 5;
        s->Connect();
        s->Login();
        return *s;
    }

    testsupport::TempDir dir{"qdb-admin"};
    std::vector<TDataSession*> sessions;
    std::unique_ptr<TDataServer> server;
};

TEST_F(AdminListenerTest, AdministratorAddsUserDatabaseAndEventAndReadsThemBack) {
    TDataSession& admin = AdminSession();

    admin.AddRemoteUser("carol", "carolpw", "Accounts", false, 3);
    std::string password = "stale", description;
    bool isAdmin = true;
    uint16_t maxConnections = 0;
    admin.GetRemoteUser("carol", password, description, isAdmin, maxConnections);
    // A password is set, never read back.
    EXPECT_EQ(password, "");
    EXPECT_EQ(description, "Accounts");
    EXPECT_FALSE(isAdmin);
    EXPECT_EQ(maxConnections, 3);
    // The password was taken all the same.
    EXPECT_TRUE(server->Configuration().LoginUser("carol", "carolpw"));
    std::vector<std::string> users;
    admin.GetRemoteUserNames(users);
    EXPECT_NE(std::find(users.begin(), users.end(), "carol"), users.end());

    std::filesystem::create_directories(dir.File("books"));
    admin.AddRemoteDatabase("Books", "Ledgers", dir.File("books"));
    admin.AddRemoteDatabaseUser("Books", "carol", (1 << drRead) | (1 << drInsert));
    std::string directory;
    admin.GetRemoteDatabase("Books", description, directory);
    EXPECT_EQ(description, "Ledgers");
    int32_t rights = 0;
    admin.GetRemoteDatabaseUser("Books", "carol", rights);
    EXPECT_EQ(rights, (1 << drRead) | (1 << drInsert));
    std::vector<std::string> names;
    admin.GetRemoteDatabaseNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Books"});

    TServerEventValues event;
    event.Description = "Nightly";
    event.RunType = rtDaily;
    event.StartDate = 46000;
    event.StartTime = 0.125;
    event.Interval = 5;
    event.Days = {true, false, true, false, true, false, true};
    event.DayOfMonth = 36;
    event.DayOfWeek = 7;
    event.Months[11] = true;
    admin.AddRemoteEvent("Backup", event);
    TServerEventValues back;
    admin.GetRemoteEvent("Backup", back);
    EXPECT_EQ(back.Description, "Nightly");
    EXPECT_EQ(back.RunType, rtDaily);
    EXPECT_EQ(back.StartDate, 46000);
    EXPECT_EQ(back.StartTime, 0.125);
    EXPECT_EQ(back.Interval, 5);
    EXPECT_EQ(back.Days, event.Days);
    EXPECT_EQ(back.DayOfMonth, 36);
    EXPECT_EQ(back.DayOfWeek, 7);
    EXPECT_EQ(back.Months, event.Months);
    admin.GetRemoteEventNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Backup"});

    // The configuration file holds what was added.
    std::string stored;
    ASSERT_TRUE(server->Configuration().GetDatabase("books", description, stored));
}

TEST_F(AdminListenerTest, RequestsAnswerWithTheErrorsOfTheirOutcome) {
    TDataSession& admin = AdminSession();
    std::filesystem::create_directories(dir.File("books"));
    const std::string books = dir.File("books");
    struct Case {
        const char* what;
        std::function<void()> call;
        uint16_t code;
    } cases[] = {
        {"blank user", [&] { admin.AddRemoteUser("", "x", "", false, 1); }, QDB_REMOTEINVUSER},
        {"duplicate user", [&] { admin.AddRemoteUser("ALICE", "x", "", false, 1); }, QDB_REMOTEDUPUSER},
        {"missing user", [&] { admin.DeleteRemoteUser("nobody"); }, QDB_REMOTENOUSER},
        {"reserved name memory", [&] { admin.AddRemoteDatabase("memory", "", books); }, QDB_REMOTEINVDB},
        {"reserved name remote_query", [&] { admin.AddRemoteDatabase("REMOTE_QUERY", "", books); },
         QDB_REMOTEINVDB},
        {"missing database",
         [&] {
             std::string d, p;
             admin.GetRemoteDatabase("Nowhere", d, p);
         },
         QDB_REMOTENODB},
        {"blank user pattern before the database", [&] { admin.AddRemoteDatabaseUser("Nowhere", "", 1); },
         QDB_REMOTEINVDBUSER},
        {"user of a missing database", [&] { admin.AddRemoteDatabaseUser("Nowhere", "alice", 1); },
         QDB_REMOTENODB},
        {"blank procedure", [&] { admin.AddRemoteProcedure("", ""); }, QDB_REMOTEINVPROC},
        {"missing procedure", [&] { admin.DeleteRemoteProcedure("Nope"); }, QDB_REMOTENOPROC},
        {"blank event", [&] { admin.AddRemoteEvent("", TServerEventValues{}); }, QDB_REMOTEINVEVENT},
        {"missing event", [&] { admin.DeleteRemoteEvent("Nope"); }, QDB_REMOTENOEVENT},
    };
    for (const auto& c : cases) EXPECT_EQ(servertest::ErrorCodeOf(c.call), c.code) << c.what;
    std::vector<std::string> names;
    admin.GetRemoteDatabaseNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(AdminListenerTest, ConfigRaisesAShortTimeoutAndSessionsCanBeListedAndEnded) {
    TDataSession& admin = AdminSession();
    TServerConfigValues v;
    admin.GetRemoteConfig(v);
    v.ConnectionTimeout = 10;
    v.BlockedAddresses = {"10.1.*"};
    admin.ModifyRemoteConfig(v);
    TServerConfigValues back;
    admin.GetRemoteConfig(back);
    EXPECT_EQ(back.ConnectionTimeout, 60);
    EXPECT_EQ(back.BlockedAddresses, std::vector<std::string>{"10.1.*"});

    TRemoteClientSettings mainSettings = Admin("alice", "secret");
    mainSettings.RemotePort = server->MainPort();
    mainSettings.RemoteEncryption = false;
    TRemoteClient client(mainSettings);
    client.Connect();
    client.Login();
    EXPECT_EQ(admin.GetRemoteSessionCount(), 1);
    TServerSessionInfo info;
    EXPECT_FALSE(admin.GetRemoteSessionInfo(0, info));
    EXPECT_FALSE(admin.GetRemoteSessionInfo(2, info));
    ASSERT_TRUE(admin.GetRemoteSessionInfo(1, info));
    EXPECT_EQ(info.SessionID, client.SessionID());
    EXPECT_EQ(info.UserName, "alice");
    EXPECT_TRUE(admin.RemoveRemoteSession(info.SessionID));
    EXPECT_EQ(admin.GetRemoteSessionCount(), 0);
    EXPECT_FALSE(admin.RemoveRemoteSession(info.SessionID));
    EXPECT_EQ(admin.GetRemoteServerName(), server->Settings().ServerName);
    EXPECT_EQ(admin.GetRemoteEngineVersion(), "4.29 Build 4");
}

TEST_F(AdminListenerTest, LogComesFromTheApplicationAndTheMainListenerStopsAndStarts) {
    TDataEngine& engine = DataEngine();
    const bool wasServer = engine.IsServerEngine;
    engine.IsServerEngine = true;
    engine.SetServerLogCountCallback(0, [](uint32_t, int32_t& count) { count = 3; });
    engine.SetServerLogRecordCallback(0, [](uint32_t, int32_t number, TServerLogRecord& record) {
        record.fill(0);
        record[0] = static_cast<uint8_t>(number);
        record[415] = 0xAB;
    });
    TDataSession& admin = AdminSession();
    EXPECT_EQ(admin.GetRemoteLogCount(), 3);
    const TServerLogRecord record = admin.GetRemoteLogRecord(2);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[415], 0xAB);

    EXPECT_GE(admin.GetRemoteUpTime(), 0);
    admin.StopRemoteServer();
    EXPECT_TRUE(server->MainStopped());
    EXPECT_EQ(admin.GetRemoteUpTime(), -1);
    admin.StartRemoteServer();
    EXPECT_FALSE(server->MainStopped());
    engine.ServerHookSlots = {};
    engine.IsServerEngine = wasServer;
}

TEST_F(AdminListenerTest, OnlyEncipheredAdministratorsGetIn) {
    // Unenciphered, even though the main listener allows it.
    TRemoteClientSettings plain = Admin();
    plain.RemoteEncryption = false;
    TRemoteClient plainClient(plain);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { plainClient.Connect(); }), QDB_REMOTEENCRYPTREQ);

    // A user without the administrator flag, and a wrong password.
    TRemoteClient alice(Admin("alice", "secret"));
    alice.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { alice.Login(); }), QDB_REMOTENOTADMIN);
    TRemoteClient wrong(Admin("root", "nope"));
    wrong.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { wrong.Login(); }), QDB_REMOTEINVLOGIN);

    // Nothing but the connection requests before a login.
    TRemoteClient early(Admin());
    early.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] {
                  early.Begin(REQUEST_GETUSERNAMES);
                  early.Call();
              }),
              QDB_REMOTEINVREQUEST);
    early.Login();
    early.Begin(REQUEST_GETUSERNAMES);
    TWireCodec& reply = early.Call();
    EXPECT_GE(reply.UnpackI32(), 2);
    // A request of the main listener is not served here.
    EXPECT_EQ(servertest::ErrorCodeOf([&] {
                  early.Begin(REQUEST_OPENDATADIR).PackString("x");
                  early.Call();
              }),
              QDB_REMOTEINVREQUEST);

    // An administrator who loses the flag administers nothing more.
    ASSERT_TRUE(server->Configuration().AddUser("temp", "temppw", "", true, 2));
    TRemoteClient demoted(Admin("temp", "temppw"));
    demoted.Connect();
    demoted.Login();
    ASSERT_TRUE(server->Configuration().ModifyUser("temp", "", "", false, 2));
    EXPECT_EQ(servertest::ErrorCodeOf([&] {
                  demoted.Begin(REQUEST_GETUSERNAMES);
                  demoted.Call();
              }),
              QDB_REMOTENOTADMIN);

    // Logins are refused on the main listener; administrators still get in here.
    TConfigServerValues v;
    server->Configuration().GetServer(v);
    v.DenyLogins = true;
    server->Configuration().ModifyServer(v);
    TRemoteClient late(Admin());
    late.Connect();
    late.Login();
}

TEST_F(AdminListenerTest, ServerTellsTheEngineOfConnectionsLoginsAndLogouts) {
    struct Seen {
        std::mutex lock;
        std::vector<std::string> events;
    };
    static Seen seen;
    seen.events.clear();
    static int connection = 7;
    TDataEngine& engine = DataEngine();
    engine.SetServerConnectCallback(1, [](uint32_t, bool, std::string_view address, void*& c) {
        std::lock_guard l(seen.lock);
        seen.events.push_back("connect " + std::string(address));
        c = &connection;
    });
    engine.SetServerLoginCallback(1, [](uint32_t, std::string_view user, void* c) {
        std::lock_guard l(seen.lock);
        seen.events.push_back("login " + std::string(user) + (c == &connection ? " same" : " other"));
    });
    engine.SetServerLogoutCallback(1, [](uint32_t, void*& c) {
        std::lock_guard l(seen.lock);
        seen.events.push_back(std::string("logout") + (c == &connection ? " same" : " other"));
    });
    engine.SetServerDisconnectCallback(1, [](uint32_t, void* c, std::string_view address) {
        std::lock_guard l(seen.lock);
        seen.events.push_back("disconnect " + std::string(address) + (c == &connection ? " same" : " other"));
    });
    engine.SetServerReconnectCallback(1, [](uint32_t, bool, std::string_view, void* c) {
        std::lock_guard l(seen.lock);
        seen.events.push_back(std::string("reconnect") + (c == &connection ? " same" : " other"));
    });
    auto count = [] {
        std::lock_guard l(seen.lock);
        return seen.events.size();
    };
    {
        TRemoteClientSettings s = Admin("alice", "secret");
        s.RemotePort = server->MainPort();
        s.RemoteEncryption = false;
        TRemoteClient client(s);
        client.Connect();
        client.Login();
        client.Drop();
        EXPECT_TRUE(servertest::WaitUntil([&] { return count() >= 3; }));
        client.Reconnect();
        client.Logout();
    }
    EXPECT_TRUE(servertest::WaitUntil([&] { return count() >= 5; }));
    // Its threads read the callbacks: they go before the callbacks do.
    server.reset();
    engine.ServerHookSlots = {};
    std::lock_guard l(seen.lock);
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"connect 127.0.0.1", "login alice same", "disconnect 127.0.0.1 same",
                                        "reconnect same", "logout same"}));
}

TEST_F(AdminListenerTest, ProcedureCallbackRunsInsideTheEngineAndOnlyInAServerEngine) {
    static bool insideDuringCall = false;
    TDataEngine& engine = DataEngine();
    const bool wasServer = engine.IsServerEngine;
    engine.SetServerProcedureCallback(5, [](uint32_t userData, TDataSession* session, std::string_view name,
                                            const TProcedureParameters& in, TProcedureParameters& out) {
        insideDuringCall = session->InsideEngine();
        EXPECT_EQ(userData, 5u);
        EXPECT_EQ(name, "Totals");
        out.Record = in.Record;
        out.Record.push_back(1);
    });
    TDataSession* session = engine.StartDataSession();
    TProcedureParameters in, out;
    in.Record = {9};
    out.Record = {42};

    engine.IsServerEngine = false;
    engine.ServerProcedure(*session, "Totals", in, out);
    EXPECT_TRUE(out.Record.empty()) << "a client engine only clears the output";
    EXPECT_FALSE(insideDuringCall);

    engine.IsServerEngine = true;
    engine.ServerProcedure(*session, "Totals", in, out);
    EXPECT_TRUE(insideDuringCall);
    EXPECT_FALSE(session->InsideEngine());
    EXPECT_EQ(out.Record, (std::vector<uint8_t>{9, 1}));

    engine.ServerHookSlots = {};
    engine.IsServerEngine = wasServer;
    engine.CloseDataSession(session);
}

}  // namespace
