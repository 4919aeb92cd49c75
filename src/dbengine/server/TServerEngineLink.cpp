/*
 * Lets the engine administer a database server through the abstract TServerObject interface.
 * InstallDataServer registers a factory that turns the engine's settings into a TDataServer and
 * wraps it in an adapter, which then owns it. Calls on the adapter go either to the server itself,
 * for listeners, sessions and statistics, or to the server's configuration, for users, databases,
 * procedures, events and server settings. Event and server settings have separate structures on
 * the two sides and are copied field by field, so a new field must be added to those copies to get
 * across.
 */
#include "dbengine/server/TServerEngineLink.h"

#include "dbengine/server/TDataServer.h"

namespace qdb {

namespace {

// Adapter that holds no state beyond the server pointer. It adds no locking of its own, and
// results and errors of the calls it forwards reach the caller unchanged, apart from the password
// that GetUser blanks.
class TDataServerObject : public TServerObject {
  public:
    // server must not be null, because the other methods dereference it without a check.
    explicit TDataServerObject(std::unique_ptr<TDataServer> server) : server_(std::move(server)) {}

    // The reference is valid only as long as this object lives, since the object owns the server.
    TDataServer& Server() { return *server_; }

    // Read from the server's settings rather than from what the engine passed in, so it gives the
    // default name when the engine left the name empty.
    std::string ServerName() override { return server_->Settings().ServerName; }

    void GetUserList(std::vector<std::string>& list) override { Config().GetUserList(list); }
    bool GetUser(std::string_view user, std::string& password, std::string& description, bool& admin,
                 uint16_t& maxConnections) override {
        const bool found = Config().GetUser(user, password, description, admin, maxConnections);
        // The stored password is not handed to the engine. The caller gets an empty string whether
        // or not the user was found, so the result of GetUser cannot be passed back to ModifyUser
        // as the current password.
        password.clear();
        return found;
    }
    bool AddUser(std::string_view user, std::string_view password, std::string_view description, bool admin,
                 uint16_t maxConnections) override {
        return Config().AddUser(user, password, description, admin, maxConnections);
    }
    bool ModifyUser(std::string_view user, std::string_view password, std::string_view description, bool admin,
                    uint16_t maxConnections) override {
        return Config().ModifyUser(user, password, description, admin, maxConnections);
    }
    bool ModifyUserPassword(std::string_view user, std::string_view password) override {
        return Config().ModifyUserPassword(user, password);
    }
    bool DeleteUser(std::string_view user) override { return Config().DeleteUser(user); }

    // The interface's plain list maps to the configuration's GetAllDatabaseList, the counterpart
    // of GetAllProcedureList further down.
    void GetDatabaseList(std::vector<std::string>& list) override { Config().GetAllDatabaseList(list); }
    bool GetDatabase(std::string_view database, std::string& description, std::string& directory) override {
        return Config().GetDatabase(database, description, directory);
    }
    // directoryFailed is a second result beside the return value and is filled by the
    // configuration; this adapter neither presets nor reads it.
    bool AddDatabase(std::string_view database, std::string_view description, std::string_view directory,
                     bool& directoryFailed) override {
        return Config().AddDatabase(database, description, directory, directoryFailed);
    }
    bool ModifyDatabase(std::string_view database, std::string_view description, std::string_view directory,
                        bool& directoryFailed) override {
        return Config().ModifyDatabase(database, description, directory, directoryFailed);
    }
    bool DeleteDatabase(std::string_view database) override { return Config().DeleteDatabase(database); }
    bool GetDatabaseUserList(std::string_view database, std::vector<std::string>& list) override {
        return Config().GetDatabaseUserList(database, list);
    }
    // rights passes through as a plain 32-bit value, uninterpreted here, as it does in the
    // procedure methods.
    bool GetDatabaseUser(std::string_view database, std::string_view user, uint32_t& rights) override {
        return Config().GetDatabaseUser(database, user, rights);
    }
    bool AddDatabaseUser(std::string_view database, std::string_view user, uint32_t rights) override {
        return Config().AddDatabaseUser(database, user, rights);
    }
    bool ModifyDatabaseUser(std::string_view database, std::string_view user, uint32_t rights) override {
        return Config().ModifyDatabaseUser(database, user, rights);
    }
    bool DeleteDatabaseUser(std::string_view database, std::string_view user) override {
        return Config().DeleteDatabaseUser(database, user);
    }

