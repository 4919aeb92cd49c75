// The session component's administration of the server it is connected to: thin
// wrappers over the engine session's remote administration requests.
#include <algorithm>
#include <memory>

#include "dbengine/components/AdminWrapperValues.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/RemoteParameters.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"

namespace qdb {

namespace {

using adminvalues::EventValues;
using adminvalues::Short;
using adminvalues::ToUtf8;
using adminvalues::Utf8;

}  // namespace

void TQDBSession::GetRemoteUserNames(std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteUserNames(list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteUser(const std::string& userName, std::string& password, std::string& description,
                               bool& isAdministrator, uint16_t& maxConnections) {
    CheckActive();
    std::string nativePassword, nativeDescription;
    handle_->GetRemoteUser(Short(userName), nativePassword, nativeDescription, isAdministrator, maxConnections);
    password.clear();
    description = Utf8(nativeDescription);
}

void TQDBSession::AddRemoteUser(const std::string& userName, const std::string& password,
                               const std::string& description, bool isAdministrator, uint16_t maxConnections) {
    CheckActive();
    handle_->AddRemoteUser(Short(userName), Short(password), Short(description), isAdministrator, maxConnections);
}

void TQDBSession::ModifyRemoteUser(const std::string& userName, const std::string& password,
                                  const std::string& description, bool isAdministrator, uint16_t maxConnections) {
    CheckActive();
    handle_->ModifyRemoteUser(Short(userName), Short(password), Short(description), isAdministrator, maxConnections);
}

void TQDBSession::ModifyRemoteUserPassword(const std::string& userName, const std::string& password) {
    CheckActive();
    handle_->ModifyRemoteUserPassword(Short(userName), Short(password));
}

void TQDBSession::DeleteRemoteUser(const std::string& userName) {
    CheckActive();
    handle_->DeleteRemoteUser(Short(userName));
}

void TQDBSession::GetRemoteDatabaseNames(std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteDatabaseNames(list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteDatabase(const std::string& databaseName, std::string& description,
                                   std::string& directory) {
    CheckActive();
    std::string d, dir;
    handle_->GetRemoteDatabase(Short(databaseName), d, dir);
    description = Utf8(d);
    directory = Utf8(dir);
}

void TQDBSession::AddRemoteDatabase(const std::string& databaseName, const std::string& description,
                                   const std::string& directory) {
    CheckActive();
    handle_->AddRemoteDatabase(Short(databaseName), Short(description), Short(directory));
}

void TQDBSession::ModifyRemoteDatabase(const std::string& databaseName, const std::string& description,
                                      const std::string& directory) {
    CheckActive();
    handle_->ModifyRemoteDatabase(Short(databaseName), Short(description), Short(directory));
}

void TQDBSession::DeleteRemoteDatabase(const std::string& databaseName) {
    CheckActive();
    handle_->DeleteRemoteDatabase(Short(databaseName));
}

void TQDBSession::GetRemoteDatabaseUserNames(const std::string& databaseName, std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteDatabaseUserNames(Short(databaseName), list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                                       TDatabaseRights& rights) {
    CheckActive();
    int32_t value = 0;
    handle_->GetRemoteDatabaseUser(Short(databaseName), Short(userName), value);
    rights = TQDBEngine::RightsToSet(value);
}

void TQDBSession::AddRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                                       TDatabaseRights rights) {
    CheckActive();
    handle_->AddRemoteDatabaseUser(Short(databaseName), Short(userName), TQDBEngine::SetToRights(rights));
}

void TQDBSession::ModifyRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                                          TDatabaseRights rights) {
    CheckActive();
    handle_->ModifyRemoteDatabaseUser(Short(databaseName), Short(userName), TQDBEngine::SetToRights(rights));
}

void TQDBSession::DeleteRemoteDatabaseUser(const std::string& databaseName, const std::string& userName) {
    CheckActive();
    handle_->DeleteRemoteDatabaseUser(Short(databaseName), Short(userName));
}

void TQDBSession::GetRemoteProcedureNames(std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteProcedureNames(list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteProcedure(const std::string& procedureName, std::string& description) {
    CheckActive();
    std::string d;
    handle_->GetRemoteProcedure(Short(procedureName), d);
    description = Utf8(d);
}

void TQDBSession::AddRemoteProcedure(const std::string& procedureName, const std::string& description) {
    CheckActive();
    handle_->AddRemoteProcedure(Short(procedureName), Short(description));
}

void TQDBSession::ModifyRemoteProcedure(const std::string& procedureName, const std::string& description) {
    CheckActive();
    handle_->ModifyRemoteProcedure(Short(procedureName), Short(description));
}

void TQDBSession::DeleteRemoteProcedure(const std::string& procedureName) {
    CheckActive();
    handle_->DeleteRemoteProcedure(Short(procedureName));
}

void TQDBSession::GetRemoteProcedureUserNames(const std::string& procedureName, std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteProcedureUserNames(Short(procedureName), list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                        TProcedureRights& rights) {
    CheckActive();
    int32_t value = 0;
    handle_->GetRemoteProcedureUser(Short(procedureName), Short(userName), value);
    rights = TQDBEngine::ProcRightsToSet(value);
}

void TQDBSession::AddRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                        TProcedureRights rights) {
    CheckActive();
    handle_->AddRemoteProcedureUser(Short(procedureName), Short(userName), TQDBEngine::SetToProcRights(rights));
}

void TQDBSession::ModifyRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                           TProcedureRights rights) {
    CheckActive();
    handle_->ModifyRemoteProcedureUser(Short(procedureName), Short(userName), TQDBEngine::SetToProcRights(rights));
}

void TQDBSession::DeleteRemoteProcedureUser(const std::string& procedureName, const std::string& userName) {
    CheckActive();
    handle_->DeleteRemoteProcedureUser(Short(procedureName), Short(userName));
}

void TQDBSession::GetRemoteEventNames(std::vector<std::string>& list) {
    CheckActive();
    handle_->GetRemoteEventNames(list);
    ToUtf8(list);
}

void TQDBSession::GetRemoteEvent(const std::string& eventName, std::string& description, TEventRunType& runType,
                                vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                                vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days,
                                TEventDayOfMonth& dayOfMonth, TEventDayOfWeek& dayOfWeek, TEventMonths& months,
                                vcl::TDateTime& lastRun) {
    CheckActive();
    TServerEventValues v;
    handle_->GetRemoteEvent(Short(eventName), v);
    adminvalues::ReadEventValues(v, description, runType, startDate, endDate, startTime, endTime, interval, days,
                                 dayOfMonth, dayOfWeek, months, lastRun);
}

void TQDBSession::AddRemoteEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                                vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                                vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                                TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months) {
    CheckActive();
    handle_->AddRemoteEvent(Short(eventName), EventValues(description, runType, startDate, endDate, startTime,
                                                         endTime, interval, days, dayOfMonth, dayOfWeek, months));
}

void TQDBSession::ModifyRemoteEvent(const std::string& eventName, const std::string& description,
                                   TEventRunType runType, vcl::TDateTime startDate, vcl::TDateTime endDate,
                                   vcl::TDateTime startTime, vcl::TDateTime endTime, uint16_t interval,
                                   const TEventDays& days, TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek,
                                   const TEventMonths& months) {
    CheckActive();
    handle_->ModifyRemoteEvent(Short(eventName), EventValues(description, runType, startDate, endDate, startTime,
                                                            endTime, interval, days, dayOfMonth, dayOfWeek, months));
}

void TQDBSession::DeleteRemoteEvent(const std::string& eventName) {
    CheckActive();
    handle_->DeleteRemoteEvent(Short(eventName));
}

void TQDBSession::GetRemoteConfig(bool& denyLogins, uint16_t& maxConnections, uint16_t& connectionTimeout,
                                 uint16_t& deadSessionInterval, uint16_t& deadSessionExpires,
                                 uint16_t& maxDeadSessions, std::string& tempDirectory,
                                 std::vector<std::string>& authorizedAddresses,
                                 std::vector<std::string>& blockedAddresses) {
    CheckActive();
    TServerConfigValues v;
    handle_->GetRemoteConfig(v);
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

void TQDBSession::ModifyRemoteConfig(bool denyLogins, uint16_t maxConnections, uint16_t connectionTimeout,
                                    uint16_t deadSessionInterval, uint16_t deadSessionExpires,
                                    uint16_t maxDeadSessions, const std::string& tempDirectory,
                                    const std::vector<std::string>& authorizedAddresses,
                                    const std::vector<std::string>& blockedAddresses) {
    CheckActive();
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
    handle_->ModifyRemoteConfig(v);
}

int32_t TQDBSession::GetRemoteLogCount() {
    CheckActive();
    return handle_->GetRemoteLogCount();
}

TLogRecord TQDBSession::GetRemoteLogRecord(int32_t number) {
    CheckActive();
    return handle_->GetRemoteLogRecord(number);
}

void TQDBSession::StartRemoteServer() {
    CheckActive();
    handle_->StartRemoteServer();
}

void TQDBSession::StopRemoteServer() {
    CheckActive();
    handle_->StopRemoteServer();
}

vcl::TDateTime TQDBSession::GetRemoteDateTime() {
    CheckActive();
    return handle_->GetRemoteDateTime();
}

vcl::TDateTime TQDBSession::GetRemoteUTCDateTime() {
    CheckActive();
    return handle_->GetRemoteUTCDateTime();
}

int64_t TQDBSession::GetRemoteUpTime() {
    CheckActive();
    return handle_->GetRemoteUpTime();
}

double TQDBSession::GetRemoteMemoryUsage() {
    CheckActive();
    return handle_->GetRemoteMemoryUsage();
}

int32_t TQDBSession::GetRemoteSessionCount() {
    CheckActive();
    return handle_->GetRemoteSessionCount();
}

int32_t TQDBSession::GetRemoteConnectedSessionCount() {
    CheckActive();
    return handle_->GetRemoteConnectedSessionCount();
}

bool TQDBSession::GetRemoteSessionInfo(int32_t index, int32_t& sessionID, vcl::TDateTime& connectedOn,
                                       vcl::TDateTime& lastConnectedOn, std::string& userName,
                                       std::string& connectAddress, bool& isEncrypted,
                                       std::string& lastConnectAddress) {
    CheckActive();
    TServerSessionInfo info;
    if (!handle_->GetRemoteSessionInfo(index, info)) return false;
    sessionID = static_cast<int32_t>(info.SessionID);
    connectedOn = info.CreatedOn;
    lastConnectedOn = info.LastConnectedOn;
    userName = Utf8(info.UserName);
    connectAddress = Utf8(info.ConnectAddress);
    isEncrypted = info.IsEncrypted;
    lastConnectAddress = Utf8(info.LastConnectAddress);
    return true;
}

bool TQDBSession::DisconnectRemoteSession(int32_t sessionID) {
    CheckActive();
    return handle_->DisconnectRemoteSession(static_cast<uint32_t>(sessionID));
}

bool TQDBSession::RemoveRemoteSession(int32_t sessionID) {
    CheckActive();
    return handle_->RemoveRemoteSession(static_cast<uint32_t>(sessionID));
}

std::string TQDBSession::GetRemoteEngineVersion() {
    CheckActive();
    return handle_->IsRemote() ? handle_->GetRemoteEngineVersion() : std::string();
}

std::string TQDBSession::GetRemoteServerName() {
    CheckActive();
    return Utf8(handle_->GetRemoteServerName());
}

std::string TQDBSession::GetRemoteServerDescription() {
    CheckActive();
    return Utf8(handle_->GetRemoteServerDescription());
}

std::string TQDBSession::GetRemoteMainAddress() {
    CheckActive();
    return Utf8(handle_->GetRemoteMainAddress());
}

std::string TQDBSession::GetRemoteAdminAddress() {
    CheckActive();
    return Utf8(handle_->GetRemoteAdminAddress());
}

int32_t TQDBSession::GetRemoteMainPort() {
    CheckActive();
    return handle_->GetRemoteMainPort();
}

int32_t TQDBSession::GetRemoteMainThreadCacheSize() {
    CheckActive();
    return handle_->GetRemoteMainThreadCacheSize();
}

int32_t TQDBSession::GetRemoteAdminPort() {
    CheckActive();
    return handle_->GetRemoteAdminPort();
}

int32_t TQDBSession::GetRemoteAdminThreadCacheSize() {
    CheckActive();
    return handle_->GetRemoteAdminThreadCacheSize();
}

std::string TQDBSession::GetCurrentRemoteUser() const {
    return handle_ != nullptr ? Utf8(handle_->RemoteUser) : std::string();
}

int32_t TQDBSession::GetCurrentRemoteID() const {
    return handle_ != nullptr ? static_cast<int32_t>(handle_->RemoteSessionID) : 0;
}

void TQDBSession::SendProcedureProgress(const std::string& status, uint16_t percentDone, bool& abort) {
    if (handle_ == nullptr || !attached_ || !DataEngine().IsServerEngine) return;
    handle_->DoProcedureProgress(Short(status), percentDone, abort);
}

TQDBParams& TQDBSession::RemoteParams() {
    if (!remoteParams_) remoteParams_ = std::make_shared<TQDBParams>(this);
    return *remoteParams_;
}

void TQDBSession::CallRemoteProcedure(const std::string& procedureName) {
    CheckActive();
    TQDBParams& params = RemoteParams();
    if (params.Count() > kMaxRemoteProcedureParameters)
        RaiseEngineError(nullptr, QDB_FLDLIMIT, {}, {}, {}, Short(procedureName), {}, {}, {}, Short(procedureName));
    // The BLOB copies the sent record refers to live until the call is over.
    const TNativeParams sent = params.GetNativeBuffer();
    const auto definitions = sent.DefinitionPointers();
    const auto received = handle_->CallRemoteProcedure(Short(procedureName), uint16_t(definitions.size()),
                                                       definitions.data(), sent.Record);
    const auto returned = received->DefinitionPointers();
    params.PutNativeBuffer(received->Count(), returned.data(), received->Values);
}

}  // namespace qdb
