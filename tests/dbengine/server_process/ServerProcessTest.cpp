// The server against client processes that die, and the qdbsrv program itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TSocketTransport.h"
#include "platform/vcl/SysUtils.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

template <class Pred>
bool WaitFor(Pred pred, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

void Configure(TConfiguration& c, const std::string& databaseDir) {
    ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 20));
    std::filesystem::create_directories(databaseDir);
    bool failed = false;
    ASSERT_TRUE(c.AddDatabase("Sales", "", databaseDir, failed));
    ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
}

TRemoteClientSettings Client(uint16_t port, uint32_t thread) {
    TRemoteClientSettings s;
    s.RemotePort = port;
    s.RemoteUser = "alice";
    s.RemotePassword = "secret";
    s.ClientIdentifier = "proc" + std::to_string(::getpid());
    s.ClientThreadID = thread;
    s.RemoteTimeout = 5;
    return s;
}

// Runs body in a child process that then waits to be killed; the pipe says when the
// body is done.
pid_t Child(const std::function<void()>& body) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        try {
            body();
        } catch (...) {
            ::_exit(3);
        }
        const char c = 1;
        if (::write(ready[1], &c, 1) != 1) ::_exit(4);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    const bool ok = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return ok ? pid : -1;
}

void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

class ServerProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        DataEngine().TableTransLockRetryCount = 20;
    }
    testsupport::TempDir dir{"qdb-server-process"};
};

TEST_F(ServerProcessTest, KilledClientsLeaveTheServerUpAndTheirDeadSessionExpires) {
    TDataServerSettings settings;
    settings.MainAddress = "127.0.0.1";
    settings.MainPort = 0;
    settings.MainThreadCacheSize = 2;
    settings.ConfigFileName = dir.File("server.scf");
    settings.MessageDeadlineMs = 500;
    TDataServer server(settings);
    Configure(server.Configuration(), dir.File("sales"));
    server.StartMainServer();
    const uint16_t port = server.MainPort();

    // Idle after login.
    const pid_t idle = Child([&] {
        static TRemoteClient c(Client(port, 1));
        c.Connect();
        c.Login();
    });
    // Halfway through sending its first message.
    const pid_t sending = Child([&] {
        static int fd = TSocketTransport::ConnectTo("127.0.0.1", port, 2000);
        TWireCodec codec;
        codec.BeginPack(0);
        codec.PackCurrency(42900);
        codec.PackBool(false);
        codec.PackString("half");
        codec.PackU32(2);
        codec.EndPack();
        if (fd < 0 || ::send(fd, codec.Message().data(), 10, 0) != 10) throw std::runtime_error("send");
    });
    // Inside a transaction that holds the database's transaction lock.
    const pid_t inTransaction = Child([&] {
        static TRemoteClient c(Client(port, 3));
        c.Connect();
        c.Login();
        const uint32_t db = c.OpenDatabase("Sales");
        c.StartTransaction(db);
    });
    ASSERT_GT(idle, 0);
    ASSERT_GT(sending, 0);
    ASSERT_GT(inTransaction, 0);
    EXPECT_EQ(server.GetServerSessionCount(), 2);
    EXPECT_EQ(server.GetServerConnectedSessionCount(), 2);

    TRemoteClient other(Client(port, 9));
    other.Connect();
    other.Login();
    const uint32_t db = other.OpenDatabase("Sales");
    EXPECT_NE([&] {
        try {
            other.StartTransaction(db);
        } catch (const EQDBEngineError& e) {
            return int(e.ErrorCode());
        }
        return 0;
    }(), 0);

    Kill(idle);
    Kill(sending);
    Kill(inTransaction);
    // Logged-in sessions stay, disconnected.
    ASSERT_TRUE(WaitFor([&] { return server.GetServerConnectedSessionCount() == 1; }));
    EXPECT_EQ(server.GetServerSessionCount(), 3);
    EXPECT_EQ(server.PreLoginConnectionCount(), 0);

    server.CheckForDeadServerSessionsAt(vcl::Now() + 1.0);
    EXPECT_EQ(server.GetServerSessionCount(), 1);
    // The killed transaction was rolled back and its lock is free.
    other.StartTransaction(db);
    other.Commit(db);
    other.Logout();
}

