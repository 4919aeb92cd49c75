/*
 * Holds the server's users, databases, procedures, events and settings in memory, answers login
 * and access checks from them and saves them after changes. Methods called by other threads take
 * lock_ themselves; the helpers Find, FindUser, IsAdministrator, ChangeItem, CheckDirectory and
 * Changed rely on the caller holding it. Names and texts pass through ToShortString before they
 * are stored, and a name becomes the key in that form. A successful administrative change ends in
 * Changed, which writes the file at once, while a refused one writes nothing. Connection counts
 * and the running state of events change without a save.
 */
#include "dbengine/server/TConfiguration.h"

#include <cmath>
#include <utility>

#include "dbengine/server/PasswordHash.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

constexpr const char* kAdminUserName = "Admin";
constexpr const char* kAdminTitle = "Server Administrator";
constexpr const char* kAdminDescription =
    "Default Administrator - For security reasons please remove after establishing existing users and "
    "administrators";

// Uses the same options as TConfigRightsHolder::Authorize, so address patterns and user patterns
// follow the same matching rules.
bool MatchesPattern(std::string_view text, std::string_view pattern) {
    return MatchString(text, pattern, false, {}, false);
}

// The lookup ignores case through ConfigNameLess. The map keeps ownership; the pointer is good
// until the entry is erased, so it must not be used after lock_ is released.
template <typename Item>
Item* Find(TConfigCollection<Item>& items, std::string_view name) {
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second.get();
}

// Destroys the item with its entry. False means there was nothing to erase and lets the caller
// skip the save.
template <typename Item>
bool Erase(TConfigCollection<Item>& items, std::string_view name) {
    auto it = items.find(name);
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

// Appends in the map's order, ascending without regard to case, and keeps what the list already
// holds.
template <typename Item>
void AppendNames(const TConfigCollection<Item>& items, std::vector<std::string>& list) {
    for (const auto& entry : items) list.push_back(entry.first);
}

// A name that starts with a path separator is used as it is. Anything else, an empty name
// included, goes behind the current directory at the time of the call, so the result follows a
// change of that directory.
std::string AbsoluteDirectory(std::string_view directory) {
    if (!directory.empty() && IsPathSeparator(directory.front())) return std::string(directory);
    return AddBS(OSGetCurrentDirectory()) + std::string(directory);
}

// Copies the schedule part only. LastRun, InProgress and RunStarted of the target stay as they
// are, so editing an event does not lose its run history.
void CopyEventValues(const TEventSchedule& from, TConfigEvent& to) {
    static_cast<TEventSchedule&>(to) = from;
    to.Description = ToShortString(from.Description);
}

}  // namespace

// Sets up password, temporary directory and file name only; the default user and settings come
// from SetDefault. log may be null.
TConfiguration::TConfiguration(TServerLog* log) : log_(log), password_(kBuiltInServerPassword) {
    tempDirectory_ = OSGetTempDirectory();
    SetFileName(kDefaultConfigFileName);
}

TConfiguration::~TConfiguration() {
    std::lock_guard lock(lock_);
    ClearItems();
}

void TConfiguration::Log(TLogCategory category, std::string_view message) {
    // Without a log the entry is dropped.
    if (log_ != nullptr) log_->LogEvent(category, leConfiguration, message);
}

// Empties the collections and address lists; the single-value settings stay. Takes no lock itself.
void TConfiguration::ClearItems() {
    events_.clear();
    users_.clear();
    procedures_.clear();
    databases_.clear();
    allowedAddresses_.clear();
    blockedAddresses_.clear();
}

// Runs under the caller's lock_, so the file is written before another thread can change the items
// again.
void TConfiguration::Changed() {
    modified_ = true;
    WriteToFile();
}

// Shared path of changes to an existing item: find it, let change work on it, save. change returns
// false to refuse, for instance when a user pattern is already there, and then nothing is written.
// The name is shortened here, so callers pass it as received.
template <typename Item, typename Change>
bool TConfiguration::ChangeItem(TConfigCollection<Item>& items, std::string_view name, Change change) {
    Item* item = Find(items, ToShortString(name));
    if (item == nullptr || !change(*item)) return false;
    Changed();
    return true;
}

