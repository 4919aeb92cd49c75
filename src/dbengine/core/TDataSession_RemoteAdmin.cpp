// Remote administration of a database server through its administration listener:
// one request per call, the server's error raised as the engine's.
#include <cstring>
#include <sstream>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataSession.h"

namespace qdb {

namespace {

// From this server version a user's maximum connections travel.
constexpr int64_t kVersionUserMaxConnections = 40900;
constexpr uint16_t kDefaultUserMaxConnections = 100;
constexpr uint16_t kModifyUserPassword = 840;

template <typename PackItems, typename UnpackItems>
void AdminRequest(TDataSession& session, uint16_t code, PackItems pack, UnpackItems unpack) {
    TRemoteRequest request(session);
    session.CheckForConnection(true);
    session.SetRequestCode(code);
    session.BeginPack();
    pack();
    session.EndPack();
    session.SendReceive();
    session.CheckForException();
    unpack();
}

void NoItems() {}

void PackDouble(TDataSession& s, double value) {
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    s.PackI64(bits);
}

double UnpackDouble(TDataSession& s) {
    const int64_t bits = s.UnpackI64();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void UnpackNames(TDataSession& s, std::vector<std::string>& list) {
    const int32_t count = s.UnpackI32();
    for (int32_t i = 0; i < count; ++i) list.push_back(s.UnpackString());
}

void PackNames(TDataSession& s, const std::vector<std::string>& list) {
    s.PackI32(static_cast<int32_t>(list.size()));
    for (const auto& n : list) s.PackString(n);
}

void PackEventItems(TDataSession& s, const TServerEventValues& v) {
    s.PackString(v.Description);
    s.PackU8(v.RunType);
    PackDouble(s, v.StartDate);
    PackDouble(s, v.EndDate);
    PackDouble(s, v.StartTime);
    PackDouble(s, v.EndTime);
    s.PackU16(v.Interval);
    uint8_t days[7];
    for (size_t i = 0; i < 7; ++i) days[i] = v.Days[i] ? 1 : 0;
    s.Pack(days, sizeof days);
    s.PackU8(v.DayOfMonth);
    s.PackU8(v.DayOfWeek);
    uint8_t months[12];
    for (size_t i = 0; i < 12; ++i) months[i] = v.Months[i] ? 1 : 0;
    s.Pack(months, sizeof months);
}

void UnpackFlags(TDataSession& s, bool* flags, size_t count) {
    uint8_t bytes[12]{};
    const uint32_t n = s.Unpack(bytes, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) flags[i] = i < n && bytes[i] != 0;
}

}  // namespace

// --- Users -------------------------------------------------------------------------------------

void TDataSession::GetRemoteUserNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETUSERNAMES, NoItems, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteUser(std::string_view user, std::string& password, std::string& description,
                                 bool& admin, uint16_t& maxConnections) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETUSER, [&] { PackString(user); }, [&] {
        // The server keeps the item but never fills it.
        UnpackString();
        password.clear();
        description = UnpackString();
        admin = UnpackBool();
        maxConnections = RemoteEngineVersion >= kVersionUserMaxConnections ? UnpackU16() : kDefaultUserMaxConnections;
    });
}

void TDataSession::AddRemoteUser(std::string_view user, std::string_view password, std::string_view description,
                                 bool admin, uint16_t maxConnections) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDUSER, [&] {
        PackString(user);
        PackString(password);
        PackString(description);
        PackBool(admin);
        if (RemoteEngineVersion >= kVersionUserMaxConnections) PackU16(maxConnections);
    }, NoItems);
}

void TDataSession::ModifyRemoteUser(std::string_view user, std::string_view password,
                                    std::string_view description, bool admin, uint16_t maxConnections) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYUSER, [&] {
        PackString(user);
        PackString(password);
        PackString(description);
        PackBool(admin);
        if (RemoteEngineVersion >= kVersionUserMaxConnections) PackU16(maxConnections);
    }, NoItems);
}

