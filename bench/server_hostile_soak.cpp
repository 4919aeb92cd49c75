// The database server beside hostile peers: 200 sockets from three loopback
// addresses that connect and say nothing, stop halfway through a message, announce
// messages far past any limit or send a small message that inflates to megabytes,
// and come back whenever they are cut off or refused; beside them 16 client
// processes log in, append rows with keys of their own, read blocks back and log in
// again every 50 operations.
//
// Printed: the slowest single step (connect, login, request) any working client
// saw, which must stay under a second; the server's memory (RSS) and thread count at
// the start, their highest and at the end, which must stay bounded; and whether every
// row a client was told it appended is in the table, exactly once.
// HostileSoak/10 is the short run, HostileSoak/60 the full one.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchServerSupport.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/server/TWireCodec.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "support/PrimaryKeyTable.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClients = 16;
constexpr int kHostileSockets = 200;
constexpr int kHostileAddresses = 3;
constexpr int kInitialRows = 100;
constexpr int kOperationsPerSession = 50;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

TFieldDefinition Field(uint16_t number, const char* name, uint8_t type, uint16_t size = 0) {
    TFieldDefinition f;
    f.FieldNo = number;
    f.Name = name;
    f.DataType = type;
    f.Size = size;
    UpdateFieldSize(f);
    return f;
}

TDataDirectory* OpenLocal(TDataSession& session, const std::filesystem::path& directory) {
    return dynamic_cast<TDataDirectory*>(
        session.OpenDataDirectory("Local", directory.string() + "/", false, false, true));
}

void MakeTable(const std::filesystem::path& directory) {
    if (!DataEngine().Active)
        DataEngine().Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession* local = DataEngine().StartDataSession();
    TDataDirectory* d = OpenLocal(*local, directory);
    {
        std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer),
                                                Field(2, "NAME", NativeType::String, 30)};
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes = PrimaryKeyIndexes(fields);
        TDataCursor maker(*d);
        maker.SetTableName("rivit");
        maker.Exclusive = true;
        TTableOperations(maker).CreateTable(0, 0, 0, false, "", "", 4096, 512, 0, false,
                                            uint16_t(fields.size()), fields.data(), 0, indexes.data(), true);
        std::vector<uint8_t> record(maker.GetRecordSize());
        for (int32_t i = 1; i <= kInitialRows; ++i) {
            maker.Rules().InitRecord(record.data());
            maker.PutField(1, record.data(), &i);
            maker.PutField(2, record.data(), "Alku");
            maker.AppendRecord(record.data(), false);
        }
        maker.CloseCursor();
    }
    local->CloseDataDirectory(d, true);
    DataEngine().CloseDataSession(local);
}

int64_t CountRows(const std::filesystem::path& directory) {
    TDataSession* local = DataEngine().StartDataSession();
    TDataDirectory* d = OpenLocal(*local, directory);
    int64_t rows = 0;
    {
        TDataCursor cursor(*d);
        cursor.SetTableName("rivit");
        cursor.OpenCursor();
        rows = cursor.GetRecordCount();
        cursor.CloseCursor();
    }
    local->CloseDataDirectory(d, true);
    DataEngine().CloseDataSession(local);
    return rows;
}

// --- Working clients ------------------------------------------------------------------------

// The steps a working client takes, each timed on its own.
enum Step { kConnect, kLogin, kOpenDatabase, kOpenCursor, kAppend, kRead, kLogout, kStepCount };
constexpr const char* kStepNames[kStepCount] = {"connect", "login", "open database", "open cursor",
                                                "append",  "read",  "logout"};

struct ClientFigures {
    double SlowestStep = 0;
    double Slowest[kStepCount] = {};
    int64_t Appended = 0;
    int64_t Reads = 0;
    int64_t Sessions = 0;
    int64_t Failures = 0;
};

// Runs work and keeps the slowest time of its step.
template <typename Work>
void Timed(ClientFigures& f, Step step, Work work) {
    const auto start = Clock::now();
    work();
    const double took = Seconds(start);
    f.Slowest[step] = std::max(f.Slowest[step], took);
    f.SlowestStep = std::max(f.SlowestStep, took);
}