// Hands the generated password out once: the exchange empties the member, and a second call
// returns an empty string.
std::string TConfiguration::TakeGeneratedAdminPassword() {
    std::lock_guard lock(lock_);
    return std::exchange(generatedAdminPassword_, std::string());
}

// Replaces everything with the defaults, one administrator included. It does not call Changed, so
// the defaults are not written to the file here.
void TConfiguration::SetDefault() {
    std::lock_guard lock(lock_);
    ClearItems();
    // Needed because CheckIPAddress refuses an address that no allowed pattern matches; an empty
    // list would keep everybody out.
    allowedAddresses_.push_back("*");
    denyLogins_ = false;
    maxConnections_ = 5;
    connectionTimeout_ = 300;
    deadSessionInterval_ = 30;
    deadSessionExpires_ = 43200;
    maxDeadSessions_ = 64;
    tempDirectory_ = OSGetTempDirectory();

    std::string password = AdminInitialPassword;
    if (password.empty()) {
        password = GeneratePassword();
        // The user's entry receives only a hash, so this member is the one place where the
        // generated password can still be read, by TakeGeneratedAdminPassword.
        generatedAdminPassword_ = password;
    }
    auto admin = std::make_unique<TConfigUser>();
    admin->Title = kAdminTitle;
    admin->Password = HashPassword(ToShortString(password));
    admin->Description = ToShortString(kAdminDescription);
    admin->Admin = true;
    admin->MaxConnections = 100;
    users_.emplace(kAdminUserName, std::move(admin));
}

void TConfiguration::CheckTemporaryDirectory() {
    std::lock_guard lock(lock_);
    // Falls back to the system's directory when the configured one neither exists nor can be
    // created. No Changed follows, so the fallback is not saved by this call.
    if (!DirectoryExists(tempDirectory_) && !ForceDirectories(tempDirectory_))
        tempDirectory_ = OSGetTempDirectory();
}

// --- Checks -----------------------------------------------------------------------

bool TConfiguration::CheckIPAddress(std::string_view address) {
    std::lock_guard lock(lock_);
    // An address needs a matching allowed pattern, and a blocked pattern then overrides it. With
    // "*" allowed, every address passes except those a blocked pattern matches.
    bool allowed = false;
    for (const std::string& pattern : allowedAddresses_)
        if (MatchesPattern(address, pattern)) {
            allowed = true;
            break;
        }
    if (!allowed) return false;
    for (const std::string& pattern : blockedAddresses_)
        if (MatchesPattern(address, pattern)) return false;
    return true;
}

// The caller must hold lock_ and stop using the pointer once it lets go, as another thread may
// then delete the user.
TConfigUser* TConfiguration::FindUser(std::string_view userName) {
    return Find(users_, userName);
}

bool TConfiguration::LoginUser(std::string_view userName, std::string_view password) {
    // The hash is copied under the lock, so deleting the user during the check does no harm. The
    // answer holds for the password as it was at the moment of the copy.
    std::string stored;
    bool found = false;
    {
        std::lock_guard lock(lock_);
        if (const TConfigUser* user = FindUser(userName); user != nullptr) {
            stored = user->Password;
            found = true;
        }
    }
    // The slow check runs outside the lock, which every other session needs.
    if (!found) {
        // Spends the effort of a check on an unknown name too, so the response time does not tell
        // which names exist.
        BurnPasswordVerification(password);
        return false;
    }
    return VerifyPassword(stored, password);
}

bool TConfiguration::CheckUserMaxConnections(std::string_view userName) {
    std::lock_guard lock(lock_);
    TConfigUser* user = FindUser(userName);
    // With a maximum of 100, the count goes from 99 to 100 and the next login is refused; a
    // maximum of 0 admits nobody. The sum is computed as int, so it does not wrap at 65535. Check
    // and increment share one lock, so two logins cannot both take the last place.
    if (user == nullptr || user->Connections + 1 > user->MaxConnections) return false;
    ++user->Connections;
    return true;
}