void TDataSession::ModifyRemoteUserPassword(std::string_view user, std::string_view password) {
    if (!IsRemote()) return;
    AdminRequest(*this, kModifyUserPassword, [&] {
        PackString(user);
        PackString(password);
    }, NoItems);
}

void TDataSession::DeleteRemoteUser(std::string_view user) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEUSER, [&] { PackString(user); }, NoItems);
}

// --- Databases ---------------------------------------------------------------------------------

void TDataSession::GetRemoteDatabaseNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETDBNAMES, NoItems, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteDatabase(std::string_view database, std::string& description, std::string& directory) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETDB, [&] { PackString(database); }, [&] {
        description = UnpackString();
        directory = UnpackString();
    });
}

void TDataSession::AddRemoteDatabase(std::string_view database, std::string_view description,
                                     std::string_view directory) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDDB, [&] {
        PackString(database);
        PackString(description);
        PackString(directory);
    }, NoItems);
}

void TDataSession::ModifyRemoteDatabase(std::string_view database, std::string_view description,
                                        std::string_view directory) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYDB, [&] {
        PackString(database);
        PackString(description);
        PackString(directory);
    }, NoItems);
}

void TDataSession::DeleteRemoteDatabase(std::string_view database) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEDB, [&] { PackString(database); }, NoItems);
}

void TDataSession::GetRemoteDatabaseUserNames(std::string_view database, std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETDBUSERNAMES, [&] { PackString(database); }, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t& rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETDBUSER, [&] {
        PackString(database);
        PackString(user);
    }, [&] { rights = UnpackI32(); });
}

void TDataSession::AddRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDDBUSER, [&] {
        PackString(database);
        PackString(user);
        PackI32(rights);
    }, NoItems);
}

void TDataSession::ModifyRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYDBUSER, [&] {
        PackString(database);
        PackString(user);
        PackI32(rights);
    }, NoItems);
}

void TDataSession::DeleteRemoteDatabaseUser(std::string_view database, std::string_view user) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEDBUSER, [&] {
        PackString(database);
        PackString(user);
    }, NoItems);
}

// --- Procedures --------------------------------------------------------------------------------

void TDataSession::GetRemoteProcedureNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETPROCNAMES, NoItems, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteProcedure(std::string_view procedure, std::string& description) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETPROC, [&] { PackString(procedure); }, [&] { description = UnpackString(); });
}

void TDataSession::AddRemoteProcedure(std::string_view procedure, std::string_view description) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDPROC, [&] {
        PackString(procedure);
        PackString(description);
    }, NoItems);
}

void TDataSession::ModifyRemoteProcedure(std::string_view procedure, std::string_view description) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYPROC, [&] {
        PackString(procedure);
        PackString(description);
    }, NoItems);
}

void TDataSession::DeleteRemoteProcedure(std::string_view procedure) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEPROC, [&] { PackString(procedure); }, NoItems);
}

void TDataSession::GetRemoteProcedureUserNames(std::string_view procedure, std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETPROCUSERNAMES, [&] { PackString(procedure); }, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t& rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETPROCUSER, [&] {
        PackString(procedure);
        PackString(user);
    }, [&] { rights = UnpackI32(); });
}

void TDataSession::AddRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDPROCUSER, [&] {
        PackString(procedure);
        PackString(user);
        PackI32(rights);
    }, NoItems);
}

void TDataSession::ModifyRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t rights) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYPROCUSER, [&] {
        PackString(procedure);
        PackString(user);
        PackI32(rights);
    }, NoItems);
}

void TDataSession::DeleteRemoteProcedureUser(std::string_view procedure, std::string_view user) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEPROCUSER, [&] {
        PackString(procedure);
        PackString(user);
    }, NoItems);
}

// --- Events and settings -----------------------------------------------------------------------

void TDataSession::GetRemoteEventNames(std::vector<std::string>& list) {
    list.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETEVENTNAMES, NoItems, [&] { UnpackNames(*this, list); });
}