#ifdef QDBSRV_PATH
TEST_F(ServerProcessTest, QdbsrvStartsServesAndStopsOnSigterm) {
    {
        TConfiguration config(nullptr);
        config.SetFileName(dir.File("qdbsrv.scf"));
        config.SetPassword(kBuiltInServerPassword);
        config.AdminInitialPassword = "admin-pass";
        config.SetDefault();
        Configure(config, dir.File("data/sales"));
        config.WriteToFile();
    }
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(QDBSRV_PATH, "qdbsrv", "--config", dir.File("qdbsrv.scf").c_str(), "--data", dir.File("data").c_str(),
                "--address", "127.0.0.1", "--port", "0", "--admin-address", "127.0.0.1", "--admin-port", "0",
                "--log", dir.File("qdbsrv.log").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0, adminPort = 0;
    ASSERT_EQ(std::sscanf(line, "qdbsrv: listening on 127.0.0.1 port %u, administration on 127.0.0.1 port %u", &port,
                          &adminPort),
              2)
        << line;

    TRemoteClient client(Client(static_cast<uint16_t>(port), 1));
    client.Connect();
    client.Login();
    const uint32_t db = client.OpenDatabase("Sales");
    client.StartTransaction(db);
    client.Commit(db);

    const auto start = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(lines);
    std::string log;
    {
        std::FILE* f = std::fopen(dir.File("qdbsrv.log").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f)) log += buffer;
        std::fclose(f);
    }
    EXPECT_NE(log.find("Login"), std::string::npos);
    EXPECT_NE(log.find("Stopping server on address 127.0.0.1"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}
#endif

TEST_F(ServerProcessTest, SixteenClientProcessesShareTheDatabaseWithRetriesAndTheSeventeenthIsRefused) {
    constexpr int kProcesses = 16;
    constexpr int kTransactions = 5;
    TDataServerSettings settings;
    settings.MainAddress = "127.0.0.1";
    settings.MainPort = 0;
    settings.ConfigFileName = dir.File("server.scf");
    TDataServer server(settings);
    Configure(server.Configuration(), dir.File("sales"));
    TConfigServerValues values;
    server.Configuration().GetServer(values);
    values.MaxConnections = kProcesses;
    server.Configuration().ModifyServer(values);
    server.StartMainServer();
    const uint16_t port = server.MainPort();

    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            int failures = 0;
            try {
                TRemoteClient c(Client(port, static_cast<uint32_t>(p + 1)));
                c.Connect();
                c.Login();
                const uint32_t db = c.OpenDatabase("Sales");
                const char one = 1;
                if (::write(ready[1], &one, 1) != 1) ::_exit(5);
                char wait;
                (void)::read(go[0], &wait, 1);  // EOF once the parent lets all go
                for (int t = 0; t < kTransactions; ++t) {
                    for (int attempt = 0;; ++attempt) {
                        try {
                            c.StartTransaction(db);
                            break;
                        } catch (const EQDBEngineError&) {
                            if (attempt == 200) ::_exit(6);
                            ++failures;
                        }
                    }
                    c.Commit(db);
                }
                c.Logout();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(ready[1]);
    ::close(go[0]);
    for (int p = 0; p < kProcesses; ++p) {
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
    }
    EXPECT_EQ(server.GetServerConnectedSessionCount(), kProcesses);
    TRemoteClient extra(Client(port, 99));
    uint16_t refused = 0;
    try {
        extra.Connect();
    } catch (const EQDBEngineError& e) {
        refused = e.ErrorCode();
    }
    EXPECT_EQ(refused, QDB_REMOTEMAXCONNECT);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(ready[0]);
    EXPECT_TRUE(WaitFor([&] { return server.GetServerSessionCount() == 0; }));
}