    void GetProcedureList(std::vector<std::string>& list) override { Config().GetAllProcedureList(list); }
    bool GetProcedure(std::string_view procedure, std::string& description) override {
        return Config().GetProcedure(procedure, description);
    }
    bool AddProcedure(std::string_view procedure, std::string_view description) override {
        return Config().AddProcedure(procedure, description);
    }
    bool ModifyProcedure(std::string_view procedure, std::string_view description) override {
        return Config().ModifyProcedure(procedure, description);
    }
    bool DeleteProcedure(std::string_view procedure) override { return Config().DeleteProcedure(procedure); }
    bool GetProcedureUserList(std::string_view procedure, std::vector<std::string>& list) override {
        return Config().GetProcedureUserList(procedure, list);
    }
    bool GetProcedureUser(std::string_view procedure, std::string_view user, uint32_t& rights) override {
        return Config().GetProcedureUser(procedure, user, rights);
    }
    bool AddProcedureUser(std::string_view procedure, std::string_view user, uint32_t rights) override {
        return Config().AddProcedureUser(procedure, user, rights);
    }
    bool ModifyProcedureUser(std::string_view procedure, std::string_view user, uint32_t rights) override {
        return Config().ModifyProcedureUser(procedure, user, rights);
    }
    bool DeleteProcedureUser(std::string_view procedure, std::string_view user) override {
        return Config().DeleteProcedureUser(procedure, user);
    }

    void GetEventList(std::vector<std::string>& list) override { Config().GetEventList(list); }
    bool GetEvent(std::string_view event, TServerEventValues& values) override {
        // Reads into a local first, so values stays untouched when the event does not exist.
        TConfigEventValues v;
        if (!Config().GetEvent(event, v)) return false;
        values.Description = v.Description;
        values.RunType = v.RunType;
        values.StartDate = v.StartDate;
        values.EndDate = v.EndDate;
        values.StartTime = v.StartTime;
        values.EndTime = v.EndTime;
        values.Interval = v.Interval;
        values.Days = v.Days;
        values.DayOfMonth = v.DayOfMonth;
        values.DayOfWeek = v.DayOfWeek;
        values.Months = v.Months;
        // LastRun travels in this direction only; ToConfig does not send it back.
        values.LastRun = v.LastRun;
        return true;
    }
    bool AddEvent(std::string_view event, const TServerEventValues& values) override {
        return Config().AddEvent(event, ToConfig(values));
    }
    bool ModifyEvent(std::string_view event, const TServerEventValues& values) override {
        return Config().ModifyEvent(event, ToConfig(values));
    }
    bool DeleteEvent(std::string_view event) override { return Config().DeleteEvent(event); }

    // Returns nothing to test: whatever GetServer leaves in v, defaults included, is copied to
    // values.
    void GetServerConfig(TServerConfigValues& values) override {
        TConfigServerValues v;
        Config().GetServer(v);
        values.DenyLogins = v.DenyLogins;
        values.MaxConnections = v.MaxConnections;
        values.ConnectionTimeout = v.ConnectionTimeout;
        values.DeadSessionInterval = v.DeadSessionInterval;
        values.DeadSessionExpires = v.DeadSessionExpires;
        values.MaxDeadSessions = v.MaxDeadSessions;
        values.TempDirectory = v.TempDirectory;
        values.AllowedAddresses = v.AllowedAddresses;
        values.BlockedAddresses = v.BlockedAddresses;
    }
    // Replaces the settings as a whole: all nine fields are written from values. To change one, a
    // caller starts from GetServerConfig and alters that field, otherwise the others are
    // overwritten with whatever its structure holds.
    void ModifyServerConfig(const TServerConfigValues& values) override {
        TConfigServerValues v;
        v.DenyLogins = values.DenyLogins;
        v.MaxConnections = values.MaxConnections;
        v.ConnectionTimeout = values.ConnectionTimeout;
        v.DeadSessionInterval = values.DeadSessionInterval;
        v.DeadSessionExpires = values.DeadSessionExpires;
        v.MaxDeadSessions = values.MaxDeadSessions;
        v.TempDirectory = values.TempDirectory;
        v.AllowedAddresses = values.AllowedAddresses;
        v.BlockedAddresses = values.BlockedAddresses;
        Config().ModifyServer(v);
    }
    // The dead-session check takes its interval from the configuration every round.
    void SetDeadSessionTimerInterval(uint32_t) override {}

