// Logins that flood the database server beside a user already logged in: twelve peers
// try user names nobody has, as fast as the server answers, each login costing a full
// password check at the real (interactive) cost. Meanwhile the logged-in user opens
// the database, lists its tables and closes it again, work that asks the server's
// configuration each time.
//
// Printed: the logged-in user's mean and slowest round of that work, first with no
// flood and then under it, and the ratio of the means, which must stay near 1: the
// flood may cost the flooding logins, never the users who are in. Also the logins the
// flood got answered per second and the slowest of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteClient.h"

using namespace qdb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFlooders = 12;
constexpr int kRounds = 200;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

TRemoteClientSettings ClientOf(uint16_t port, const std::string& user, const std::string& password,
                               uint32_t thread) {
    TRemoteClientSettings s;
    s.RemotePort = port;
    s.RemoteUser = user;
    s.RemotePassword = password;
    s.ClientIdentifier = "flood" + std::to_string(::getpid());
    s.ClientThreadID = thread;
    s.RemoteTimeout = 60;
    return s;
}

struct Rounds {
    double Mean = 0;
    double Slowest = 0;
};

// The logged-in user's work, rounds times.
Rounds MemberRounds(TRemoteClient& member, int rounds) {
    Rounds r;
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const uint32_t db = member.OpenDatabase("Sales");
        member.GetTableNames(db);
        member.CloseDatabase(db);
        const double took = Seconds(start);
        total += took;
        r.Slowest = std::max(r.Slowest, took);
    }
    r.Mean = total / rounds;
    return r;
}

void LoginFlood(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qdb-login-flood-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sales");
    // Real hashes: what a flood costs is their cost.
    SetPasswordHashCost(DefaultPasswordHashCost());
    for (auto _ : state) {
        TDataServerSettings s;
        s.MainAddress = "127.0.0.1";
        s.MainPort = 0;
        s.ConfigFileName = (root / "flood.scf").string();
        // Every flooding peer comes from the one loopback address.
        s.MaxPreLoginPerAddress = 64;
        auto server = std::make_unique<TDataServer>(s);
        TConfiguration& c = server->Configuration();
        c.AddUser("member", "member-pass", "", false, 4);
        bool failed = false;
        c.AddDatabase("Sales", "", (root / "sales").string(), failed);
        c.AddDatabaseUser("Sales", "*", kAllDatabaseRights);
        TConfigServerValues v;
        c.GetServer(v);
        v.MaxConnections = 64;
        v.AllowedAddresses = {"*"};
        c.ModifyServer(v);
        server->StartMainServer();
        const uint16_t port = server->MainPort();

        TRemoteClient member(ClientOf(port, "member", "member-pass", 1));
        member.Connect();
        member.Login();
        const Rounds quiet = MemberRounds(member, kRounds);

        std::atomic<bool> stop{false};
        std::atomic<int64_t> answered{0};
        std::atomic<int64_t> slowestLoginUs{0};
        std::vector<std::thread> flood;
        for (int f = 0; f < kFlooders; ++f) {
            flood.emplace_back([&, f] {
                for (int64_t n = 0; !stop.load(); ++n) {
                    const auto start = Clock::now();
                    try {
                        TRemoteClient peer(ClientOf(port,
                                                    "nobody" + std::to_string(f) + "-" + std::to_string(n),
                                                    "guess", uint32_t(100 + f)));
                        peer.Connect();
                        peer.Login();
                    } catch (const std::exception&) {
                        // Refused, as every one of them must be.
                    }
                    const auto us =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
                    ++answered;
                    int64_t seen = slowestLoginUs.load();
                    while (us > seen && !slowestLoginUs.compare_exchange_weak(seen, us)) {
                    }
                }
            });
        }
        // The flood gets going before it is measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int64_t answeredBefore = answered.load();
        const auto floodStart = Clock::now();
        const Rounds flooded = MemberRounds(member, kRounds);
        const double floodSeconds = Seconds(floodStart);
        const int64_t floodAnswered = answered.load() - answeredBefore;
        stop = true;
        for (auto& t : flood) t.join();
        member.Logout();
        server.reset();

        state.counters["quiet_mean_ms"] = quiet.Mean * 1000;
        state.counters["quiet_slowest_ms"] = quiet.Slowest * 1000;
        state.counters["flood_mean_ms"] = flooded.Mean * 1000;
        state.counters["flood_slowest_ms"] = flooded.Slowest * 1000;
        state.counters["ratio_flood_to_quiet"] = flooded.Mean / std::max(quiet.Mean, 1e-9);
        state.counters["flood_logins_per_s"] = double(floodAnswered) / std::max(floodSeconds, 1e-9);
        state.counters["flood_slowest_login_ms"] = double(slowestLoginUs.load()) / 1000;
        std::printf(
            "logged-in user: quiet mean %.2f ms (slowest %.2f), under the flood mean %.2f ms (slowest %.2f),"
            " ratio %.2f; flood: %.1f logins answered per second, slowest %.0f ms\n",
            quiet.Mean * 1000, quiet.Slowest * 1000, flooded.Mean * 1000, flooded.Slowest * 1000,
            flooded.Mean / std::max(quiet.Mean, 1e-9), double(floodAnswered) / std::max(floodSeconds, 1e-9),
            double(slowestLoginUs.load()) / 1000);
    }
    std::filesystem::remove_all(root);
}

BENCHMARK(LoginFlood)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
