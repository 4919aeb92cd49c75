// The running server over loopback: sessions, login, databases, transactions, dead
// sessions, connection threads and the guards on what clients may send.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "platform/vcl/SysUtils.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

class ServerObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        // Conflicts here are meant: give up after a moment, not minutes.
        DataEngine().TableTransLockRetryCount = 20;
    }
    void TearDown() override {
        if (!HasFailure()) return;
        std::lock_guard lock(logLock);
        for (const auto& e : log) std::cerr << "log: " << e.Message << " [" << e.RequestCode << "]\n";
    }

    void StartServer(TDataServerSettings settings = {}) {
        settings.MainAddress = "127.0.0.1";
        settings.MainPort = 0;
        settings.MainThreadCacheSize = 2;
        settings.ConfigFileName = dir.File("server.scf");
        server = std::make_unique<TDataServer>(settings);
        server->OnLogRecord = [this](const TDataLogRecord&, const TDataLogEntry& e) {
            std::lock_guard lock(logLock);
            log.push_back(e);
        };
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 2));
        ASSERT_TRUE(c.AddUser("bob", "other", "", false, 1));
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
        TConfigServerValues values;
        c.GetServer(values);
        values.MaxConnections = 8;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartMainServer();
    }

    TRemoteClientSettings Client(const std::string& user = "alice", const std::string& password = "secret",
                                 uint32_t thread = 1) {
        TRemoteClientSettings s;
        s.RemotePort = server->MainPort();
        s.RemoteUser = user;
        s.RemotePassword = password;
        s.ClientIdentifier = "testhost" + std::to_string(::getpid());
        s.ClientThreadID = thread;
        s.RemoteTimeout = 5;
        return s;
    }

    bool Logged(const std::string& text) {
        std::lock_guard lock(logLock);
        for (const auto& e : log)
            if (e.Message == text) return true;
        return false;
    }

    testsupport::TempDir dir{"qdb-server"};
    std::mutex logLock;
    std::vector<TDataLogEntry> log;
    // Last, so it goes first and its final log records still have a place to go.
    std::unique_ptr<TDataServer> server;
};

int RawConnect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the server closed the socket within the time.
bool ClosedByPeer(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

TEST_F(ServerObjectTest, ClientLogsInOpensADatabaseRunsATransactionAndLogsOut) {
    StartServer();
    EXPECT_TRUE(
        Logged("Starting server on address 127.0.0.1 and port " + std::to_string(server->MainPort())));
    TRemoteClient client(Client());
    client.Connect();
    EXPECT_EQ(client.ServerVersion(), 42900);
    EXPECT_NE(client.SessionID(), 0u);
    client.Login();
    EXPECT_EQ(client.GetDatabaseNames(), std::vector<std::string>{"Sales"});
    const uint32_t db = client.OpenDatabase("Sales");
    client.StartTransaction(db);
    client.Commit(db);
    client.StartTransaction(db);
    client.Rollback(db);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { client.OpenDatabase("Nowhere"); }), QDB_REMOTENODB);
    // The in-memory database needs no configuration, in any letter case.
    const uint32_t memory = client.OpenDatabase("memory");
    EXPECT_TRUE(client.GetTableNames(memory).empty());
    client.CloseDatabase(memory);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { client.Commit(db + 100); }), QDB_REMOTEINVREQUEST);
    EXPECT_EQ(server->GetServerSessionCount(), 1);
    EXPECT_EQ(server->GetServerConnectedSessionCount(), 1);
    client.Logout();
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 0; }));
    EXPECT_TRUE(Logged("Logout"));
    server->StopMainServer();
    EXPECT_EQ(server->GetUpTime(), -1);
}

