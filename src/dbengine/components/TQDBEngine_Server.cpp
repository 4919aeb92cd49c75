// The engine component's side of the database server: thin wrappers over the engine
// object's administration of its server, and the server's notifications turned into
// the component's events.
#include <algorithm>
#include <memory>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/AdminWrapperValues.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "platform/vcl/DBTypes.h"

namespace qdb {

// TQDBEngine_Callbacks.cpp
TQDBEngine* CallbackEngineOf(uint32_t userData);
TQDBSession* CallbackSessionComponentOf(TDataSession* session);

namespace {

using adminvalues::EventValues;
using adminvalues::Short;
using adminvalues::ToUtf8;
using adminvalues::Utf8;

// --- Callbacks -------------------------------------------------------------------------------

vcl::TObject* AsObject(void* connection) {
    return static_cast<vcl::TObject*>(connection);
}

void ServerStartCallback(uint32_t userData) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerStart) e->OnServerStart(e);
}

void ServerStopCallback(uint32_t userData) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerStop) e->OnServerStop(e);
}

void ServerLogEventCallback(uint32_t userData, const TServerLogRecord& record) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerLogEvent) {
        const TLogRecord copy = record;
        e->OnServerLogEvent(e, copy);
    }
}

void ServerLogCountCallback(uint32_t userData, int32_t& count) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerLogCount) e->OnServerLogCount(e, count);
}

void ServerLogRecordCallback(uint32_t userData, int32_t number, TServerLogRecord& record) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerLogRecord) e->OnServerLogRecord(e, number, record);
}

void ServerConnectCallback(uint32_t userData, bool isEncrypted, std::string_view address, void*& connection) {
    TQDBEngine* e = CallbackEngineOf(userData);
    if (e == nullptr || !e->OnServerConnect) return;
    vcl::TObject* object = AsObject(connection);
    e->OnServerConnect(e, isEncrypted, Utf8(std::string(address)), object);
    connection = object;
}

void ServerReconnectCallback(uint32_t userData, bool isEncrypted, std::string_view address, void* connection) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerReconnect)
        e->OnServerReconnect(e, isEncrypted, Utf8(std::string(address)), AsObject(connection));
}

void ServerLoginCallback(uint32_t userData, std::string_view userName, void* connection) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerLogin)
        e->OnServerLogin(e, Utf8(std::string(userName)), AsObject(connection));
}

void ServerLogoutCallback(uint32_t userData, void*& connection) {
    TQDBEngine* e = CallbackEngineOf(userData);
    if (e == nullptr || !e->OnServerLogout) return;
    vcl::TObject* object = AsObject(connection);
    e->OnServerLogout(e, object);
    connection = object;
}

void ServerDisconnectCallback(uint32_t userData, void* connection, std::string_view lastAddress) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerDisconnect)
        e->OnServerDisconnect(e, AsObject(connection), Utf8(std::string(lastAddress)));
}

void ServerScheduledEventCallback(uint32_t userData, std::string_view eventName, bool& completed) {
    if (TQDBEngine* e = CallbackEngineOf(userData); e && e->OnServerScheduledEvent)
        e->OnServerScheduledEvent(e, Utf8(std::string(eventName)), completed);
}

void ServerProcedureCallback(uint32_t userData, TDataSession* session, std::string_view procedureName,
                             const TProcedureParameters& input, TProcedureParameters& output) {
    TQDBEngine* e = CallbackEngineOf(userData);
    if (e == nullptr || !e->OnServerProcedure) return;
    TQDBSession* component = CallbackSessionComponentOf(session);
    TQDBParams& params = component->RemoteParams();
    std::vector<const TFieldDefinition*> definitions;
    for (const auto& d : input.Definitions) definitions.push_back(&d);
    params.PutNativeBuffer(static_cast<uint16_t>(definitions.size()), definitions.data(), input.Record);
    e->OnServerProcedure(e, component, Utf8(std::string(procedureName)));
    auto form = std::make_shared<TNativeParams>(params.GetNativeBuffer());
    output.Definitions = form->Definitions;
    output.Record = form->Record;
    // The BLOB copies that the record refers to live as long as the output.
    output.Keep.push_back(form);
}

}  // namespace