void TConfiguration::DisconnectUser(std::string_view userName) {
    std::lock_guard lock(lock_);
    TConfigUser* user = FindUser(userName);
    // Gives back what a successful CheckUserMaxConnections took. A user deleted and added again
    // starts at 0 while older connections may still end; without the test the unsigned count would
    // wrap to 65535.
    if (user != nullptr && user->Connections > 0) --user->Connections;
}

// For callers that already hold lock_; CheckForAdministrator is the form that takes it. An unknown
// name is no administrator.
bool TConfiguration::IsAdministrator(std::string_view userName) {
    const TConfigUser* user = FindUser(userName);
    return user != nullptr && user->Admin;
}

bool TConfiguration::CheckForAdministrator(std::string_view userName) {
    std::lock_guard lock(lock_);
    return IsAdministrator(userName);
}

uint32_t TConfiguration::GetDatabaseRights(std::string_view userName, std::string_view databaseName) {
    std::lock_guard lock(lock_);
    // Comes before the database lookup, so an administrator gets full rights even for a name that
    // is not published. For others an unknown database gives 0.
    if (IsAdministrator(userName)) return GetAdminRights();
    const TConfigDatabase* database = Find(databases_, databaseName);
    return database != nullptr ? database->Authorize(userName) : 0;
}

bool TConfiguration::CheckForDatabase(std::string_view userName, std::string_view databaseName,
                                      std::string& directory) {
    std::lock_guard lock(lock_);
    const TConfigDatabase* database = Find(databases_, databaseName);
    if (database == nullptr) return false;
    // A missing read right gives the same false as an unknown database. directory is written only
    // on success.
    if (!IsAdministrator(userName) && !IsRightSet(database->Authorize(userName), drRead)) return false;
    directory = AbsoluteDirectory(database->Directory);
    return true;
}

bool TConfiguration::CheckForProcedure(std::string_view userName, std::string_view procedureName) {
    std::lock_guard lock(lock_);
    const TConfigProcedure* procedure = Find(procedures_, procedureName);
    // Here existence is tested first, so an unknown procedure is false for administrators too,
    // unlike GetDatabaseRights.
    if (procedure == nullptr) return false;
    return IsAdministrator(userName) || IsRightSet(procedure->Authorize(userName), prExecute);
}

// --- Lists --------------------------------------------------------------------------

void TConfiguration::GetUserList(std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    AppendNames(users_, list);
}

void TConfiguration::GetDatabaseList(std::string_view userName, bool check, std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    // Found once, ahead of the loop, as it does not depend on the database. With check false the
    // list gets every database whatever the user's rights.
    const bool admin = IsAdministrator(userName);
    for (const auto& [name, database] : databases_)
        if (!check || admin || IsRightSet(database->Authorize(userName), drRead)) list.push_back(name);
}

void TConfiguration::GetAllDatabaseList(std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    AppendNames(databases_, list);
}

bool TConfiguration::GetDatabaseUserList(std::string_view databaseName, std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    const TConfigDatabase* database = Find(databases_, databaseName);
    // False leaves the list untouched; true with nothing added means the database has no user
    // entries.
    if (database == nullptr) return false;
    AppendNames(database->Users, list);
    return true;
}

// Works like GetDatabaseList, with the execute right in place of the read right.
void TConfiguration::GetProcedureList(std::string_view userName, bool check, std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    const bool admin = IsAdministrator(userName);
    for (const auto& [name, procedure] : procedures_)
        if (!check || admin || IsRightSet(procedure->Authorize(userName), prExecute)) list.push_back(name);
}

void TConfiguration::GetAllProcedureList(std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    AppendNames(procedures_, list);
}

bool TConfiguration::GetProcedureUserList(std::string_view procedureName, std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    const TConfigProcedure* procedure = Find(procedures_, procedureName);
    if (procedure == nullptr) return false;
    AppendNames(procedure->Users, list);
    return true;
}

void TConfiguration::GetEventList(std::vector<std::string>& list) {
    std::lock_guard lock(lock_);
    AppendNames(events_, list);
}

