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

template <class Pred>
bool Eventually(Pred pred, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

class ServerConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override { servertest::UseCheapPasswordHashing(); }
    void TearDown() override {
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
