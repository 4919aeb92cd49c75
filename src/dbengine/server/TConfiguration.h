// Everything an administrator configures on the database server: server-wide
// settings, allowed and blocked client address patterns, users, published databases
// with their rights, server procedures and scheduled events, kept in one enciphered
// file (TConfiguration_File.cpp).
//
// Errors: operations return false for "not found" or "already exists" and raise
// nothing; the request handlers turn that into engine errors. ReadFromFile raises
// EConfigurationError for a file it cannot read (the server must not start on
// guessed settings); WriteToFile never raises, it logs and keeps Modified.
// Locking: every public operation holds the configuration's re-entrant lock from
// start to end, including the file write a change causes; password hashes alone are
// made and checked outside it, so a slow hash holds up no other session.
// Texts: Windows-1252; names compare without regard to case and hold at most 255
// bytes (longer texts are cut). Passwords are kept only as salted hashes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TConfigItems.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

// The configuration file exists but cannot be read: damaged, or enciphered under
// another configuration password. The file is left as it is.
class EConfigurationError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

// The configuration file of a server that names none, in its current directory.
constexpr std::string_view kDefaultConfigFileName = "qdbsrv.scf";

// One scheduled event as the Add, Modify and Get operations hand it over; the last
// run and the run state are given by Get only.
struct TConfigEventValues : TEventSchedule {
    double LastRun = 0;
    bool InProgress = false;
};

// The server-wide settings of GetServer and ModifyServer.
struct TConfigServerValues {
    bool DenyLogins = false;
    uint16_t MaxConnections = 5;
    uint16_t ConnectionTimeout = 300;
    uint16_t DeadSessionInterval = 30;
    uint16_t DeadSessionExpires = 43200;
    uint16_t MaxDeadSessions = 64;
    std::string TempDirectory;
    std::vector<std::string> AllowedAddresses;
    std::vector<std::string> BlockedAddresses;
};

class TConfiguration {
  public:
    // log may be null; it must outlive the configuration.
    explicit TConfiguration(TServerLog* log);
    ~TConfiguration();
    TConfiguration(const TConfiguration&) = delete;
    TConfiguration& operator=(const TConfiguration&) = delete;

    // --- Life and persistence (TConfiguration_File.cpp) ------------------------------
    // Any change of the text, letter case included, makes a new key.
    void SetPassword(std::string_view password);
    // Trimmed; the extension becomes ".scf". The backup is the same name with ".scb".
    void SetFileName(std::string_view fileName);
    const std::string& FileName() const { return fileName_; }
    const std::string& BackupFileName() const { return backupFileName_; }
    // A missing file gives the defaults, which are written at once. A file that cannot
    // be read raises EConfigurationError and is not touched.
    void ReadFromFile();
    // Writes when Modified: a new file beside the old one, flushed, then renamed over
    // it after the old one was copied to the backup. A failure is logged.
    void WriteToFile();
    void SetDefault();
    void CheckTemporaryDirectory();

    // The password of the built-in administrator that SetDefault makes. Empty: a
    // random one is generated and can be taken once with TakeGeneratedAdminPassword.
    std::string AdminInitialPassword;
    // The generated administrator password, once; empty afterwards or when none.
    std::string TakeGeneratedAdminPassword();

    // --- Checks used by the request threads -----------------------------------------
    bool CheckIPAddress(std::string_view address);
    bool LoginUser(std::string_view userName, std::string_view password);
    bool CheckUserMaxConnections(std::string_view userName);
    void DisconnectUser(std::string_view userName);
    bool CheckForAdministrator(std::string_view userName);
    static uint32_t GetAdminRights() { return kAllDatabaseRights; }
    uint32_t GetDatabaseRights(std::string_view userName, std::string_view databaseName);
    bool CheckForDatabase(std::string_view userName, std::string_view databaseName, std::string& directory);
    bool CheckForProcedure(std::string_view userName, std::string_view procedureName);

    // --- Lists: each appends to the caller's list -------------------------------------
    void GetUserList(std::vector<std::string>& list);
    void GetDatabaseList(std::string_view userName, bool check, std::vector<std::string>& list);
    void GetAllDatabaseList(std::vector<std::string>& list);
    bool GetDatabaseUserList(std::string_view databaseName, std::vector<std::string>& list);
    void GetProcedureList(std::string_view userName, bool check, std::vector<std::string>& list);
    void GetAllProcedureList(std::vector<std::string>& list);
    bool GetProcedureUserList(std::string_view procedureName, std::vector<std::string>& list);
    void GetEventList(std::vector<std::string>& list);

    // --- Users ------------------------------------------------------------------------
    bool AddUser(std::string_view userName, std::string_view password, std::string_view description,
                 bool admin, uint16_t maxConnections);
    // An empty password keeps the current one: GetUser never gives the password back,
    // so an edit that sends back what it read must not wipe it.
    bool ModifyUser(std::string_view userName, std::string_view password, std::string_view description,
                    bool admin, uint16_t maxConnections);
    bool ModifyUserPassword(std::string_view userName, std::string_view password);
    bool DeleteUser(std::string_view userName);
    // The password comes back empty.
    bool GetUser(std::string_view userName, std::string& password, std::string& description, bool& admin,
                 uint16_t& maxConnections);

