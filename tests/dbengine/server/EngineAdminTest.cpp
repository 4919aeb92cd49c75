// A server engine run through the engine component: the component's administration
// wrappers, its server events, and a remote session component administering the
// server over the administration listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ServerTestSupport.h"
#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/server/TServerEngineLink.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

class EngineAdminTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        InstallRemoteSessions();
        InstallDataServer();
        TQDBEngine& e = Engine();
        e.SetActive(false);
        e.SetEngineType(etServer);
        e.ServerMainAddress = "127.0.0.1";
        e.ServerMainPort = 0;
        e.ServerAdminAddress = "127.0.0.1";
        e.ServerAdminPort = 0;
        e.ServerConfigFileName = dir.File("engine.scf");
    }

    void TearDown() override {
        sessions.clear();
        TQDBEngine& e = Engine();
        e.SetActive(false);
        e.SetEngineType(etClient);
        e.ServerMainPort = 12005;
        e.ServerAdminPort = 12006;
        e.ServerConfigFileName = "qdbsrv.scf";
        e.OnServerLogin = nullptr;
        e.OnServerProcedure = nullptr;
    }

    TDataServer& Server() {
        TDataServer* s = DataServerOf(DataEngine().Server());
        EXPECT_NE(s, nullptr);
        return *s;
    }

    TQDBSession& RemoteSession(uint16_t port, const std::string& user, const std::string& password,
                               bool encrypted) {
        auto session = std::make_unique<TQDBSession>();
        session->SetSessionName("remote" + std::to_string(sessions.size()));
        session->SetSessionType(stRemote);
        session->SetRemoteAddress("127.0.0.1");
        session->SetRemotePort(port);
        session->SetRemoteUser(user);
        session->SetRemotePassword(password);
        session->SetRemoteEncryption(encrypted);
        session->Open();
        sessions.push_back(std::move(session));
        return *sessions.back();
    }

    testsupport::TempDir dir{"qdb-engine-admin"};
    std::vector<std::unique_ptr<TQDBSession>> sessions;
};

TEST_F(EngineAdminTest, WrappersNeedAnActiveEngineAndDoNothingInAClientEngine) {
    TQDBEngine& e = Engine();
    std::vector<std::string> names{"left over"};
    try {
        e.GetServerUserNames(names);
        FAIL() << "an inactive engine must refuse";
    } catch (const std::exception& ex) {
        EXPECT_STREQ(ex.what(), SEngineNotActive);
    }
    e.SetEngineType(etClient);
    e.SetActive(true);
    EXPECT_EQ(DataEngine().Server(), nullptr);
    e.GetServerUserNames(names);
    EXPECT_TRUE(names.empty());
    std::string password, description;
    bool admin = false;
    uint16_t max = 0;
    e.GetServerUser("nobody", password, description, admin, max);
    int32_t id = 0;
    double on = 0, last = 0;
    std::string user, address, lastAddress;
    bool encrypted = false;
    EXPECT_FALSE(e.GetServerSessionInfo(1, id, on, last, user, address, encrypted, lastAddress));
}