void TQDBEngine::RegisterServerCallbacks() {
    handle_.SetServerStartCallback(callbackHandle_, &ServerStartCallback);
    handle_.SetServerStopCallback(callbackHandle_, &ServerStopCallback);
    handle_.SetServerLogEventCallback(callbackHandle_, &ServerLogEventCallback);
    handle_.SetServerLogCountCallback(callbackHandle_, &ServerLogCountCallback);
    handle_.SetServerLogRecordCallback(callbackHandle_, &ServerLogRecordCallback);
    handle_.SetServerConnectCallback(callbackHandle_, &ServerConnectCallback);
    handle_.SetServerReconnectCallback(callbackHandle_, &ServerReconnectCallback);
    handle_.SetServerLoginCallback(callbackHandle_, &ServerLoginCallback);
    handle_.SetServerLogoutCallback(callbackHandle_, &ServerLogoutCallback);
    handle_.SetServerDisconnectCallback(callbackHandle_, &ServerDisconnectCallback);
    handle_.SetServerScheduledEventCallback(callbackHandle_, &ServerScheduledEventCallback);
    handle_.SetServerProcedureCallback(callbackHandle_, &ServerProcedureCallback);
}

void TQDBEngine::UnregisterServerCallbacks() {
    handle_.ServerHookSlots = {};
}

// --- Administration wrappers -----------------------------------------------------------------

namespace {

void CheckActive(const TQDBEngine& engine) {
    if (!engine.Active()) vcl::DatabaseError(SEngineNotActive);
}

}  // namespace

void TQDBEngine::GetServerUserNames(std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerUserNames(list);
    ToUtf8(list);
}

void TQDBEngine::GetServerUser(const std::string& userName, std::string& password, std::string& description,
                               bool& isAdministrator, uint16_t& maxConnections) {
    CheckActive(*this);
    std::string nativePassword, nativeDescription;
    handle_.GetServerUser(Short(userName), nativePassword, nativeDescription, isAdministrator, maxConnections);
    password.clear();
    description = Utf8(nativeDescription);
}

void TQDBEngine::AddServerUser(const std::string& userName, const std::string& password,
                               const std::string& description, bool isAdministrator, uint16_t maxConnections) {
    CheckActive(*this);
    handle_.AddServerUser(Short(userName), Short(password), Short(description), isAdministrator, maxConnections);
}

void TQDBEngine::ModifyServerUser(const std::string& userName, const std::string& password,
                                  const std::string& description, bool isAdministrator, uint16_t maxConnections) {
    CheckActive(*this);
    handle_.ModifyServerUser(Short(userName), Short(password), Short(description), isAdministrator, maxConnections);
}

void TQDBEngine::ModifyServerUserPassword(const std::string& userName, const std::string& password) {
    CheckActive(*this);
    handle_.ModifyServerUserPassword(Short(userName), Short(password));
}

void TQDBEngine::DeleteServerUser(const std::string& userName) {
    CheckActive(*this);
    handle_.DeleteServerUser(Short(userName));
}

void TQDBEngine::GetServerDatabaseNames(std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerDatabaseNames(list);
    ToUtf8(list);
}

void TQDBEngine::GetServerDatabase(const std::string& databaseName, std::string& description,
                                   std::string& directory) {
    CheckActive(*this);
    std::string d, dir;
    handle_.GetServerDatabase(Short(databaseName), d, dir);
    description = Utf8(d);
    directory = Utf8(dir);
}

void TQDBEngine::AddServerDatabase(const std::string& databaseName, const std::string& description,
                                   const std::string& directory) {
    CheckActive(*this);
    handle_.AddServerDatabase(Short(databaseName), Short(description), Short(directory));
}

void TQDBEngine::ModifyServerDatabase(const std::string& databaseName, const std::string& description,
                                      const std::string& directory) {
    CheckActive(*this);
    handle_.ModifyServerDatabase(Short(databaseName), Short(description), Short(directory));
}

void TQDBEngine::DeleteServerDatabase(const std::string& databaseName) {
    CheckActive(*this);
    handle_.DeleteServerDatabase(Short(databaseName));
}

void TQDBEngine::GetServerDatabaseUserNames(const std::string& databaseName, std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerDatabaseUserNames(Short(databaseName), list);
    ToUtf8(list);
}

void TQDBEngine::GetServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                                       TDatabaseRights& rights) {
    CheckActive(*this);
    int32_t value = 0;
    handle_.GetServerDatabaseUser(Short(databaseName), Short(userName), value);
    rights = RightsToSet(value);
}

void TQDBEngine::AddServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                                       TDatabaseRights rights) {
    CheckActive(*this);
    handle_.AddServerDatabaseUser(Short(databaseName), Short(userName), SetToRights(rights));
}

void TQDBEngine::ModifyServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                                          TDatabaseRights rights) {
    CheckActive(*this);
    handle_.ModifyServerDatabaseUser(Short(databaseName), Short(userName), SetToRights(rights));
}