// --- Users --------------------------------------------------------------------------

bool TConfiguration::AddUser(std::string_view userName, std::string_view password,
                             std::string_view description, bool admin, uint16_t maxConnections) {
    // Hashing is slow on purpose, so it runs before the lock is taken and does not hold up other
    // threads. A name that turns out to be taken costs the hash as well.
    std::string hash = HashPassword(ToShortString(password));
    std::lock_guard lock(lock_);
    const std::string name = ToShortString(userName);
    // Tested with the shortened name because that is the key. A test with the raw name could miss
    // an entry; emplace would then keep the old user while the method reported success.
    if (FindUser(name) != nullptr) return false;
    auto user = std::make_unique<TConfigUser>();
    user->Password = std::move(hash);
    user->Description = ToShortString(description);
    user->Admin = admin;
    user->MaxConnections = maxConnections;
    users_.emplace(name, std::move(user));
    Changed();
    return true;
}

bool TConfiguration::ModifyUser(std::string_view userName, std::string_view password,
                                std::string_view description, bool admin, uint16_t maxConnections) {
    // An empty password means "keep the present one", so no hash is made and the lambda leaves
    // Password alone.
    const std::string hash = password.empty() ? std::string() : HashPassword(ToShortString(password));
    std::lock_guard lock(lock_);
    return ChangeItem(users_, userName, [&](TConfigUser& user) {
        if (!hash.empty()) user.Password = hash;
        user.Description = ToShortString(description);
        user.Admin = admin;
        // Connections is not touched. A maximum lowered below the present count ends no
        // connection; it counts at the next CheckUserMaxConnections.
        user.MaxConnections = maxConnections;
        return true;
    });
}

bool TConfiguration::ModifyUserPassword(std::string_view userName, std::string_view password) {
    // Unlike ModifyUser, an empty password is hashed and stored like any other.
    const std::string hash = HashPassword(ToShortString(password));
    std::lock_guard lock(lock_);
    return ChangeItem(users_, userName, [&](TConfigUser& user) {
        user.Password = hash;
        return true;
    });
}

bool TConfiguration::DeleteUser(std::string_view userName) {
    std::lock_guard lock(lock_);
    // Removes the user only; patterns in databases and procedures that match the name stay and
    // apply again if the user is added later.
    if (!Erase(users_, ToShortString(userName))) return false;
    Changed();
    return true;
}

bool TConfiguration::GetUser(std::string_view userName, std::string& password, std::string& description,
                             bool& admin, uint16_t& maxConnections) {
    std::lock_guard lock(lock_);
    const TConfigUser* user = FindUser(ToShortString(userName));
    if (user == nullptr) return false;
    // Only a hash is stored, so there is no password to return. Empty is also what ModifyUser
    // takes as "unchanged", so the values read here can be sent back without altering the
    // password.
    password.clear();
    description = user->Description;
    admin = user->Admin;
    maxConnections = user->MaxConnections;
    return true;
}

// --- Databases --------------------------------------------------------------------------

bool TConfiguration::CheckDirectory(std::string_view directory, bool& directoryFailed) {
    // An empty directory is accepted without creating anything. directoryFailed is only ever set
    // to true here, so callers clear it first.
    if (directory.empty()) return true;
    const std::string absolute = AbsoluteDirectory(directory);
    if (DirectoryExists(absolute) || ForceDirectories(absolute)) return true;
    directoryFailed = true;
    return false;
}

bool TConfiguration::AddDatabase(std::string_view databaseName, std::string_view description,
                                 std::string_view directory, bool& directoryFailed) {
    std::lock_guard lock(lock_);
    // Separates the two reasons for false: the flag stays false when the name is taken and becomes
    // true when the directory cannot be created.
    directoryFailed = false;
    const std::string name = ToShortString(databaseName);
    // Ahead of the directory check, so a refused duplicate leaves no new directory on disk.
    if (Find(databases_, name) != nullptr) return false;
    const std::string dir = ToShortString(ConvertSlashes(directory));
    if (!CheckDirectory(dir, directoryFailed)) return false;
    auto database = std::make_unique<TConfigDatabase>();
    database->Description = ToShortString(description);
    database->Directory = dir;
    databases_.emplace(name, std::move(database));
    Changed();
    return true;
}