void TDataSession::GetRemoteEvent(std::string_view event, TServerEventValues& v) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETEVENT, [&] { PackString(event); }, [&] {
        v.Description = UnpackString();
        v.RunType = UnpackU8();
        v.StartDate = UnpackDouble(*this);
        v.EndDate = UnpackDouble(*this);
        v.StartTime = UnpackDouble(*this);
        v.EndTime = UnpackDouble(*this);
        v.Interval = UnpackU16();
        UnpackFlags(*this, v.Days.data(), v.Days.size());
        v.DayOfMonth = UnpackU8();
        v.DayOfWeek = UnpackU8();
        UnpackFlags(*this, v.Months.data(), v.Months.size());
        v.LastRun = UnpackDouble(*this);
    });
}

void TDataSession::AddRemoteEvent(std::string_view event, const TServerEventValues& values) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_ADDEVENT, [&] {
        PackString(event);
        PackEventItems(*this, values);
    }, NoItems);
}

void TDataSession::ModifyRemoteEvent(std::string_view event, const TServerEventValues& values) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYEVENT, [&] {
        PackString(event);
        PackEventItems(*this, values);
    }, NoItems);
}

void TDataSession::DeleteRemoteEvent(std::string_view event) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_DELETEEVENT, [&] { PackString(event); }, NoItems);
}

void TDataSession::GetRemoteConfig(TServerConfigValues& v) {
    v.AllowedAddresses.clear();
    v.BlockedAddresses.clear();
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_GETCONFIG, NoItems, [&] {
        v.DenyLogins = UnpackBool();
        v.MaxConnections = UnpackU16();
        v.ConnectionTimeout = UnpackU16();
        v.DeadSessionInterval = UnpackU16();
        v.DeadSessionExpires = UnpackU16();
        v.MaxDeadSessions = UnpackU16();
        v.TempDirectory = UnpackString();
        UnpackNames(*this, v.AllowedAddresses);
        UnpackNames(*this, v.BlockedAddresses);
    });
}

void TDataSession::ModifyRemoteConfig(const TServerConfigValues& v) {
    if (!IsRemote()) return;
    AdminRequest(*this, REQUEST_MODIFYCONFIG, [&] {
        PackBool(v.DenyLogins);
        PackU16(v.MaxConnections);
        PackU16(v.ConnectionTimeout);
        PackU16(v.DeadSessionInterval);
        PackU16(v.DeadSessionExpires);
        PackU16(v.MaxDeadSessions);
        PackString(v.TempDirectory);
        PackNames(*this, v.AllowedAddresses);
        PackNames(*this, v.BlockedAddresses);
    }, NoItems);
}

// --- Log, listeners and statistics -------------------------------------------------------------

int32_t TDataSession::GetRemoteLogCount() {
    int32_t count = 0;
    if (IsRemote()) AdminRequest(*this, REQUEST_GETLOGCOUNT, NoItems, [&] { count = UnpackI32(); });
    return count;
}

TServerLogRecord TDataSession::GetRemoteLogRecord(int32_t number) {
    TServerLogRecord record{};
    if (IsRemote())
        AdminRequest(*this, REQUEST_GETLOGRECORD, [&] { PackI32(number); },
                     [&] { Unpack(record.data(), static_cast<uint32_t>(record.size())); });
    return record;
}

void TDataSession::StartRemoteServer() {
    if (IsRemote()) AdminRequest(*this, REQUEST_STARTSERVER, NoItems, NoItems);
}

void TDataSession::StopRemoteServer() {
    if (IsRemote()) AdminRequest(*this, REQUEST_STOPSERVER, NoItems, NoItems);
}

namespace {

template <typename T, typename Read>
T AskValue(TDataSession& s, uint16_t code, Read read) {
    T value{};
    if (s.IsRemote()) AdminRequest(s, code, NoItems, [&] { value = read(); });
    return value;
}

}  // namespace

double TDataSession::GetRemoteDateTime() {
    return AskValue<double>(*this, REQUEST_GETDATETIME, [&] { return UnpackDouble(*this); });
}

double TDataSession::GetRemoteUTCDateTime() {
    return AskValue<double>(*this, REQUEST_GETUTCDATETIME, [&] { return UnpackDouble(*this); });
}

