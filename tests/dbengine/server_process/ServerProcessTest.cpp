// The server against client processes that die or share rows, and the qdbsrv
// program itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteClientCursor.h"
#include "dbengine/server/TSocketTransport.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/SysUtils.h"
#include "support/PrimaryKeyTable.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

// Tests the predicate about every 5 ms until it holds or ms have passed. The last call after the
// loop counts a condition that came true during the final sleep. Once the predicate returns true
// it is not called again, which matters for one with a side effect, such as the waitpid that reaps
// qdbsrv below.
template <class Pred>
bool WaitFor(Pred pred, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Gives the configuration the one user and the one database that Client and the tests rely on. An
// ASSERT in a helper returns from the helper alone, so after a failure here the calling test still
// runs on.
void Configure(TConfiguration& c, const std::string& databaseDir) {
    ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 20));
    std::filesystem::create_directories(databaseDir);
    bool failed = false;
    ASSERT_TRUE(c.AddDatabase("Sales", "", databaseDir, failed));
    ASSERT_TRUE(c.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
}

// The identifier carries the pid of whichever process calls this, so a forked child has to call it
// itself, after the fork, to get an identifier of its own. The thread number sets clients apart
// within that.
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
    // The one-byte pipe makes Child synchronous: the parent gets the pid only after body has
    // returned in the child, so whatever body set up is in place by then.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        // An exception must not travel up the child's copy of the stack, where it would reach the
        // test framework and go on with the tests in a second process. For the same reason the
        // child leaves through _exit, which also skips exit handlers and static destructors.
        try {
            body();
        } catch (...) {
            ::_exit(3);
        }
        const char c = 1;
        if (::write(ready[1], &c, 1) != 1) ::_exit(4);
        // The child keeps its sockets open here until a signal ends it. As body has already
        // returned, an object that must outlive it has to be static in the body.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    // If the child exits early, or the fork failed, no write end is left open, so the read returns
    // 0 instead of blocking and the caller gets -1.
    const bool ok = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    return ok ? pid : -1;
}

// SIGKILL cannot be caught, so the client gets no chance to log out or roll back. waitpid then
// reaps it, so the process has ended when this returns.
void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

// Fixture that gives each test its own directory, since the framework builds a new object per
// test. The settings made in SetUp live in this process: forked children inherit them, while the
// qdbsrv program started through exec does not.
class ServerProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The smallest cost libsodium accepts keeps the hashing short, as these tests create users
        // and log in many times.
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        DataEngine().TableTransLockRetryCount = 20;
    }
    testsupport::TempDir dir{"qdb-server-process"};
};