// A client process pays for its own start-up (engine, remote link) before the load
// begins, so the first step it times is the server's.
void WarmUp() {
    TDataSession* session = DataEngine().StartDataSession();
    session->SetIsRemote(true);
    session->RemoteAddress = "127.0.0.1";
    session->RemotePort = 1;
    session->RemoteTimeout = 1;
    try {
        session->Connect();
    } catch (const std::exception&) {
        // Nothing listens there: only the start-up was wanted.
    }
    DataEngine().CloseDataSession(session);
}

ClientFigures RunClient(uint16_t port, int index, double seconds) {
    ClientFigures f;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int32_t nextID = (index + 1) * 1000000;
    while (Clock::now() < deadline) {
        TDataSession* session = DataEngine().StartDataSession();
        session->SetIsRemote(true);
        session->RemoteAddress = "127.0.0.1";
        session->RemotePort = port;
        session->RemoteUser = "bench";
        session->RemotePassword = "bench";
        session->RemoteTimeout = 10;
        try {
            Timed(f, kConnect, [&] { session->Connect(); });
            Timed(f, kLogin, [&] { session->Login(); });
            TDataDirectory* sales = nullptr;
            Timed(f, kOpenDatabase, [&] {
                sales = dynamic_cast<TDataDirectory*>(
                    session->OpenDataDirectory("Sales", "", false, false, false));
            });
            ++f.Sessions;
            {
                TDataCursor cursor(*sales);
                cursor.SetTableName("rivit");
                Timed(f, kOpenCursor, [&] { cursor.OpenCursor(); });
                std::vector<uint8_t> record(cursor.GetRecordSize());
                for (int i = 0; i < kOperationsPerSession && Clock::now() < deadline; ++i) {
                    if (i % 2 == 0) {
                        const int32_t id = nextID++;
                        cursor.Rules().InitRecord(record.data());
                        cursor.PutField(1, record.data(), &id);
                        cursor.PutField(2, record.data(), "Uusi");
                        Timed(f, kAppend, [&] { cursor.AppendRecord(record.data(), false); });
                        ++f.Appended;
                    } else {
                        Timed(f, kRead, [&] {
                            int32_t count = 20;
                            std::vector<uint8_t> records(size_t(count) * cursor.GetRecordSize());
                            std::vector<uint8_t> bookmarks(size_t(count) * cursor.GetBookmarkSize());
                            TRecordBlocks(cursor).ReadFirstRecordBlock(count, records.data(),
                                                                       bookmarks.data());
                        });
                        ++f.Reads;
                    }
                }
                cursor.CloseCursor();
            }
            session->CloseDataDirectory(sales, false);
            Timed(f, kLogout, [&] { session->Logout(); });
        } catch (const std::exception& e) {
            ++f.Failures;
            std::fprintf(stderr, "client %d: %s\n", index, e.what());
        }
        DataEngine().CloseDataSession(session);
    }
    return f;
}

// --- Hostile peers --------------------------------------------------------------------------

enum class Hostility { Silent, HalfSent, Oversized, Compressed };

struct HostilePeer {
    int Fd = -1;
    Hostility Kind = Hostility::Silent;
    std::string From;
    Clock::time_point Next{};
};

