// The running server's connections over loopback: one session per connection, the
// login deadline, password checks outside the configuration's lock and bounded in
// number, and the ports its log names.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

int Dial(uint16_t port) {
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

std::vector<uint8_t> ConnectRequest() {
    TWireCodec codec;
    codec.BeginPack(REQUEST_CONNECTPARAMS);
    codec.PackCurrency(kServerEngineVersion);
    codec.PackBool(false);
    codec.PackString("rawhost");
    codec.PackU32(1);
    codec.EndPack();
    return codec.Message();
}

std::vector<uint8_t> PingRequest() {
    TWireCodec codec;
    codec.BeginPack(REQUEST_PING);
    codec.EndPack();
    return codec.Message();
}

bool SendAll(int fd, const std::vector<uint8_t>& message) {
    return ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == long(message.size());
}

// The code of the next reply, or -1 when the server closed the connection first.
int ReplyCode(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) return -1;
    uint8_t header[kWireHeaderSize];
    if (::recv(fd, header, sizeof header, MSG_WAITALL) != long(sizeof header)) return -1;
    const uint32_t total = header[kWireTotalOffset] | (header[kWireTotalOffset + 1] << 8) |
                           (header[kWireTotalOffset + 2] << 16) |
                           (uint32_t(header[kWireTotalOffset + 3]) << 24);
    std::vector<uint8_t> rest(total > sizeof header ? total - sizeof header : 0);
    if (!rest.empty() && ::recv(fd, rest.data(), rest.size(), MSG_WAITALL) != long(rest.size())) return -1;
    return header[21] | (header[22] << 8);
}

// True when the server closed the socket within the time, reading past what it sent.
bool Closed(int fd, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char sink[256];
            if (::recv(fd, sink, sizeof sink, 0) <= 0) return true;
        }
    }
    return false;
}

class ServerConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override { servertest::UseCheapPasswordHashing(); }
    void TearDown() override {
        SetPasswordCheckHook({});
        if (!HasFailure()) return;
        std::lock_guard lock(logLock);
        for (const auto& e : log) std::cerr << "log: " << e.Message << "\n";
    }

    void StartServer(TDataServerSettings settings = {}, int maxConnections = 8) {
        settings.MainAddress = "127.0.0.1";
        settings.MainPort = 0;
        settings.MainThreadCacheSize = 2;
        settings.AdminAddress = "127.0.0.1";
        settings.AdminPort = 0;
        settings.ConfigFileName = dir.File("server.scf");
        server = std::make_unique<TDataServer>(settings);
        server->OnLogRecord = [this](const TDataLogRecord&, const TDataLogEntry& e) {
            std::lock_guard lock(logLock);
            log.push_back(e);
        };
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 16));
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
        TConfigServerValues values;
        c.GetServer(values);
        values.MaxConnections = maxConnections;
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartMainServer();
        server->StartAdminServer();
    }

    TRemoteClientSettings Client(uint32_t thread = 1, const std::string& password = "secret") {
        TRemoteClientSettings s;
        s.RemotePort = server->MainPort();
        s.RemoteUser = "alice";
        s.RemotePassword = password;
        s.ClientIdentifier = "connhost" + std::to_string(::getpid());
        s.ClientThreadID = thread;
        s.RemoteTimeout = 5;
        return s;
    }

    int CountLogged(const std::string& text) {
        std::lock_guard lock(logLock);
        int n = 0;
        for (const auto& e : log) n += e.Message == text;
        return n;
    }

    // The reply code of a request begun on the client: a refusal of a connection
    // request is its bare code, which the client cannot read as an error reply.
    static uint16_t BareReplyCode(TRemoteClient& client) {
        try {
            client.Call();
        } catch (const EQDBEngineError& e) {
            if (e.ErrorCode() == QDB_REMOTECOMMLOST) return e.ErrorCode();
        }
        return client.Codec().ReceivedCode();
    }

    // Sends a connection request on a client that has its session already.
    static uint16_t SecondConnectionRequest(TRemoteClient& client) {
        TWireCodec& c = client.Begin(REQUEST_CONNECTPARAMS);
        c.PackCurrency(kServerEngineVersion);
        c.PackBool(false);
        c.PackString(client.Settings().ClientIdentifier);
        c.PackU32(client.Settings().ClientThreadID);
        return BareReplyCode(client);
    }

    testsupport::TempDir dir{"qdb-server-conn"};
    std::mutex logLock;
    std::vector<TDataLogEntry> log;
    std::unique_ptr<TDataServer> server;
};