void TQDBEngine::DeleteServerDatabaseUser(const std::string& databaseName, const std::string& userName) {
    CheckActive(*this);
    handle_.DeleteServerDatabaseUser(Short(databaseName), Short(userName));
}

void TQDBEngine::GetServerProcedureNames(std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerProcedureNames(list);
    ToUtf8(list);
}

void TQDBEngine::GetServerProcedure(const std::string& procedureName, std::string& description) {
    CheckActive(*this);
    std::string d;
    handle_.GetServerProcedure(Short(procedureName), d);
    description = Utf8(d);
}

void TQDBEngine::AddServerProcedure(const std::string& procedureName, const std::string& description) {
    CheckActive(*this);
    handle_.AddServerProcedure(Short(procedureName), Short(description));
}

void TQDBEngine::ModifyServerProcedure(const std::string& procedureName, const std::string& description) {
    CheckActive(*this);
    handle_.ModifyServerProcedure(Short(procedureName), Short(description));
}

void TQDBEngine::DeleteServerProcedure(const std::string& procedureName) {
    CheckActive(*this);
    handle_.DeleteServerProcedure(Short(procedureName));
}

void TQDBEngine::GetServerProcedureUserNames(const std::string& procedureName, std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerProcedureUserNames(Short(procedureName), list);
    ToUtf8(list);
}

void TQDBEngine::GetServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                        TProcedureRights& rights) {
    CheckActive(*this);
    int32_t value = 0;
    handle_.GetServerProcedureUser(Short(procedureName), Short(userName), value);
    rights = ProcRightsToSet(value);
}

void TQDBEngine::AddServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                        TProcedureRights rights) {
    CheckActive(*this);
    handle_.AddServerProcedureUser(Short(procedureName), Short(userName), SetToProcRights(rights));
}

void TQDBEngine::ModifyServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                           TProcedureRights rights) {
    CheckActive(*this);
    handle_.ModifyServerProcedureUser(Short(procedureName), Short(userName), SetToProcRights(rights));
}

void TQDBEngine::DeleteServerProcedureUser(const std::string& procedureName, const std::string& userName) {
    CheckActive(*this);
    handle_.DeleteServerProcedureUser(Short(procedureName), Short(userName));
}

void TQDBEngine::GetServerEventNames(std::vector<std::string>& list) {
    CheckActive(*this);
    handle_.GetServerEventNames(list);
    ToUtf8(list);
}

void TQDBEngine::GetServerEvent(const std::string& eventName, std::string& description, TEventRunType& runType,
                                vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                                vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days,
                                TEventDayOfMonth& dayOfMonth, TEventDayOfWeek& dayOfWeek, TEventMonths& months,
                                vcl::TDateTime& lastRun) {
    CheckActive(*this);
    TServerEventValues v;
    handle_.GetServerEvent(Short(eventName), v);
    adminvalues::ReadEventValues(v, description, runType, startDate, endDate, startTime, endTime, interval, days,
                                 dayOfMonth, dayOfWeek, months, lastRun);
}

void TQDBEngine::AddServerEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                                vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                                vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                                TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months) {
    CheckActive(*this);
    handle_.AddServerEvent(Short(eventName), EventValues(description, runType, startDate, endDate, startTime,
                                                         endTime, interval, days, dayOfMonth, dayOfWeek, months));
}

void TQDBEngine::ModifyServerEvent(const std::string& eventName, const std::string& description,
                                   TEventRunType runType, vcl::TDateTime startDate, vcl::TDateTime endDate,
                                   vcl::TDateTime startTime, vcl::TDateTime endTime, uint16_t interval,
                                   const TEventDays& days, TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek,
                                   const TEventMonths& months) {
    CheckActive(*this);
    handle_.ModifyServerEvent(Short(eventName), EventValues(description, runType, startDate, endDate, startTime,
                                                            endTime, interval, days, dayOfMonth, dayOfWeek, months));
}

void TQDBEngine::DeleteServerEvent(const std::string& eventName) {
    CheckActive(*this);
    handle_.DeleteServerEvent(Short(eventName));
}

