// The database server over loopback: connect + login latency, one request's round
// trip, and a transaction start + commit remote against the same work done locally
// (ratio printed). The server runs in this program on a free port.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/server/TRemoteSessionLink.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    Fixture() {
        // Login cost is the hash's, not the server's: keep the hash cheap here.
        SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
        root = std::filesystem::temp_directory_path() / ("qdb-bench-server-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "sales");
        TDataServerSettings s;
        s.MainAddress = "127.0.0.1";
        s.MainPort = 0;
        s.ConfigFileName = (root / "bench.scf").string();
        server = std::make_unique<TDataServer>(s);
        TConfiguration& c = server->Configuration();
        c.AddUser("bench", "bench", "", false, 1000);
        bool failed = false;
        c.AddDatabase("Sales", "", (root / "sales").string(), failed);
        c.AddDatabaseUser("Sales", "*", kAllDatabaseRights);
        TConfigServerValues v;
        c.GetServer(v);
        v.MaxConnections = 1000;
        c.ModifyServer(v);
        server->StartMainServer();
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

}  // namespace

BENCHMARK_MAIN();