bool TConfiguration::ModifyDatabase(std::string_view databaseName, std::string_view description,
                                    std::string_view directory, bool& directoryFailed) {
    std::lock_guard lock(lock_);
    directoryFailed = false;
    TConfigDatabase* database = Find(databases_, ToShortString(databaseName));
    if (database == nullptr) return false;
    const std::string dir = ToShortString(ConvertSlashes(directory));
    // Checked before a field is changed, so a failure leaves the entry as it was. The user entries
    // are kept in either case.
    if (!CheckDirectory(dir, directoryFailed)) return false;
    database->Description = ToShortString(description);
    database->Directory = dir;
    Changed();
    return true;
}

bool TConfiguration::DeleteDatabase(std::string_view databaseName) {
    std::lock_guard lock(lock_);
    // The user entries go with the database; the directory on disk is not touched here.
    if (!Erase(databases_, ToShortString(databaseName))) return false;
    Changed();
    return true;
}

bool TConfiguration::GetDatabase(std::string_view databaseName, std::string& description,
                                 std::string& directory) {
    std::lock_guard lock(lock_);
    const TConfigDatabase* database = Find(databases_, ToShortString(databaseName));
    if (database == nullptr) return false;
    description = database->Description;
    // Returned as stored, possibly relative; CheckForDatabase is the one that makes it absolute.
    directory = database->Directory;
    return true;
}

bool TConfiguration::AddDatabaseUser(std::string_view databaseName, std::string_view userPattern,
                                     uint32_t rights) {
    std::lock_guard lock(lock_);
    // False stands for an unknown database as well as for a pattern already present, and in
    // neither case is the file written.
    return ChangeItem(databases_, databaseName, [&](TConfigDatabase& item) {
        return item.AddUser(ToShortString(userPattern), rights);
    });
}

bool TConfiguration::ModifyDatabaseUser(std::string_view databaseName, std::string_view userPattern,
                                        uint32_t rights) {
    std::lock_guard lock(lock_);
    return ChangeItem(databases_, databaseName, [&](TConfigDatabase& item) {
        return item.ModifyUser(ToShortString(userPattern), rights);
    });
}

bool TConfiguration::DeleteDatabaseUser(std::string_view databaseName, std::string_view userPattern) {
    std::lock_guard lock(lock_);
    return ChangeItem(databases_, databaseName,
                      [&](TConfigDatabase& item) { return item.DeleteUser(ToShortString(userPattern)); });
}

bool TConfiguration::GetDatabaseUser(std::string_view databaseName, std::string_view userPattern,
                                     uint32_t& rights) {
    std::lock_guard lock(lock_);
    const TConfigDatabase* database = Find(databases_, ToShortString(databaseName));
    // rights is set only when both the database and the pattern exist.
    return database != nullptr && database->GetUser(ToShortString(userPattern), rights);
}

// --- Procedures ------------------------------------------------------------------------

bool TConfiguration::AddProcedure(std::string_view procedureName, std::string_view description) {
    std::lock_guard lock(lock_);
    const std::string name = ToShortString(procedureName);
    if (Find(procedures_, name) != nullptr) return false;
    // Starts without user entries, so Authorize gives 0 and only administrators can run it until
    // AddProcedureUser is called.
    auto procedure = std::make_unique<TConfigProcedure>();
    procedure->Description = ToShortString(description);
    procedures_.emplace(name, std::move(procedure));
    Changed();
    return true;
}

bool TConfiguration::ModifyProcedure(std::string_view procedureName, std::string_view description) {
    std::lock_guard lock(lock_);
    // Changes the description alone; the rights entries stay.
    return ChangeItem(procedures_, procedureName, [&](TConfigProcedure& procedure) {
        procedure.Description = ToShortString(description);
        return true;
    });
}

