// The database server over loopback: connect + login latency, one request's round
// trip, and a transaction start + commit remote against the same work done locally
// (ratio printed); a point lookup by key (an indexed find) remote against local; and
// through the engine's remote session a 100k-row bulk insert and scan remote against
// local (ratios printed). The server runs in this program on a free port.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteClientCursor.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "BenchEngineSupport.h"
#include "BenchServerSupport.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / ("qdb-bench-server-" + std::to_string(::getpid()));
        server = bench::StartBenchServer(root, 1000);
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TRemoteClientSettings Client() const {
        TRemoteClientSettings s;
        s.RemotePort = server->MainPort();
        s.RemoteUser = "bench";
        s.RemotePassword = "bench";
        return s;
    }
    std::filesystem::path root;
    std::unique_ptr<TDataServer> server;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_ConnectLogin(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        TRemoteClient client(f.Client());
        client.Connect();
        client.Login();
        state.PauseTiming();
        client.Logout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectLogin)->Unit(benchmark::kMicrosecond);

void BM_RequestRoundTrip(benchmark::State& state) {
    Fixture& f = Shared();
    TRemoteClient client(f.Client());
    client.Connect();
    client.Login();
    const uint32_t db = client.OpenDatabase("Sales");
    for (auto _ : state) benchmark::DoNotOptimize(client.GetTableNames(db));
    client.Logout();
}
BENCHMARK(BM_RequestRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_TransactionRemoteVsLocal(benchmark::State& state) {
    Fixture& f = Shared();
    TRemoteClient client(f.Client());
    client.Connect();
    client.Login();
    const uint32_t db = client.OpenDatabase("Sales");
    TDataSession* local = DataEngine().StartDataSession();
    auto* directory =
        dynamic_cast<TDataDirectory*>(local->OpenDataDirectory("Local", (f.root / "sales").string(), false, false, true));
    const int rounds = static_cast<int>(state.range(0));
    double remote = 0, own = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < rounds; ++i) {
            client.StartTransaction(db);
            client.Commit(db);
        }
        auto t1 = Clock::now();
        for (int i = 0; i < rounds; ++i) {
            directory->StartTransaction(true, nullptr);
            directory->CommitTransaction(false, true, true);
        }
        auto t2 = Clock::now();
        remote += std::chrono::duration<double>(t1 - t0).count();
        own += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["remote_ms"] = benchmark::Counter(remote * 1000, benchmark::Counter::kAvgIterations);
    state.counters["local_ms"] = benchmark::Counter(own * 1000, benchmark::Counter::kAvgIterations);
    state.counters["remote/local"] = own > 0 ? remote / own : 0;
    local->CloseDataDirectory(directory, true);
    DataEngine().CloseDataSession(local);
    client.Logout();
}
BENCHMARK(BM_TransactionRemoteVsLocal)->Arg(1000)->Unit(benchmark::kMillisecond);

// The engine's own remote session, as the components use it.
TDataSession& EngineSession(Fixture& f) {
    InstallRemoteSessions();
    TDataSession* session = DataEngine().StartDataSession();
    session->SetIsRemote(true);
    session->RemotePort = uint32_t(f.server->MainPort());
    session->RemoteUser = "bench";
    session->RemotePassword = "bench";
    return *session;
}

void BM_EngineSessionConnectLogin(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        TDataSession& session = EngineSession(f);
        session.Connect();
        session.Login();
        state.PauseTiming();
        DataEngine().CloseDataSession(&session);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineSessionConnectLogin)->Unit(benchmark::kMicrosecond);

void BM_EngineSessionRoundTrip(benchmark::State& state) {
    Fixture& f = Shared();
    TDataSession& session = EngineSession(f);
    session.Connect();
    session.Login();
    auto* sales = static_cast<TDataDirectory*>(session.OpenDataDirectory("Sales", "", false, false, false));
    std::vector<std::string> names;
    for (auto _ : state) {
        sales->ListTableNames(names);
        benchmark::DoNotOptimize(names);
    }
    DataEngine().CloseDataSession(&session);
}
BENCHMARK(BM_EngineSessionRoundTrip)->Unit(benchmark::kMicrosecond);