TEST_F(ServerConnectionTest, RepeatedConnectionRequestsOnOneConnectionMakeOneSession) {
    StartServer();
    const int fd = Dial(server->MainPort());
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> request = ConnectRequest();
    ASSERT_TRUE(SendAll(fd, request));
    ASSERT_EQ(ReplyCode(fd), 0);
    // The next ones are refused and the connection closes; without that each made a
    // session of its own that outlived the connection.
    std::vector<int> codes;
    for (int i = 0; i < 300; ++i) {
        if (!SendAll(fd, request)) break;
        const int code = ReplyCode(fd);
        if (code < 0) break;
        codes.push_back(code);
    }
    EXPECT_EQ(codes, std::vector<int>{QDB_REMOTECONNECT});
    EXPECT_TRUE(Closed(fd, 3000));
    ::close(fd);
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 0; }))
        << server->GetServerSessionCount() << " sessions left";
    EXPECT_EQ(CountLogged("Connection request rejected, the connection already has a session"), 1);
}

TEST_F(ServerConnectionTest, SecondRequestsAfterLoginLeaveNoPlaceTakenAndTheSessionReconnects) {
    StartServer({}, 2);
    // A logged-in reader asks again for a session, or to take over another one, and
    // leaves; four times, with two places in all.
    for (uint32_t i = 1; i <= 4; ++i) {
        TRemoteClient client(Client(i));
        client.Connect();
        client.Login();
        if (i % 2 == 1) {
            EXPECT_EQ(SecondConnectionRequest(client), QDB_REMOTECONNECT) << i;
        } else {
            TWireCodec& c = client.Begin(REQUEST_RECONNECT);
            c.PackCurrency(kServerEngineVersion);
            c.PackU32(client.SessionID());
            c.PackBool(false);
            c.PackString(client.Settings().ClientIdentifier);
            c.PackU32(i);
            EXPECT_EQ(BareReplyCode(client), QDB_REMOTECONNECT) << i;
        }
        client.Drop();
    }
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() == 0; }));
    // Both places are free, and a session whose connection was refused its second
    // request comes back on a new one.
    TRemoteClient a(Client(11)), b(Client(12));
    a.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { a.Login(); }), 0);
    b.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { b.Login(); }), 0);
    a.Logout();
    TRemoteClient again(Client(21));
    again.Connect();
    again.Login();
    EXPECT_EQ(SecondConnectionRequest(again), QDB_REMOTECONNECT);
    again.Drop();
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->GetServerConnectedSessionCount() == 1; }));
    EXPECT_EQ(servertest::ErrorCodeOf([&] { again.Reconnect(); }), 0);
    EXPECT_EQ(again.GetDatabaseNames(), std::vector<std::string>{"Sales"});
    again.Logout();
    b.Logout();
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 4; }));
}

TEST_F(ServerConnectionTest, ConnectionsThatDoNotLogInInTimeAreClosedWhateverTheySend) {
    TDataServerSettings settings;
    settings.LoginDeadlineMs = 600;
    StartServer(settings);
    struct Case {
        const char* what;
        uint16_t port;
        bool connect;
        bool trickle;  // one byte of a message at a time, well inside its own deadline
    } cases[] = {{"main, pings only", server->MainPort(), false, false},
                 {"main, a session and pings", server->MainPort(), true, false},
                 {"main, a message trickled", server->MainPort(), true, true},
                 {"administration, pings only", server->AdminPort(), false, false}};
    // Before the first connection, so no deadline can have begun earlier.
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> fds;
    for (const Case& c : cases) {
        const int fd = Dial(c.port);
        ASSERT_GE(fd, 0) << c.what;
        if (c.connect) {
            ASSERT_TRUE(SendAll(fd, ConnectRequest()));
            ASSERT_EQ(ReplyCode(fd), 0) << c.what;
        }
        fds.push_back(fd);
    }
    TRemoteClient member(Client());
    member.Connect();
    member.Login();
    std::vector<bool> closed(fds.size(), false);
    const std::vector<uint8_t> ping = PingRequest();
    size_t trickled = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        for (size_t i = 0; i < fds.size(); ++i) {
            if (closed[i]) continue;
            if (cases[i].trickle)
                ::send(fds[i], &ping[trickled++ % ping.size()], 1, MSG_NOSIGNAL);
            else
                SendAll(fds[i], ping);
            pollfd p{fds[i], POLLIN, 0};
            char sink[64];
            if (::poll(&p, 1, 0) > 0 && ::recv(fds[i], sink, sizeof sink, MSG_DONTWAIT) <= 0)
                closed[i] = true;
        }
        if (std::all_of(closed.begin(), closed.end(), [](bool b) { return b; })) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        EXPECT_TRUE(closed[i]) << cases[i].what;
        ::close(fds[i]);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->PreLoginConnectionCount() == 0; }));
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->AdminPreLoginConnectionCount() == 0; }));
    EXPECT_TRUE(servertest::WaitUntil([&] { return server->GetServerSessionCount() == 1; }));
    EXPECT_EQ(CountLogged("Connection closed, no login within the login deadline"), 3);
    EXPECT_EQ(CountLogged("Admin connection closed, no login within the login deadline"), 1);
    // A logged-in connection is past the deadline and stays.
    EXPECT_EQ(member.GetDatabaseNames(), std::vector<std::string>{"Sales"});
    member.Logout();
}

