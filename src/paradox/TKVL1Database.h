// The older generation's database module: one legacy session of its own, so
// each module is its own lock owner. The program keeps four (menu, lookup,
// report and data); tables opened without a module use the data module.
#pragma once

#include <memory>
#include <string>

#include "platform/legacydb/TSession.h"

class TKVL1Database {
  public:
    // An empty directory takes the network directory setting.
    explicit TKVL1Database(const std::string& networkDirectory = "");
    ~TKVL1Database();

    legacydb::TSession& Session() { return *KVLSession; }
    std::unique_ptr<legacydb::TSession> KVLSession;
};

// The session's data module, made on first use; SetDataModule replaces it
// (null goes back to the module of its own making).
TKVL1Database* DataModule();
void SetDataModule(TKVL1Database* module);