TEST_F(ServerObjectTest, ClientVersionsOutsideFourAreRefused) {
    StartServer();
    struct Case {
        int64_t version;
        uint16_t code;
    } cases[] = {{50000, QDB_REMOTEVERSION}, {39000, QDB_REMOTEVERSION}, {40000, 0}, {49900, 0}};
    for (const auto& c : cases) {
        const int fd = RawConnect(server->MainPort());
        ASSERT_GE(fd, 0);
        TWireCodec codec;
        codec.SetCipherPassword(kBuiltInServerPassword);
        codec.BeginPack(0);
        codec.PackCurrency(c.version);
        codec.PackBool(false);
        codec.PackString("raw");
        codec.PackU32(1);
        codec.EndPack();
        ASSERT_EQ(::send(fd, codec.Message().data(), codec.Message().size(), 0),
                  long(codec.Message().size()));
        uint8_t header[27];
        ASSERT_EQ(::recv(fd, header, sizeof header, MSG_WAITALL), 27);
        EXPECT_EQ(header[21] | (header[22] << 8), c.code) << c.version;
        ::close(fd);
    }
}

TEST_F(ServerObjectTest, WrongLoginsAreRefusedAndTheAddressIsHeldBackAfterTooMany) {
    TDataServerSettings settings;
    settings.MaxLoginFailures = 3;
    StartServer(settings);
    for (int i = 0; i < 3; ++i) {
        TRemoteClient bad(Client("alice", "wrong"));
        bad.Connect();
        EXPECT_EQ(servertest::ErrorCodeOf([&] { bad.Login(); }), QDB_REMOTEINVLOGIN);
    }
    TRemoteClient good(Client());
    good.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { good.Login(); }), QDB_REMOTEINVLOGIN);
    EXPECT_TRUE(Logged("Invalid login, too many failed attempts"));
}

TEST_F(ServerObjectTest, LoginBlockUnderAnotherCipherPasswordFails) {
    StartServer();
    auto s = Client();
    s.EncryptionPassword = "not the server's";
    TRemoteClient client(s);
    client.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { client.Login(); }), QDB_REMOTEINVLOGIN);
}

TEST_F(ServerObjectTest, DeadSessionReconnectsOnlyWithItsKeyAndLosesItsTransactionWithItsConnection) {
    StartServer();
    auto dropped = std::make_unique<TRemoteClient>(Client());
    dropped->Connect();
    dropped->Login();
    const uint32_t db = dropped->OpenDatabase("Sales");
    dropped->StartTransaction(db);
    dropped->Drop();
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() == 0; }));
    EXPECT_EQ(server->GetServerSessionCount(), 1);

    // Same id and client, but without the session's key: refused.
    {
        const int fd = RawConnect(server->MainPort());
        TWireCodec codec;
        codec.BeginPack(10);
        codec.PackCurrency(42900);
        codec.PackU32(dropped->SessionID());
        codec.PackBool(false);
        codec.PackString(Client().ClientIdentifier);
        codec.PackU32(1);
        codec.EndPack();
        ASSERT_EQ(::send(fd, codec.Message().data(), codec.Message().size(), 0),
                  long(codec.Message().size()));
        uint8_t header[27];
        ASSERT_EQ(::recv(fd, header, sizeof header, MSG_WAITALL), 27);
        EXPECT_EQ(header[21] | (header[22] << 8), QDB_REMOTECONNECT);
        ::close(fd);
        EXPECT_TRUE(Logged("Re-connection rejected, session not found"));
    }
    // The real client may come back, and the per-user count lets it (bob's limit is 1
    // elsewhere; alice has 2 and the dead session holds none).
    // Its transaction did not wait for it: a new one starts.
    dropped->Reconnect();
    EXPECT_EQ(server->GetServerConnectedSessionCount(), 1);
    dropped->StartTransaction(db);
    dropped->Drop();
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() == 0; }));

    // Another client starts a transaction as soon as the dead one's is rolled back.
    TRemoteClient other(Client("alice", "secret", 2));
    other.Connect();
    other.Login();
    {
        TWireCodec& c = other.Begin(40);
        c.PackBool(false);
        c.PackBool(false);
        c.PackU8(1);
        c.PackU16(10);
        c.PackU8(0);
        c.PackU16(20);
        other.Call();
    }
    const uint32_t otherDb = other.OpenDatabase("Sales");
    EXPECT_TRUE(servertest::WaitUntil(
        [&] { return servertest::ErrorCodeOf([&] { other.StartTransaction(otherDb); }) == 0; }));
    other.Commit(otherDb);

    // The session itself stays, dead, until it expires.
    EXPECT_EQ(server->GetServerSessionCount(), 2);
    server->CheckForDeadServerSessionsAt(vcl::Now() + 1.0);
    EXPECT_EQ(server->GetServerSessionCount(), 1);
    EXPECT_TRUE(Logged("Dead session removed"));
    other.Logout();
}