int ConnectFrom(const std::string& from, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<uint8_t> ConnectRequest(size_t padding, uint8_t level) {
    TWireCodec codec;
    codec.CompressionLevel = level;
    codec.BeginPack(REQUEST_CONNECTPARAMS);
    codec.PackCurrency(42900);
    codec.PackBool(false);
    codec.PackString("hostile");
    codec.PackU32(1);
    std::vector<uint8_t> pad(padding, 0);
    codec.Pack(pad.data(), uint32_t(pad.size()));
    codec.EndPack();
    return codec.Message();
}

// Opens the socket again and sends what its kind sends first.
void Begin(HostilePeer& p, uint16_t port, const std::vector<uint8_t>& half,
           const std::vector<uint8_t>& inflating) {
    p.Fd = ConnectFrom(p.From, port);
    p.Next = Clock::now() + std::chrono::milliseconds(100);
    if (p.Fd < 0) return;
    // Let the connection complete before writing.
    pollfd w{p.Fd, POLLOUT, 0};
    ::poll(&w, 1, 100);
    switch (p.Kind) {
        case Hostility::Silent:
            break;
        case Hostility::HalfSent:
            ::send(p.Fd, half.data(), half.size() / 2, MSG_NOSIGNAL);
            break;
        case Hostility::Oversized: {
            std::vector<uint8_t> header(half.begin(), half.begin() + kWireHeaderSize);
            WriteUInt32LE(header.data() + kWireTotalOffset, 100u << 20);
            header.resize(65536, 0x5a);
            ::send(p.Fd, header.data(), header.size(), MSG_NOSIGNAL);
            break;
        }
        case Hostility::Compressed:
            ::send(p.Fd, inflating.data(), inflating.size(), MSG_NOSIGNAL);
            break;
    }
}

// Keeps every hostile socket busy until the deadline: whatever the server cuts off
// or refuses comes back a moment later.
void RunHostile(uint16_t port, double seconds) {
    const std::vector<uint8_t> half = ConnectRequest(0, 0);
    const std::vector<uint8_t> inflating = ConnectRequest(2u << 20, 9);
    std::vector<HostilePeer> peers(static_cast<size_t>(kHostileSockets));
    for (int i = 0; i < kHostileSockets; ++i) {
        peers[size_t(i)].Kind = Hostility(i % 4);
        peers[size_t(i)].From = "127.0.10." + std::to_string(i % kHostileAddresses + 1);
        Begin(peers[size_t(i)], port, half, inflating);
    }
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        std::vector<pollfd> polled;
        for (auto& p : peers) polled.push_back({p.Fd, POLLIN, 0});
        ::poll(polled.data(), polled.size(), 50);
        for (size_t i = 0; i < peers.size(); ++i) {
            HostilePeer& p = peers[i];
            if (p.Fd >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                uint8_t sink[4096];
                const long n = ::recv(p.Fd, sink, sizeof sink, MSG_DONTWAIT);
                // A refusal or a hang-up: gone, and back soon.
                if (n >= 0 || (errno != EAGAIN && errno != EINTR)) {
                    ::close(p.Fd);
                    p.Fd = -1;
                    p.Next = Clock::now() + std::chrono::milliseconds(100);
                }
            }
            if (p.Fd < 0 && Clock::now() >= p.Next) Begin(p, port, half, inflating);
        }
    }
    for (auto& p : peers)
        if (p.Fd >= 0) ::close(p.Fd);
}

// --- The run --------------------------------------------------------------------------------

struct ProcessFigures {
    long RssKiB = 0;
    long Threads = 0;
};

ProcessFigures ReadProcessFigures() {
    ProcessFigures f;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) f.RssKiB = std::stol(line.substr(6));
        if (line.rfind("Threads:", 0) == 0) f.Threads = std::stol(line.substr(8));
    }
    return f;
}

// A child process that waits for the port, runs body and writes its result back.
template <typename Result, typename Body>
pid_t Fork(int& portPipe, int& resultPipe, Body body, void (*prepare)() = nullptr) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        if (prepare != nullptr) prepare();
        uint16_t port = 0;
        if (::read(toChild[0], &port, sizeof port) != sizeof port) ::_exit(2);
        const Result result = body(port);
        if (::write(fromChild[1], &result, sizeof result) != sizeof result) ::_exit(3);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    portPipe = toChild[1];
    resultPipe = fromChild[0];
    return pid;
}

