#include "dbengine/components/TQDBEngine.h"

#include <algorithm>
#include <memory>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBFunctions.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbStrings.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

constexpr unsigned kDatabaseRightCount = 11;

// The one engine component, its instance count, and its end with the process.
struct EngineHolder {
    TQDBEngine* engine = nullptr;
    int count = 0;
    ~EngineHolder() {
        while (engine != nullptr) TQDBEngine::FreeInstance();
    }
};

EngineHolder& Holder() {
    // The engine object is made first so that it is freed after the components.
    DataEngine();
    static EngineHolder holder;
    return holder;
}

std::string WithSeparator(const std::string& value) {
    if (!value.empty() && value[0] == '.') return value;
    return "." + value;
}

}  // namespace

TQDBEngine::TQDBEngine() : handle_(DataEngine()), functions_(std::make_unique<TQDBFunctions>(this)) {
    SetEngineDefaults();
    RegisterCallbacks();
}

TQDBEngine::~TQDBEngine() {
    UnregisterCallbacks();
}

TQDBEngine* TQDBEngine::NewInstance() {
    EngineHolder& holder = Holder();
    if (holder.engine == nullptr) {
        holder.engine = new TQDBEngine();
        holder.count = 1;
        // The unit's own default session comes with the engine component.
        auto* session = new TQDBSession(nullptr);
        session->SetSessionName("Default");
        return holder.engine;
    } else if (holder.count >= 2) {
        vcl::DatabaseError(SEngineExists);
    } else if (holder.engine->ComponentState().Contains(vcl::csDesigning)) {
        holder.engine->SetActive(false);
        holder.engine->SetEngineDefaults();
    }
    ++holder.count;
    return holder.engine;
}

void TQDBEngine::FreeInstance() {
    EngineHolder& holder = Holder();
    if (holder.engine == nullptr) return;
    if (--holder.count > 0) return;
    TQDBEngine* engine = holder.engine;
    engine->SetActive(false);
    engine->FreeAllSessions();
    holder.engine = nullptr;
    holder.count = 0;
    delete engine;
}

int TQDBEngine::InstanceCount() {
    return Holder().count;
}

void TQDBEngine::SetEngineDefaults() {
    engineType_ = etClient;
    handle_.IsServerEngine = false;
    handle_.SetSignature(kDefaultEngineSignature);
    handle_.LargeFileSupport = false;
    FilterRecordCounts = true;
    lockFileName_ = "qdb.lck";
    handle_.MaxTableDataBufferSize = 32768;
    handle_.MaxTableDataBufferCount = 8192;
    handle_.MaxTableIndexBufferSize = 65536;
    handle_.MaxTableIndexBufferCount = 8192;
    handle_.MaxTableBlobBufferSize = 32768;
    handle_.MaxTableBlobBufferCount = 8192;
    handle_.TableDataExtension = handle_.TableDataTempExtension = ".dat";
    handle_.TableIndexExtension = handle_.TableIndexTempExtension = ".idx";
    handle_.TableBlobExtension = handle_.TableBlobTempExtension = ".blb";
    handle_.TableDataBackupExtension = ".dbk";
    handle_.TableIndexBackupExtension = ".ibk";
    handle_.TableBlobBackupExtension = ".bbk";
    handle_.TableDataUpgradeExtension = ".dup";
    handle_.TableIndexUpgradeExtension = ".iup";
    handle_.TableBlobUpgradeExtension = ".bup";
    handle_.CreateTempTablesInDatabase = false;
    handle_.TableFilterIndexThreshhold = 1;
    handle_.TableReadLockWaitTime = handle_.TableWriteLockWaitTime = handle_.TableTransLockWaitTime = 3;
    handle_.TableReadLockRetryCount = handle_.TableWriteLockRetryCount = handle_.TableTransLockRetryCount = 32768;
    handle_.TableMaxReadLockCount = 100;
    OnStartup = nullptr;
    OnShutdown = nullptr;
    ClearEvents();
}

// --- Starting and stopping ------------------------------------------------------------

bool TQDBEngine::Active() const {
    return handle_.Active;
}

void TQDBEngine::SetActive(bool value) {
    if (value == Active()) return;
    if (value)
        StartEngine();
    else
        StopEngine();
}