TEST_F(ServerObjectTest, UserConnectionCountFollowsBindAndUnbind) {
    StartServer();
    // bob may hold one connection: login, drop, reconnect and a second login all keep it exact.
    auto first = std::make_unique<TRemoteClient>(Client("bob", "other"));
    first->Connect();
    first->Login();
    TRemoteClient second(Client("bob", "other", 2));
    second.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { second.Login(); }), QDB_REMOTEMAXCONNECT);
    first->Drop();
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() <= 1; }));
    first->Reconnect();
    first->Drop();
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() == 1; }));
    TRemoteClient third(Client("bob", "other", 3));
    third.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { third.Login(); }), 0);
    third.Logout();
}

TEST_F(ServerObjectTest, ConnectionsOverTheLimitAreRefused) {
    StartServer();
    TConfigServerValues values;
    server->Configuration().GetServer(values);
    values.MaxConnections = 2;
    server->Configuration().ModifyServer(values);
    TRemoteClient a(Client("alice", "secret", 1)), b(Client("alice", "secret", 2)),
        c(Client("bob", "other", 3));
    a.Connect();
    b.Connect();
    // Sessions that have not logged in take no place.
    c.Connect();
    a.Login();
    b.Login();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { c.Login(); }), QDB_REMOTEMAXCONNECT);
    TRemoteClient d(Client("alice", "secret", 4));
    EXPECT_EQ(servertest::ErrorCodeOf([&] { d.Connect(); }), QDB_REMOTEMAXCONNECT);
    EXPECT_TRUE(Logged("Connection rejected, max connections reached"));
}

TEST_F(ServerObjectTest, ConnectDisconnectCyclesKeepTheThreadCountBounded) {
    StartServer();
    int most = 0;
    for (int i = 0; i < 1000; ++i) {
        TRemoteClient client(Client());
        client.Connect();
        if (i % 2 == 0) {
            client.Login();
            client.Logout();
        } else {
            client.Drop();  // never logged in: the session goes with the connection
        }
        most = std::max(most, server->MainThreadCount());
    }
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 0; }));
    // A dropped connection may still be ending on the server while the next one
    // arrives, so threads overlap, more on a busy machine; without the cache
    // there would be one per cycle.
    EXPECT_LE(most, 32);
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->MainThreadCount() <= 3; }));
}

TEST_F(ServerObjectTest, PreLoginConnectionsAreCappedAndAStalledMessageIsCutOff) {
    TDataServerSettings settings;
    settings.MaxPreLoginConnections = 2;
    settings.MessageDeadlineMs = 300;
    StartServer(settings);
    const int a = RawConnect(server->MainPort());
    const int b = RawConnect(server->MainPort());
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->PreLoginConnectionCount() == 2; }));
    // Refused at once: the refusal is there to read, then the server hangs up.
    const int c = RawConnect(server->MainPort());
    uint8_t reply[32];
    ASSERT_EQ(::recv(c, reply, sizeof reply, MSG_WAITALL), 32);
    EXPECT_EQ(reply[21] | (reply[22] << 8), QDB_REMOTEMAXCONNECT);
    EXPECT_TRUE(ClosedByPeer(c, 3000));
    // A message begun and never finished: closed after its deadline, not the idle timeout.
    const uint8_t start[5] = {1, 2, 3, 4, 5};
    ::send(a, start, sizeof start, 0);
    EXPECT_TRUE(ClosedByPeer(a, 3000));
    ::close(a);
    ::close(b);
    ::close(c);
}

