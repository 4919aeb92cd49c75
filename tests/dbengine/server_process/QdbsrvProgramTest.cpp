// The qdbsrv program on loopback as a client on the network meets it: where its
// listeners bind, what its log says, the files SQL may name, and the transaction of
// a client whose connection dies.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteClientCursor.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/server/TSocketTransport.h"
#include "dbengine/util/LittleEndian.h"
#include "support/TempDir.h"

#ifdef QDBSRV_PATH

using namespace qdb;
namespace fs = std::filesystem;

namespace {

uint16_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a TCP connection to address:port is taken.
bool Reachable(const std::string& address, uint16_t port) {
    const int fd = TSocketTransport::ConnectTo(address, port, 1000);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Whether this machine answers on a second loopback address.
bool SecondLoopbackUsable() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(0x7F000002);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// An SQL connection through a remote engine session, as the application makes one.
class SqlClient {
  public:
    SqlClient(uint16_t port, const std::string& user) : name_("Sql" + user) {
        session_.SetSessionName(name_ + "Session");
        session_.SetSessionType(stRemote);
        session_.SetRemoteAddress("127.0.0.1");
        session_.SetRemotePort(port);
        session_.OnRemoteLogin = [user](vcl::TObject*, std::string& u, std::string& p, bool& go) {
            u = user;
            p = "secret";
            go = true;
        };
        session_.Open();
        database_.SetSessionName(name_ + "Session");
        database_.SetDatabaseName(name_);
        database_.SetRemoteDatabase("Sales");
        database_.Open();
    }
    ~SqlClient() {
        database_.Close();
        session_.Close();
    }

    // The engine error code, or 0 when the statement ran (and rows affected).
    uint16_t Exec(const std::string& sql, int32_t* rows = nullptr) {
        return ErrorOf([&] {
            TQDBQuery query;
            query.SetSessionName(name_ + "Session");
            query.SetDatabaseName(name_);
            query.SetSQL(sql);
            query.ExecSQL();
            if (rows != nullptr) *rows = query.RowsAffected();
        });
    }

  private:
    std::string name_;
    TQDBSession session_;
    TQDBDatabase database_;
};

TRemoteClientSettings ClientOf(uint16_t port, const std::string& user, uint32_t thread) {
    TRemoteClientSettings s;
    s.RemotePort = port;
    s.RemoteUser = user;
    s.RemotePassword = "secret";
    s.ClientIdentifier = "qdbsrv-test" + std::to_string(::getpid());
    s.ClientThreadID = thread;
    s.RemoteTimeout = 10;
    return s;
}

}  // namespace

class QdbsrvProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallRemoteSessions(); }

    void SetUp() override {
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        fs::create_directories(dir.File("data/sales"));
        fs::create_directories(dir.File("temp"));
        WriteConfiguration(std::string(kBuiltInServerPassword), 300);
    }

    void TearDown() override { Stop(); }

    // alice may do anything in Sales, reader only read; sessions share dir/temp.
    void WriteConfiguration(const std::string& password, uint16_t connectionTimeout) {
        fs::remove(dir.File("qdbsrv.scf"));
        TConfiguration config(nullptr);
        config.SetFileName(dir.File("qdbsrv.scf"));
        config.SetPassword(password);
        config.AdminInitialPassword = "admin-pass";
        config.SetDefault();
        ASSERT_TRUE(config.AddUser("alice", "secret", "", false, 8));
        ASSERT_TRUE(config.AddUser("reader", "secret", "", false, 8));
        bool failed = false;
        ASSERT_TRUE(config.AddDatabase("Sales", "", dir.File("data/sales"), failed));
        ASSERT_TRUE(config.AddDatabaseUser("Sales", "alice", kAllDatabaseRights));
        ASSERT_TRUE(config.AddDatabaseUser("Sales", "reader", 1u << drRead));
        TConfigServerValues values;
        config.GetServer(values);
        values.ConnectionTimeout = connectionTimeout;
        values.TempDirectory = dir.File("temp");
        config.ModifyServer(values);
        config.WriteToFile();
    }

    // Starts qdbsrv on loopback with free ports and the given extra arguments and
    // environment; the ports come from the line it prints once it listens.
    void Start(std::vector<std::string> extra = {"--address", "127.0.0.1"},
               std::vector<std::string> env = {}) {
        std::vector<std::string> args = {"qdbsrv",
                                         "--config",
                                         dir.File("qdbsrv.scf"),
                                         "--data",
                                         dir.File("data"),
                                         "--port",
                                         "0",
                                         "--admin-port",
                                         "0",
                                         "--log",
                                         dir.File("qdbsrv.log")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execve(QDBSRV_PATH, argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, lines) != nullptr;
        std::fclose(lines);
        ASSERT_TRUE(read) << "qdbsrv printed nothing";
        // "qdbsrv: listening on A port P, administration on B port Q"
        const std::string text = line;
        const size_t first = text.find(" port "), second = text.find(" port ", first + 1);
        ASSERT_NE(second, std::string::npos) << text;
        port = uint16_t(std::stoi(text.substr(first + 6)));
        adminPort = uint16_t(std::stoi(text.substr(second + 6)));
    }

    // SIGTERM; a server still busy after a few seconds (a failed test may leave a
    // request waiting for a lock) is killed. The exit status, or -1 when killed.
    int Stop() {
        if (pid_ <= 0) return 0;
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return status;
    }

    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(dir.File("qdbsrv.log")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testsupport::TempDir dir{"qdbsrv-program"};
    uint16_t port = 0;
    uint16_t adminPort = 0;

  private:
    pid_t pid_ = -1;
};

TEST_F(QdbsrvProgram, AddressBindsTheAdministrationListenerTooUnlessItHasItsOwn) {
    if (!SecondLoopbackUsable()) GTEST_SKIP() << "no second loopback address";
    struct Case {
        std::vector<std::string> args;
        bool adminOnFirst, adminOnSecond;
    };
    for (const Case& c : std::vector<Case>{
             {{"--address", "127.0.0.1"}, true, false},
             {{"--address", "127.0.0.1", "--admin-address", "127.0.0.2"}, false, true},
         }) {
        Start(c.args);
        EXPECT_TRUE(Reachable("127.0.0.1", port));
        EXPECT_FALSE(Reachable("127.0.0.2", port));
        EXPECT_EQ(Reachable("127.0.0.1", adminPort), c.adminOnFirst) << c.args.size();
        EXPECT_EQ(Reachable("127.0.0.2", adminPort), c.adminOnSecond) << c.args.size();
        Stop();
    }
}

TEST_F(QdbsrvProgram, EveryStartWarnsWhileABuiltInPasswordIsInUse) {
    auto warnings = [&] {
        int n = 0;
        for (const std::string& line : LogLines()) n += line.find("*** WARNING ***") != std::string::npos;
        return n;
    };
    // Neither password set: both are the built-in default, at each start.
    Start();
    Stop();
    EXPECT_EQ(warnings(), 2);
    Start();
    Stop();
    EXPECT_EQ(warnings(), 4);
    // Both set: nothing to warn of, and no password reaches the log.
    WriteConfiguration("config-pass-1", 300);
    Start({"--address", "127.0.0.1"},
          {"QDBSRV_CONFIG_PASSWORD=config-pass-1", "QDBSRV_ENCRYPTION_PASSWORD=wire-pass-1"});
    Stop();
    EXPECT_EQ(warnings(), 4);
    const std::string log = ReadFile(dir.File("qdbsrv.log"));
    EXPECT_NE(log.find("Starting server on address 127.0.0.1"), std::string::npos);
    EXPECT_EQ(log.find("pass-1"), std::string::npos);
    EXPECT_EQ(log.find(kBuiltInServerPassword), std::string::npos);
}

TEST_F(QdbsrvProgram, ASessionLeftByASecondConnectionRequestReconnectsAndTheServerStopsOnSigterm) {
    Start();
    // Logged in, the client asks for a session again on the same connection, then
    // its connection drops. Once, that left the first session pointing at a thread
    // that had gone: a reconnection to it crashed the server or hung it for good.
    TRemoteClientSettings settings = ClientOf(port, "alice", 1);
    settings.RemoteTimeout = 3;
    TRemoteClient client(settings);
    client.Connect();
    client.Login();
    TWireCodec& c = client.Begin(REQUEST_CONNECTPARAMS);
    c.PackCurrency(kServerEngineVersion);
    c.PackBool(false);
    c.PackString(settings.ClientIdentifier);
    c.PackU32(1);
    try {
        client.Call();
    } catch (const EQDBEngineError&) {
        // The refusal is a bare code, no error reply.
    }
    EXPECT_EQ(client.Codec().ReceivedCode(), QDB_REMOTECONNECT);
    client.Drop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ErrorOf([&] { client.Reconnect(); }), 0);
    EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(client.GetDatabaseNames(), std::vector<std::string>{"Sales"}); }), 0);
    const int status = Stop();
    EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    int starting = 0, stoppingAdmin = 0;
    for (const std::string& line : LogLines()) {
        starting += line.find("Starting server on address 127.0.0.1 and port " + std::to_string(port)) !=
                    std::string::npos;
        stoppingAdmin += line.find("Stopping admin server on address 127.0.0.1 and port " +
                                   std::to_string(adminPort)) != std::string::npos;
    }
    EXPECT_EQ(starting, 1);
    EXPECT_EQ(stoppingAdmin, 1);
}

