// The qdbsrv program against peers on loopback that misbehave before and after
// login: requests on cursors that were never opened, exhausted threads, bursts of
// connections, silent sockets from one address, oversized and inflating messages and
// guessed passwords. Each peer speaks the wire protocol itself, so it can bind its own
// loopback address and send what no real client would.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/RequestCatalogue.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "support/PrimaryKeyTable.h"
#include "support/TempDir.h"

#ifdef QDBSRV_PATH

using namespace qdb;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 30;
constexpr int kNoReply = -1;

int Millis(Clock::time_point since) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// One connection that speaks the wire protocol by hand, from a loopback address of
// its choice.
class WirePeer {
  public:
    WirePeer(uint16_t port, const std::string& from = "127.0.0.1") {
        codec.PeerVersion = 42900;
        codec.SetCipherPassword(kBuiltInServerPassword);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~WirePeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    WirePeer(const WirePeer&) = delete;
    WirePeer& operator=(const WirePeer&) = delete;

    bool Open() const { return fd_ >= 0; }

    bool Send(uint16_t code, const std::function<void(TWireCodec&)>& items = {}) {
        codec.BeginPack(code);
        if (items) items(codec);
        codec.EndPack();
        const auto& m = codec.Message();
        return fd_ >= 0 && ::send(fd_, m.data(), m.size(), MSG_NOSIGNAL) == long(m.size());
    }

    // The code of the next reply, its items ready in the codec; kNoReply when the
    // connection closed or nothing came in time.
    int Receive(int timeoutMs = 3000) {
        std::vector<uint8_t> message;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        size_t total = kWireTotalOffset + 4;
        while (message.size() < total) {
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0) return kNoReply;
            uint8_t buffer[65536];
            const long n = ::recv(fd_, buffer, std::min(sizeof buffer, total - message.size()), 0);
            if (n <= 0) return kNoReply;
            message.insert(message.end(), buffer, buffer + n);
            if (message.size() == kWireTotalOffset + 4)
                total = ReadUInt32LE(message.data() + kWireTotalOffset);
            if (total < kWireHeaderSize) return kNoReply;
        }
        if (!codec.AcceptMessage(message.data(), message.size())) return kNoReply;
        codec.BeginUnpack();
        codec.FirstRequest = false;
        return codec.ReceivedCode();
    }

    int Call(uint16_t code, const std::function<void(TWireCodec&)>& items = {}, int timeoutMs = 3000) {
        if (!Send(code, items)) return kNoReply;
        return Receive(timeoutMs);
    }

    int Connect(uint32_t thread = 1) {
        return Call(REQUEST_CONNECTPARAMS, [thread](TWireCodec& c) {
            c.PackCurrency(42900);
            c.PackBool(false);
            c.PackString("peer");
            c.PackU32(thread);
        });
    }

    int Login(const std::string& user, const std::string& password, int timeoutMs = 3000) {
        return Call(
            REQUEST_LOGIN,
            [&](TWireCodec& c) {
                const std::vector<uint8_t> block = c.BuildLoginBlock(user, password);
                c.PackU32(uint32_t(block.size()));
                c.Pack(block.data(), uint32_t(block.size()));
            },
            timeoutMs);
    }

    // True when the server closed the connection within the time.
    bool ClosedByServer(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t sink[4096];
            if (::recv(fd_, sink, sizeof sink, 0) <= 0) return true;
        }
        return false;
    }

    TWireCodec codec;

  private:
    int fd_ = -1;
};

std::vector<TFieldDefinition> Fields() {
    std::vector<TFieldDefinition> fields(2);
    fields[0].FieldNo = 1;
    fields[0].Name = "ID";
    fields[0].DataType = NativeType::Integer;
    fields[1].FieldNo = 2;
    fields[1].Name = "AMOUNT";
    fields[1].DataType = NativeType::Integer;
    for (auto& f : fields) UpdateFieldSize(f);
    AssignFieldOffsets(fields);
    return fields;
}