TEST(ScheduledEventTest, DueRulesOfTheRunTypes) {
    // 2026-12-14 is a Monday.
    auto at = [](int y, int m, int d, int hh, int mm) {
        double date = 0, time = 0;
        vcl::TryEncodeDate(y, m, d, date);
        vcl::TryEncodeTime(hh, mm, 0, 0, time);
        return date + time;
    };
    TConfigEventValues base;
    base.StartDate = at(2026, 1, 1, 0, 0);
    base.EndDate = at(2027, 12, 31, 0, 0);
    base.StartTime = at(1899, 12, 30, 2, 0) - at(1899, 12, 30, 0, 0);
    base.EndTime = base.StartTime + 30.0 / 1440.0;
    base.Months.fill(true);

    TConfigEventValues daily = base;
    daily.RunType = rtDaily;
    daily.Interval = 1;
    TConfigEventValues dailyRan = daily;
    dailyRan.LastRun = at(2026, 12, 14, 2, 0);
    TConfigEventValues weekly = base;
    weekly.RunType = rtWeekly;
    weekly.Interval = 1;
    weekly.Days[1] = true;  // Monday
    TConfigEventValues monthly = base;
    monthly.RunType = rtMonthly;
    monthly.DayOfMonth = 36;  // the last ...
    monthly.DayOfWeek = 6;    // ... Friday
    TConfigEventValues monthlyRan = monthly;
    monthlyRan.LastRun = at(2026, 12, 25, 2, 5);
    TConfigEventValues day31 = base;
    day31.RunType = rtMonthly;
    day31.DayOfMonth = 31;
    TConfigEventValues ended = daily;
    ended.EndDate = at(2026, 6, 1, 0, 0);

    struct Case {
        const char* what;
        const TConfigEventValues& event;
        double now;
        bool due;
    } cases[] = {
        {"daily in window", daily, at(2026, 12, 14, 2, 1), true},
        {"daily before window", daily, at(2026, 12, 14, 1, 59), false},
        {"daily ran today", dailyRan, at(2026, 12, 14, 2, 20), false},
        {"daily next day", dailyRan, at(2026, 12, 15, 2, 1), true},
        {"weekly on Monday", weekly, at(2026, 12, 14, 2, 10), true},
        {"weekly on Tuesday", weekly, at(2026, 12, 15, 2, 10), false},
        {"monthly last Friday", monthly, at(2026, 12, 25, 2, 10), true},
        {"monthly not the last Friday", monthly, at(2026, 12, 18, 2, 10), false},
        {"monthly once per matching day", monthlyRan, at(2026, 12, 25, 2, 20), false},
        {"day 31 in a 30-day month", day31, at(2026, 11, 30, 2, 10), false},
        {"day 31", day31, at(2026, 12, 31, 2, 10), true},
        {"after the end date", ended, at(2026, 12, 14, 2, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(TDataServer::EventDue(c.event, c.now), c.due) << c.what;
}

TEST_F(ServerObjectTest, ScheduledEventRunsAndRecordsItsRun) {
    StartServer();
    std::atomic<int> runs{0};
    server->OnScheduledEvent = [&](const std::string&) {
        ++runs;
        return true;
    };
    TConfigEventValues e;
    e.RunType = rtOnce;
    e.StartDate = 0;
    e.EndDate = vcl::Now() + 10;
    e.StartTime = 0;
    e.EndTime = 0.99999;
    ASSERT_TRUE(server->Configuration().AddEvent("Nightly", e));
    server->CheckForScheduledEvents(vcl::Now());
    server->WaitForScheduledEvents();
    server->CheckForScheduledEvents(vcl::Now());
    server->WaitForScheduledEvents();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(Logged("Scheduled event Nightly completed"));
}

TEST(DataLogRecordTest, FieldsAreCutToTheirWidthsAtTheirOffsets) {
    TDataLogEntry e;
    e.Category = lcWarning;
    e.EventType = leLogin;
    e.Message = "Login";
    e.UserName = std::string(40, 'u');
    e.RequestCode = 20;
    e.SessionID = 7;
    const TDataLogRecord r = MakeDataLogRecord(e);
    EXPECT_EQ(r[8], lcWarning);
    EXPECT_EQ(r[9], leLogin);
    EXPECT_EQ(r[10], 5);
    EXPECT_EQ(r[266], uint8_t(42900 & 0xff));
    EXPECT_EQ(r[344], 30);
    EXPECT_EQ(r[375], 20);
    EXPECT_EQ(r[412], 7);
}

}  // namespace
