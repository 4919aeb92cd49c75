/*
 * Keeps the process-wide registry of session names and, for each session, the engine session,
 * databases, join sessions and lock-holder slots it owns. Tables and queries find a session by
 * name, then ask it for a database, which is opened on first request and kept until the session
 * ends. Join sessions are made the same way, one for each extra directory. The registry is guarded
 * by a mutex; the maps inside a session are not, so they belong to the session's one thread.
 */
#include "platform/legacydb/TSession.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/vcl/SysUtils.h"

namespace legacydb {

namespace {

// A record lock that another session holds fails at once, as the older
// engine's did, after a short wait for a holder that is just posting.
constexpr uint8_t kLockRetries = 2;
// Two retries of 50 ms come to about 100 ms.
constexpr uint16_t kLockWaitMs = 50;

// Asks the system for the effective user's name, then tries USER, and at last uses the numeric id,
// so the result is never empty for want of a user entry. The name is copied into the returned
// string before the buffer it points into goes away.
std::string LoginName() {
    std::string buffer(4096, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return found->pw_name;
    const char* user = std::getenv("USER");
    return user != nullptr && *user != '\0' ? user : std::to_string(::geteuid());
}

// Built on first use, as is the map below, so a session constructed during static initialization
// finds both ready.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, TSession*>& Registry() {
    static std::map<std::string, TSession*> sessions;  // by upper-case name
    return sessions;
}

// The process id and a counter make the name unique among processes and threads: the third session
// of process 4711 is "legacydb_4711_3".
std::string NextEngineName() {
    static std::atomic<int> counter{0};
    return "legacydb_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

// A single slash of either kind makes a name a path: "./data" is a directory, while "data" is
// taken as an alias.
bool IsDirectoryName(const std::string& name) {
    return name.find_first_of("/\\") != std::string::npos;
}

}  // namespace

// Opens the engine database at once inside the session's engine session, which must already be
// open. If opening throws, no TDatabase comes into being and OpenDatabase stores nothing.
TDatabase::TDatabase(TSession& session, const std::string& databaseName, const std::string& directory,
                     const std::string& engineName)
    : session_(session), databaseName_(databaseName), directory_(directory), engineName_(engineName) {
    database_ = std::make_unique<qdb::TQDBDatabase>();
    database_->SetSessionName(session.EngineSession().SessionName());
    database_->SetDatabaseName(engineName);
    database_->SetDirectory(directory);
    database_->Open();
}

// Opens the engine session before taking a name, so a failure there leaves no entry in the
// registry. The lock covers both search and insertion, so two threads cannot take the same number.
// The lowest free number wins: with Session1 and Session3 present, the new one is Session2.
TSession::TSession(vcl::TComponent* owner) : vcl::TComponent(owner), userName_(LoginName()) {
    engine_ = std::make_unique<qdb::TQDBSession>();
    PrepareEngineSession(*engine_, NextEngineName());
    std::lock_guard lock(RegistryMutex());
    for (int n = 1;; ++n) {
        const std::string name = "Session" + std::to_string(n);
        if (Registry().count(vcl::UpperCase(name)) != 0) continue;
        sessionName_ = name;
        Registry()[vcl::UpperCase(name)] = this;
        break;
    }
}

// The name goes first, so Find stops handing out a session that is being taken down. Databases are
// closed before the engine session they run in, which is destroyed with the members.
TSession::~TSession() {
    {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(vcl::UpperCase(sessionName_));
    }
    joinSessions_.clear();
    databases_.clear();
    holders_.clear();
}

// Shared by the main and the join sessions, so records are locked under the same rules in both.
// The settings are made before Open.
void TSession::PrepareEngineSession(qdb::TQDBSession& session, const std::string& name) {
    session.SetSessionName(name);
    session.SetLockRetryCount(kLockRetries);
    session.SetLockWaitTime(kLockWaitMs);
    session.SetLockProtocol(qdb::lpPessimistic);
    session.Open();
}

TSession& TSession::Default() {
    static TSession* session = [] {
        auto* made = new TSession();  // lives as long as the process, like the older engine's
        made->SetSessionName("Default");
        return made;
    }();
    return *session;
}

// The lock covers the lookup only; the caller does not own the result and must know that the
// session stays alive while it is used.
TSession* TSession::Find(const std::string& sessionName) {
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(vcl::UpperCase(sessionName));
    return found == Registry().end() ? nullptr : found->second;
}

// Renaming to the same name in another case is allowed, because the entry found is this session's
// own. Tables and queries that stored the old name no longer find the session by it.
void TSession::SetSessionName(const std::string& name) {
    if (name.empty()) RaiseLegacyError(DBIERR_UNKNOWNDB, "Session name missing");
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(vcl::UpperCase(name));
    if (found != Registry().end() && found->second != this)
        RaiseLegacyError(DBIERR_UNKNOWNDB, "Duplicate session name: " + name);
    Registry().erase(vcl::UpperCase(sessionName_));
    sessionName_ = name;
    Registry()[vcl::UpperCase(name)] = this;
}

bool TSession::IsAlias(const std::string& name) {
    return TLegacyConfig::Instance().IsAlias(name);
}

// Replaces what the list held rather than adding to it.
void TSession::GetAliasNames(std::vector<std::string>& names) {
    names = TLegacyConfig::Instance().AliasNames();
}

void TSession::AddStandardAlias(const std::string& name, const std::string& path,
                                const std::string& defaultDriver) {
    TLegacyConfig::Instance().AddStandardAlias(name, path, defaultDriver);
}

void TSession::DeleteAlias(const std::string& name) {
    TLegacyConfig::Instance().DeleteAlias(name);
}

void TSession::ModifyDriver(const std::string& name, const std::vector<std::string>& params) {
    TLegacyConfig::Instance().ModifyDriver(name, params);
}

void TSession::SaveConfigFile() {
    TLegacyConfig::Instance().Save();
}

// A path is returned as given, without a check that it exists; OpenDatabase makes that check.
std::string TSession::DirectoryOf(const std::string& databaseName) {
    if (databaseName.empty()) RaiseLegacyError(DBIERR_UNKNOWNDB, "Database name missing");
    if (IsDirectoryName(databaseName)) return databaseName;
    if (!TLegacyConfig::IsValidAliasName(databaseName))
        RaiseLegacyError(DBIERR_INVALIDALIAS, "Invalid alias name: " + databaseName);
    return TLegacyConfig::Instance().AliasPath(databaseName);
}

// Databases are kept by the name asked for, not by directory, so an alias and the path it stands
// for give two databases. An alias changed later does not move a database already open.
TDatabase& TSession::OpenDatabase(const std::string& databaseName) {
    auto found = databases_.find(vcl::UpperCase(databaseName));
    if (found != databases_.end()) return *found->second;
    const std::string directory = DirectoryOf(databaseName);
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        RaiseLegacyError(11010, "Directory of " + databaseName + " does not exist: " + directory);
    auto database = std::make_unique<TDatabase>(*this, databaseName, directory,
                                                "LEGACYDB" + std::to_string(databases_.size() + 1));
    TDatabase& result = *database;
    databases_[vcl::UpperCase(databaseName)] = std::move(database);
    return result;
}

std::pair<std::string, std::string> TSession::OpenJoinDatabase(const std::string& directory,
                                                               const std::string& extraDirectory) {
    JoinSession& join = joinSessions_[extraDirectory];
    if (!join.Session) {
        join.Session = std::make_unique<qdb::TQDBSession>();
        // The private directory is what lets the engine reach the other alias's tables; it is set
        // before PrepareEngineSession opens the session.
        join.Session->SetPrivateDir(extraDirectory);
        PrepareEngineSession(*join.Session, NextEngineName());
    }
    auto& database = join.Databases[directory];
    if (!database) {
        database = std::make_unique<qdb::TQDBDatabase>();
        database->SetSessionName(join.Session->SessionName());
        // The slot above is already in the map and counted, so the first name is LEGACYJOIN1.
        database->SetDatabaseName("LEGACYJOIN" + std::to_string(join.Databases.size()));
        database->SetDirectory(directory);
        database->Open();
    }
    return {join.Session->SessionName(), database->DatabaseName()};
}

// Slots are kept by canonical path, so two aliases of one directory share a slot and see each
// other's entries. The reference stays valid until the session ends.
TLockHolderSlot& TSession::Holders(const std::string& directory) {
    std::error_code error;
    std::string key = std::filesystem::weakly_canonical(directory, error).string();
    if (error) key = directory;
    auto& slot = holders_[key];
    if (!slot) slot = std::make_unique<TLockHolderSlot>(key, userName_);
    return *slot;
}

}  // namespace legacydb