void TQDBEngine::StartEngine() {
    if (OnStartup) OnStartup(this);
    handle_.Initialize(lockFileName_, ServerName, ServerDescription, ServerMainAddress, ServerMainPort,
                       ServerMainThreadCacheSize, ServerAdminAddress, ServerAdminPort, ServerAdminThreadCacheSize,
                       ServerEncryptedOnly, ServerEncryptionPassword, ServerConfigFileName, ServerConfigPassword);
    // Listeners run only in a server engine.
    try {
        handle_.StartAdminServer();
        handle_.StartMainServer();
    } catch (...) {
        handle_.Reset();
        throw;
    }
}

void TQDBEngine::StopEngine() {
    const std::vector<TQDBSession*> sessions = SessionsCopy();
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) (*it)->SetActive(false);
    handle_.Reset();
    if (OnShutdown) OnShutdown(this);
}

void TQDBEngine::CheckInactive() const {
    if (Active() && !ComponentState().Contains(vcl::csLoading)) vcl::DatabaseError(SEngineActive);
}

// --- Settings ---------------------------------------------------------------------------

std::string TQDBEngine::EngineVersion() const {
    return SEngineVersion;
}

void TQDBEngine::SetEngineType(TEngineType value) {
    if (value == engineType_) return;
    CheckInactive();
    engineType_ = value;
    handle_.IsServerEngine = value == etServer;
}

std::string TQDBEngine::EngineSignature() const {
    return handle_.EngineSignature;
}

void TQDBEngine::SetEngineSignature(const std::string& value) {
    if (value == handle_.EngineSignature) return;
    CheckInactive();
    handle_.SetSignature(value);
}

bool TQDBEngine::LargeFileSupport() const {
    return handle_.LargeFileSupport;
}

void TQDBEngine::SetLargeFileSupport(bool value) {
    if (value == handle_.LargeFileSupport) return;
    CheckInactive();
    handle_.LargeFileSupport = value;
}

void TQDBEngine::SetLockFileName(const std::string& value) {
    if (value == lockFileName_) return;
    CheckInactive();
    lockFileName_ = value;
}

namespace {

void SetBounded(int32_t& target, int32_t value, int32_t minimum) {
    target = std::max(value, minimum);
}

}  // namespace

int32_t TQDBEngine::MaxTableDataBufferSize() const {
    return handle_.MaxTableDataBufferSize;
}
void TQDBEngine::SetMaxTableDataBufferSize(int32_t value) {
    if (value == handle_.MaxTableDataBufferSize) return;
    CheckInactive();
    SetBounded(handle_.MaxTableDataBufferSize, value, 8192);
}
int32_t TQDBEngine::MaxTableDataBufferCount() const {
    return handle_.MaxTableDataBufferCount;
}
void TQDBEngine::SetMaxTableDataBufferCount(int32_t value) {
    if (value == handle_.MaxTableDataBufferCount) return;
    CheckInactive();
    SetBounded(handle_.MaxTableDataBufferCount, value, 16);
}
int32_t TQDBEngine::MaxTableIndexBufferSize() const {
    return handle_.MaxTableIndexBufferSize;
}
void TQDBEngine::SetMaxTableIndexBufferSize(int32_t value) {
    if (value == handle_.MaxTableIndexBufferSize) return;
    CheckInactive();
    SetBounded(handle_.MaxTableIndexBufferSize, value, 32768);
}
int32_t TQDBEngine::MaxTableIndexBufferCount() const {
    return handle_.MaxTableIndexBufferCount;
}
void TQDBEngine::SetMaxTableIndexBufferCount(int32_t value) {
    if (value == handle_.MaxTableIndexBufferCount) return;
    CheckInactive();
    SetBounded(handle_.MaxTableIndexBufferCount, value, 8);
}
int32_t TQDBEngine::MaxTableBlobBufferSize() const {
    return handle_.MaxTableBlobBufferSize;
}
void TQDBEngine::SetMaxTableBlobBufferSize(int32_t value) {
    if (value == handle_.MaxTableBlobBufferSize) return;
    CheckInactive();
    SetBounded(handle_.MaxTableBlobBufferSize, value, 8192);
}
int32_t TQDBEngine::MaxTableBlobBufferCount() const {
    return handle_.MaxTableBlobBufferCount;
}
void TQDBEngine::SetMaxTableBlobBufferCount(int32_t value) {
    if (value == handle_.MaxTableBlobBufferCount) return;
    CheckInactive();
    SetBounded(handle_.MaxTableBlobBufferCount, value, 32);
}