// The table "rivit" of kRows rows, made locally before the server starts.
void MakeTable(const std::string& directory) {
    TDataEngine& engine = DataEngine();
    if (!engine.Active)
        engine.Initialize(kDefaultLockFileName, "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession* session = engine.StartDataSession();
    auto* d = dynamic_cast<TDataDirectory*>(
        session->OpenDataDirectory("Local", directory + "/", false, false, true));
    {
        std::vector<TFieldDefinition> fields = Fields();
        TDataCursor cursor(*d);
        CreatePrimaryKeyTable(cursor, "rivit", fields);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        for (int32_t i = 1; i <= kRows; ++i) {
            std::fill(record.begin(), record.end(), 0);
            for (const auto& f : fields) {
                record[f.Offset] = 1;
                WriteInt32LE(record.data() + f.Offset + 1, i);
            }
            cursor.AppendRecord(record.data());
        }
        cursor.CloseCursor();
    }
    session->CloseDataDirectory(d, true);
    engine.CloseDataSession(session);
}

class HostilePeerTest : public ::testing::Test {
  protected:
    void SetUp() override { SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}); }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) != pid_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        if (lines_ != nullptr) std::fclose(lines_);
    }

    // Writes the configuration (alice and bob with every right, reader with the read
    // right only), lets configure change it, and starts qdbsrv on loopback.
    void Start(const std::function<void(TConfiguration&)>& configure = {}) {
        std::filesystem::create_directories(dir.File("data/sales"));
        MakeTable(dir.File("data/sales"));
        {
            TConfiguration config(nullptr);
            config.SetFileName(dir.File("qdbsrv.scf"));
            config.SetPassword(kBuiltInServerPassword);
            config.AdminInitialPassword = "admin-pass";
            config.SetDefault();
            ASSERT_TRUE(config.AddUser("alice", "secret", "", false, 100));
            ASSERT_TRUE(config.AddUser("bob", "other", "", false, 100));
            ASSERT_TRUE(config.AddUser("reader", "reads", "", false, 100));
            bool failed = false;
            ASSERT_TRUE(config.AddDatabase("Sales", "", dir.File("data/sales"), failed));
            ASSERT_TRUE(config.AddDatabaseUser("Sales", "reader", 1u << drRead));
            ASSERT_TRUE(config.AddDatabaseUser("Sales", "*", kAllDatabaseRights));
            if (configure) configure(config);
            config.WriteToFile();
        }
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl(QDBSRV_PATH, "qdbsrv", "--config", dir.File("qdbsrv.scf").c_str(), "--data",
                    dir.File("data").c_str(), "--address", "127.0.0.1", "--port", "0", "--admin-address",
                    "127.0.0.1", "--admin-port", "0", "--log", dir.File("qdbsrv.log").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        lines_ = ::fdopen(out[0], "r");
        char line[256] = {};
        ASSERT_NE(std::fgets(line, sizeof line, lines_), nullptr);
        unsigned port = 0, adminPort = 0;
        ASSERT_EQ(
            std::sscanf(line, "qdbsrv: listening on 127.0.0.1 port %u, administration on 127.0.0.1 port %u",
                        &port, &adminPort),
            2)
            << line;
        port_ = uint16_t(port);
        adminPort_ = uint16_t(adminPort);
    }

    bool ServerAlive() {
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }

    // A connection logged in as the user; nullptr when that failed.
    std::unique_ptr<WirePeer> LoggedIn(const std::string& user, const std::string& password,
                                       const std::string& from = "127.0.0.1", uint32_t thread = 1) {
        auto peer = std::make_unique<WirePeer>(port_, from);
        if (peer->Connect(thread) != 0 || peer->Login(user, password) != 0) return nullptr;
        return peer;
    }

    // Lines of the log that hold the text and, after it, the other text.
    int CountLogLines(const std::string& text, const std::string& after = {}) {
        std::ifstream log(dir.File("qdbsrv.log"));
        int count = 0;
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find(text);
            if (at != std::string::npos && line.find(after, at + text.size()) != std::string::npos) ++count;
        }
        return count;
    }

    static void SetMaxConnections(TConfiguration& config, uint16_t count) {
        TConfigServerValues values;
        config.GetServer(values);
        values.MaxConnections = count;
        config.ModifyServer(values);
    }

    testsupport::TempDir dir{"qdb-hostile"};
    pid_t pid_ = -1;
    FILE* lines_ = nullptr;
    uint16_t port_ = 0;
    uint16_t adminPort_ = 0;
};