// The rows of the scan and insert benchmarks: a key and a name.
std::vector<TFieldDefinition> RowFields() {
    using bench::Field;
    std::vector<TFieldDefinition> fields = {Field(1, "NUMERO", NativeType::Integer, 0),
                                            Field(2, "NIMI", NativeType::String, 30)};
    AssignFieldOffsets(fields);
    return fields;
}

TIndexDefinition RowKey(const std::vector<TFieldDefinition>& fields) {
    TIndexDefinition index;
    index.Unique = true;
    index.FieldCount = 1;
    index.FieldNumbers[0] = 1;
    index.KeySize = uint16_t(GetIndexedSize(fields[0]) + 1);
    return index;
}

void FillRow(std::vector<uint8_t>& record, const std::vector<TFieldDefinition>& fields, int32_t n) {
    std::fill(record.begin(), record.end(), 0);
    record[fields[0].Offset] = 1;
    WriteInt32LE(record.data() + fields[0].Offset + 1, n);
    const std::string name = "Asiakas " + std::to_string(n);
    record[fields[1].Offset] = 1;
    std::memcpy(record.data() + fields[1].Offset + 1, name.data(), name.size());
}

// A table of rows rows, made remotely or locally in one transaction; the seconds it took.
double InsertRows(TDataDirectory& directory, const std::string& table, int32_t rows, bool remote) {
    std::vector<TFieldDefinition> fields = RowFields();
    TIndexDefinition key = RowKey(fields);
    const auto start = Clock::now();
    if (remote) {
        TRemoteCursorRequests cursor(directory);
        cursor.CreateTable(table, fields, key);
        cursor.OpenCursor(table);
        std::vector<uint8_t> record(cursor.RecordSize());
        directory.StartTransaction(false, nullptr);
        for (int32_t n = 1; n <= rows; ++n) {
            FillRow(record, cursor.Fields(), n);
            cursor.AppendRecord(record.data());
        }
        directory.CommitTransaction(false, true, false);
        cursor.CloseCursor();
    } else {
        std::vector<TIndexDefinition> indexes(kIndexDefinitionCount);
        indexes[0] = key;
        TDataCursor cursor(directory);
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 0, 0, false, "", "", 4096, 512, 0, true,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
        cursor.OpenCursor();
        std::vector<uint8_t> record(cursor.GetRecordSize());
        directory.StartTransaction(false, nullptr);
        for (int32_t n = 1; n <= rows; ++n) {
            FillRow(record, fields, n);
            cursor.AppendRecord(record.data());
        }
        directory.CommitTransaction(false, true, false);
        cursor.CloseCursor();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int32_t kScanRows = 100000;
constexpr int32_t kBlockRows = 500;

// The remote session and a local one on a directory of its own, each with a table
// of kScanRows rows.
struct RowTables {
    explicit RowTables(Fixture& f) : remote(EngineSession(f)) {
        remote.Connect();
        remote.Login();
        sales = static_cast<TDataDirectory*>(remote.OpenDataDirectory("Sales", "", false, false, false));
        local = DataEngine().StartDataSession();
        std::filesystem::create_directories(f.root / "local");
        own = static_cast<TDataDirectory*>(
            local->OpenDataDirectory("Local", (f.root / "local").string(), false, false, true));
        remoteInsert = InsertRows(*sales, "rivit", kScanRows, true);
        localInsert = InsertRows(*own, "rivit", kScanRows, false);
    }
    ~RowTables() {
        local->CloseDataDirectory(own, true);
        DataEngine().CloseDataSession(local);
        DataEngine().CloseDataSession(&remote);
    }
    TDataSession& remote;
    TDataDirectory* sales = nullptr;
    TDataSession* local = nullptr;
    TDataDirectory* own = nullptr;
    double remoteInsert = 0, localInsert = 0;
};

RowTables& SharedRows() {
    static RowTables rows(Shared());
    return rows;
}

void BM_BulkInsertRemoteVsLocal(benchmark::State& state) {
    RowTables& rows = SharedRows();
    for (auto _ : state) benchmark::DoNotOptimize(rows.remoteInsert);
    state.counters["rows"] = kScanRows;
    state.counters["remote_ms"] = rows.remoteInsert * 1000;
    state.counters["local_ms"] = rows.localInsert * 1000;
    state.counters["remote/local"] = rows.localInsert > 0 ? rows.remoteInsert / rows.localInsert : 0;
}
BENCHMARK(BM_BulkInsertRemoteVsLocal)->Iterations(1)->Unit(benchmark::kMillisecond);

// A point lookup: an indexed find of one key on the primary index, answered with its
// record, keys spread over the whole table; the same find locally for the ratio.
void BM_PointLookupRoundTrip(benchmark::State& state) {
    Fixture& f = Shared();
    RowTables& rows = SharedRows();
    TRemoteClient client(f.Client());
    client.Connect();
    client.Login();
    TRemoteClientCursor remote(client, client.OpenDatabase("Sales"));
    remote.Open("rivit");
    remote.SetIndexName("");
    TDataCursor local(*rows.own);
    local.SetTableName("rivit");
    local.OpenCursor();
    local.SetIndexName("");
    std::vector<uint8_t> record;
    std::vector<uint8_t> localRecord(local.GetRecordSize());
    constexpr int kLookups = 1000;
    double remoteSeconds = 0, localSeconds = 0;
    int64_t found = 0;
    int32_t n = 0;
    for (auto _ : state) {
        const int32_t first = n;
        auto t0 = Clock::now();
        for (int i = 0; i < kLookups; ++i) {
            const int32_t key = 1 + (n++ * 7919) % kScanRows;
            found += remote.Find(TRemoteClientCursor::IntegerKey(key), 1, record) ? 1 : 0;
        }
        auto t1 = Clock::now();
        n = first;
        for (int i = 0; i < kLookups; ++i) {
            const int32_t key = 1 + (n++ * 7919) % kScanRows;
            const std::vector<uint8_t> k = TRemoteClientCursor::IntegerKey(key);
            found += local.Finder().Find(true, k.data(), 1, false, 0, localRecord.data()) ? 1 : 0;
        }
        auto t2 = Clock::now();
        remoteSeconds += std::chrono::duration<double>(t1 - t0).count();
        localSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (found != int64_t(state.iterations()) * kLookups * 2) state.SkipWithError("a key was not found");
    state.counters["remote_us"] =
        benchmark::Counter(remoteSeconds * 1e6 / kLookups, benchmark::Counter::kAvgIterations);
    state.counters["local_us"] = benchmark::Counter(localSeconds * 1e6 / kLookups, benchmark::Counter::kAvgIterations);
    state.counters["remote/local"] = localSeconds > 0 ? remoteSeconds / localSeconds : 0;
    local.CloseCursor();
    remote.Close();
    client.Logout();
}
BENCHMARK(BM_PointLookupRoundTrip)->Unit(benchmark::kMillisecond);

void BM_BlockScanRemoteVsLocal(benchmark::State& state) {
    RowTables& rows = SharedRows();
    double remote = 0, own = 0;
    int64_t seen = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            TRemoteCursorRequests cursor(*rows.sales);
            cursor.OpenCursor("rivit");
            std::vector<uint8_t> records, bookmarks;
            for (;;) {
                int32_t count = kBlockRows;
                cursor.ReadNextRecordBlock(count, records, bookmarks);
                seen += count;
                if (count < kBlockRows) break;
            }
            cursor.CloseCursor();
        }
        auto t1 = Clock::now();
        {
            TDataCursor cursor(*rows.own);
            cursor.SetTableName("rivit");
            cursor.OpenCursor();
            std::vector<uint8_t> records(size_t(kBlockRows) * cursor.GetRecordSize());
            std::vector<uint8_t> bookmarks(size_t(kBlockRows) * cursor.GetBookmarkSize());
            cursor.SetToBegin();
            for (;;) {
                int32_t count = kBlockRows;
                TRecordBlocks(cursor).ReadNextRecordBlock(count, records.data(), bookmarks.data());
                seen += count;
                if (count < kBlockRows) break;
            }
            cursor.CloseCursor();
        }
        auto t2 = Clock::now();
        remote += std::chrono::duration<double>(t1 - t0).count();
        own += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(seen);
    state.counters["remote_ms"] = benchmark::Counter(remote * 1000, benchmark::Counter::kAvgIterations);
    state.counters["local_ms"] = benchmark::Counter(own * 1000, benchmark::Counter::kAvgIterations);
    state.counters["remote/local"] = own > 0 ? remote / own : 0;
}
BENCHMARK(BM_BlockScanRemoteVsLocal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
