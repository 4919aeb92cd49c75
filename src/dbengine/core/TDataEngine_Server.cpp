// The engine object's side of the database server: the server object of a server
// engine, the administration work forwarded to it, and the server's notifications
// passed on to the application's callbacks.
#include <strings.h>

#include <mutex>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/EngineErrorCodes.h"

namespace qdb {

namespace {

// Forwards administration calls to server_ and turns a false result into an engine error that
// names the server and the item concerned. SetServerObjectFactory has to run before
// MakeServerObject, which asks the registered factory for server_; without a server object the
// calls return quietly with empty lists, zeros or untouched arguments. Notifications go the other
// way: the setters fill ServerHookSlots, and the notification methods call the matching slot.
// Nothing after a RaiseError call guards against its returning, so the code counts on it to leave
// the method.
std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}

// The reference carries no lock of its own: callers hold FactoryLock while they read or replace
// the factory. A static inside the function is built on first use, so registration may run during
// another unit's static initialisation.
TServerObjectFactory& Factory() {
    static TServerObjectFactory factory;
    return factory;
}

// Names of the engine's own databases, which the server never publishes.
bool IsReservedDatabaseName(std::string_view name) {
    // strcasecmp needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string text(name);
    // An empty name counts as reserved, and case is ignored: "memory" and "MEMORY" are both
    // refused, "Memory2" is not.
    return text.empty() || strcasecmp(text.c_str(), "Memory") == 0 || strcasecmp(text.c_str(), "Remote_Query") == 0;
}

constexpr uint16_t kMinConnectionTimeout = 60;

}  // namespace

// Replaces any earlier factory for the whole process. Server objects already made stay as they
// are, since MakeServerObject reads the factory at creation.
void SetServerObjectFactory(TServerObjectFactory factory) {
    std::lock_guard lock(FactoryLock());
    Factory() = std::move(factory);
}

bool HasServerObjectFactory() {
    std::lock_guard lock(FactoryLock());
    return static_cast<bool>(Factory());
}

// --- The server object ---------------------------------------------------------------------

void TDataEngine::MakeServerObject(const TServerObjectSettings& settings) {
    // A server already made is kept and the new settings are ignored; FreeServerObject must come
    // first for them to take effect.
    if (!IsServerEngine || server_ != nullptr) return;
    TServerObjectFactory factory;
    {
        // The factory is copied under the lock and called after its release, so a slow factory
        // holds up no other engine and one that calls HasServerObjectFactory does not deadlock on
        // the non-recursive mutex.
        std::lock_guard lock(FactoryLock());
        factory = Factory();
    }
    if (factory) server_ = factory(settings);
}

void TDataEngine::FreeServerObject() {
    server_.reset();
}

// --- Administration ------------------------------------------------------------------------

void TDataEngine::GetServerUserNames(std::vector<std::string>& list) {
    // Emptied before the test, so without a server the caller gets an empty list instead of its
    // old contents. The other methods that fill a name list keep the same order.
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    server_->GetUserList(list);
}

void TDataEngine::GetServerUser(std::string_view user, std::string& password, std::string& description,
                                bool& admin, uint16_t& maxConnections) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->GetUser(user, password, description, admin, maxConnections))
        RaiseError(QDB_REMOTENOUSER, server_->ServerName(), user);
    // The password is not handed out. A caller that reads a user, changes a field and calls
    // ModifyServerUser has to supply the password itself, since the one read back is empty.
    password.clear();
}

void TDataEngine::AddServerUser(std::string_view user, std::string_view password, std::string_view description,
                                bool admin, uint16_t maxConnections) {
    if (!IsServerEngine || server_ == nullptr) return;
    // An empty name is refused here because a false from AddUser is reported as a duplicate, which
    // would mislead.
    if (user.empty()) RaiseError(QDB_REMOTEINVUSER, server_->ServerName(), user);
    if (!server_->AddUser(user, password, description, admin, maxConnections))
        RaiseError(QDB_REMOTEDUPUSER, server_->ServerName(), user);
}

void TDataEngine::ModifyServerUser(std::string_view user, std::string_view password, std::string_view description,
                                   bool admin, uint16_t maxConnections) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->ModifyUser(user, password, description, admin, maxConnections))
        RaiseError(QDB_REMOTENOUSER, server_->ServerName(), user);
}

void TDataEngine::ModifyServerUserPassword(std::string_view user, std::string_view password) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->ModifyUserPassword(user, password)) RaiseError(QDB_REMOTENOUSER, server_->ServerName(), user);
}

