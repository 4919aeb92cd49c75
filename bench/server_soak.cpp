// The database server under a mixed load: 16 client processes, each its own
// session, reading rows through a remote cursor, inserting and updating through
// SQL, selecting aggregates through SQL and logging out and in again every 200
// operations. The server's process memory (RSS) and thread count are printed once
// the clients run and again after they finished; they must stay flat. Soak/20 runs
// 20 seconds, Soak/120 is the full two minutes.
//
// SqlSelect/RemoteVsLocal runs the same prepared range SELECT on the same table
// through a remote session and a local one and prints remote/local.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchRatio.h"
#include "BenchServerSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClients = 16;
constexpr int kRows = 10000;
constexpr int kOperationsPerSession = 200;

// Runs one statement to its end; a SELECT's rows are read.
int32_t RunSql(TDataDirectory& directory, const std::string& sql, int readLimit = 1 << 30) {
    TQueryStatement statement(directory);
    statement.PrepareStatement(sql, 1, 1);
    TDataCursor* result = statement.ExecuteStatement(0, nullptr, {});
    if (result != nullptr) {
        std::vector<uint8_t> record(result->GetRecordSize());
        result->SetToBegin();
        for (int i = 0; i < readLimit && result->GetNextRecord(record.data()) == 0; ++i) {
        }
    }
    return statement.RowsAffected;
}

// The table and its rows, made through a local session on the database's directory.
void MakeTable(const std::filesystem::path& directory) {
    RegisterTableFiles();
    // As the server would: the engine is set up before the first database opens.
    if (!DataEngine().Active)
        DataEngine().Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    TDataSession* local = DataEngine().StartDataSession();
    auto* d = dynamic_cast<TDataDirectory*>(
        local->OpenDataDirectory("Local", directory.string() + "/", false, false, true));
    {
        std::vector<TFieldDefinition> fields = {bench::Field(1, "ID", NativeType::Integer),
                                                bench::Field(2, "NAME", NativeType::String, 30),
                                                bench::Field(3, "AMOUNT", NativeType::Float)};
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        indexes[0].KeySize = uint16_t(GetIndexedSize(fields[0]) + 1);
        TDataCursor maker(*d);
        maker.SetTableName("rivit");
        maker.Exclusive = true;
        TTableOperations(maker).CreateTable(0, 0, 0, false, "", "", 4096, 512, 0, false,
                                            uint16_t(fields.size()), fields.data(), 0, indexes.data(), true);
        std::vector<uint8_t> record(maker.GetRecordSize());
        d->StartTransaction(true, nullptr);
        for (int32_t i = 1; i <= kRows; ++i) {
            maker.Rules().InitRecord(record.data());
            maker.PutField(1, record.data(), &i);
            const std::string name = "Rivi " + std::to_string(i);
            maker.PutField(2, record.data(), name.c_str());
            const double amount = i % 97;
            maker.PutField(3, record.data(), &amount);
            maker.AppendRecord(record.data(), false);
        }
        d->CommitTransaction(true, true, true);
        maker.CloseCursor();
    }
    local->CloseDataDirectory(d, true);
    DataEngine().CloseDataSession(local);
}

TDataSession& RemoteSession(uint16_t port) {
    TDataSession* s = DataEngine().StartDataSession();
    s->SetIsRemote(true);
    s->RemoteAddress = "127.0.0.1";
    s->RemotePort = port;
    s->RemoteUser = "bench";
    s->RemotePassword = "bench";
    s->RemoteTimeout = 30;
    return *s;
}

struct ClientCounts {
    int64_t Reads = 0;
    int64_t Writes = 0;
    int64_t Selects = 0;
    int64_t Sessions = 0;
    int64_t Failures = 0;
};