namespace {

std::string& ExtensionSlot(TDataEngine& e, TQDBEngine::TExtension which) {
    switch (which) {
        case TQDBEngine::exData: return e.TableDataExtension;
        case TQDBEngine::exIndex: return e.TableIndexExtension;
        case TQDBEngine::exBlob: return e.TableBlobExtension;
        case TQDBEngine::exDataBackup: return e.TableDataBackupExtension;
        case TQDBEngine::exIndexBackup: return e.TableIndexBackupExtension;
        case TQDBEngine::exBlobBackup: return e.TableBlobBackupExtension;
        case TQDBEngine::exDataUpgrade: return e.TableDataUpgradeExtension;
        case TQDBEngine::exIndexUpgrade: return e.TableIndexUpgradeExtension;
        case TQDBEngine::exBlobUpgrade: return e.TableBlobUpgradeExtension;
        case TQDBEngine::exDataTemp: return e.TableDataTempExtension;
        case TQDBEngine::exIndexTemp: return e.TableIndexTempExtension;
        case TQDBEngine::exBlobTemp: return e.TableBlobTempExtension;
    }
    return e.TableDataExtension;
}

uint16_t& LockSlot(TDataEngine& e, TQDBEngine::TTableLockSetting which) {
    switch (which) {
        case TQDBEngine::tlReadWait: return e.TableReadLockWaitTime;
        case TQDBEngine::tlReadRetries: return e.TableReadLockRetryCount;
        case TQDBEngine::tlWriteWait: return e.TableWriteLockWaitTime;
        case TQDBEngine::tlWriteRetries: return e.TableWriteLockRetryCount;
        case TQDBEngine::tlTransWait: return e.TableTransLockWaitTime;
        case TQDBEngine::tlTransRetries: return e.TableTransLockRetryCount;
    }
    return e.TableReadLockWaitTime;
}

}  // namespace

std::string TQDBEngine::Extension(TExtension which) const {
    return ExtensionSlot(handle_, which);
}

// An empty value is stored as the separator alone.
void TQDBEngine::SetExtension(TExtension which, const std::string& value) {
    const std::string extension = WithSeparator(value);
    std::string& slot = ExtensionSlot(handle_, which);
    if (extension == slot) return;
    CheckInactive();
    slot = extension;
}

bool TQDBEngine::CreateTempTablesInDatabase() const {
    return handle_.CreateTempTablesInDatabase;
}
void TQDBEngine::SetCreateTempTablesInDatabase(bool value) {
    if (value == handle_.CreateTempTablesInDatabase) return;
    CheckInactive();
    handle_.CreateTempTablesInDatabase = value;
}
uint8_t TQDBEngine::TableFilterIndexThreshhold() const {
    return handle_.TableFilterIndexThreshhold;
}
void TQDBEngine::SetTableFilterIndexThreshhold(uint8_t value) {
    if (value == handle_.TableFilterIndexThreshhold) return;
    CheckInactive();
    if (value <= 100) handle_.TableFilterIndexThreshhold = value;
}
uint16_t TQDBEngine::TableLockSetting(TTableLockSetting which) const {
    return LockSlot(handle_, which);
}
void TQDBEngine::SetTableLockSetting(TTableLockSetting which, uint16_t value) {
    uint16_t& slot = LockSlot(handle_, which);
    if (value == slot) return;
    CheckInactive();
    slot = value;
}
uint16_t TQDBEngine::TableMaxReadLockCount() const {
    return handle_.TableMaxReadLockCount;
}
void TQDBEngine::SetTableMaxReadLockCount(uint16_t value) {
    if (value == handle_.TableMaxReadLockCount) return;
    CheckInactive();
    if (value != 0) handle_.TableMaxReadLockCount = value;
}

// --- Sessions ---------------------------------------------------------------------------

void TQDBEngine::AddSession(TQDBSession* session) {
    std::lock_guard lock(sessionLock_);
    if (sessions_.empty()) {
        defaultSession_ = session;
        session->SetDefault(true);
    }
    sessions_.push_back(session);
}