TEST_F(QdbsrvProgram, ControlCharactersFromAClientCannotForgeALogLine) {
    Start();
    // Each unknown user costs the server a full password hash: few names, each telling.
    for (const std::string user : {"eve\r\nforged", "eve\x1b[2Jforged", "eve\\x0Aforged"}) {
        TRemoteClient client(ClientOf(port, user, 1));
        client.Connect();
        EXPECT_EQ(ErrorOf([&] { client.Login(); }), QDB_REMOTEINVLOGIN);
    }
    Stop();
    const std::vector<std::string> lines = LogLines();
    int invalid = 0;
    for (const std::string& line : lines) {
        // Every line is a record of its own: it starts with its date.
        EXPECT_TRUE(line.size() > 4 && line.compare(0, 2, "20") == 0 && line[4] == '-') << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        invalid += line.find("Invalid login") != std::string::npos;
    }
    EXPECT_EQ(invalid, 3);
    const std::string log = ReadFile(dir.File("qdbsrv.log"));
    for (const char* shown : {"[eve\\x0D\\x0Aforged@", "[eve\\x1B[2Jforged@", "[eve\\\\x0Aforged@"})
        EXPECT_NE(log.find(shown), std::string::npos) << shown;
}

TEST_F(QdbsrvProgram, SqlExportAndImportFilesStayInTheDatabaseDirectory) {
    const std::string sales = dir.File("data/sales");
    fs::create_directories(dir.File("outside"));
    fs::create_directories(sales + "/alikansio");
    std::ofstream(dir.File("outside/secret.csv")) << "1,secret\r\n";
    fs::create_directory_symlink(dir.File("outside"), sales + "/ulos");
    fs::create_symlink(dir.File("outside/secret.csv"), sales + "/linkki.csv");
    fs::create_directory_symlink(dir.File("nowhere"), sales + "/tyhja");
    Start();
    {
        SqlClient alice(port, "alice");
        ASSERT_EQ(alice.Exec("CREATE TABLE kassa (NUMERO INTEGER PRIMARY KEY, NIMI VARCHAR(20))"), 0);
        ASSERT_EQ(alice.Exec("INSERT INTO kassa VALUES (1, 'yksi')"), 0);
        ASSERT_EQ(alice.Exec("CREATE TABLE tuonti (NUMERO INTEGER PRIMARY KEY, NIMI VARCHAR(20))"), 0);

        // Exporting writes a file into the database's directory: the create right,
        // as the cursor's export asks.
        SqlClient reader(port, "reader");
        EXPECT_EQ(reader.Exec("EXPORT TABLE kassa TO \"luku.csv\""), QDB_REMOTENOTAUTH);
        EXPECT_FALSE(fs::exists(sales + "/luku.csv"));
        EXPECT_FALSE(fs::exists(dir.File("data/luku.csv")));

        // A relative name is a file of the database's directory, not of the data root.
        EXPECT_EQ(alice.Exec("EXPORT TABLE kassa TO \"vienti.csv\""), 0);
        EXPECT_TRUE(fs::exists(sales + "/vienti.csv"));
        EXPECT_FALSE(fs::exists(dir.File("data/vienti.csv")));
        EXPECT_EQ(alice.Exec("EXPORT TABLE kassa TO \"alikansio/../alikansio/vienti.csv\""), 0);
        EXPECT_TRUE(fs::exists(sales + "/alikansio/vienti.csv"));
        EXPECT_EQ(alice.Exec("EXPORT TABLE kassa TO \"" + sales + "/koko.csv\""), 0);
        EXPECT_TRUE(fs::exists(sales + "/koko.csv"));
        EXPECT_EQ(alice.Exec("IMPORT TABLE tuonti FROM \"vienti.csv\""), 0);

        for (const std::string& sql : std::vector<std::string>{
                 "EXPORT TABLE kassa TO \"../juuri.csv\"",
                 "EXPORT TABLE kassa TO \"" + dir.File("temp/jaettu.csv") + "\"",
                 "EXPORT TABLE kassa TO \"ulos/linkin-takaa.csv\"",
                 "EXPORT TABLE kassa TO \"tyhja/linkin-takaa.csv\"",
                 "IMPORT TABLE tuonti FROM \"linkki.csv\"",
                 "IMPORT TABLE tuonti FROM \"ulos/secret.csv\"",
                 "IMPORT TABLE tuonti FROM \"" + dir.File("outside/secret.csv") + "\"",
             })
            EXPECT_NE(alice.Exec(sql), 0) << sql;
    }
    EXPECT_FALSE(fs::exists(dir.File("data/juuri.csv")));
    EXPECT_FALSE(fs::exists(dir.File("temp/jaettu.csv")));
    EXPECT_FALSE(fs::exists(dir.File("outside/linkin-takaa.csv")));
    EXPECT_FALSE(fs::exists(dir.File("nowhere")));
    // Only the row exported from inside came in; the secret stayed out.
    SqlClient alice(port, "alice");
    int32_t rows = -1;
    EXPECT_EQ(alice.Exec("DELETE FROM tuonti WHERE NIMI <> 'yksi'", &rows), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(alice.Exec("DELETE FROM tuonti", &rows), 0);
    EXPECT_EQ(rows, 1);
}

namespace {

// The SALDO of account 1, seen through a cursor of client.
int32_t Balance(TRemoteClientCursor& cursor, std::vector<uint8_t>& record) {
    if (!cursor.Find(TRemoteClientCursor::IntegerKey(1), 1, record)) return -1;
    return ReadInt32LE(record.data() + cursor.Fields()[1].Offset + 1);
}

}  // namespace

TEST_F(QdbsrvProgram, ADeadConnectionsTransactionIsRolledBackAtOnceAndItsLocksFreed) {
    // A connection that says nothing for two seconds counts as dead.
    WriteConfiguration(std::string(kBuiltInServerPassword), 2);
    Start();
    {
        SqlClient setup(port, "alice");
        ASSERT_EQ(setup.Exec("CREATE TABLE tili (NUMERO INTEGER PRIMARY KEY, SALDO INTEGER)"), 0);
        ASSERT_EQ(setup.Exec("INSERT INTO tili VALUES (1, 100)"), 0);
    }
    struct Case {
        const char* how;
        bool drop;  // the socket closes; else the client falls silent
        uint16_t withinSeconds;
    };
    uint32_t thread = 1;
    for (const Case& c : {Case{"socket closed", true, 1}, Case{"client silent", false, 4}}) {
        TRemoteClient dying(ClientOf(port, "alice", thread++));
        dying.Connect();
        dying.Login();
        const uint32_t db = dying.OpenDatabase("Sales");
        dying.StartTransaction(db);
        std::vector<uint8_t> record;
        {
            TRemoteClientCursor cursor(dying, db);
            cursor.Open("tili");
            cursor.SetIndexName("");
            ASSERT_EQ(Balance(cursor, record), 100) << c.how;
            ASSERT_EQ(cursor.GetCurrentRecord(record, true), 0);
            WriteInt32LE(record.data() + cursor.Fields()[1].Offset + 1, 999);
            cursor.ModifyRecord(record, false);
        }
        if (c.drop) dying.Drop();

        // Another writer's transaction waits on the dead one's lock only until the
        // connection is found dead; the client gives up after withinSeconds.
        TRemoteClientSettings settings = ClientOf(port, "alice", thread++);
        settings.RemoteTimeout = c.withinSeconds;
        TRemoteClient other(settings);
        other.Connect();
        other.Login();
        const uint32_t otherDb = other.OpenDatabase("Sales");
        ASSERT_EQ(ErrorOf([&] { other.StartTransaction(otherDb); }), 0) << c.how;
        TRemoteClientCursor cursor(other, otherDb);
        cursor.Open("tili");
        cursor.SetIndexName("");
        EXPECT_EQ(Balance(cursor, record), 100) << c.how;
        ASSERT_EQ(cursor.GetCurrentRecord(record, true), 0) << c.how;
        WriteInt32LE(record.data() + cursor.Fields()[1].Offset + 1, 100);
        cursor.ModifyRecord(record);
        other.Commit(otherDb);
        cursor.Close();
        other.Logout();
    }
}

#endif
