// What the engine object of a server engine knows of its database server: the
// administration work it forwards (users, databases, procedures, events, global
// settings, listeners, statistics, sessions) and the callbacks through which the
// server tells the application what happens.
//
// The server library implements TServerObject and installs the factory that makes
// it (InstallDataServer, TDataServer_Engine.cpp); without it a server engine runs
// no server. The engine never includes the server library.
//
// Texts are Windows-1252. Passwords go in only: GetUser gives an empty password.
// Operations answer false for "missing" or "already there"; the engine object turns
// that into its errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TDataSession;

// Rights of a database user and of a procedure user: bit n of a rights mask is the
// right of ordinal n. Shared by the server and the components.
enum TDatabaseRight : uint8_t {
    drRead = 0,
    drInsert = 1,
    drUpdate = 2,
    drDelete = 3,
    drCreate = 4,
    drAlter = 5,
    drDrop = 6,
    drRename = 7,
    drMaintain = 8,
    drBackup = 9,
    drRestore = 10,
};
enum TProcedureRight : uint8_t { prExecute = 0 };
// How a scheduled event repeats.
enum TEventRunType : uint8_t { rtOnce = 0, rtHourly = 1, rtDaily = 2, rtWeekly = 3, rtMonthly = 4 };

// One log record of the server: 416 bytes, little-endian, no padding.
constexpr size_t kServerLogRecordSize = 416;
using TServerLogRecord = std::array<uint8_t, kServerLogRecordSize>;

// A scheduled event. DayOfMonth runs 1 to 36, DayOfWeek 1 (Sunday) to 7; LastRun
// is given back by GetEvent only.
struct TServerEventValues {
    std::string Description;
    uint8_t RunType = 0;
    double StartDate = 0;
    double EndDate = 0;
    double StartTime = 0;
    double EndTime = 0;
    uint16_t Interval = 0;
    std::array<bool, 7> Days{};     // Sunday first
    uint8_t DayOfMonth = 1;
    uint8_t DayOfWeek = 1;
    std::array<bool, 12> Months{};  // January first
    double LastRun = 0;
};

// The server's global settings.
struct TServerConfigValues {
    bool DenyLogins = false;
    uint16_t MaxConnections = 0;
    uint16_t ConnectionTimeout = 0;
    uint16_t DeadSessionInterval = 0;  // seconds
    uint16_t DeadSessionExpires = 0;
    uint16_t MaxDeadSessions = 0;
    std::string TempDirectory;
    std::vector<std::string> AllowedAddresses;
    std::vector<std::string> BlockedAddresses;
};

// One session of the main listener.
struct TServerSessionInfo {
    uint32_t SessionID = 0;
    double CreatedOn = 0;
    double LastConnectedOn = 0;
    std::string UserName;
    std::string ConnectAddress;
    bool IsEncrypted = false;
    std::string LastConnectAddress;
};

// The values a server engine makes its server with.
struct TServerObjectSettings {
    std::string ServerName;
    std::string ServerDescription;
    std::string MainAddress;
    int MainPort = 0;
    int MainThreadCacheSize = 0;
    std::string AdminAddress;
    int AdminPort = 0;
    int AdminThreadCacheSize = 0;
    bool EncryptedOnly = false;
    std::string EncryptionPassword;
    std::string ConfigFileName;
    std::string ConfigPassword;
};

class TServerObject {
  public:
    virtual ~TServerObject() = default;

    virtual std::string ServerName() = 0;

    // Lists append.
    virtual void GetUserList(std::vector<std::string>& list) = 0;
    virtual bool GetUser(std::string_view user, std::string& password, std::string& description, bool& admin,
                         uint16_t& maxConnections) = 0;
    virtual bool AddUser(std::string_view user, std::string_view password, std::string_view description,
                         bool admin, uint16_t maxConnections) = 0;
    virtual bool ModifyUser(std::string_view user, std::string_view password, std::string_view description,
                            bool admin, uint16_t maxConnections) = 0;
    virtual bool ModifyUserPassword(std::string_view user, std::string_view password) = 0;
    virtual bool DeleteUser(std::string_view user) = 0;

    virtual void GetDatabaseList(std::vector<std::string>& list) = 0;
    virtual bool GetDatabase(std::string_view database, std::string& description, std::string& directory) = 0;
    // False with directoryFailed set when the directory cannot be found or made.
    virtual bool AddDatabase(std::string_view database, std::string_view description, std::string_view directory,
                             bool& directoryFailed) = 0;
    virtual bool ModifyDatabase(std::string_view database, std::string_view description,
                                std::string_view directory, bool& directoryFailed) = 0;
    virtual bool DeleteDatabase(std::string_view database) = 0;
    virtual bool GetDatabaseUserList(std::string_view database, std::vector<std::string>& list) = 0;
    virtual bool GetDatabaseUser(std::string_view database, std::string_view user, uint32_t& rights) = 0;
    virtual bool AddDatabaseUser(std::string_view database, std::string_view user, uint32_t rights) = 0;
    virtual bool ModifyDatabaseUser(std::string_view database, std::string_view user, uint32_t rights) = 0;
    virtual bool DeleteDatabaseUser(std::string_view database, std::string_view user) = 0;

