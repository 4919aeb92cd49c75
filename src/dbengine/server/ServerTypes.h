// Types and constants shared by the database server's configuration, wire codec and
// request threads: versions, rights, log categories and the built-in defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/core/TServerObject.h"

namespace qdb {

// Engine versions travel as Currency: the version times 10,000.
constexpr int64_t kServerEngineVersion = 42900;
// Versions from which peers exchange the optional items.
constexpr int64_t kVersionErrorLineColumn = 40900;
constexpr int64_t kVersionAdaptiveCompression = 41100;

// The engine's built-in password of the server cipher and the configuration file.
// Kept as the default of the settings so peers of the original keep working; the
// server warns loudly while it is in use.
constexpr std::string_view kBuiltInServerPassword = "quimbarodex";

enum TLogCategory : uint8_t { lcInformation = 0, lcWarning = 1, lcError = 2 };

enum TLogEventType : uint8_t {
    leNone = 0,
    leServerStart = 1,
    leServerStop = 2,
    leConnect = 3,
    leReconnect = 4,
    leDisconnect = 5,
    leLogin = 6,
    leLogout = 7,
    leDeadSession = 8,
    leNoSession = 9,
    leAddressBlock = 10,
    leMaxConnect = 11,
    leInvalidLogin = 12,
    leLoginDenied = 13,
    leConfiguration = 14,
    leScheduledEvent = 15,
    leEncryptionMismatch = 16,
    leVersionMismatch = 17,
};

// Database rights (TDatabaseRight, TServerObject.h): bit n of a rights mask is the right of ordinal n.
constexpr uint32_t kAllDatabaseRights = 2047;


// Where the server's components write their log entries; the server object
// implements it. Messages are UTF-8 (they carry exception texts); they never carry
// a password.
class TServerLog {
  public:
    virtual ~TServerLog() = default;
    virtual void LogEvent(TLogCategory category, TLogEventType eventType, std::string_view message) = 0;
};

}  // namespace qdb