TEST_F(EngineAdminTest, ServerEngineAdministersItsOwnServer) {
    TQDBEngine& e = Engine();
    e.SetActive(true);
    ASSERT_NE(DataEngine().Server(), nullptr);
    EXPECT_FALSE(Server().MainStopped());

    e.AddServerUser("carol", "carolpw", "Kirjanpito", false, 2);
    std::string password = "stale", description;
    bool admin = true;
    uint16_t max = 0;
    e.GetServerUser("carol", password, description, admin, max);
    EXPECT_EQ(password, "");
    EXPECT_EQ(description, "Kirjanpito");
    EXPECT_FALSE(admin);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.AddServerUser("", "x", "", false, 1); }), QDB_REMOTEINVUSER);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.AddServerUser("CAROL", "x", "", false, 1); }),
              QDB_REMOTEDUPUSER);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.GetServerUser("nobody", password, description, admin, max); }),
              QDB_REMOTENOUSER);

    std::filesystem::create_directories(dir.File("books"));
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.AddServerDatabase("memory", "", dir.File("books")); }),
              QDB_REMOTEINVDB);
    e.AddServerDatabase("Books", "", dir.File("books"));
    e.AddServerDatabaseUser("Books", "carol", TDatabaseRights{drRead, drInsert});
    TDatabaseRights rights;
    e.GetServerDatabaseUser("Books", "carol", rights);
    EXPECT_TRUE(rights.Contains(drRead) && rights.Contains(drInsert) && !rights.Contains(drUpdate));
    int32_t raw = 0;
    DataEngine().GetServerDatabaseUser("Books", "carol", raw);
    EXPECT_EQ(raw, 3);
    // The database is looked for first, even when the user exists elsewhere.
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.GetServerDatabaseUser("Nowhere", "carol", rights); }),
              QDB_REMOTENODB);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { e.GetServerDatabaseUser("Books", "dave", rights); }),
              QDB_REMOTENODBUSER);

    TEventDays days{};
    TEventMonths months{};
    months[0] = true;
    e.AddServerEvent("Nightly", "", rtDaily, 46000, 0, 0.5, 0, 0, days, md1st, wdSunday, months);
    TServerEventValues raw_event;
    DataEngine().GetServerEvent("Nightly", raw_event);
    EXPECT_EQ(raw_event.DayOfMonth, 1);
    EXPECT_EQ(raw_event.DayOfWeek, 1);
    std::string d;
    TEventRunType run = rtOnce;
    double sd = 0, ed = 0, st = 0, et = 0, lastRun = -1;
    uint16_t interval = 9;
    TEventDayOfMonth dom = md31st;
    TEventDayOfWeek dow = wdSaturday;
    e.GetServerEvent("Nightly", d, run, sd, ed, st, et, interval, days, dom, dow, months, lastRun);
    EXPECT_EQ(run, rtDaily);
    EXPECT_EQ(sd, 46000);
    EXPECT_EQ(st, 0.5);
    EXPECT_EQ(dom, md1st);
    EXPECT_EQ(dow, wdSunday);
    EXPECT_TRUE(months[0]);

    bool deny = false;
    uint16_t maxConnections = 0, timeout = 0, interval2 = 0, expires = 0, maxDead = 0;
    std::string temp;
    std::vector<std::string> allowed, blocked;
    e.GetServerConfig(deny, maxConnections, timeout, interval2, expires, maxDead, temp, allowed, blocked);
    e.ModifyServerConfig(deny, maxConnections, 30, interval2, expires, maxDead, temp, {"*"}, blocked);
    e.GetServerConfig(deny, maxConnections, timeout, interval2, expires, maxDead, temp, allowed, blocked);
    EXPECT_EQ(timeout, 60);
    EXPECT_EQ(allowed, std::vector<std::string>{"*"});

    int32_t id = 0;
    double on = 0, last = 0;
    std::string user, address, lastAddress;
    bool encrypted = false;
    EXPECT_FALSE(e.GetServerSessionInfo(0, id, on, last, user, address, encrypted, lastAddress));
    EXPECT_EQ(e.GetServerSessionCount(), 0);
    EXPECT_GE(e.GetServerUpTime(), 0);
    e.StopMainServer();
    EXPECT_EQ(e.GetServerUpTime(), -1);
}

TEST_F(EngineAdminTest, ServerLoginReachesTheComponentsEvent) {
    TQDBEngine& e = Engine();
    std::atomic<int> logins{0};
    std::string loginName;
    e.OnServerLogin = [&](vcl::TObject* sender, const std::string& userName, vcl::TObject*) {
        EXPECT_EQ(sender, &e);
        loginName = userName;
        ++logins;
    };
    e.SetActive(true);
    e.AddServerUser("alice", "secret", "", false, 4);
    e.ModifyServerConfig(false, 8, 300, 30, 43200, 64, "", {"*"}, {});

    TRemoteClientSettings settings;
    settings.RemotePort = Server().MainPort();
    settings.RemoteUser = "alice";
    settings.RemotePassword = "secret";
    settings.RemoteTimeout = 5;
    TRemoteClient client(settings);
    client.Connect();
    client.Login();
    EXPECT_EQ(logins.load(), 1);
    EXPECT_EQ(loginName, "alice");
    client.Logout();
}

TEST_F(EngineAdminTest, ServerProcedureHandlerWorksOnTheSessionsRemoteParams) {
    TQDBEngine& e = Engine();
    std::string procedureName;
    bool inside = false;
    e.OnServerProcedure = [&](vcl::TObject*, TQDBSession* session, const std::string& name) {
        procedureName = name;
        inside = session->Handle()->InsideEngine();
        TQDBParams& params = session->RemoteParams();
        const int32_t total = params.ParamByName("A")->AsInteger() + params.ParamByName("B")->AsInteger();
        params.Clear();
        params.CreateParam(vcl::ftInteger, "Total", vcl::ptOutput)->SetAsInteger(total);
        bool abort = false;
        session->SendProcedureProgress("Laskee", 50, abort);
        EXPECT_TRUE(abort) << "the engine session's progress callback answers";
    };
    e.SetActive(true);

    TQDBParams input;
    input.CreateParam(vcl::ftInteger, "A", vcl::ptInput)->SetAsInteger(20);
    input.CreateParam(vcl::ftInteger, "B", vcl::ptInput)->SetAsInteger(22);
    const TNativeParams form = input.GetNativeBuffer();
    TProcedureParameters in, out;
    in.Definitions = form.Definitions;
    in.Record = form.Record;
    TDataSession* session = DataEngine().StartDataSession();
    static std::string progressStatus;
    session->SetProcedureProgressCallback(
        0, [](uint32_t, std::string_view status, uint16_t percent, bool& abort) {
            progressStatus = std::string(status) + " " + std::to_string(percent);
            abort = true;
            return true;
        });
    DataEngine().ServerProcedure(*session, "Summa", in, out);
    EXPECT_EQ(progressStatus, "Laskee 50");
    EXPECT_EQ(procedureName, "Summa");
    EXPECT_TRUE(inside);
    EXPECT_FALSE(session->InsideEngine());

    TQDBParams result;
    std::vector<const TFieldDefinition*> definitions;
    for (const auto& d : out.Definitions) definitions.push_back(&d);
    result.PutNativeBuffer(uint16_t(definitions.size()), definitions.data(), out.Record);
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(result.ParamByName("Total")->AsInteger(), 42);
    DataEngine().CloseDataSession(session);
}