// One client process's work until the deadline.
ClientCounts RunClient(uint16_t port, int index, double seconds) {
    ClientCounts counts;
    std::mt19937 random(uint32_t(index * 7919 + 1));
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    int64_t nextID = int64_t(index + 1) * 100000000;
    while (Clock::now() < deadline) {
        TDataSession& session = RemoteSession(port);
        try {
            session.Connect();
            session.Login();
            auto* sales =
                dynamic_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
            ++counts.Sessions;
            for (int i = 0; i < kOperationsPerSession && Clock::now() < deadline; ++i) {
                const int low = int(random() % kRows) + 1;
                switch (random() % 4) {
                    case 0: {
                        TDataCursor cursor(*sales);
                        cursor.SetTableName("rivit");
                        cursor.OpenCursor();
                        cursor.SetToRecordNumber(low);
                        std::vector<uint8_t> record(cursor.GetRecordSize());
                        for (int r = 0; r < 20 && cursor.GetNextRecord(record.data()) == 0; ++r) {
                        }
                        ++counts.Reads;
                        break;
                    }
                    case 1:
                        RunSql(*sales,
                               "INSERT INTO rivit VALUES (" + std::to_string(nextID++) + ", 'Uusi', 1.5)");
                        ++counts.Writes;
                        break;
                    case 2:
                        RunSql(*sales,
                               "UPDATE rivit SET AMOUNT = AMOUNT + 1 WHERE ID = " + std::to_string(low));
                        ++counts.Writes;
                        break;
                    default:
                        RunSql(*sales, "SELECT COUNT(*), SUM(AMOUNT) FROM rivit WHERE ID BETWEEN " +
                                           std::to_string(low) + " AND " + std::to_string(low + 50));
                        ++counts.Selects;
                        break;
                }
            }
            session.CloseDataDirectory(sales, false);
        } catch (const std::exception& e) {
            ++counts.Failures;
            std::fprintf(stderr, "client %d: %s\n", index, e.what());
        }
        DataEngine().CloseDataSession(&session);
    }
    return counts;
}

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

std::filesystem::path NewRoot(const char* name) {
    auto root = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sales");
    return root;
}