    virtual void GetProcedureList(std::vector<std::string>& list) = 0;
    virtual bool GetProcedure(std::string_view procedure, std::string& description) = 0;
    virtual bool AddProcedure(std::string_view procedure, std::string_view description) = 0;
    virtual bool ModifyProcedure(std::string_view procedure, std::string_view description) = 0;
    virtual bool DeleteProcedure(std::string_view procedure) = 0;
    virtual bool GetProcedureUserList(std::string_view procedure, std::vector<std::string>& list) = 0;
    virtual bool GetProcedureUser(std::string_view procedure, std::string_view user, uint32_t& rights) = 0;
    virtual bool AddProcedureUser(std::string_view procedure, std::string_view user, uint32_t rights) = 0;
    virtual bool ModifyProcedureUser(std::string_view procedure, std::string_view user, uint32_t rights) = 0;
    virtual bool DeleteProcedureUser(std::string_view procedure, std::string_view user) = 0;

    virtual void GetEventList(std::vector<std::string>& list) = 0;
    virtual bool GetEvent(std::string_view event, TServerEventValues& values) = 0;
    virtual bool AddEvent(std::string_view event, const TServerEventValues& values) = 0;
    virtual bool ModifyEvent(std::string_view event, const TServerEventValues& values) = 0;
    virtual bool DeleteEvent(std::string_view event) = 0;

    virtual void GetServerConfig(TServerConfigValues& values) = 0;
    virtual void ModifyServerConfig(const TServerConfigValues& values) = 0;
    virtual void SetDeadSessionTimerInterval(uint32_t milliseconds) = 0;

    virtual void StartAdminServer() = 0;
    virtual void StopAdminServer() = 0;
    virtual void StartMainServer() = 0;
    virtual void StopMainServer() = 0;

    virtual double GetUTCDateTime() = 0;
    virtual int64_t GetUpTime() = 0;
    virtual double GetMemoryUsage() = 0;
    virtual int GetServerSessionCount() = 0;
    virtual int GetServerConnectedSessionCount() = 0;
    // index from 1; false outside 1 to the session count.
    virtual bool GetServerSessionInfo(int index, TServerSessionInfo& info) = 0;
    virtual bool DisconnectServerSession(uint32_t sessionID) = 0;
    virtual bool RemoveServerSession(uint32_t sessionID) = 0;
};

using TServerObjectFactory = std::function<std::unique_ptr<TServerObject>(const TServerObjectSettings&)>;
// The factory a server engine makes its server with; empty until installed.
void SetServerObjectFactory(TServerObjectFactory factory);
bool HasServerObjectFactory();

// The parameters of a server procedure in the engine's form: one definition per
// parameter and the record of their values (a null byte, then the value, per
// parameter). Keep owns what references in the record point to (BLOB copies).
struct TProcedureParameters {
    std::vector<TFieldDefinition> Definitions;
    std::vector<uint8_t> Record;
    std::vector<std::shared_ptr<void>> Keep;
};

// The server's notifications, each called with its user value first. A connection
// object is the application's own, made at connect and handed back with every later
// notification of that session.
using TServerNotifyProc = void (*)(uint32_t userData);
using TServerLogEventProc = void (*)(uint32_t userData, const TServerLogRecord& record);
using TServerLogCountProc = void (*)(uint32_t userData, int32_t& count);
using TServerLogRecordProc = void (*)(uint32_t userData, int32_t number, TServerLogRecord& record);
using TServerConnectProc = void (*)(uint32_t userData, bool isEncrypted, std::string_view address,
                                    void*& connection);
using TServerReconnectProc = void (*)(uint32_t userData, bool isEncrypted, std::string_view address,
                                      void* connection);
using TServerLoginProc = void (*)(uint32_t userData, std::string_view userName, void* connection);
using TServerLogoutProc = void (*)(uint32_t userData, void*& connection);
using TServerDisconnectProc = void (*)(uint32_t userData, void* connection, std::string_view lastAddress);
using TServerScheduledEventProc = void (*)(uint32_t userData, std::string_view eventName, bool& completed);
using TServerProcedureProc = void (*)(uint32_t userData, TDataSession* session, std::string_view procedureName,
                                      const TProcedureParameters& input, TProcedureParameters& output);

template <typename Proc>
struct TServerHookSlot {
    uint32_t UserData = 0;
    Proc Procedure = nullptr;

    explicit operator bool() const { return Procedure != nullptr; }
};

struct TServerHookSlots {
    TServerHookSlot<TServerNotifyProc> ServerStart;
    TServerHookSlot<TServerNotifyProc> ServerStop;
    TServerHookSlot<TServerLogEventProc> LogEvent;
    TServerHookSlot<TServerLogCountProc> LogCount;
    TServerHookSlot<TServerLogRecordProc> LogRecord;
    TServerHookSlot<TServerConnectProc> Connect;
    TServerHookSlot<TServerReconnectProc> Reconnect;
    TServerHookSlot<TServerLoginProc> Login;
    TServerHookSlot<TServerLogoutProc> Logout;
    TServerHookSlot<TServerDisconnectProc> Disconnect;
    TServerHookSlot<TServerScheduledEventProc> ScheduledEvent;
    TServerHookSlot<TServerProcedureProc> Procedure;
};

}  // namespace qdb