void TDataEngine::DeleteServerUser(std::string_view user) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->DeleteUser(user)) RaiseError(QDB_REMOTENOUSER, server_->ServerName(), user);
}

void TDataEngine::GetServerDatabaseNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    server_->GetDatabaseList(list);
}

void TDataEngine::GetServerDatabase(std::string_view database, std::string& description, std::string& directory) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->GetDatabase(database, description, directory))
        RaiseError(QDB_REMOTENODB, server_->ServerName(), {}, database);
}

void TDataEngine::AddServerDatabase(std::string_view database, std::string_view description,
                                    std::string_view directory) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (IsReservedDatabaseName(database)) RaiseError(QDB_REMOTEINVDB, server_->ServerName(), {}, database);
    // AddDatabase can fail for two reasons, and the flag separates them: set, the directory was at
    // fault and QDB_REMOTEINVDB is raised; still false, the name is taken and QDB_REMOTEDUPDB is
    // raised.
    bool directoryFailed = false;
    if (!server_->AddDatabase(database, description, directory, directoryFailed))
        RaiseError(directoryFailed ? QDB_REMOTEINVDB : QDB_REMOTEDUPDB, server_->ServerName(), {}, database);
}

void TDataEngine::ModifyServerDatabase(std::string_view database, std::string_view description,
                                       std::string_view directory) {
    if (!IsServerEngine || server_ == nullptr) return;
    bool directoryFailed = false;
    // Here a failure with the flag still false means that the database is missing, so the second
    // code differs from AddServerDatabase.
    if (!server_->ModifyDatabase(database, description, directory, directoryFailed))
        RaiseError(directoryFailed ? QDB_REMOTEINVDB : QDB_REMOTENODB, server_->ServerName(), {}, database);
}

void TDataEngine::DeleteServerDatabase(std::string_view database) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->DeleteDatabase(database)) RaiseError(QDB_REMOTENODB, server_->ServerName(), {}, database);
}

void TDataEngine::GetServerDatabaseUserNames(std::string_view database, std::vector<std::string>& list) {
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->GetDatabaseUserList(database, list))
        RaiseError(QDB_REMOTENODB, server_->ServerName(), {}, database);
}

namespace {

// The database must exist before its users are touched.
void CheckServerDatabase(TDataEngine& engine, TServerObject& server, std::string_view database) {
    std::string description, directory;
    if (!server.GetDatabase(database, description, directory))
        engine.RaiseError(QDB_REMOTENODB, server.ServerName(), {}, database);
}

// Counterpart of CheckServerDatabase for procedures. It runs before the calls on a single
// procedure user, so an unknown procedure raises QDB_REMOTENOPROC instead of passing for an
// unknown or duplicate user.
void CheckServerProcedure(TDataEngine& engine, TServerObject& server, std::string_view procedure) {
    std::string description;
    if (!server.GetProcedure(procedure, description))
        engine.RaiseError(QDB_REMOTENOPROC, server.ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

}  // namespace

void TDataEngine::GetServerDatabaseUser(std::string_view database, std::string_view user, int32_t& rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    // Two checks in a row tell the two failures apart: a missing database raises QDB_REMOTENODB,
    // and after that a false from GetDatabaseUser can be put down to the user.
    CheckServerDatabase(*this, *server_, database);
    // Read into a local so that rights keeps its old value when the user is not found; the server
    // side also uses an unsigned type.
    uint32_t value = 0;
    if (!server_->GetDatabaseUser(database, user, value))
        RaiseError(QDB_REMOTENODBUSER, server_->ServerName(), user, database);
    // The cast keeps the 32 bits as they are: 0xFFFFFFFF reaches the caller as -1, and
    // AddServerDatabaseUser turns -1 back into 0xFFFFFFFF.
    rights = static_cast<int32_t>(value);
}

void TDataEngine::AddServerDatabaseUser(std::string_view database, std::string_view user, int32_t rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    // The database has been found once this returns, so a false from AddDatabaseUser is reported
    // as a user who already has an entry.
    CheckServerDatabase(*this, *server_, database);
    if (!server_->AddDatabaseUser(database, user, static_cast<uint32_t>(rights)))
        RaiseError(QDB_REMOTEDUPDBUSER, server_->ServerName(), user, database);
}

void TDataEngine::ModifyServerDatabaseUser(std::string_view database, std::string_view user, int32_t rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerDatabase(*this, *server_, database);
    if (!server_->ModifyDatabaseUser(database, user, static_cast<uint32_t>(rights)))
        RaiseError(QDB_REMOTENODBUSER, server_->ServerName(), user, database);
}

void TDataEngine::DeleteServerDatabaseUser(std::string_view database, std::string_view user) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerDatabase(*this, *server_, database);
    if (!server_->DeleteDatabaseUser(database, user))
        RaiseError(QDB_REMOTENODBUSER, server_->ServerName(), user, database);
}

void TDataEngine::GetServerProcedureNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    server_->GetProcedureList(list);
}