// Clients are separate processes, made before the server starts its threads, so the
// process measured holds the server alone.
void Soak(benchmark::State& state) {
    const double seconds = double(state.range(0));
    InstallRemoteSessions();
    for (auto _ : state) {
        const auto root = NewRoot("qdb-bench-soak-");
        MakeTable(root / "sales");
        std::vector<pid_t> children;
        std::vector<int> portPipes, resultPipes;
        for (int i = 0; i < kClients; ++i) {
            int toChild[2], fromChild[2];
            if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
                state.SkipWithError("pipe");
                return;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(toChild[1]);
                close(fromChild[0]);
                uint16_t port = 0;
                if (read(toChild[0], &port, sizeof port) != sizeof port) _exit(2);
                const ClientCounts counts = RunClient(port, i, seconds);
                if (write(fromChild[1], &counts, sizeof counts) != sizeof counts) _exit(3);
                _exit(0);
            }
            close(toChild[0]);
            close(fromChild[1]);
            children.push_back(pid);
            portPipes.push_back(toChild[1]);
            resultPipes.push_back(fromChild[0]);
        }
        auto server = bench::StartBenchServer(root, 64);
        const uint16_t port = server->MainPort();
        for (int fd : portPipes) {
            if (write(fd, &port, sizeof port) != sizeof port) state.SkipWithError("port pipe");
            close(fd);
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const ProcessFigures start = ReadProcessFigures();
        const int startSessions = server->GetServerSessionCount();
        ClientCounts total;
        for (size_t i = 0; i < children.size(); ++i) {
            ClientCounts counts;
            if (read(resultPipes[i], &counts, sizeof counts) == sizeof counts) {
                total.Reads += counts.Reads;
                total.Writes += counts.Writes;
                total.Selects += counts.Selects;
                total.Sessions += counts.Sessions;
                total.Failures += counts.Failures;
            } else {
                ++total.Failures;
            }
            close(resultPipes[i]);
            int status = 0;
            waitpid(children[i], &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++total.Failures;
        }
        for (int i = 0; i < 50 && server->GetServerSessionCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ProcessFigures end = ReadProcessFigures();
        std::printf(
            "soak %.0f s: %d clients, %lld sessions, %lld reads, %lld writes, %lld selects, %lld failures\n"
            "  server RSS %ld KiB -> %ld KiB, threads %ld -> %ld (connection threads %d), sessions %d -> "
            "%d\n",
            seconds, kClients, (long long)total.Sessions, (long long)total.Reads, (long long)total.Writes,
            (long long)total.Selects, (long long)total.Failures, start.RssKiB, end.RssKiB, start.Threads,
            end.Threads, server->MainThreadCount(), startSessions, server->GetServerSessionCount());
        state.counters["ops"] = double(total.Reads + total.Writes + total.Selects);
        state.counters["failures"] = double(total.Failures);
        state.counters["rss_start_kib"] = double(start.RssKiB);
        state.counters["rss_end_kib"] = double(end.RssKiB);
        state.counters["threads_start"] = double(start.Threads);
        state.counters["threads_end"] = double(end.Threads);
        server.reset();
        std::filesystem::remove_all(root);
    }
}
BENCHMARK(Soak)->Arg(20)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A prepared range SELECT of 100 rows, run and read through, remote against local.
void SqlSelectRemoteVsLocal(benchmark::State& state) {
    InstallRemoteSessions();
    const auto root = NewRoot("qdb-bench-sql-");
    MakeTable(root / "sales");
    auto server = bench::StartBenchServer(root, 8);
    TDataSession* local = DataEngine().StartDataSession();
    auto* localDirectory = dynamic_cast<TDataDirectory*>(
        local->OpenDataDirectory("Local", (root / "sales").string() + "/", false, false, true));
    TDataSession& remote = RemoteSession(server->MainPort());
    remote.Connect();
    remote.Login();
    auto* remoteDirectory =
        dynamic_cast<TDataDirectory*>(remote.OpenDataDirectory("Sales", "", false, false, false));
    {
        const char* sql = "SELECT ID, NAME, AMOUNT FROM rivit WHERE ID BETWEEN ? AND ?";
        TQueryStatement onServer(*remoteDirectory);
        onServer.PrepareStatement(sql, 1, 1);
        TQueryStatement here(*localDirectory);
        here.PrepareStatement(sql, 1, 1);
        TFieldDefinition bound[2];
        for (int i = 0; i < 2; ++i) {
            bound[i].DataType = NativeType::Integer;
            bound[i].PhysicalSize = 4;
            bound[i].Offset = uint16_t(5 * i);
        }
        const TFieldDefinition* definitions[] = {&bound[0], &bound[1]};
        std::vector<uint8_t> values(10, 0);
        values[0] = values[5] = 1;
        std::mt19937 random(7);
        auto run = [&](TQueryStatement& statement) {
            const int low = int(random() % (kRows - 100)) + 1;
            WriteInt32LE(values.data() + 1, low);
            WriteInt32LE(values.data() + 6, low + 99);
            TDataCursor* result = statement.ExecuteStatement(2, definitions, values);
            // Rows come fifty to a request, as a dataset reads them.
            if (TRemoteCursor* remote = result->Remote()) remote->ReadSize = 50;
            std::vector<uint8_t> record(result->GetRecordSize());
            result->SetToBegin();
            int rows = 0;
            while (result->GetNextRecord(record.data()) == 0) ++rows;
            benchmark::DoNotOptimize(rows);
        };
        bench::RatioTimer timer(state, 20.0);
        for (auto _ : state) timer.Run([&] { run(onServer); }, [&] { run(here); });
    }
    remote.CloseDataDirectory(remoteDirectory, false);
    DataEngine().CloseDataSession(&remote);
    local->CloseDataDirectory(localDirectory, true);
    DataEngine().CloseDataSession(local);
    server.reset();
    std::filesystem::remove_all(root);
}
BENCHMARK(SqlSelectRemoteVsLocal)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
