#include "dbengine/components/TQDBSession.h"

#include <algorithm>
#include <atomic>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbPaths.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

namespace {

TComponentHandles<TQDBSession>& SessionHandles() {
    static TComponentHandles<TQDBSession> handles;
    return handles;
}

bool PasswordCallback(uint32_t userData) {
    TQDBSession* session = SessionHandles().Find(userData);
    return session != nullptr && session->GetPassword();
}

bool LoginCallback(uint32_t userData, std::string& userName, std::string& password) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session == nullptr || !session->OnRemoteLogin) return false;
    std::string user = Win1252ToUtf8(userName);
    std::string pass = Win1252ToUtf8(password);
    bool continueLogin = true;
    session->OnRemoteLogin(session, user, pass, continueLogin);
    userName = Utf8ToWin1252(user).substr(0, 255);
    password = Utf8ToWin1252(pass).substr(0, 255);
    return continueLogin;
}

bool TimeoutCallback(uint32_t userData, bool& stayConnected) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteTimeout) session->OnRemoteTimeout(session, stayConnected);
    return true;
}

bool SendProgressCallback(uint32_t userData, int32_t bytes, uint16_t percent) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteSendProgress) session->OnRemoteSendProgress(session, bytes, percent);
    return true;
}

bool ReceiveProgressCallback(uint32_t userData, int32_t bytes, uint16_t percent) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteReceiveProgress)
        session->OnRemoteReceiveProgress(session, bytes, percent);
    return true;
}

bool TraceCallback(uint32_t userData, const TDataTraceRecord& record) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteTrace) session->OnRemoteTrace(session, record);
    return true;
}

bool ReconnectCallback(uint32_t userData, bool& continueReconnect, bool& stopAsking) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteReconnect)
        session->OnRemoteReconnect(session, continueReconnect, stopAsking);
    return true;
}

bool ProcedureProgressCallback(uint32_t userData, std::string_view status, uint16_t percent, bool& abort) {
    TQDBSession* session = SessionHandles().Find(userData);
    if (session != nullptr && session->OnRemoteProcedureProgress)
        session->OnRemoteProcedureProgress(session, Win1252ToUtf8(status), percent, abort);
    return true;
}

bool OwnerHasAutoSession(vcl::TComponent* owner, const TQDBSession* except) {
    if (owner == nullptr) return false;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TQDBSession*>(owner->Components(i));
        if (other != nullptr && other != except && other->AutoSessionName()) return true;
    }
    return false;
}

}  // namespace

TQDBSession::TQDBSession(vcl::TComponent* owner) : vcl::TComponent(nullptr) {
    if (OwnerHasAutoSession(owner, nullptr)) vcl::DatabaseError(SAutoSessionExists);
    if (owner != nullptr) owner->InsertComponent(this);
    callbackHandle_ = SessionHandles().Add(this);
    Engine().AddSession(this);
}

TQDBSession::~TQDBSession() {
    Destroying();
    SetActive(false);
    while (!databases_.empty()) {
        TQDBDatabase* database = databases_.back();
        if (database->IsTemporary()) {
            delete database;
        } else {
            database->session_ = nullptr;
            databases_.pop_back();
        }
    }
    if (autoSessionName_) Engine().PutSessionNumber(sessionNumber_);
    Engine().RemoveSession(this);
    SessionHandles().Remove(callbackHandle_);
}

std::string TQDBSession::EngineVersion() const {
    return SEngineVersion;
}

void TQDBSession::CheckInactive() const {
    if (Active()) vcl::DatabaseError(SSessionActive);
}

void TQDBSession::CheckActive() const {
    if (!Active()) vcl::DatabaseError(SSessionInactive);
}

// --- Starting and ending ----------------------------------------------------------------

void TQDBSession::SetActive(bool value) {
    if (value == Active()) return;
    if (value)
        StartSession();
    else
        EndSession();
}

TDataSession* TQDBSession::Handle() {
    if (handle_ == nullptr) SetActive(true);
    return handle_;
}

