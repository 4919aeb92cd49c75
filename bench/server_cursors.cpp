// Remote cursors over loopback against a local cursor on the same table: a 100k-row
// scan in record blocks of 500, point lookups by primary key, and a scan through an
// expression filter evaluated on the server; at compression 0, 1 and 6, with the
// connection enciphered or not. The engine's own cursor of a remote session scans in
// blocks and reads on record by record with its read-ahead, as a dataset does. Each
// benchmark prints remote/local.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchServerSupport.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kRows = 100000;
constexpr int32_t kBlock = 500;
constexpr int kLookups = 2000;

std::vector<TFieldDefinition> Fields() {
    using bench::Field;
    std::vector<TFieldDefinition> fields = {Field(1, "NUMERO", NativeType::Integer, 0),
                                            Field(2, "NIMI", NativeType::String, 40),
                                            Field(3, "SUMMA", NativeType::Float, 0)};
    AssignFieldOffsets(fields);
    return fields;
}

// One server, one database with the table, and a local session on the same directory.
struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / ("qdb-bench-cursors-" + std::to_string(::getpid()));
        server = bench::StartBenchServer(root, 100);

        local = DataEngine().StartDataSession();
        directory = dynamic_cast<TDataDirectory*>(
            local->OpenDataDirectory("Local", (root / "sales").string() + "/", false, false, true));
        Populate();
        cursor = std::make_unique<TDataCursor>(*directory);
        cursor->SetTableName("rivit");
        cursor->OpenCursor();
        cursor->SetIndexName("");
    }
    ~Fixture() {
        cursor.reset();
        local->CloseDataDirectory(directory, true);
        DataEngine().CloseDataSession(local);
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Populate() {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = Fields();
        std::vector<TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        indexes[0].KeySize = uint16_t(GetIndexedSize(fields[0]) + 1);
        TDataCursor maker(*directory);
        maker.SetTableName("rivit");
        maker.Exclusive = true;
        TTableOperations(maker).CreateTable(0, 0, 0, false, "", "", 4096, 512, 0, false,
                                            uint16_t(fields.size()), fields.data(), 0, indexes.data(), true);
        std::vector<uint8_t> record(maker.GetRecordSize());
        directory->StartTransaction(true, nullptr);
        for (int32_t i = 1; i <= kRows; ++i) {
            maker.Rules().InitRecord(record.data());
            maker.PutField(1, record.data(), &i);
            char name[41] = {};
            std::snprintf(name, sizeof name, "Asiakas numero %d", i);
            maker.PutField(2, record.data(), name);
            const double sum = i * 1.5;
            maker.PutField(3, record.data(), &sum);
            maker.AppendRecord(record.data(), false);
        }
        directory->CommitTransaction(true, true, true);
        maker.CloseCursor();
    }

    TRemoteClientSettings Client(uint8_t compression, bool encrypted) const {
        TRemoteClientSettings s;
        s.RemotePort = server->MainPort();
        s.RemoteUser = "bench";
        s.RemotePassword = "bench";
        s.RemoteCompression = compression;
        s.RemoteEncryption = encrypted;
        return s;
    }

    std::filesystem::path root;
    std::unique_ptr<TDataServer> server;
    TDataSession* local = nullptr;
    TDataDirectory* directory = nullptr;
    std::unique_ptr<TDataCursor> cursor;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// A remote cursor on the table, on its primary index.
struct RemoteCursor {
    RemoteCursor(const Fixture& f, uint8_t compression, bool encrypted)
        : client(f.Client(compression, encrypted)) {
        client.Connect();
        client.Login();
        const uint32_t db = client.OpenDatabase("Sales");
        client.Begin(REQUEST_CREATECURSOR).PackHandle(db);
        handle = client.Call().UnpackHandle();
        TWireCodec& c = client.Begin(REQUEST_OPENCURSOR);
        c.PackHandle(handle);
        c.PackString("rivit");
        c.PackBool(false);
        c.PackBool(false);
        client.Call();
        TWireCodec& s = client.Begin(REQUEST_SETINDEXNAME);
        s.PackHandle(handle);
        Position(s);
        s.PackString("");
        client.Call();
        bookmark.assign(f.cursor->GetBookmarkSize(), 0);
    }
    ~RemoteCursor() { client.Logout(); }

    // The client stands where the server does: its position needs no checking.
    void Position(TWireCodec& c) {
        c.Pack(bookmark.data(), uint32_t(bookmark.size()));
        c.PackBool(true);
        c.PackBool(false);
    }

    // Reads every record in blocks; the records read.
    int64_t Scan() {
        int64_t rows = 0;
        uint16_t code = REQUEST_READFIRSTRECORDBLOCK;
        for (;;) {
            TWireCodec& c = client.Begin(code);
            c.PackHandle(handle);
            c.PackI32(kBlock);
            client.Call();
            code = REQUEST_READNEXTRECORDBLOCK;
            const uint16_t result = c.UnpackU16();
            for (int i = 0; i < 10; ++i) c.SkipUnpack();
            rows += c.UnpackU32();
            if (result != 0) return rows;
        }
    }

    TRemoteClient client;
    uint32_t handle = 0;
    // Of the current index: physical order until the primary index is chosen.
    std::vector<uint8_t> bookmark = std::vector<uint8_t>(kPhysicalBookmarkSize, 0);
};

// Runs remote and local turn about and reports both and their ratio.
template <typename Remote, typename Local>
void Compare(benchmark::State& state, Remote remote, Local local) {
    double remoteTime = 0, localTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        remote();
        const auto t1 = Clock::now();
        local();
        const auto t2 = Clock::now();
        remoteTime += std::chrono::duration<double>(t1 - t0).count();
        localTime += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["remote_ms"] = benchmark::Counter(remoteTime * 1000, benchmark::Counter::kAvgIterations);
    state.counters["local_ms"] = benchmark::Counter(localTime * 1000, benchmark::Counter::kAvgIterations);
    state.counters["remote/local"] = localTime > 0 ? remoteTime / localTime : 0;
}

int64_t LocalScan(TDataCursor& cursor) {
    std::vector<uint8_t> records(size_t(kBlock) * cursor.GetRecordSize());
    std::vector<uint8_t> bookmarks(size_t(kBlock) * cursor.GetBookmarkSize());
    int64_t rows = 0;
    int32_t count = kBlock;
    uint16_t result = TRecordBlocks(cursor).ReadFirstRecordBlock(count, records.data(), bookmarks.data());
    rows += count;
    while (result == 0) {
        count = kBlock;
        result = TRecordBlocks(cursor).ReadNextRecordBlock(count, records.data(), bookmarks.data());
        rows += count;
    }
    return rows;
}

void BM_BlockScan(benchmark::State& state) {
    Fixture& f = Shared();
    RemoteCursor remote(f, uint8_t(state.range(0)), state.range(1) != 0);
    Compare(
        state, [&] { benchmark::DoNotOptimize(remote.Scan()); },
        [&] { benchmark::DoNotOptimize(LocalScan(*f.cursor)); });
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The engine's cursor of a remote session on the table, on its primary index.
struct EngineCursor {
    EngineCursor(const Fixture& f, uint8_t compression, bool encrypted) {
        InstallRemoteSessions();
        session = DataEngine().StartDataSession();
        session->SetIsRemote(true);
        session->RemoteAddress = "127.0.0.1";
        session->RemotePort = uint32_t(f.server->MainPort());
        session->RemoteUser = "bench";
        session->RemotePassword = "bench";
        session->RemoteCompression = compression;
        session->SetIsEncrypted(encrypted);
        session->Connect();
        session->Login();
        directory = static_cast<TDataDirectory*>(session->OpenDataDirectory("Sales", "", false, false, false));
        cursor = std::make_unique<TDataCursor>(*directory);
        cursor->SetTableName("rivit");
        cursor->OpenCursor();
        cursor->SetIndexName("");
    }
    ~EngineCursor() {
        cursor.reset();
        DataEngine().CloseDataSession(session);
    }

    TDataSession* session = nullptr;
    TDataDirectory* directory = nullptr;
    std::unique_ptr<TDataCursor> cursor;
};

// Record by record from the first to the last, readSize records a request remotely.
int64_t ReadOn(TDataCursor& cursor, uint32_t readSize) {
    std::vector<uint8_t> record(cursor.GetRecordSize());
    if (TRemoteCursor* remote = cursor.Remote()) remote->ReadSize = readSize;
    cursor.SetToBegin();
    int64_t rows = 0;
    while (cursor.GetNextRecord(record.data()) == 0) ++rows;
    return rows;
}

void BM_EngineBlockScan(benchmark::State& state) {
    Fixture& f = Shared();
    EngineCursor remote(f, uint8_t(state.range(0)), state.range(1) != 0);
    Compare(
        state, [&] { benchmark::DoNotOptimize(LocalScan(*remote.cursor)); },
        [&] { benchmark::DoNotOptimize(LocalScan(*f.cursor)); });
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_EngineReadAhead(benchmark::State& state) {
    Fixture& f = Shared();
    EngineCursor remote(f, uint8_t(state.range(0)), state.range(1) != 0);
    Compare(
        state, [&] { benchmark::DoNotOptimize(ReadOn(*remote.cursor, uint32_t(kBlock))); },
        [&] { benchmark::DoNotOptimize(ReadOn(*f.cursor, 1)); });
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PointLookups(benchmark::State& state) {
    Fixture& f = Shared();
    RemoteCursor remote(f, uint8_t(state.range(0)), state.range(1) != 0);
    TDataCursor& cursor = *f.cursor;
    // The keys of the rows looked up, in index form, made by the local cursor.
    std::vector<std::vector<uint8_t>> keys;
    std::vector<uint8_t> record(cursor.GetRecordSize());
    for (int i = 0; i < kLookups; ++i) {
        const int32_t number = 1 + int32_t((int64_t(i) * 7919) % kRows);
        cursor.Rules().InitRecord(record.data());
        cursor.PutField(1, record.data(), &number);
        std::vector<uint8_t> key(cursor.GetKeySize());
        cursor.GetKeyValues(record.data(), key.data());
        keys.push_back(std::move(key));
    }
    std::vector<uint8_t> bookmark(cursor.GetBookmarkSize(), 0);
    Compare(
        state,
        [&] {
            for (const auto& key : keys) {
                TWireCodec& c = remote.client.Begin(REQUEST_FIND);
                c.PackHandle(remote.handle);
                c.Pack(bookmark.data(), uint32_t(bookmark.size()));
                c.PackBool(false);
                c.PackBool(false);
                c.Pack(key.data(), uint32_t(key.size()));
                c.PackI32(1);
                c.PackBool(false);
                c.PackU16(0);
                c.PackBool(true);
                benchmark::DoNotOptimize(remote.client.Call().UnpackBool());
            }
        },
        [&] {
            for (const auto& key : keys)
                benchmark::DoNotOptimize(cursor.Finder().Find(true, key.data(), 1, false, 0, record.data()));
        });
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_FilteredScan(benchmark::State& state) {
    Fixture& f = Shared();
    RemoteCursor remote(f, uint8_t(state.range(0)), state.range(1) != 0);
    TDataCursor& cursor = *f.cursor;
    // The same condition on both sides: the local filter's tree travels to the server.
    TFilter* filter = cursor.Filters().AddFilter(0, "SUMMA > 75000 AND NIMI LIKE 'Asiakas%'", nullptr, false,
                                                 nullptr, false, true, false, false);
    cursor.Filters().ActivateFilter(filter);
    std::vector<uint8_t> packed;
    PackExpressionTokensForPeer(filter->Expression, packed, kServerEngineVersion);
    TWireCodec& a = remote.client.Begin(REQUEST_ADDEXPRFILTER);
    a.PackHandle(remote.handle);
    a.PackU32(uint32_t(packed.size()));
    a.Pack(packed.data(), uint32_t(packed.size()));
    a.PackBool(true);
    a.PackBool(false);
    a.PackBool(true);
    const uint32_t remoteFilter = remote.client.Call().UnpackU32();
    TWireCodec& on = remote.client.Begin(REQUEST_ACTIVATEFILTER);
    on.PackHandle(remote.handle);
    remote.Position(on);
    on.PackU32(remoteFilter);
    remote.client.Call();
    Compare(
        state, [&] { benchmark::DoNotOptimize(remote.Scan()); },
        [&] { benchmark::DoNotOptimize(LocalScan(cursor)); });
    cursor.Filters().DropFilter(filter);
}

void Settings(benchmark::internal::Benchmark* b) {
    for (int compression : {0, 1, 6})
        for (int encrypted : {0, 1}) b->Args({compression, encrypted});
    b->ArgNames({"compression", "encrypted"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BlockScan)->Apply(Settings);
BENCHMARK(BM_PointLookups)->Apply(Settings);
BENCHMARK(BM_FilteredScan)->Apply(Settings);
BENCHMARK(BM_EngineBlockScan)->Apply(Settings);
BENCHMARK(BM_EngineReadAhead)->Apply(Settings);

}  // namespace

BENCHMARK_MAIN();