uint32_t OpenSales(WirePeer& peer) {
    EXPECT_EQ(peer.Call(REQUEST_OPENDATADIR,
                        [](TWireCodec& c) {
                            c.PackString("Sales");
                            c.PackBool(false);
                        }),
              0);
    return peer.codec.UnpackHandle();
}

uint32_t CreateCursor(WirePeer& peer, uint32_t database) {
    EXPECT_EQ(peer.Call(REQUEST_CREATECURSOR, [database](TWireCodec& c) { c.PackHandle(database); }), 0);
    return peer.codec.UnpackHandle();
}

TEST_F(HostilePeerTest, RecordRequestsOnACursorNeverOpenedAreRefusedAndTheServerStaysUp) {
    Start();
    auto reader = LoggedIn("reader", "reads");
    ASSERT_NE(reader, nullptr);
    const uint32_t database = OpenSales(*reader);
    const uint32_t cursor = CreateCursor(*reader, database);
    auto handleAndCount = [cursor](TWireCodec& c) {
        c.PackHandle(cursor);
        c.PackI32(10);
    };
    struct Case {
        uint16_t code;
        std::function<void(TWireCodec&)> items;
    } cases[] = {
        {REQUEST_READFIRSTRECORDBLOCK, handleAndCount},
        {REQUEST_READLASTRECORDBLOCK, handleAndCount},
        {REQUEST_READNEXTRECORDBLOCK, handleAndCount},
        {REQUEST_READPRIORRECORDBLOCK, handleAndCount},
        {REQUEST_READABSOLUTERECORDBLOCK,
         [cursor](TWireCodec& c) {
             c.PackHandle(cursor);
             c.PackI32(1);
             c.PackI32(10);
         }},
        {REQUEST_REFRESHRECORDBLOCK,
         [cursor](TWireCodec& c) {
             c.PackHandle(cursor);
             c.PackI32(0);
             c.Pack(nullptr, 0);
             c.Pack(nullptr, 0);
         }},
        {REQUEST_SETTOBEGIN, [cursor](TWireCodec& c) { c.PackHandle(cursor); }},
        {REQUEST_SETTORECNO,
         [cursor](TWireCodec& c) {
             c.PackHandle(cursor);
             c.PackI32(3);
         }},
        {REQUEST_LOCKTABLE, [cursor](TWireCodec& c) { c.PackHandle(cursor); }},
        {REQUEST_CANCELRECORD, [cursor](TWireCodec& c) { c.PackHandle(cursor); }},
        {REQUEST_FLUSHOSBUFFERS, [cursor](TWireCodec& c) { c.PackHandle(cursor); }},
        {REQUEST_LOCKSEMAPHORE,
         [cursor](TWireCodec& c) {
             c.PackHandle(cursor);
             c.PackI32(1);
         }},
        {REQUEST_FREEALLBLOBS, [cursor](TWireCodec& c) { c.PackHandle(cursor); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader->Call(c.code, c.items), QDB_REMOTEINVREQUEST) << c.code;
        ASSERT_TRUE(ServerAlive()) << c.code;
    }
    // Opened, the same cursor reads its rows.
    ASSERT_EQ(reader->Call(REQUEST_OPENCURSOR,
                           [cursor](TWireCodec& c) {
                               c.PackHandle(cursor);
                               c.PackString("rivit");
                               c.PackBool(false);
                               c.PackBool(false);
                           }),
              0);
    ASSERT_EQ(reader->Call(REQUEST_READFIRSTRECORDBLOCK, handleAndCount), 0);
    reader->codec.UnpackU16();
    for (int i = 0; i < 7; ++i) reader->codec.SkipUnpack();
    reader->codec.SkipUnpack();  // bookmark
    reader->codec.SkipUnpack();  // BOF
    reader->codec.SkipUnpack();  // EOF
    EXPECT_EQ(reader->codec.UnpackU32(), 10u);
}

TEST_F(HostilePeerTest, EveryDataRequestWithArbitraryItemsIsAnsweredOnOpenAndUnopenedCursors) {
    Start();
    // Requests that name files or end the session are left out.
    auto leftOut = [](uint16_t code) {
        return IsPreSessionRequest(code) || code == REQUEST_LOGIN || code == REQUEST_CALLBACKRESPONSE ||
               (code >= REQUEST_BACKUP && code <= REQUEST_RESTORE) ||
               (code >= REQUEST_CREATETABLE && code <= REQUEST_EXPORTTABLE) ||
               (code >= REQUEST_CREATESTMT && code <= REQUEST_SAVERESULT) || code == REQUEST_PROCEDURE;
    };
    std::vector<uint16_t> codes;
    for (uint32_t code = 0; code < 2000; ++code)
        if (IsServedBy(uint16_t(code), TListenerKind::Main) && !leftOut(uint16_t(code)))
            codes.push_back(uint16_t(code));
    ASSERT_GT(codes.size(), 60u);
    for (const char* user : {"reader", "alice"}) {
        auto peer = LoggedIn(user, user == std::string("reader") ? "reads" : "secret");
        ASSERT_NE(peer, nullptr);
        const uint32_t database = OpenSales(*peer);
        const uint32_t unopened = CreateCursor(*peer, database);
        const uint32_t opened = CreateCursor(*peer, database);
        ASSERT_EQ(peer->Call(REQUEST_OPENCURSOR,
                             [opened](TWireCodec& c) {
                                 c.PackHandle(opened);
                                 c.PackString("rivit");
                                 c.PackBool(false);
                                 c.PackBool(false);
                             }),
                  0);
        std::mt19937 random(7);
        for (uint16_t code : codes)
            for (int variant = 0; variant < 6; ++variant) {
                const int answer = peer->Call(code, [&](TWireCodec& c) {
                    c.PackHandle(variant % 2 == 0 ? unopened : opened);
                    const int items = int(random() % 8);
                    for (int i = 0; i < items; ++i) {
                        switch (random() % 5) {
                            case 0:
                                c.PackU8(uint8_t(random()));
                                break;
                            case 1:
                                c.PackI32(int32_t(random() % 64) - 8);
                                break;
                            case 2:
                                c.PackString("rivit");
                                break;
                            case 3: {
                                std::vector<uint8_t> block(random() % 64, uint8_t(random()));
                                c.Pack(block.data(), uint32_t(block.size()));
                                break;
                            }
                            default:
                                c.PackU16(uint16_t(random()));
                                break;
                        }
                    }
                });
                ASSERT_NE(answer, kNoReply) << user << " request " << code << " variant " << variant;
            }
        EXPECT_TRUE(ServerAlive());
    }
}

TEST_F(HostilePeerTest, ThreadsThatCannotBeMadeRefuseTheConnectionAndTheServerGoesOn) {
    Start();
    // Room for nothing as large as a thread's stack: every new thread fails.
    long vmKiB = 0;
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) vmKiB = std::stol(line.substr(7));
    }
    ASSERT_GT(vmKiB, 0);
    const rlimit tight{rlim_t(vmKiB + 2048) * 1024, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_, RLIMIT_AS, &tight, nullptr), 0);
    for (int i = 0; i < 4; ++i) {
        WirePeer peer(port_);
        const int code = peer.Connect();
        EXPECT_EQ(code, QDB_REMOTEMAXCONNECT) << i;
        ASSERT_TRUE(ServerAlive());
    }
    const rlimit free{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_, RLIMIT_AS, &free, nullptr), 0);
    EXPECT_NE(LoggedIn("alice", "secret"), nullptr);
    EXPECT_TRUE(ServerAlive());
    EXPECT_GE(CountLogLines("Connection rejected, no thread to serve it"), 1);
}