void TQDBSession::StartSession() {
    TQDBEngine& engine = Engine();
    if (engine.EngineType() == etServer && sessionType_ == stRemote) vcl::DatabaseError(SRemoteWithServer);
    engine.SetActive(true);
    if (OnStartup) OnStartup(this);
    if (sessionName_.empty()) vcl::DatabaseError(SSessionNameMissing);
    if (!isDefault_) DefaultSession().SetActive(true);
    TDataEngine& dataEngine = engine.Handle();
    handle_ = dataEngine.StartDataSession();
    attached_ = false;
    try {
        handle_->Name = Utf8ToWin1252(sessionName_ + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        handle_->SetPrivateDirectory(Utf8ToWin1252(privateDir_));
        handle_->SetStrictChangeDetection(strictChangeDetection_);
        handle_->SetForceBufferFlush(forceBufferFlush_);
        handle_->SetLockRetries(lockRetryCount_);
        handle_->SetLockWait(lockWaitTime_);
        handle_->SetLockProtocol(lockProtocol_);
        handle_->SetProgress(progressSteps_);
        handle_->SetPasswordCallback(callbackHandle_, &PasswordCallback);
        handle_->SetInsideEngine(true);
        handle_->SetIsRemote(false);
        if (sessionType_ == stRemote) StartRemote(*handle_);
    } catch (...) {
        EndSession();
        throw;
    }
}

void TQDBSession::StartRemote(TDataSession& session) {
    session.SetIsEncrypted(remoteEncryption_);
    session.SetEncryptPassword(Utf8ToWin1252(remoteEncryptionPassword_));
    session.RemoteCompression = RemoteCompression > 9 ? 9 : RemoteCompression;
    session.RemoteHost = Utf8ToWin1252(remoteHost_);
    session.RemoteAddress = Utf8ToWin1252(remoteAddress_);
    session.RemotePort = uint32_t(remotePort_);
    session.RemoteService = Utf8ToWin1252(remoteService_);
    session.RemoteTrace = RemoteTrace;
    session.RemoteUser = Utf8ToWin1252(remoteUser_);
    session.RemotePassword = Utf8ToWin1252(remotePassword_);
    session.RemoteTimeout = remoteTimeout_;
    session.SetPing(RemotePing);
    session.SetPingInterval(remotePingInterval_);
    session.SetIsRemote(true);
    session.Connect();
    session.SetSendCallback(callbackHandle_, &SendProgressCallback);
    session.SetReceiveCallback(callbackHandle_, &ReceiveProgressCallback);
    session.SetTraceCallback(callbackHandle_, &TraceCallback);
    session.SetTimeoutCallback(callbackHandle_, &TimeoutCallback);
    session.SetReconnectCallback(callbackHandle_, &ReconnectCallback);
    session.SetLoginCallback(callbackHandle_, &LoginCallback);
    session.SetProcedureProgressCallback(callbackHandle_, &ProcedureProgressCallback);
    try {
        session.Login();
        session.SetSessionParams();
    } catch (...) {
        session.SetLoginCallback(0, nullptr);
        throw;
    }
    session.SetLoginCallback(0, nullptr);
}

void TQDBSession::EndSession() {
    const std::vector<TQDBDatabase*> databases = databases_;
    for (auto it = databases.rbegin(); it != databases.rend(); ++it) {
        if ((*it)->IsTemporary())
            delete *it;
        else
            (*it)->Close();
    }
    if (handle_ != nullptr && !attached_) {
        if (handle_->IsRemote()) {
            handle_->Logout();
            handle_->SetSendCallback(0, nullptr);
            handle_->SetReceiveCallback(0, nullptr);
            handle_->SetTraceCallback(0, nullptr);
            handle_->SetTimeoutCallback(0, nullptr);
            handle_->SetReconnectCallback(0, nullptr);
            handle_->SetLoginCallback(0, nullptr);
            handle_->SetProcedureProgressCallback(0, nullptr);
        }
        Engine().Handle().CloseDataSession(handle_);
    }
    attached_ = false;
    handle_ = nullptr;
    if (OnShutdown) OnShutdown(this);
}

void TQDBSession::SetHandle(TDataSession* session) {
    handle_ = session;
    attached_ = true;
    sessionName_ = Win1252ToUtf8(session->Name);
    privateDir_ = Win1252ToUtf8(session->GetPrivateDirectory());
    forceBufferFlush_ = session->ForceBufferFlush();
    strictChangeDetection_ = session->StrictChangeDetection();
    lockRetryCount_ = session->LockRetries();
    lockWaitTime_ = session->LockWait();
    lockProtocol_ = session->LockProtocol();
    progressSteps_ = session->ProgressSteps();
    session->SetPasswordCallback(callbackHandle_, &PasswordCallback);
}

// --- Settings ---------------------------------------------------------------------------

void TQDBSession::SetForceBufferFlush(bool value) {
    if (value == forceBufferFlush_) return;
    forceBufferFlush_ = value;
    if (handle_) handle_->SetForceBufferFlush(value);
}

void TQDBSession::SetLockRetryCount(uint8_t value) {
    if (value == lockRetryCount_) return;
    lockRetryCount_ = value;
    if (handle_) handle_->SetLockRetries(value);
}

void TQDBSession::SetLockWaitTime(uint16_t value) {
    if (value == lockWaitTime_) return;
    lockWaitTime_ = value;
    if (handle_) handle_->SetLockWait(value);
}

void TQDBSession::SetLockProtocol(TLockProtocol value) {
    if (value == lockProtocol_) return;
    lockProtocol_ = value;
    if (handle_) handle_->SetLockProtocol(value);
}

void TQDBSession::SetPrivateDir(const std::string& value) {
    if (value == privateDir_) return;
    const std::string native = Utf8ToWin1252(value);
    privateDir_ = value;
    if (handle_) handle_->SetPrivateDirectory(native);
}

void TQDBSession::SetProgressSteps(uint16_t value) {
    if (value > 100 || value == progressSteps_) return;
    progressSteps_ = value;
    if (handle_) handle_->SetProgress(value);
}

void TQDBSession::SetStrictChangeDetection(bool value) {
    if (value == strictChangeDetection_) return;
    strictChangeDetection_ = value;
    if (handle_) handle_->SetStrictChangeDetection(value);
}

void TQDBSession::SetSessionType(TSessionType value) {
    if (value == sessionType_) return;
    CheckInactive();
    sessionType_ = value;
}

void TQDBSession::SetRemoteEncryption(bool value) {
    if (value == remoteEncryption_) return;
    CheckInactive();
    remoteEncryption_ = value;
}
void TQDBSession::SetRemoteEncryptionPassword(const std::string& value) {
    if (value == remoteEncryptionPassword_) return;
    CheckInactive();
    remoteEncryptionPassword_ = value;
}
void TQDBSession::SetRemoteHost(const std::string& value) {
    if (value == remoteHost_) return;
    CheckInactive();
    remoteHost_ = value;
}
void TQDBSession::SetRemoteAddress(const std::string& value) {
    if (value == remoteAddress_) return;
    CheckInactive();
    remoteAddress_ = value;
}
void TQDBSession::SetRemotePort(int32_t value) {
    if (value == remotePort_) return;
    CheckInactive();
    remotePort_ = value;
}
void TQDBSession::SetRemoteService(const std::string& value) {
    if (value == remoteService_) return;
    CheckInactive();
    remoteService_ = value;
}
void TQDBSession::SetRemoteUser(const std::string& value) {
    if (value == remoteUser_) return;
    CheckInactive();
    remoteUser_ = value;
}
void TQDBSession::SetRemotePassword(const std::string& value) {
    if (value == remotePassword_) return;
    CheckInactive();
    remotePassword_ = value;
}
void TQDBSession::SetRemoteTimeout(uint16_t value) {
    remoteTimeout_ = std::max<uint16_t>(value, 60);
    if (handle_ != nullptr && handle_->IsRemote()) handle_->RemoteTimeout = remoteTimeout_;
}
void TQDBSession::SetRemotePingInterval(uint16_t value) {
    remotePingInterval_ = std::max<uint16_t>(value, 30);
    if (handle_ != nullptr && handle_->IsRemote()) handle_->SetPingInterval(remotePingInterval_);
}

// --- Naming -----------------------------------------------------------------------------

void TQDBSession::SetSessionName(const std::string& value) {
    if (value == sessionName_) return;
    if (autoSessionName_ && !applyingAutoName_) vcl::DatabaseError(SAutoSessionActive);
    CheckInactive();
    TQDBSession* other = value.empty() ? nullptr : Engine().FindSession(value);
    if (other != nullptr && other != this) vcl::DatabaseErrorFmt(SSessionNameExists, {value});
    sessionName_ = value;
}

void TQDBSession::SetAutoSessionName(bool value) {
    if (value == autoSessionName_) return;
    if (value) {
        CheckInactive();
        if (Owner() != nullptr) {
            for (int i = 0; i < Owner()->ComponentCount(); ++i) {
                auto* other = dynamic_cast<TQDBSession*>(Owner()->Components(i));
                if (other != nullptr && other != this) vcl::DatabaseError(SAutoSessionOnly);
            }
        }
        sessionNumber_ = Engine().GetSessionNumber();
        autoSessionName_ = true;
        ApplyAutoSessionName();
    } else {
        Engine().PutSessionNumber(sessionNumber_);
        sessionNumber_ = -1;
        autoSessionName_ = false;
    }
}

void TQDBSession::SetName(const std::string& name) {
    vcl::TComponent::SetName(name);
    if (autoSessionName_) ApplyAutoSessionName();
}

void TQDBSession::ApplyAutoSessionName() {
    applyingAutoName_ = true;
    try {
        SetSessionName(Name() + "_" + std::to_string(sessionNumber_ + 1));
    } catch (...) {
        applyingAutoName_ = false;
        throw;
    }
    applyingAutoName_ = false;
    if (Owner() == nullptr) return;
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* database = dynamic_cast<TQDBDatabase*>(Owner()->Components(i));
        if (database != nullptr && !AnsiSameText(database->SessionName(), sessionName_))
            database->SetSessionName(sessionName_);
    }
}

