// A loopback database server for the server benchmarks: one user "bench"
// with every right on the database "Sales" under root/sales.
#pragma once

#include <sodium.h>

#include <filesystem>
#include <memory>

#include "dbengine/server/PasswordHash.h"
#include "dbengine/server/TDataServer.h"

namespace bench {

inline std::unique_ptr<qdb::TDataServer> StartBenchServer(const std::filesystem::path& root,
                                                         int32_t maxConnections) {
    // Login cost is the hash's, not the server's: keep the hash cheap here.
    qdb::SetPasswordHashCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    std::filesystem::create_directories(root / "sales");
    qdb::TDataServerSettings s;
    s.MainAddress = "127.0.0.1";
    s.MainPort = 0;
    s.ConfigFileName = (root / "bench.scf").string();
    auto server = std::make_unique<qdb::TDataServer>(s);
    qdb::TConfiguration& c = server->Configuration();
    c.AddUser("bench", "bench", "", false, maxConnections);
    bool failed = false;
    c.AddDatabase("Sales", "", (root / "sales").string(), failed);
    c.AddDatabaseUser("Sales", "*", qdb::kAllDatabaseRights);
    qdb::TConfigServerValues v;
    c.GetServer(v);
    v.MaxConnections = maxConnections;
    v.AllowedAddresses = {"*"};
    c.ModifyServer(v);
    server->StartMainServer();
    return server;
}

}  // namespace bench