// Clients and hostile peers are processes of their own, made before the server starts
// its threads, so the process measured holds the server alone.
void HostileSoak(benchmark::State& state) {
    const double seconds = double(state.range(0));
    InstallRemoteSessions();
    for (auto _ : state) {
        const auto root =
            std::filesystem::temp_directory_path() / ("qdb-bench-hostile-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sales");
        MakeTable(root / "sales");
        std::vector<pid_t> children;
        std::vector<int> portPipes, resultPipes;
        for (int i = 0; i < kClients + 1; ++i) {
            int portPipe = -1, resultPipe = -1;
            const pid_t pid = i < kClients
                                  ? Fork<ClientFigures>(
                                        portPipe, resultPipe,
                                        [&, i](uint16_t port) { return RunClient(port, i, seconds); }, WarmUp)
                                  : Fork<int>(portPipe, resultPipe, [&](uint16_t port) {
                                        RunHostile(port, seconds + 1);
                                        return 0;
                                    });
            if (pid < 0) {
                state.SkipWithError("fork");
                return;
            }
            children.push_back(pid);
            portPipes.push_back(portPipe);
            resultPipes.push_back(resultPipe);
        }
        auto server = bench::StartBenchServer(root, 64);
        const uint16_t port = server->MainPort();
        const ProcessFigures start = ReadProcessFigures();
        for (int fd : portPipes) {
            if (::write(fd, &port, sizeof port) != sizeof port) state.SkipWithError("port pipe");
            ::close(fd);
        }
        // Sample the server while the load runs.
        ProcessFigures most = start;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds + 1);
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const ProcessFigures now = ReadProcessFigures();
            most.RssKiB = std::max(most.RssKiB, now.RssKiB);
            most.Threads = std::max(most.Threads, now.Threads);
        }
        ClientFigures total;
        for (size_t i = 0; i < children.size(); ++i) {
            if (i < size_t(kClients)) {
                ClientFigures f;
                if (::read(resultPipes[i], &f, sizeof f) == sizeof f) {
                    total.SlowestStep = std::max(total.SlowestStep, f.SlowestStep);
                    for (int s = 0; s < kStepCount; ++s)
                        total.Slowest[s] = std::max(total.Slowest[s], f.Slowest[s]);
                    total.Appended += f.Appended;
                    total.Reads += f.Reads;
                    total.Sessions += f.Sessions;
                    total.Failures += f.Failures;
                } else {
                    ++total.Failures;
                }
            } else {
                int ignored = 0;
                if (::read(resultPipes[i], &ignored, sizeof ignored) != sizeof ignored) ++total.Failures;
            }
            ::close(resultPipes[i]);
            int status = 0;
            ::waitpid(children[i], &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++total.Failures;
        }
        for (int i = 0; i < 50 && server->GetServerSessionCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ProcessFigures end = ReadProcessFigures();
        server.reset();
        const int64_t rows = CountRows(root / "sales");
        const bool nothingLost = rows == kInitialRows + total.Appended;
        std::string steps;
        for (int s = 0; s < kStepCount; ++s) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%s %.3f", s == 0 ? "" : ", ", kStepNames[s],
                          total.Slowest[s]);
            steps += text;
        }
        std::printf(
            "hostile soak %.0f s: %d hostile sockets, %d clients, %lld sessions, %lld appends, %lld reads, "
            "%lld failures\n"
            "  slowest client step %.3f s (%s); by step: %s\n"
            "  server RSS %ld KiB start, %ld KiB most, %ld KiB end; threads %ld start, %ld most, %ld end\n"
            "  rows %lld, expected %lld: %s\n",
            seconds, kHostileSockets, kClients, (long long)total.Sessions, (long long)total.Appended,
            (long long)total.Reads, (long long)total.Failures, total.SlowestStep,
            total.SlowestStep < 1.0 ? "under a second" : "OVER A SECOND", steps.c_str(), start.RssKiB,
            most.RssKiB, end.RssKiB, start.Threads, most.Threads, end.Threads, (long long)rows,
            (long long)(kInitialRows + total.Appended), nothingLost ? "nothing lost" : "ROWS DIFFER");
        state.counters["slowest_step_s"] = total.SlowestStep;
        state.counters["failures"] = double(total.Failures);
        state.counters["rss_most_kib"] = double(most.RssKiB);
        state.counters["threads_most"] = double(most.Threads);
        state.counters["rows_lost"] = double(kInitialRows + total.Appended - rows);
        if (total.SlowestStep >= 1.0 || total.Failures > 0 || !nothingLost)
            state.SkipWithError("a working client waited a second or more, failed, or lost a row");
        std::filesystem::remove_all(root);
    }
}
BENCHMARK(HostileSoak)->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