// A client program administers a server of another process through a remote
// session component on the administration listener.
TEST_F(EngineAdminTest, RemoteSessionComponentAdministersAServer) {
    TQDBEngine& e = Engine();
    e.SetEngineType(etClient);
    e.SetActive(true);
    TDataServerSettings settings;
    settings.MainAddress = settings.AdminAddress = "127.0.0.1";
    settings.MainPort = settings.AdminPort = 0;
    settings.ConfigFileName = dir.File("standalone.scf");
    TDataServer server(settings);
    TConfiguration& c = server.Configuration();
    ASSERT_TRUE(c.AddUser("root", "rootpw", "", true, 4));
    ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 4));
    TConfigServerValues values;
    c.GetServer(values);
    values.AllowedAddresses = {"*"};
    c.ModifyServer(values);
    server.StartAdminServer();
    server.StartMainServer();

    TQDBSession& plain = RemoteSession(server.MainPort(), "alice", "secret", false);
    EXPECT_EQ(plain.GetCurrentRemoteUser(), "alice");
    EXPECT_NE(plain.GetCurrentRemoteID(), 0);

    // A user who is no administrator cannot log in to administer.
    EXPECT_EQ(servertest::ErrorCodeOf([&] { RemoteSession(server.AdminPort(), "alice", "secret", true); }),
              QDB_REMOTENOTADMIN);

    TQDBSession& admin = RemoteSession(server.AdminPort(), "root", "rootpw", true);
    admin.AddRemoteUser("dave", "davepw", "Varasto", false, 1);
    std::string password = "stale", description;
    bool isAdmin = true;
    uint16_t max = 0;
    admin.GetRemoteUser("dave", password, description, isAdmin, max);
    EXPECT_EQ(password, "");
    EXPECT_EQ(description, "Varasto");
    // An empty password leaves the one set alone.
    admin.ModifyRemoteUser("dave", "", "Varasto", false, 1);
    EXPECT_TRUE(c.LoginUser("dave", "davepw"));
    // A user sets his own password through the main listener.
    plain.ModifyRemoteUserPassword("alice", "newpw");
    EXPECT_TRUE(c.LoginUser("alice", "newpw"));

    std::vector<std::string> names{"stale line"};
    admin.GetRemoteUserNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "stale line"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "dave"), 1);

    std::filesystem::create_directories(dir.File("stock"));
    admin.AddRemoteDatabase("Stock", "Varasto", dir.File("stock"));
    admin.AddRemoteDatabaseUser("Stock", "dave", TDatabaseRights{drRead});
    TDatabaseRights rights;
    admin.GetRemoteDatabaseUser("Stock", "dave", rights);
    EXPECT_TRUE(rights.Contains(drRead));
    EXPECT_FALSE(rights.Contains(drInsert));

    TEventDays days{};
    days[3] = true;
    TEventMonths months{};
    admin.AddRemoteEvent("Weekly", "Viikko", rtWeekly, 46000, 0, 0.25, 0, 0, days, md2nd, wdWednesday,
                         months);
    std::string d;
    TEventRunType run = rtOnce;
    double sd = 0, ed = 0, st = 0, et = 0, lastRun = -1;
    uint16_t interval = 0;
    TEventDayOfMonth dom = md1st;
    TEventDayOfWeek dow = wdSunday;
    admin.GetRemoteEvent("Weekly", d, run, sd, ed, st, et, interval, days, dom, dow, months, lastRun);
    EXPECT_EQ(d, "Viikko");
    EXPECT_EQ(run, rtWeekly);
    EXPECT_EQ(dom, md2nd);
    EXPECT_EQ(dow, wdWednesday);
    EXPECT_TRUE(days[3]);
    TConfigEventValues stored;
    ASSERT_TRUE(c.GetEvent("Weekly", stored));
    EXPECT_EQ(stored.DayOfMonth, 2);
    EXPECT_EQ(stored.DayOfWeek, 4);

    EXPECT_EQ(admin.GetRemoteSessionCount(), 1);
    EXPECT_EQ(admin.GetRemoteAdminPort(), server.AdminPort());
    sessions.clear();
}

}  // namespace
