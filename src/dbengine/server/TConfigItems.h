// The items of the server configuration: users, published databases with their
// user entries, server procedures with theirs, and scheduled events. Each item reads
// and writes its own record of the configuration file body. Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/server/ConfigBuffer.h"

namespace qdb {

// Case-insensitive order of configuration names (byte order of the upper-cased
// Windows-1252 text, so "*" comes before every letter and digit).
struct ConfigNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A keyed collection: each name once, ascending without regard to case; the item
// belongs to the entry.
template <typename Item>
using TConfigCollection = std::map<std::string, std::unique_ptr<Item>, ConfigNameLess>;

// File-layout thresholds of the body's optional fields.
constexpr int64_t kConfigStampCurrent = 42900;
constexpr int64_t kConfigStampFirstBody = 40000;
constexpr int64_t kConfigStampProcedures = 40400;  // procedures present above this
constexpr int64_t kConfigStampUserMaxConnections = 40900;
constexpr int64_t kConfigStampDatabaseDescription = 42200;
constexpr int64_t kConfigStampProcedureDescription = 42300;

class TConfigUser {
  public:
    void WriteToBuffer(ConfigWriter& out) const;
    void ReadFromBuffer(ConfigReader& in, int64_t stamp);

    std::string Title;
    // A salted hash (PasswordHash.h); never the clear password.
    std::string Password;
    std::string Description;
    bool Admin = false;
    uint16_t MaxConnections = 100;
    uint16_t Connections = 0;  // not stored
};

// The rights of one user-name pattern on a database or a procedure.
struct TConfigRightsEntry {
    uint32_t Rights = 0;
};
using TConfigDatabaseUser = TConfigRightsEntry;
using TConfigProcedureUser = TConfigRightsEntry;

// What databases and procedures share: a description and the rights per pattern.
class TConfigRightsHolder {
  public:
    // The rights of the first pattern, in the collection's order, that matches the user
    // name; 0 when none does.
    uint32_t Authorize(std::string_view userName) const;
    bool AddUser(std::string_view pattern, uint32_t rights);
    bool ModifyUser(std::string_view pattern, uint32_t rights);
    bool DeleteUser(std::string_view pattern);
    bool GetUser(std::string_view pattern, uint32_t& rights) const;

    void WriteUsers(ConfigWriter& out) const;
    void ReadUsers(ConfigReader& in);

    std::string Description;
    TConfigCollection<TConfigRightsEntry> Users;
};

class TConfigDatabase : public TConfigRightsHolder {
  public:
    void WriteToBuffer(ConfigWriter& out) const;
    void ReadFromBuffer(ConfigReader& in, int64_t stamp);

    std::string Directory;
};

class TConfigProcedure : public TConfigRightsHolder {
  public:
    void WriteToBuffer(ConfigWriter& out) const;
    void ReadFromBuffer(ConfigReader& in, int64_t stamp);
};

using TEventDays = std::array<bool, 7>;     // Sunday first
using TEventMonths = std::array<bool, 12>;  // January first

// What an administrator sets of a scheduled event.
struct TEventSchedule {
    std::string Description;
    uint8_t RunType = 0;
    double StartDate = 0;
    double EndDate = 0;
    double StartTime = 0;
    double EndTime = 0;
    uint16_t Interval = 0;
    TEventDays Days{};
    uint8_t DayOfMonth = 1;  // 1 to 36
    uint8_t DayOfWeek = 1;   // 1 Sunday to 7 Saturday
    TEventMonths Months{};
};

class TConfigEvent : public TEventSchedule {
  public:
    void WriteToBuffer(ConfigWriter& out) const;
    void ReadFromBuffer(ConfigReader& in);

    double LastRun = 0;
    bool InProgress = false;  // not stored
    double RunStarted = 0;    // not stored
};

}  // namespace qdb