// --- Databases --------------------------------------------------------------------------

void TQDBSession::AddDatabase(TQDBDatabase* database) {
    databases_.push_back(database);
}

void TQDBSession::RemoveDatabase(TQDBDatabase* database) {
    databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

bool TQDBSession::MatchesName(const TQDBDatabase* database, const std::string& name) {
    if (ContainsDirectory(name) && !MemoryDirectory(name))
        return RemoveAllTrailingBS(ConvertSlashes(database->DatabaseName())) ==
               RemoveAllTrailingBS(ConvertSlashes(name));
    return AnsiSameText(database->DatabaseName(), name);
}

TQDBDatabase* TQDBSession::FindDatabase(const std::string& name) const {
    for (TQDBDatabase* database : databases_)
        if ((!database->DatabaseName().empty() || database->IsTemporary()) && MatchesName(database, name))
            return database;
    return nullptr;
}

TQDBDatabase* TQDBSession::OpenDatabase(const std::string& name) {
    SetActive(true);
    TQDBDatabase* database = nullptr;
    for (TQDBDatabase* candidate : databases_)
        if (MatchesName(candidate, name)) {
            database = candidate;
            break;
        }
    if (database == nullptr) database = FindDatabase(name);
    if (database == nullptr) {
        database = new TQDBDatabase(this);
        database->temporary_ = true;
        try {
            database->SetDatabaseName(name);
            if (sessionType_ == stLocal && ContainsDirectory(name) && !MemoryDirectory(name))
                database->SetDirectory(name);
            else if (sessionType_ == stRemote)
                database->SetRemoteDatabase(name);
            database->SetKeepConnection(KeepConnections);
        } catch (...) {
            delete database;
            throw;
        }
    }
    database->Open();
    ++database->refCount_;
    return database;
}

void TQDBSession::CloseDatabase(TQDBDatabase* database) {
    if (database->refCount_ > 0) --database->refCount_;
    if (database->refCount_ != 0 || database->KeepConnection()) return;
    if (!database->IsTemporary())
        database->Close();
    else if (!database->ComponentState().Contains(vcl::csDestroying))
        delete database;
}

void TQDBSession::DropConnections() {
    const std::vector<TQDBDatabase*> databases = databases_;
    for (auto it = databases.rbegin(); it != databases.rend(); ++it)
        if ((*it)->IsTemporary() && (*it)->refCount_ == 0) delete *it;
}

void TQDBSession::GetDatabaseNames(std::vector<std::string>& names) const {
    names.clear();
    for (TQDBDatabase* database : databases_)
        if (!database->IsTemporary()) names.push_back(database->DatabaseName());
    std::sort(names.begin(), names.end());
}

void TQDBSession::GetTableNames(const std::string& databaseName, std::vector<std::string>& names) {
    names.clear();
    TQDBDatabase* database = OpenDatabase(databaseName);
    try {
        std::vector<std::string> native;
        database->Handle()->ListTableNames(native);
        for (const std::string& name : native) names.push_back(Win1252ToUtf8(name));
    } catch (...) {
        CloseDatabase(database);
        throw;
    }
    CloseDatabase(database);
}

// --- Passwords --------------------------------------------------------------------------

void TQDBSession::AddPassword(const std::string& password) {
    CheckActive();
    handle_->AddPassword(Utf8ToWin1252(password));
}

void TQDBSession::RemovePassword(const std::string& password) {
    CheckActive();
    handle_->DeletePassword(Utf8ToWin1252(password));
}

void TQDBSession::RemoveAllPasswords() {
    CheckActive();
    handle_->DeleteAllPasswords();
}

// Without a handler nothing is asked: the password dialog is the application's.
namespace {

std::atomic<TPasswordDialogFunction> passwordDialog{nullptr};

}  // namespace

void SetPasswordDialogFunction(TPasswordDialogFunction function) {
    passwordDialog = function;
}

bool TQDBSession::GetPassword() {
    if (!OnPassword) {
        const TPasswordDialogFunction dialog = passwordDialog;
        if (dialog == nullptr || Engine().EngineType() == etServer) return false;
        return dialog(*this);
    }
    bool continueOpen = false;
    OnPassword(this, continueOpen);
    return continueOpen;
}

}  // namespace qdb