TEST_F(ServerProcessTest, KilledClientsLeaveTheServerUpAndTheirDeadSessionExpires) {
    TDataServerSettings settings;
    settings.MainAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the real number has to be read from MainPort
    // after the server has started.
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
        // Static, so that the client is not destroyed when the body returns and is still logged in
        // when the process is killed.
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
        // The message is packed whole but only its first 10 bytes go out, so the server holds a
        // beginning whose rest never comes. The throw makes Child return -1, which the ASSERT_GT
        // below reports.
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
    // Two and not three: the half-sent connection never logged in, so it has no session.
    EXPECT_EQ(server.GetServerSessionCount(), 2);
    EXPECT_EQ(server.GetServerConnectedSessionCount(), 2);

    TRemoteClient other(Client(port, 9));
    other.Connect();
    other.Login();
    const uint32_t db = other.OpenDatabase("Sales");
    // The lambda turns the outcome into a number, 0 for success or the engine's error code. It
    // must not be 0 here, as the third child still holds the transaction lock.
    EXPECT_NE(
        [&] {
            try {
                other.StartTransaction(db);
            } catch (const EQDBEngineError& e) {
                return int(e.ErrorCode());
            }
            return 0;
        }(),
        0);

    Kill(idle);
    Kill(sending);
    Kill(inTransaction);
    // Logged-in sessions stay, disconnected.
    ASSERT_TRUE(WaitFor([&] { return server.GetServerConnectedSessionCount() == 1; }));
    // The three are the killed idle client, the client killed in its transaction, and this test's
    // own connection, which is the one still connected.
    EXPECT_EQ(server.GetServerSessionCount(), 3);
    // The half-sent connection's thread sees its peer gone in its own time.
    EXPECT_TRUE(WaitFor([&] { return server.PreLoginConnectionCount() == 0; }));

    // A date and time counts in days, so adding 1.0 checks as if a day had gone by, with no real
    // waiting. The disconnected sessions go, and the connected one stays.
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
        // The block ends the configuration object's life once the file is written, before the
        // server program is started to read it.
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
    // The child sends its standard output into the pipe and becomes qdbsrv. If exec fails it exits
    // with 127, the pipe ends without a line, and the fgets below returns null.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(QDBSRV_PATH, "qdbsrv", "--config", dir.File("qdbsrv.scf").c_str(), "--data",
                dir.File("data").c_str(), "--address", "127.0.0.1", "--port", "0", "--admin-address",
                "127.0.0.1", "--admin-port", "0", "--log", dir.File("qdbsrv.log").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    // Blocks until qdbsrv prints its first line, so this is also the wait for the server to be up.
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0, adminPort = 0;
    // Both ports were asked for as 0, so the printed line is how the test learns the real ones.
    // sscanf returns the number of values it converted. Different wording before a number gives
    // less than 2, and the line itself is then shown.
    ASSERT_EQ(std::sscanf(line, "qdbsrv: listening on 127.0.0.1 port %u, administration on 127.0.0.1 port %u",
                          &port, &adminPort),
              2)
        << line;

    // This client never logs out, so the server has to stop while a session is still connected.
    TRemoteClient client(Client(static_cast<uint16_t>(port), 1));
    client.Connect();
    client.Login();
    const uint32_t db = client.OpenDatabase("Sales");
    client.StartTransaction(db);
    client.Commit(db);

    const auto start = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    // WNOHANG keeps a server that hangs from blocking the test. There are two limits: an exit
    // after 2 seconds fails the one-second check below but is still reaped, and the log is still
    // examined, while no exit within 3 seconds ends the test here.
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 3000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Closes out[0] as well. It stays open until the server has exited, because a write to a pipe
    // without a reader would fail in the server.
    std::fclose(lines);
    std::string log;
    {
        std::FILE* f = std::fopen(dir.File("qdbsrv.log").c_str(), "r");
        ASSERT_NE(f, nullptr);
        // A line longer than 511 characters comes in several pieces, which the appending joins
        // again.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, f)) log += buffer;
        std::fclose(f);
    }
    EXPECT_NE(log.find("Login"), std::string::npos);
    EXPECT_NE(log.find("Stopping server on address 127.0.0.1"), std::string::npos);
    // The password the client logged in with must not show up in the log.
    EXPECT_EQ(log.find("secret"), std::string::npos);
}
#endif