void TDataEngine::GetServerProcedure(std::string_view procedure, std::string& description) {
    if (!IsServerEngine || server_ == nullptr) return;
    // The procedure name is the ninth argument of RaiseError; the six empty ones before it hold
    // the places of user, database and names not used here. A missing or extra {} would report the
    // name as something else.
    if (!server_->GetProcedure(procedure, description))
        RaiseError(QDB_REMOTENOPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::AddServerProcedure(std::string_view procedure, std::string_view description) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (procedure.empty()) RaiseError(QDB_REMOTEINVPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
    if (!server_->AddProcedure(procedure, description))
        RaiseError(QDB_REMOTEDUPPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::ModifyServerProcedure(std::string_view procedure, std::string_view description) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->ModifyProcedure(procedure, description))
        RaiseError(QDB_REMOTENOPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::DeleteServerProcedure(std::string_view procedure) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->DeleteProcedure(procedure))
        RaiseError(QDB_REMOTENOPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::GetServerProcedureUserNames(std::string_view procedure, std::vector<std::string>& list) {
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    // A false stands for an unknown procedure, so no CheckServerProcedure call is needed first.
    if (!server_->GetProcedureUserList(procedure, list))
        RaiseError(QDB_REMOTENOPROC, server_->ServerName(), {}, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::GetServerProcedureUser(std::string_view procedure, std::string_view user, int32_t& rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerProcedure(*this, *server_, procedure);
    uint32_t value = 0;
    if (!server_->GetProcedureUser(procedure, user, value))
        RaiseError(QDB_REMOTENOPROCUSER, server_->ServerName(), user, {}, {}, {}, {}, {}, procedure);
    rights = static_cast<int32_t>(value);
}

void TDataEngine::AddServerProcedureUser(std::string_view procedure, std::string_view user, int32_t rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerProcedure(*this, *server_, procedure);
    if (!server_->AddProcedureUser(procedure, user, static_cast<uint32_t>(rights)))
        RaiseError(QDB_REMOTEDUPPROCUSER, server_->ServerName(), user, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::ModifyServerProcedureUser(std::string_view procedure, std::string_view user, int32_t rights) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerProcedure(*this, *server_, procedure);
    if (!server_->ModifyProcedureUser(procedure, user, static_cast<uint32_t>(rights)))
        RaiseError(QDB_REMOTENOPROCUSER, server_->ServerName(), user, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::DeleteServerProcedureUser(std::string_view procedure, std::string_view user) {
    if (!IsServerEngine || server_ == nullptr) return;
    CheckServerProcedure(*this, *server_, procedure);
    if (!server_->DeleteProcedureUser(procedure, user))
        RaiseError(QDB_REMOTENOPROCUSER, server_->ServerName(), user, {}, {}, {}, {}, {}, procedure);
}

void TDataEngine::GetServerEventNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    server_->GetEventList(list);
}

void TDataEngine::GetServerEvent(std::string_view event, TServerEventValues& values) {
    if (!IsServerEngine || server_ == nullptr) return;
    // Events sit one place after procedures in RaiseError's arguments, so seven empty ones come
    // before the name, against six for a procedure.
    if (!server_->GetEvent(event, values))
        RaiseError(QDB_REMOTENOEVENT, server_->ServerName(), {}, {}, {}, {}, {}, {}, {}, event);
}

void TDataEngine::AddServerEvent(std::string_view event, const TServerEventValues& values) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (event.empty()) RaiseError(QDB_REMOTEINVEVENT, server_->ServerName(), {}, {}, {}, {}, {}, {}, {}, event);
    if (!server_->AddEvent(event, values))
        RaiseError(QDB_REMOTEDUPEVENT, server_->ServerName(), {}, {}, {}, {}, {}, {}, {}, event);
}

void TDataEngine::ModifyServerEvent(std::string_view event, const TServerEventValues& values) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->ModifyEvent(event, values))
        RaiseError(QDB_REMOTENOEVENT, server_->ServerName(), {}, {}, {}, {}, {}, {}, {}, event);
}

void TDataEngine::DeleteServerEvent(std::string_view event) {
    if (!IsServerEngine || server_ == nullptr) return;
    if (!server_->DeleteEvent(event))
        RaiseError(QDB_REMOTENOEVENT, server_->ServerName(), {}, {}, {}, {}, {}, {}, {}, event);
}

void TDataEngine::GetServerConfig(TServerConfigValues& values) {
    // The two address lists are emptied even without a server; the other fields then keep the
    // caller's values.
    values.AllowedAddresses.clear();
    values.BlockedAddresses.clear();
    if (!IsServerEngine || server_ == nullptr) return;
    server_->GetServerConfig(values);
}

void TDataEngine::ModifyServerConfig(const TServerConfigValues& values) {
    if (!IsServerEngine || server_ == nullptr) return;
    // A copy takes the corrected timeout, so the caller's record is not changed: a
    // ConnectionTimeout of 10 goes to the server as 60, while 60 and 300 pass as they are.
    TServerConfigValues v = values;
    if (v.ConnectionTimeout < kMinConnectionTimeout) v.ConnectionTimeout = kMinConnectionTimeout;
    server_->ModifyServerConfig(v);
    // The configuration and the timer are set by separate calls, so a new interval must be given
    // to both. The timer takes it multiplied by 1000: a DeadSessionInterval of 30 arrives as
    // 30000.
    server_->SetDeadSessionTimerInterval(uint32_t(v.DeadSessionInterval) * 1000u);
}

// --- Listeners and statistics --------------------------------------------------------------

void TDataEngine::StartAdminServer() {
    if (IsServerEngine && server_ != nullptr) server_->StartAdminServer();
}

void TDataEngine::StopAdminServer() {
    if (IsServerEngine && server_ != nullptr) server_->StopAdminServer();
}

void TDataEngine::StartMainServer() {
    if (IsServerEngine && server_ != nullptr) server_->StartMainServer();
}

void TDataEngine::StopMainServer() {
    if (IsServerEngine && server_ != nullptr) server_->StopMainServer();
}

double TDataEngine::GetServerUTCDateTime() {
    // Zero stands for no server here and in the four figures that follow, so a count of 0 sessions
    // can also mean that no server object exists.
    return IsServerEngine && server_ != nullptr ? server_->GetUTCDateTime() : 0;
}

int64_t TDataEngine::GetServerUpTime() {
    return IsServerEngine && server_ != nullptr ? server_->GetUpTime() : 0;
}

double TDataEngine::GetServerMemoryUsage() {
    return IsServerEngine && server_ != nullptr ? server_->GetMemoryUsage() : 0;
}

int TDataEngine::GetServerSessionCount() {
    return IsServerEngine && server_ != nullptr ? server_->GetServerSessionCount() : 0;
}

int TDataEngine::GetServerConnectedSessionCount() {
    return IsServerEngine && server_ != nullptr ? server_->GetServerConnectedSessionCount() : 0;
}

bool TDataEngine::GetServerSessionInfo(int index, TServerSessionInfo& info) {
    // The && chain stops before server_ is used when it is null. A false result covers both a
    // missing server and a false from the server itself; in the first case info is left as it was.
    return IsServerEngine && server_ != nullptr && server_->GetServerSessionInfo(index, info);
}

bool TDataEngine::DisconnectServerSession(uint32_t sessionID) {
    return IsServerEngine && server_ != nullptr && server_->DisconnectServerSession(sessionID);
}

bool TDataEngine::RemoveServerSession(uint32_t sessionID) {
    return IsServerEngine && server_ != nullptr && server_->RemoveServerSession(sessionID);
}

// --- Notifications -------------------------------------------------------------------------

void TDataEngine::SetServerStartCallback(uint32_t userData, TServerNotifyProc proc) {
    ServerHookSlots.ServerStart = {userData, proc};
}
void TDataEngine::SetServerStopCallback(uint32_t userData, TServerNotifyProc proc) {
    ServerHookSlots.ServerStop = {userData, proc};
}
void TDataEngine::SetServerLogEventCallback(uint32_t userData, TServerLogEventProc proc) {
    ServerHookSlots.LogEvent = {userData, proc};
}
void TDataEngine::SetServerLogCountCallback(uint32_t userData, TServerLogCountProc proc) {
    ServerHookSlots.LogCount = {userData, proc};
}
void TDataEngine::SetServerLogRecordCallback(uint32_t userData, TServerLogRecordProc proc) {
    ServerHookSlots.LogRecord = {userData, proc};
}
void TDataEngine::SetServerConnectCallback(uint32_t userData, TServerConnectProc proc) {
    ServerHookSlots.Connect = {userData, proc};
}
void TDataEngine::SetServerReconnectCallback(uint32_t userData, TServerReconnectProc proc) {
    ServerHookSlots.Reconnect = {userData, proc};
}
void TDataEngine::SetServerLoginCallback(uint32_t userData, TServerLoginProc proc) {
    ServerHookSlots.Login = {userData, proc};
}
void TDataEngine::SetServerLogoutCallback(uint32_t userData, TServerLogoutProc proc) {
    ServerHookSlots.Logout = {userData, proc};
}
void TDataEngine::SetServerDisconnectCallback(uint32_t userData, TServerDisconnectProc proc) {
    ServerHookSlots.Disconnect = {userData, proc};
}
void TDataEngine::SetServerScheduledEventCallback(uint32_t userData, TServerScheduledEventProc proc) {
    ServerHookSlots.ScheduledEvent = {userData, proc};
}
void TDataEngine::SetServerProcedureCallback(uint32_t userData, TServerProcedureProc proc) {
    ServerHookSlots.Procedure = {userData, proc};
}

void TDataEngine::ServerStart() {
    // The slot is copied first, so a callback that registers another one during the call does not
    // change the pair being used.
    const auto slot = ServerHookSlots.ServerStart;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData);
}

void TDataEngine::ServerStop() {
    const auto slot = ServerHookSlots.ServerStop;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData);
}

void TDataEngine::LogServerEvent(const TServerLogRecord& record) {
    const auto slot = ServerHookSlots.LogEvent;
    if (!IsServerEngine || !slot) return;
    // The callback is given a copy, so a change to the caller's record during the call does not
    // reach it. The copy ends with this method, and a callback must not keep its address.
    const TServerLogRecord copy = record;
    slot.Procedure(slot.UserData, copy);
}

int32_t TDataEngine::GetServerLogCount() {
    const auto slot = ServerHookSlots.LogCount;
    int32_t count = 0;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, count);
    return count;
}

TServerLogRecord TDataEngine::GetServerLogRecord(int32_t number) {
    const auto slot = ServerHookSlots.LogRecord;
    // Value-initialised, so that a missing callback, or one that writes nothing, gives blank
    // fields and not leftover memory.
    TServerLogRecord record{};
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, number, record);
    return record;
}

void* TDataEngine::ServerConnect(bool isEncrypted, std::string_view address) {
    const auto slot = ServerHookSlots.Connect;
    // The callback chooses this pointer and the engine hands it on without looking inside. It
    // stays null if no callback is set or if the callback does not write it, so later callbacks
    // may be given null.
    void* connection = nullptr;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, isEncrypted, address, connection);
    return connection;
}