bool TConfiguration::DeleteProcedure(std::string_view procedureName) {
    std::lock_guard lock(lock_);
    if (!Erase(procedures_, ToShortString(procedureName))) return false;
    Changed();
    return true;
}

bool TConfiguration::GetProcedure(std::string_view procedureName, std::string& description) {
    std::lock_guard lock(lock_);
    const TConfigProcedure* procedure = Find(procedures_, ToShortString(procedureName));
    if (procedure == nullptr) return false;
    description = procedure->Description;
    return true;
}

bool TConfiguration::AddProcedureUser(std::string_view procedureName, std::string_view userPattern,
                                      uint32_t rights) {
    std::lock_guard lock(lock_);
    // Follows the same rules as AddDatabaseUser: an unknown procedure or a pattern already present
    // is refused without a save.
    return ChangeItem(procedures_, procedureName, [&](TConfigProcedure& item) {
        return item.AddUser(ToShortString(userPattern), rights);
    });
}

bool TConfiguration::ModifyProcedureUser(std::string_view procedureName, std::string_view userPattern,
                                         uint32_t rights) {
    std::lock_guard lock(lock_);
    return ChangeItem(procedures_, procedureName, [&](TConfigProcedure& item) {
        return item.ModifyUser(ToShortString(userPattern), rights);
    });
}

bool TConfiguration::DeleteProcedureUser(std::string_view procedureName, std::string_view userPattern) {
    std::lock_guard lock(lock_);
    return ChangeItem(procedures_, procedureName,
                      [&](TConfigProcedure& item) { return item.DeleteUser(ToShortString(userPattern)); });
}

bool TConfiguration::GetProcedureUser(std::string_view procedureName, std::string_view userPattern,
                                      uint32_t& rights) {
    std::lock_guard lock(lock_);
    const TConfigProcedure* procedure = Find(procedures_, ToShortString(procedureName));
    return procedure != nullptr && procedure->GetUser(ToShortString(userPattern), rights);
}

// --- Events ---------------------------------------------------------------------------------

bool TConfiguration::AddEvent(std::string_view eventName, const TConfigEventValues& values) {
    std::lock_guard lock(lock_);
    const std::string name = ToShortString(eventName);
    if (Find(events_, name) != nullptr) return false;
    auto event = std::make_unique<TConfigEvent>();
    // Any LastRun or InProgress in values is ignored, so a new event starts as never run and idle.
    CopyEventValues(values, *event);
    events_.emplace(name, std::move(event));
    Changed();
    return true;
}

bool TConfiguration::ModifyEvent(std::string_view eventName, const TConfigEventValues& values) {
    std::lock_guard lock(lock_);
    return ChangeItem(events_, eventName, [&](TConfigEvent& event) {
        CopyEventValues(values, event);
        return true;
    });
}

bool TConfiguration::DeleteEvent(std::string_view eventName) {
    std::lock_guard lock(lock_);
    if (!Erase(events_, ToShortString(eventName))) return false;
    Changed();
    return true;
}

bool TConfiguration::GetEvent(std::string_view eventName, TConfigEventValues& values) {
    std::lock_guard lock(lock_);
    const TConfigEvent* event = Find(events_, ToShortString(eventName));
    if (event == nullptr) return false;
    // The cast restricts the copy to the schedule; the two run fields follow by hand, and
    // RunStarted is not passed on.
    static_cast<TEventSchedule&>(values) = *event;
    values.LastRun = event->LastRun;
    values.InProgress = event->InProgress;
    return true;
}