void TQDBEngine::GetServerConfig(bool& denyLogins, uint16_t& maxConnections, uint16_t& connectionTimeout,
                                 uint16_t& deadSessionInterval, uint16_t& deadSessionExpires,
                                 uint16_t& maxDeadSessions, std::string& tempDirectory,
                                 std::vector<std::string>& authorizedAddresses,
                                 std::vector<std::string>& blockedAddresses) {
    CheckActive(*this);
    TServerConfigValues v;
    handle_.GetServerConfig(v);
    denyLogins = v.DenyLogins;
    maxConnections = v.MaxConnections;
    connectionTimeout = v.ConnectionTimeout;
    deadSessionInterval = v.DeadSessionInterval;
    deadSessionExpires = v.DeadSessionExpires;
    maxDeadSessions = v.MaxDeadSessions;
    tempDirectory = Utf8(v.TempDirectory);
    ToUtf8(v.AllowedAddresses);
    ToUtf8(v.BlockedAddresses);
    authorizedAddresses = v.AllowedAddresses;
    blockedAddresses = v.BlockedAddresses;
}

void TQDBEngine::ModifyServerConfig(bool denyLogins, uint16_t maxConnections, uint16_t connectionTimeout,
                                    uint16_t deadSessionInterval, uint16_t deadSessionExpires,
                                    uint16_t maxDeadSessions, const std::string& tempDirectory,
                                    const std::vector<std::string>& authorizedAddresses,
                                    const std::vector<std::string>& blockedAddresses) {
    CheckActive(*this);
    TServerConfigValues v;
    v.DenyLogins = denyLogins;
    v.MaxConnections = maxConnections;
    v.ConnectionTimeout = connectionTimeout;
    v.DeadSessionInterval = deadSessionInterval;
    v.DeadSessionExpires = deadSessionExpires;
    v.MaxDeadSessions = maxDeadSessions;
    v.TempDirectory = Short(tempDirectory);
    for (const auto& a : authorizedAddresses) v.AllowedAddresses.push_back(Short(a));
    for (const auto& a : blockedAddresses) v.BlockedAddresses.push_back(Short(a));
    handle_.ModifyServerConfig(v);
}

int32_t TQDBEngine::GetServerLogCount() {
    CheckActive(*this);
    return handle_.GetServerLogCount();
}

TLogRecord TQDBEngine::GetServerLogRecord(int32_t number) {
    CheckActive(*this);
    return handle_.GetServerLogRecord(number);
}

void TQDBEngine::StartAdminServer() {
    CheckActive(*this);
    handle_.StartAdminServer();
}

void TQDBEngine::StopAdminServer() {
    CheckActive(*this);
    handle_.StopAdminServer();
}

void TQDBEngine::StartMainServer() {
    CheckActive(*this);
    handle_.StartMainServer();
}

void TQDBEngine::StopMainServer() {
    CheckActive(*this);
    handle_.StopMainServer();
}

vcl::TDateTime TQDBEngine::GetServerUTCDateTime() {
    CheckActive(*this);
    return handle_.GetServerUTCDateTime();
}

int64_t TQDBEngine::GetServerUpTime() {
    CheckActive(*this);
    return handle_.GetServerUpTime();
}

double TQDBEngine::GetServerMemoryUsage() {
    CheckActive(*this);
    return handle_.GetServerMemoryUsage();
}

int32_t TQDBEngine::GetServerSessionCount() {
    CheckActive(*this);
    return handle_.GetServerSessionCount();
}

int32_t TQDBEngine::GetServerConnectedSessionCount() {
    CheckActive(*this);
    return handle_.GetServerConnectedSessionCount();
}

bool TQDBEngine::GetServerSessionInfo(int32_t index, int32_t& sessionID, vcl::TDateTime& connectedOn,
                                      vcl::TDateTime& lastConnectedOn, std::string& userName,
                                      std::string& connectAddress, bool& isEncrypted,
                                      std::string& lastConnectAddress) {
    CheckActive(*this);
    TServerSessionInfo info;
    if (!handle_.GetServerSessionInfo(index, info)) return false;
    sessionID = static_cast<int32_t>(info.SessionID);
    connectedOn = info.CreatedOn;
    lastConnectedOn = info.LastConnectedOn;
    userName = Utf8(info.UserName);
    connectAddress = Utf8(info.ConnectAddress);
    isEncrypted = info.IsEncrypted;
    lastConnectAddress = Utf8(info.LastConnectAddress);
    return true;
}

bool TQDBEngine::DisconnectServerSession(int32_t sessionID) {
    CheckActive(*this);
    return handle_.DisconnectServerSession(static_cast<uint32_t>(sessionID));
}

bool TQDBEngine::RemoveServerSession(int32_t sessionID) {
    CheckActive(*this);
    return handle_.RemoveServerSession(static_cast<uint32_t>(sessionID));
}

}  // namespace qdb