std::vector<TQDBSession*> TQDBEngine::SessionsCopy() const {
    std::lock_guard lock(sessionLock_);
    return sessions_;
}

void TQDBEngine::RemoveSession(TQDBSession* session) {
    std::lock_guard lock(sessionLock_);
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
    if (defaultSession_ == session) defaultSession_ = nullptr;
}

// The list is copied under its lock and the sessions closed outside it: closing a
// session takes the engine's session list, whose holders may end a session component.
void TQDBEngine::CloseAllSessions() {
    const std::vector<TQDBSession*> sessions = SessionsCopy();
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) (*it)->SetActive(false);
}

// Sessions with an owner go with their owner.
void TQDBEngine::FreeAllSessions() {
    const std::vector<TQDBSession*> sessions = SessionsCopy();
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
        if ((*it)->Owner() == nullptr) delete *it;
}

int TQDBEngine::GetSessionCount() const {
    std::lock_guard lock(sessionLock_);
    return int(sessions_.size());
}

TQDBSession* TQDBEngine::GetSession(int index) const {
    std::lock_guard lock(sessionLock_);
    return sessions_.at(size_t(index));
}

TQDBSession* TQDBEngine::FindSession(const std::string& name) const {
    std::lock_guard lock(sessionLock_);
    if (name.empty()) return defaultSession_;
    for (TQDBSession* session : sessions_)
        if (AnsiSameText(session->SessionName(), name)) return session;
    return nullptr;
}

TQDBSession* TQDBEngine::GetSessionByName(const std::string& name) const {
    TQDBSession* session = FindSession(name);
    if (session == nullptr) vcl::DatabaseErrorFmt(SSessionNameInvalid, {name});
    return session;
}

void TQDBEngine::GetSessionNames(std::vector<std::string>& names) const {
    std::lock_guard lock(sessionLock_);
    names.clear();
    for (TQDBSession* session : sessions_) names.push_back(session->SessionName());
}

int TQDBEngine::GetSessionNumber() {
    std::lock_guard lock(sessionLock_);
    auto it = std::find(sessionNumbers_.begin(), sessionNumbers_.end(), false);
    const size_t number = size_t(it - sessionNumbers_.begin());
    if (number == sessionNumbers_.size()) sessionNumbers_.push_back(false);
    sessionNumbers_[number] = true;
    return int(number);
}

void TQDBEngine::PutSessionNumber(int number) {
    std::lock_guard lock(sessionLock_);
    if (number < 0 || size_t(number) >= sessionNumbers_.size()) return;
    sessionNumbers_[size_t(number)] = false;
}

TQDBSession* TQDBEngine::OpenSession(const std::string& name) {
    TQDBSession* session = FindSession(name);
    if (session == nullptr) {
        session = new TQDBSession(nullptr);
        session->SetSessionName(name);
    }
    session->SetActive(true);
    return session;
}

TDatabaseRights TQDBEngine::RightsToSet(int32_t rights) {
    TDatabaseRights set;
    for (unsigned k = 0; k < kDatabaseRightCount; ++k)
        if (IsRightSet(uint32_t(rights), k)) set.Include(TDatabaseRight(k));
    return set;
}

int32_t TQDBEngine::SetToRights(TDatabaseRights rights) {
    uint32_t mask = 0;
    for (unsigned k = 0; k < kDatabaseRightCount; ++k) SetRight(mask, k, rights.Contains(TDatabaseRight(k)));
    return int32_t(mask);
}

TProcedureRights TQDBEngine::ProcRightsToSet(int32_t rights) {
    TProcedureRights set;
    if (IsRightSet(uint32_t(rights), 0)) set.Include(prExecute);
    return set;
}

int32_t TQDBEngine::SetToProcRights(TProcedureRights rights) {
    uint32_t mask = 0;
    SetRight(mask, 0, rights.Contains(prExecute));
    return int32_t(mask);
}

// --- The process's components -----------------------------------------------------------

TQDBEngine& Engine() {
    if (Holder().engine == nullptr) TQDBEngine::NewInstance();
    return *Holder().engine;
}

TQDBSession& Session() {
    return *Engine().DefaultSession();
}

TQDBSession& DefaultSession() {
    return Session();
}

}  // namespace qdb