int64_t TDataSession::GetRemoteUpTime() {
    return AskValue<int64_t>(*this, REQUEST_GETUPTIME, [&] { return UnpackI64(); });
}

double TDataSession::GetRemoteMemoryUsage() {
    return AskValue<double>(*this, REQUEST_GETMEMORYUSAGE, [&] { return UnpackDouble(*this); });
}

std::string TDataSession::GetRemoteServerName() {
    return AskValue<std::string>(*this, REQUEST_GETSERVERNAME, [&] { return UnpackString(); });
}

std::string TDataSession::GetRemoteServerDescription() {
    return AskValue<std::string>(*this, REQUEST_GETSERVERDESC, [&] { return UnpackString(); });
}

std::string TDataSession::GetRemoteMainAddress() {
    return AskValue<std::string>(*this, REQUEST_GETMAINADDRESS, [&] { return UnpackString(); });
}

std::string TDataSession::GetRemoteAdminAddress() {
    return AskValue<std::string>(*this, REQUEST_GETADMINADDRESS, [&] { return UnpackString(); });
}

int32_t TDataSession::GetRemoteMainPort() {
    return AskValue<int32_t>(*this, REQUEST_GETMAINPORT, [&] { return UnpackI32(); });
}

int32_t TDataSession::GetRemoteAdminPort() {
    return AskValue<int32_t>(*this, REQUEST_GETADMINPORT, [&] { return UnpackI32(); });
}

int32_t TDataSession::GetRemoteMainThreadCacheSize() {
    return AskValue<int32_t>(*this, REQUEST_GETMAINTHREADCACHESIZE, [&] { return UnpackI32(); });
}

int32_t TDataSession::GetRemoteAdminThreadCacheSize() {
    return AskValue<int32_t>(*this, REQUEST_GETADMINTHREADCACHESIZE, [&] { return UnpackI32(); });
}

int32_t TDataSession::GetRemoteSessionCount() {
    return AskValue<int32_t>(*this, REQUEST_GETSESSIONS, [&] { return UnpackI32(); });
}

int32_t TDataSession::GetRemoteConnectedSessionCount() {
    return AskValue<int32_t>(*this, REQUEST_GETCONNECTEDSESSIONS, [&] { return UnpackI32(); });
}

bool TDataSession::GetRemoteSessionInfo(int32_t index, TServerSessionInfo& info) {
    bool found = false;
    if (!IsRemote()) return false;
    AdminRequest(*this, REQUEST_GETSESSIONINFO, [&] { PackI32(index); }, [&] {
        found = UnpackBool();
        if (!found) return;
        info.SessionID = UnpackU32();
        info.CreatedOn = UnpackDouble(*this);
        info.LastConnectedOn = UnpackDouble(*this);
        info.UserName = UnpackString();
        info.ConnectAddress = UnpackString();
        info.IsEncrypted = UnpackBool();
        info.LastConnectAddress = UnpackString();
    });
    return found;
}

bool TDataSession::DisconnectRemoteSession(uint32_t sessionID) {
    bool done = false;
    if (IsRemote()) AdminRequest(*this, REQUEST_DISCONNECTSESSION, [&] { PackU32(sessionID); }, [&] {
        done = UnpackBool();
    });
    return done;
}

bool TDataSession::RemoveRemoteSession(uint32_t sessionID) {
    bool done = false;
    if (IsRemote()) AdminRequest(*this, REQUEST_REMOVESESSION, [&] { PackU32(sessionID); }, [&] {
        done = UnpackBool();
    });
    return done;
}

std::string TDataSession::GetRemoteEngineVersion() const {
    // The shortest decimal text of the version, "." as separator, at least 4 characters.
    const int64_t whole = RemoteEngineVersion / 10000;
    int64_t fraction = RemoteEngineVersion % 10000;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    if (text.size() < 4) text.append(4 - text.size(), '0');
    return text + " Build " + std::to_string(RemoteEngineBuildNumber);
}

}  // namespace qdb