void TDataEngine::ServerReconnect(bool isEncrypted, std::string_view address, void* connection) {
    const auto slot = ServerHookSlots.Reconnect;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, isEncrypted, address, connection);
}

void TDataEngine::ServerLogin(std::string_view userName, void* connection) {
    const auto slot = ServerHookSlots.Login;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, userName, connection);
}

// Takes the pointer by reference, unlike the other notifications on an existing connection, so a
// callback that alters it can change the caller's variable.
void TDataEngine::ServerLogout(void*& connection) {
    const auto slot = ServerHookSlots.Logout;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, connection);
}

void TDataEngine::ServerDisconnect(void* connection, std::string_view lastAddress) {
    const auto slot = ServerHookSlots.Disconnect;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, connection, lastAddress);
}

// completed is not touched when no callback runs, so the caller has to give it a value beforehand.
void TDataEngine::ServerScheduledEvent(std::string_view eventName, bool& completed) {
    const auto slot = ServerHookSlots.ScheduledEvent;
    if (IsServerEngine && slot) slot.Procedure(slot.UserData, eventName, completed);
}

void TDataEngine::ServerProcedure(TDataSession& session, std::string_view procedureName,
                                  const TProcedureParameters& input, TProcedureParameters& output) {
    // Cleared before the test, so results of an earlier call don't survive when no callback is
    // set. It also means that input and output must be different objects, or the input would be
    // wiped before the callback reads it.
    output = {};
    const auto slot = ServerHookSlots.Procedure;
    if (!IsServerEngine || !slot) return;
    // The session runs application code meanwhile; cleared also when it raises.
    struct InsideEngine {
        TDataSession& s;
        explicit InsideEngine(TDataSession& session) : s(session) { s.SetInsideEngine(true); }
        ~InsideEngine() { s.SetInsideEngine(false); }
    } inside(session);
    slot.Procedure(slot.UserData, &session, procedureName, input, output);
}

}  // namespace qdb