// Holds every password check until released, and tells when one has begun.
class HeldChecks {
  public:
    HeldChecks() {
        SetPasswordCheckHook([this] {
            std::unique_lock lock(lock_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        });
    }
    ~HeldChecks() {
        Release();
        SetPasswordCheckHook({});
    }
    bool WaitEntered(int count) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return entered_ >= count; });
    }
    void Release() {
        std::lock_guard lock(lock_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
};

TEST_F(ServerConnectionTest, APasswordCheckHoldsUpNoLoggedInUserAndOnlySoManyRunAtOnce) {
    TDataServerSettings settings;
    settings.LoginChecksAtOnce = 1;
    settings.LoginCheckQueue = 1;
    settings.LoginCheckWaitMs = 1000;
    StartServer(settings);
    TRemoteClient member(Client(1));
    member.Connect();
    member.Login();
    const uint32_t db = member.OpenDatabase("Sales");

    auto held = std::make_unique<HeldChecks>();
    std::atomic<uint16_t> slowResult{1};
    std::thread slow([&] {
        TRemoteClient c(Client(2));
        c.Connect();
        slowResult = servertest::ErrorCodeOf([&] { c.Login(); });
        if (slowResult == 0) c.Logout();
    });
    ASSERT_TRUE(held->WaitEntered(1));
    // The configuration answers the logged-in user while the check is under way.
    EXPECT_EQ(servertest::ErrorCodeOf(
                  [&] { EXPECT_EQ(member.GetDatabaseNames(), std::vector<std::string>{"Sales"}); }),
              0);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { member.StartTransaction(db); }), 0);
    EXPECT_EQ(servertest::ErrorCodeOf([&] { member.Commit(db); }), 0);
    // One more waits its turn, and is refused when it does not come in time; with
    // the line full, the next is refused at once.
    std::atomic<uint16_t> waitingResult{1};
    const auto waitStart = std::chrono::steady_clock::now();
    std::thread waiting([&] {
        TRemoteClient c(Client(3));
        c.Connect();
        waitingResult = servertest::ErrorCodeOf([&] { c.Login(); });
    });
    ASSERT_TRUE(servertest::WaitUntil([&] { return server->PasswordChecks().Waiting() == 1; }));
    TRemoteClient third(Client(4));
    third.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { third.Login(); }), QDB_REMOTENOLOGIN);
    waiting.join();
    EXPECT_EQ(waitingResult.load(), QDB_REMOTENOLOGIN);
    EXPECT_GE(std::chrono::steady_clock::now() - waitStart, std::chrono::milliseconds(1000));
    held->Release();
    slow.join();
    EXPECT_EQ(slowResult.load(), 0);
    held.reset();
    // Once the checks are done, logins pass again.
    TRemoteClient after(Client(5));
    after.Connect();
    EXPECT_EQ(servertest::ErrorCodeOf([&] { after.Login(); }), 0);
    after.Logout();
    member.Logout();
}

TEST_F(ServerConnectionTest, TheLogNamesThePortsReallyBoundAndEachStopOnce) {
    StartServer();
    const std::string main = std::to_string(server->MainPort());
    const std::string admin = std::to_string(server->AdminPort());
    ASSERT_NE(main, "0");
    EXPECT_EQ(CountLogged("Starting server on address 127.0.0.1 and port " + main), 1);
    EXPECT_EQ(CountLogged("Starting admin server on address 127.0.0.1 and port " + admin), 1);
    server->StopMainServer();
    server->StopAdminServer();
    server.reset();
    EXPECT_EQ(CountLogged("Stopping server on address 127.0.0.1 and port " + main), 1);
    EXPECT_EQ(CountLogged("Stopping admin server on address 127.0.0.1 and port " + admin), 1);
    int stopping = 0;
    for (const auto& e : log) stopping += e.Message.rfind("Stopping", 0) == 0;
    EXPECT_EQ(stopping, 2);
}

}  // namespace