TEST_F(HostilePeerTest, BurstsOfConnectionsAreServedAtOnce) {
    Start([](TConfiguration& c) { SetMaxConnections(c, 64); });
    // Ten connections that end leave ten idle threads in the cache.
    {
        std::vector<std::unique_ptr<WirePeer>> warm;
        for (int i = 0; i < 10; ++i)
            warm.push_back(std::make_unique<WirePeer>(port_, "127.0.1." + std::to_string(i + 1)));
        for (auto& p : warm) ASSERT_EQ(p->Connect(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Twelve silent sockets from as many addresses, then a client.
    std::vector<std::unique_ptr<WirePeer>> silent;
    for (int i = 0; i < 12; ++i)
        silent.push_back(std::make_unique<WirePeer>(port_, "127.0.2." + std::to_string(i + 1)));
    auto start = Clock::now();
    EXPECT_NE(LoggedIn("alice", "secret"), nullptr);
    EXPECT_LT(Millis(start), 1500);
    silent.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Twenty clients logging in at once, each from its own address.
    std::atomic<int> served{0};
    std::atomic<int> slowest{0};
    std::vector<std::thread> clients;
    start = Clock::now();
    for (int i = 0; i < 20; ++i)
        clients.emplace_back([&, i] {
            WirePeer peer(port_, "127.0.3." + std::to_string(i + 1));
            if (peer.Connect(uint32_t(i + 1)) == 0 && peer.Login("alice", "secret") == 0) ++served;
            slowest = std::max(slowest.load(), Millis(start));
        });
    for (auto& t : clients) t.join();
    EXPECT_EQ(served.load(), 20);
    EXPECT_LT(slowest.load(), 2000);
}

TEST_F(HostilePeerTest, OnlyLoggedInSessionsCountAgainstMaxConnections) {
    Start([](TConfiguration& c) { SetMaxConnections(c, 5); });
    std::vector<std::unique_ptr<WirePeer>> waiting;
    for (int i = 0; i < 5; ++i) {
        waiting.push_back(std::make_unique<WirePeer>(port_));
        ASSERT_EQ(waiting.back()->Connect(uint32_t(i + 1)), 0);
    }
    // Five sessions that never logged in leave room for a user.
    auto first = LoggedIn("alice", "secret", "127.0.0.1", 9);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(waiting[size_t(i)]->Login("bob", "other"), 0) << i;
    // Five logged in: the next login and the next connection are refused.
    EXPECT_EQ(waiting[4]->Login("bob", "other"), QDB_REMOTEMAXCONNECT);
    WirePeer late(port_);
    EXPECT_EQ(late.Connect(), QDB_REMOTEMAXCONNECT);
}

TEST_F(HostilePeerTest, ConnectionsWaitingForLoginAreCappedPerAddressAndInAllOnBothListeners) {
    Start();
    // One address holds sixteen places on the main listener; the rest are refused.
    std::vector<std::unique_ptr<WirePeer>> crowd;
    for (int i = 0; i < 20; ++i) crowd.push_back(std::make_unique<WirePeer>(port_, "127.0.0.2"));
    // A refused socket is sent the refusal at once; a served one waits, unanswered.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int refused = 0;
    for (auto& p : crowd)
        if (p->Receive(50) == QDB_REMOTEMAXCONNECT) ++refused;
    EXPECT_EQ(refused, 4);
    // Another address is served.
    EXPECT_NE(LoggedIn("alice", "secret", "127.0.0.3"), nullptr);
    // Sixty-four in all, whatever the addresses.
    for (int a = 0; a < 8; ++a)
        for (int i = 0; i < 8; ++i)
            crowd.push_back(std::make_unique<WirePeer>(port_, "127.0.4." + std::to_string(a + 1)));
    WirePeer overflow(port_, "127.0.5.1");
    EXPECT_EQ(overflow.Connect(), QDB_REMOTEMAXCONNECT);
    crowd.clear();

    // The administration listener: four places per address.
    std::vector<std::unique_ptr<WirePeer>> admins;
    for (int i = 0; i < 6; ++i) admins.push_back(std::make_unique<WirePeer>(adminPort_, "127.0.0.2"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    refused = 0;
    for (auto& p : admins)
        if (p->Receive(50) == QDB_REMOTEMAXCONNECT) ++refused;
    EXPECT_EQ(refused, 2);
    WirePeer elsewhere(adminPort_, "127.0.0.3");
    // Served: refused for asking no encryption, not for the crowd.
    EXPECT_EQ(elsewhere.Connect(), QDB_REMOTEENCRYPTREQ);
    EXPECT_TRUE(ServerAlive());
}

TEST_F(HostilePeerTest, MessagesBeforeLoginAreCappedToWhatALoginNeedsAlsoOnceInflated) {
    Start();
    auto connectItems = [](TWireCodec& c, size_t padding) {
        c.PackCurrency(42900);
        c.PackBool(false);
        c.PackString("peer");
        c.PackU32(1);
        std::vector<uint8_t> pad(padding, 0);
        c.Pack(pad.data(), uint32_t(pad.size()));
    };
    {
        WirePeer large(port_);
        EXPECT_EQ(large.Call(REQUEST_CONNECTPARAMS, [&](TWireCodec& c) { connectItems(c, 64 * 1024); }),
                  kNoReply);
    }
    {
        // Two megabytes of zeros go as a few kilobytes.
        WirePeer inflating(port_);
        inflating.codec.CompressionLevel = 9;
        inflating.codec.PeerVersion = 0;
        ASSERT_TRUE(inflating.Send(REQUEST_CONNECTPARAMS, [&](TWireCodec& c) { connectItems(c, 2 << 20); }));
        EXPECT_LT(inflating.codec.Message().size(), 4096u);
        EXPECT_EQ(inflating.Receive(), kNoReply);
    }
    EXPECT_TRUE(ServerAlive());
    // Once logged in, the same inflating message is taken.
    auto alice = LoggedIn("alice", "secret");
    ASSERT_NE(alice, nullptr);
    alice->codec.CompressionLevel = 9;
    alice->codec.PeerVersion = 0;
    EXPECT_EQ(alice->Call(REQUEST_GETDBNAMES,
                          [](TWireCodec& c) {
                              std::vector<uint8_t> pad(2 << 20, 0);
                              c.Pack(pad.data(), uint32_t(pad.size()));
                          }),
              0);
}

TEST_F(HostilePeerTest, FailedLoginsAreCountedPerUserAndAddressAndSimultaneousTriesTakeTheirSlotsFirst) {
    Start([](TConfiguration& c) {
        // carol's hash is slow enough that simultaneous tries overlap.
        SetPasswordHashCost({3, 16u << 20});
        ASSERT_TRUE(c.AddUser("carol", "carols", "", false, 100));
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    });
    {
        WirePeer guesser(port_);
        ASSERT_EQ(guesser.Connect(), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(guesser.Login("alice", "guess" + std::to_string(i)), QDB_REMOTEINVLOGIN);
    }
    // Another account's good login clears nothing of alice's.
    EXPECT_NE(LoggedIn("bob", "other"), nullptr);
    {
        WirePeer right(port_);
        ASSERT_EQ(right.Connect(), 0);
        EXPECT_EQ(right.Login("alice", "secret"), QDB_REMOTEINVLOGIN);
    }
    // From elsewhere alice still logs in.
    EXPECT_NE(LoggedIn("alice", "secret", "127.0.0.7"), nullptr);

    // Eight tries at once: five are judged, three refused before any hashing.
    std::vector<std::unique_ptr<WirePeer>> tries;
    for (int i = 0; i < 8; ++i) {
        tries.push_back(std::make_unique<WirePeer>(port_, "127.0.0.9"));
        ASSERT_EQ(tries.back()->Connect(), 0);
    }
    std::vector<std::thread> threads;
    std::atomic<int> invalid{0};
    for (auto& p : tries)
        threads.emplace_back([&, peer = p.get()] {
            if (peer->Login("carol", "wrong", 10000) == QDB_REMOTEINVLOGIN) ++invalid;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(invalid.load(), 8);
    tries.clear();
    EXPECT_EQ(CountLogLines("Invalid login, too many failed attempts [", "@127.0.0.9"), 3);
    EXPECT_EQ(CountLogLines("Invalid login [carol@127.0.0.9"), 5);
}

}  // namespace

#endif