    // The admin and main servers are started and stopped separately. The adapter keeps no running
    // state and enforces no order between them.
    void StartAdminServer() override { server_->StartAdminServer(); }
    void StopAdminServer() override { server_->StopAdminServer(); }
    void StartMainServer() override { server_->StartMainServer(); }
    void StopMainServer() override { server_->StopMainServer(); }

    double GetUTCDateTime() override { return server_->GetUTCDateTime(); }
    int64_t GetUpTime() override { return server_->GetUpTime(); }
    double GetMemoryUsage() override { return server_->GetMemoryUsage(); }
    int GetServerSessionCount() override { return server_->GetServerSessionCount(); }
    int GetServerConnectedSessionCount() override { return server_->GetServerConnectedSessionCount(); }
    // Sessions are read by index but disconnected and removed by session ID, so a caller must
    // carry over the ID and not the index.
    bool GetServerSessionInfo(int index, TServerSessionInfo& info) override {
        return server_->GetServerSessionInfo(index, info);
    }
    bool DisconnectServerSession(uint32_t sessionID) override {
        return server_->DisconnectServerSessionByID(sessionID);
    }
    bool RemoveServerSession(uint32_t sessionID) override { return server_->RemoveServerSessionByID(sessionID); }

  private:
    // Fetched from the server on each call, so no reference to the configuration is kept here.
    TConfiguration& Config() { return server_->Configuration(); }

    // Builds the configuration's form of an event for AddEvent and ModifyEvent. LastRun is left at
    // its default, so a value the engine puts there has no effect through these two calls.
    static TConfigEventValues ToConfig(const TServerEventValues& values) {
        TConfigEventValues v;
        v.Description = values.Description;
        v.RunType = values.RunType;
        v.StartDate = values.StartDate;
        v.EndDate = values.EndDate;
        v.StartTime = values.StartTime;
        v.EndTime = values.EndTime;
        v.Interval = values.Interval;
        v.Days = values.Days;
        v.DayOfMonth = values.DayOfMonth;
        v.DayOfWeek = values.DayOfWeek;
        v.Months = values.Months;
        return v;
    }

    // Sole owner: destroying the engine's server object destroys the server, and pointers obtained
    // from DataServerOf dangle from then on.
    std::unique_ptr<TDataServer> server_;
};

}  // namespace

std::unique_ptr<TServerObject> MakeServerObject(std::unique_ptr<TDataServer> server) {
    return std::make_unique<TDataServerObject>(std::move(server));
}

// The cast is checked at run time, so a null pointer or another implementation of TServerObject
// gives null. The result is borrowed and must not be deleted.
TDataServer* DataServerOf(TServerObject* object) {
    auto* o = dynamic_cast<TDataServerObject*>(object);
    return o != nullptr ? &o->Server() : nullptr;
}

void InstallDataServer() {
    // The lambda captures nothing and builds new settings on each call, so servers made by the
    // factory share no settings object.
    SetServerObjectFactory([](const TServerObjectSettings& s) {
        TDataServerSettings settings;
        // An empty name or description keeps the default of TDataServerSettings. The fields below
        // are copied as they are, so an empty address or a zero port replaces its default.
        if (!s.ServerName.empty()) settings.ServerName = s.ServerName;
        if (!s.ServerDescription.empty()) settings.ServerDescription = s.ServerDescription;
        settings.MainAddress = s.MainAddress;
        settings.MainPort = s.MainPort;
        settings.MainThreadCacheSize = s.MainThreadCacheSize;
        settings.AdminAddress = s.AdminAddress;
        settings.AdminPort = s.AdminPort;
        settings.AdminThreadCacheSize = s.AdminThreadCacheSize;
        settings.EncryptedOnly = s.EncryptedOnly;
        settings.EncryptionPassword = s.EncryptionPassword;
        settings.ConfigFileName = s.ConfigFileName;
        settings.ConfigPassword = s.ConfigPassword;
        return MakeServerObject(std::make_unique<TDataServer>(settings));
    });
}

}  // namespace qdb