    // --- Databases ----------------------------------------------------------------------
    bool AddDatabase(std::string_view databaseName, std::string_view description, std::string_view directory,
                     bool& directoryFailed);
    bool ModifyDatabase(std::string_view databaseName, std::string_view description,
                        std::string_view directory, bool& directoryFailed);
    bool DeleteDatabase(std::string_view databaseName);
    bool GetDatabase(std::string_view databaseName, std::string& description, std::string& directory);
    bool AddDatabaseUser(std::string_view databaseName, std::string_view userPattern, uint32_t rights);
    bool ModifyDatabaseUser(std::string_view databaseName, std::string_view userPattern, uint32_t rights);
    bool DeleteDatabaseUser(std::string_view databaseName, std::string_view userPattern);
    bool GetDatabaseUser(std::string_view databaseName, std::string_view userPattern, uint32_t& rights);

    // --- Procedures ---------------------------------------------------------------------
    bool AddProcedure(std::string_view procedureName, std::string_view description);
    bool ModifyProcedure(std::string_view procedureName, std::string_view description);
    bool DeleteProcedure(std::string_view procedureName);
    bool GetProcedure(std::string_view procedureName, std::string& description);
    bool AddProcedureUser(std::string_view procedureName, std::string_view userPattern, uint32_t rights);
    bool ModifyProcedureUser(std::string_view procedureName, std::string_view userPattern, uint32_t rights);
    bool DeleteProcedureUser(std::string_view procedureName, std::string_view userPattern);
    bool GetProcedureUser(std::string_view procedureName, std::string_view userPattern, uint32_t& rights);

    // --- Events ---------------------------------------------------------------------------
    bool AddEvent(std::string_view eventName, const TConfigEventValues& values);
    // LastRun and the run state are kept.
    bool ModifyEvent(std::string_view eventName, const TConfigEventValues& values);
    bool DeleteEvent(std::string_view eventName);
    bool GetEvent(std::string_view eventName, TConfigEventValues& values);
    // now is the current local date-time; neither sets Modified nor writes.
    bool ModifyEventInProgress(std::string_view eventName, bool inProgress, double now);
    bool ModifyEventLastRun(std::string_view eventName);

    // --- Server settings -------------------------------------------------------------------
    void GetServer(TConfigServerValues& values);
    void ModifyServer(const TConfigServerValues& values);

    // Read by the server object under its own use; changed only through ModifyServer.
    bool DenyLogins();
    uint16_t MaxConnections();
    uint16_t ConnectionTimeout();
    uint16_t DeadSessionInterval();
    uint16_t DeadSessionExpires();
    uint16_t MaxDeadSessions();
    std::string TempDirectory();
    bool Modified();

  private:
    void Log(TLogCategory category, std::string_view message);
    // The body of the file, current layout.
    void WriteBody(ConfigWriter& out) const;
    void ReadBody(ConfigReader& in, int64_t stamp);
    void ReadLegacy(ConfigReader& in);
    // Hashes every password that a file kept in the clear; true when one was.
    bool HashClearPasswords();
    void ClearItems();
    void Changed();
    std::vector<uint8_t> LoadFileBody(int64_t& stamp) const;
    void SaveFile(const std::vector<uint8_t>& image) const;
    bool CheckDirectory(std::string_view directory, bool& directoryFailed);
    // Looks the named item up and applies the change; a change that succeeds is
    // written. False when the item is missing or the change refuses.
    template <typename Item, typename Change>
    bool ChangeItem(TConfigCollection<Item>& items, std::string_view name, Change change);
    void ReadServerNumbers(ConfigReader& in);
    TConfigUser* FindUser(std::string_view userName);
    bool IsAdministrator(std::string_view userName);

    TServerLog* log_;
    mutable std::recursive_mutex lock_;
    std::string password_;
    std::string fileName_;
    std::string backupFileName_;
    std::string generatedAdminPassword_;

    std::vector<std::string> allowedAddresses_;
    std::vector<std::string> blockedAddresses_;
    bool denyLogins_ = false;
    uint16_t maxConnections_ = 5;
    uint16_t connectionTimeout_ = 300;
    uint16_t deadSessionInterval_ = 30;
    uint16_t deadSessionExpires_ = 43200;
    uint16_t maxDeadSessions_ = 64;
    std::string tempDirectory_;
    TConfigCollection<TConfigUser> users_;
    TConfigCollection<TConfigDatabase> databases_;
    TConfigCollection<TConfigProcedure> procedures_;
    TConfigCollection<TConfigEvent> events_;
    bool modified_ = false;
};

}  // namespace qdb