namespace {

// Accounts moved between in transactions by many processes: a table of kAccounts
// rows with their balances, and one entry row per transfer with its own key.
constexpr int kAccounts = 8;
constexpr int32_t kOpeningBalance = 1000;

// Field numbers count from 1. Sizes are set field by field, and the offsets are assigned once the
// list is complete.
std::vector<TFieldDefinition> IntegerFields(const std::vector<const char*>& names) {
    std::vector<TFieldDefinition> fields;
    for (const char* name : names) {
        TFieldDefinition f;
        f.FieldNo = uint16_t(fields.size() + 1);
        f.Name = name;
        f.DataType = NativeType::Integer;
        UpdateFieldSize(f);
        fields.push_back(f);
    }
    AssignFieldOffsets(fields);
    return fields;
}

// An integer field takes a flag byte at Offset and then four little-endian bytes: with Offset 5,
// the flag is byte 5 and the value bytes 6 to 9. The flag is not looked at here, so the field must
// hold a value.
int32_t IntegerOf(const std::vector<uint8_t>& record, const TFieldDefinition& field) {
    return ReadInt32LE(record.data() + field.Offset + 1);
}

// Sets the flag byte along with the value, the counterpart of IntegerOf.
void PutInteger(std::vector<uint8_t>& record, const TFieldDefinition& field, int32_t value) {
    record[field.Offset] = 1;
    WriteInt32LE(record.data() + field.Offset + 1, value);
}

// A table with a unique primary index on its first field, made and filled locally.
void CreateTable(TDataDirectory& directory, const std::string& name, std::vector<TFieldDefinition> fields,
                 const std::vector<std::vector<int32_t>>& rows) {
    TDataCursor cursor(directory);
    CreatePrimaryKeyTable(cursor, name, fields);
    std::vector<uint8_t> record(cursor.GetRecordSize());
    for (const auto& row : rows) {
        // Clearing the buffer keeps the previous row's bytes out of this one. A row may be shorter
        // than the field list, and the remaining fields then stay zero, but it must not be longer.
        std::fill(record.begin(), record.end(), 0);
        for (size_t i = 0; i < row.size(); ++i) PutInteger(record, fields[i], row[i]);
        cursor.AppendRecord(record.data());
    }
    cursor.CloseCursor();
}

// The rows in key order.
std::vector<std::vector<int32_t>> ReadTable(TDataDirectory& directory, const std::string& name) {
    TDataCursor cursor(directory);
    cursor.SetTableName(name);
    cursor.OpenCursor();
    std::vector<uint8_t> record(cursor.GetRecordSize());
    std::vector<std::vector<int32_t>> rows;
    cursor.SetToBegin();
    // Any result other than 0 ends the loop, be it the end of the table or an error.
    while (cursor.GetNextRecord(record.data()) == 0) {
        std::vector<int32_t> row;
        for (uint16_t i = 1; i <= cursor.GetFieldCount(); ++i)
            row.push_back(IntegerOf(record, *cursor.Fields().GetFieldDefinitionByPos(i)));
        rows.push_back(row);
    }
    cursor.CloseCursor();
    // Rows compare column by column, and the first column is the unique key, so it alone decides
    // the order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row of key locked through cursor, with its current values; raises on a lock
// conflict (the record is locked) or when the row changed between the find and the lock.
std::vector<uint8_t> LockRow(TRemoteClientCursor& cursor, int32_t key) {
    std::vector<uint8_t> record;
    if (!cursor.Find(TRemoteClientCursor::IntegerKey(key), 1, record))
        RaiseEngineError(nullptr, QDB_RECNOTFOUND);
    // Reads into the same buffer again, this time with the lock, so the values returned are the
    // ones read under the lock. Computing a balance from the earlier Find could overwrite a change
    // made by another process in between.
    if (cursor.GetCurrentRecord(record, true) != 0) RaiseEngineError(nullptr, QDB_NOCURRREC);
    return record;
}

// One transfer: both rows locked first (a conflict lets go of both and tries again),
// then the transaction moves the amount and records the entry. Returns the conflicts met.
int Transfer(TRemoteClient& client, uint32_t db, TRemoteClientCursor& from, TRemoteClientCursor& to,
             TRemoteClientCursor& entries, const std::vector<int32_t>& entry) {
    const int32_t key = entry[0], source = entry[1], target = entry[2], amount = entry[3];
    int conflicts = 0;
    for (int attempt = 0;; ++attempt) {
        // Transfer runs in the forked clients, so giving up ends the process. The parent sees the
        // nonzero exit status and fails the test.
        if (attempt == 2000) ::_exit(6);
        // Counts the rows locked so far, which tells the handler what to let go of.
        int locked = 0;
        std::vector<uint8_t> a, b;
        try {
            a = LockRow(from, source);
            locked = 1;
            b = LockRow(to, target);
            locked = 2;
        } catch (const EQDBEngineError&) {
            ++conflicts;
            // Keeping the first row while retrying the second could leave two clients, moving
            // amounts in opposite directions, each waiting for the other's row.
            if (locked == 1) from.UnlockRecord(from.Info().PhysicalRecordNumber);
            // Waits 500 to 3499 microseconds, depending on attempt and key, so that clients that
            // collided tend not to return in step. For key 2002 and attempt 1, 7919 + 2002 = 9921,
            // which leaves 921 modulo 3000, giving 1421 microseconds.
            std::this_thread::sleep_for(std::chrono::microseconds(500 + (attempt * 7919 + key) % 3000));
            continue;
        }
        // Holding both rows, only another transaction can keep this one waiting.
        for (int wait = 0;; ++wait) {
            // The row locks are kept during these retries, so the balances in a and b stay current
            // and need no new read.
            try {
                client.StartTransaction(db);
                break;
            } catch (const EQDBEngineError&) {
                if (wait == 2000) ::_exit(7);
                ++conflicts;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Field 1 counted from 0 is the balance, SALDO. Both cursors are on the same table, so one
        // definition fits both records.
        const TFieldDefinition& balance = from.Fields()[1];
        PutInteger(a, balance, IntegerOf(a, balance) - amount);
        PutInteger(b, balance, IntegerOf(b, balance) + amount);
        // The two balances and the entry are written inside one transaction, so they take effect
        // together at the commit.
        from.ModifyRecord(a);
        to.ModifyRecord(b);
        std::vector<uint8_t> row(entries.RecordSize(), 0);
        // The entry's order of key, source, target and amount matches the field order of the entry
        // table, so one index serves both.
        for (size_t i = 0; i < entry.size(); ++i) PutInteger(row, entries.Fields()[i], entry[i]);
        entries.AppendRecord(row);
        client.Commit(db);
        return conflicts;
    }
}

}  // namespace

TEST_F(ServerProcessTest,
       SixteenClientProcessesMoveAmountsUnderRecordLocksExactlyAndTheSeventeenthIsRefused) {
    constexpr int kProcesses = 16;
    constexpr int kTransactions = 6;
    // Every transfer of every process: key, from, to, amount.
    auto entryOf = [](int p, int t) {
        // A transfer depends on p and t alone, so the child that makes it and the parent that
        // checks it compute the same one without exchanging it. For p = 3 and t = 2: from = 5, to
        // = 20 % 8 = 4, amount = 1 + 47 % 40 = 8, key 3002. Keys stay unique as long as t is below
        // 1000.
        const int32_t from = (p + t) % kAccounts;
        int32_t to = (p * 3 + t * 5 + 1) % kAccounts;
        if (to == from) to = (from + 1) % kAccounts;
        return std::vector<int32_t>{p * 1000 + t, from, to, 1 + (p * 7 + t * 13) % 40};
    };

    // The clients are forked before the server starts its threads: a child of a
    // threaded process could inherit a lock some thread held at the fork.
    int ports[2], ready[2], go[2], report[2];
    // ports carries the port number to the clients, ready brings back one byte per client, go is
    // never written to and releases the clients by being closed, and report brings back the
    // conflict counts.
    ASSERT_EQ(::pipe(ports), 0);
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(report), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        // The child first closes the pipe ends it does not use. The write end of go matters most:
        // a copy left open in any child would keep the end of file from ever reaching the waiting
        // clients.
        if (pid == 0) {
            ::close(ports[1]);
            ::close(ready[0]);
            ::close(go[1]);
            ::close(report[0]);
            uint16_t port = 0;
            // Blocks until the parent has started the server. Each client takes exactly one copy
            // of the port number from the shared pipe.
            if (::read(ports[0], &port, sizeof port) != ssize_t(sizeof port)) ::_exit(6);
            int conflicts = 0;
            try {
                TRemoteClient c(Client(port, static_cast<uint32_t>(p + 1)));
                c.Connect();
                c.Login();
                const uint32_t db = c.OpenDatabase("Sales");
                // A lock conflict comes back at once; the transfer decides what to do.
                SetRemoteLockRetries(c, 1, 1);
                TRemoteClientCursor from(c, db), to(c, db), entries(c, db);
                from.Open("tili");
                to.Open("tili", from);
                entries.Open("kirjaus");
                from.SetIndexName("");
                to.SetIndexName("");
                const char one = 1;
                // Sent only after login and with the tables open, so one byte from each client
                // means that all the connections are in place.
                if (::write(ready[1], &one, 1) != 1) ::_exit(5);
                char wait;
                (void)::read(go[0], &wait, 1);  // EOF once the parent lets all go
                for (int t = 0; t < kTransactions; ++t)
                    conflicts += Transfer(c, db, from, to, entries, entryOf(p, t));
                from.Close();
                to.Close();
                entries.Close();
                c.Logout();
            } catch (...) {
                ::_exit(3);
            }
            // A write this small to a pipe is atomic, so the counts of different clients cannot
            // mix.
            if (::write(report[1], &conflicts, sizeof conflicts) != sizeof conflicts) ::_exit(4);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(ports[0]);

    TDataServerSettings settings;
    settings.MainAddress = "127.0.0.1";
    settings.MainPort = 0;
    settings.ConfigFileName = dir.File("server.scf");
    // Held by pointer so that the server can be destroyed before the tables are read back.
    auto server = std::make_unique<TDataServer>(settings);
    Configure(server->Configuration(), dir.File("sales"));
    // The tables, made on the server's engine before it serves.
    {
        TDataSession* local = DataEngine().StartDataSession();
        auto* directory = dynamic_cast<TDataDirectory*>(
            local->OpenDataDirectory("Local", dir.File("sales"), false, false, true));
        std::vector<std::vector<int32_t>> accounts;
        for (int32_t a = 0; a < kAccounts; ++a) accounts.push_back({a, kOpeningBalance});
        CreateTable(*directory, "tili", IntegerFields({"NUMERO", "SALDO"}), accounts);
        CreateTable(*directory, "kirjaus", IntegerFields({"NUMERO", "LAHDE", "KOHDE", "SUMMA"}), {});
        local->CloseDataDirectory(directory, true);
        DataEngine().CloseDataSession(local);
    }
    TConfigServerValues values;
    // Loads the current values first, so that ModifyServer changes the connection limit and hands
    // the others back as they were.
    server->Configuration().GetServer(values);
    values.MaxConnections = kProcesses;
    server->Configuration().ModifyServer(values);
    server->StartMainServer();
    const uint16_t port = server->MainPort();
    // Every child takes the port from the pipe; closing it lets a child that
    // found none end.
    for (int p = 0; p < kProcesses; ++p)
        ASSERT_EQ(::write(ports[1], &port, sizeof port), ssize_t(sizeof port));
    ::close(ports[1]);
    ::close(ready[1]);
    ::close(go[0]);
    ::close(report[1]);
    // Waits for every client to report before the connection count is checked and one more client
    // tries.
    for (int p = 0; p < kProcesses; ++p) {
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
    }
    EXPECT_EQ(server->GetServerConnectedSessionCount(), kProcesses);
    TRemoteClient extra(Client(port, 99));
    // Stays 0 if the connection is accepted, so an accepted seventeenth client fails the check
    // below.
    uint16_t refused = 0;
    try {
        extra.Connect();
    } catch (const EQDBEngineError& e) {
        refused = e.ErrorCode();
    }
    // The sixteen clients are still held at the go pipe here, so none has freed a connection.
    EXPECT_EQ(refused, QDB_REMOTEMAXCONNECT);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The printed status is the raw value from waitpid: on Linux an exit code of 6 appears as
        // 1536, which is 6 * 256.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    int conflicts = 0, one = 0;
    while (::read(report[0], &one, sizeof one) == sizeof one) conflicts += one;
    ::close(report[0]);
    ::close(ready[0]);
    EXPECT_TRUE(WaitFor([&] { return server->GetServerSessionCount() == 0; }));
    server.reset();
    std::cout << "lock conflicts retried: " << conflicts << "\n";

    // Read back without the server: every entry once, and each balance is the
    // opening balance moved by exactly its entries.
    TDataSession* local = DataEngine().StartDataSession();
    auto* directory = dynamic_cast<TDataDirectory*>(
        local->OpenDataDirectory("Local", dir.File("sales"), false, false, true));
    std::vector<std::vector<int32_t>> expectedEntries;
    // The expected balances are replayed from the entries. The order of the transfers does not
    // matter, because each one only adds and subtracts.
    std::vector<int32_t> expectedBalances(kAccounts, kOpeningBalance);
    for (int p = 0; p < kProcesses; ++p)
        for (int t = 0; t < kTransactions; ++t) {
            const auto entry = entryOf(p, t);
            expectedEntries.push_back(entry);
            expectedBalances[size_t(entry[1])] -= entry[3];
            expectedBalances[size_t(entry[2])] += entry[3];
        }
    std::sort(expectedEntries.begin(), expectedEntries.end());
    // Comparing the whole lists catches a missing, doubled or altered entry alike.
    EXPECT_EQ(ReadTable(*directory, "kirjaus"), expectedEntries);
    std::vector<std::vector<int32_t>> expectedAccounts;
    int64_t total = 0;
    for (int32_t a = 0; a < kAccounts; ++a) {
        expectedAccounts.push_back({a, expectedBalances[size_t(a)]});
        total += expectedBalances[size_t(a)];
    }
    // Each transfer takes from one account what it adds to another, so the sum stays 8 * 1000 =
    // 8000. This checks the expectation itself; the stored balances are compared next.
    EXPECT_EQ(total, int64_t(kAccounts) * kOpeningBalance);
    EXPECT_EQ(ReadTable(*directory, "tili"), expectedAccounts);
    local->CloseDataDirectory(directory, true);
    DataEngine().CloseDataSession(local);
}