// Marks the start or end of a run in memory only, without Changed, since neither field is stored.
// Ending a run keeps RunStarted, which ModifyEventLastRun still needs.
bool TConfiguration::ModifyEventInProgress(std::string_view eventName, bool inProgress, double now) {
    std::lock_guard lock(lock_);
    TConfigEvent* event = Find(events_, ToShortString(eventName));
    if (event == nullptr) return false;
    event->InProgress = inProgress;
    if (inProgress) {
        // An hourly event records the actual moment; the other types record the time at which the
        // run was due.
        if (event->RunType == rtHourly) {
            event->RunStarted = now;
        } else {
            const double today = std::floor(now);
            // Drops a date part, if there is one, and keeps the time as a fraction of a day.
            const double startTime = event->StartTime - std::floor(event->StartTime);
            // A run that starts after midnight belongs to the day before. With a start time of
            // 0.95 and now 45000.01, 0.01 is less than 0.95, so RunStarted is 44999.95; at
            // 45000.97 it is 45000.95.
            const double day = now - today >= startTime ? today : today - 1;
            event->RunStarted = day + startTime;
        }
    }
    return true;
}

bool TConfiguration::ModifyEventLastRun(std::string_view eventName) {
    std::lock_guard lock(lock_);
    return ChangeItem(events_, eventName, [](TConfigEvent& event) {
        // Takes the start of the run, not its end, so ModifyEventInProgress must have been called
        // with true before; in an event just loaded RunStarted is 0. This one is saved, as LastRun
        // belongs to the file.
        event.LastRun = event.RunStarted;
        return true;
    });
}

// --- Server settings ------------------------------------------------------------------------

void TConfiguration::GetServer(TConfigServerValues& values) {
    // One hold of the lock covers all values, so they belong together even while ModifyServer runs
    // on another thread.
    std::lock_guard lock(lock_);
    values.DenyLogins = denyLogins_;
    values.MaxConnections = maxConnections_;
    values.ConnectionTimeout = connectionTimeout_;
    values.DeadSessionInterval = deadSessionInterval_;
    values.DeadSessionExpires = deadSessionExpires_;
    values.MaxDeadSessions = maxDeadSessions_;
    values.TempDirectory = tempDirectory_;
    values.AllowedAddresses = allowedAddresses_;
    values.BlockedAddresses = blockedAddresses_;
}

// Replaces the whole set, so a caller that wants to change one value starts from GetServer. The
// lists are replaced, not merged, and an empty allowed list makes CheckIPAddress refuse every
// address.
void TConfiguration::ModifyServer(const TConfigServerValues& values) {
    std::lock_guard lock(lock_);
    denyLogins_ = values.DenyLogins;
    maxConnections_ = values.MaxConnections;
    connectionTimeout_ = values.ConnectionTimeout;
    deadSessionInterval_ = values.DeadSessionInterval;
    deadSessionExpires_ = values.DeadSessionExpires;
    maxDeadSessions_ = values.MaxDeadSessions;
    tempDirectory_ = ToShortString(values.TempDirectory);
    allowedAddresses_.clear();
    for (const std::string& pattern : values.AllowedAddresses)
        allowedAddresses_.push_back(ToShortString(pattern));
    blockedAddresses_.clear();
    for (const std::string& pattern : values.BlockedAddresses)
        blockedAddresses_.push_back(ToShortString(pattern));
    Changed();
}

// This and the following getters lock for one value each; a change may fall between two calls, so
// values that must fit together come from GetServer.
bool TConfiguration::DenyLogins() {
    std::lock_guard lock(lock_);
    return denyLogins_;
}
uint16_t TConfiguration::MaxConnections() {
    std::lock_guard lock(lock_);
    return maxConnections_;
}
uint16_t TConfiguration::ConnectionTimeout() {
    std::lock_guard lock(lock_);
    return connectionTimeout_;
}
uint16_t TConfiguration::DeadSessionInterval() {
    std::lock_guard lock(lock_);
    return deadSessionInterval_;
}
uint16_t TConfiguration::DeadSessionExpires() {
    std::lock_guard lock(lock_);
    return deadSessionExpires_;
}
uint16_t TConfiguration::MaxDeadSessions() {
    std::lock_guard lock(lock_);
    return maxDeadSessions_;
}
// Returns a copy, because ModifyServer may replace the string as soon as the lock is released.
std::string TConfiguration::TempDirectory() {
    std::lock_guard lock(lock_);
    return tempDirectory_;
}
bool TConfiguration::Modified() {
    std::lock_guard lock(lock_);
    return modified_;
}

}  // namespace qdb
