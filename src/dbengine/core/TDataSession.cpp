#include "dbengine/core/TDataSession.h"

#include <algorithm>
#include <stdexcept>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataPassword.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TThreadTimer.h"

namespace qdb {

namespace {

// Blanks and control characters off both ends.
std::string_view SessionTrimmed(std::string_view s) {
    while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

template <typename List>
auto FindByText(const List& list, std::string_view password) -> typename List::const_iterator {
    return std::find_if(list.begin(), list.end(),
                        [&](const auto& p) { return p->ComparePassword(password); });
}

}  // namespace

TDataSession::TDataSession(TDataEngine& engine)
    : engine_(engine), privateDirectory_(OSGetTempDirectory()), pingTimer_(std::make_unique<TThreadTimer>()) {
    pingTimer_->SetEnabled(false);
    NewDataDirectory = &TDataDirectory::Make;
    NewDataPassword = [](TDataSession& session, std::string_view password) {
        auto made = std::make_unique<TDataPassword>(&session);
        made->Initialize(password);
        return std::unique_ptr<TDataPasswordBase>(std::move(made));
    };
}

TDataSession::~TDataSession() {
    if (!isRemote_) {
        DeleteAllPasswords();
        FreeAllPasswords();
    }
    StopPinging();
    pingTimer_.reset();
    FreeDataDirectories();
    if (isRemote_) {
        // The server ends the session at once instead of keeping it for a reconnection.
        Logout();
        Disconnect();
    }
    SessionComponent.reset();
}

// --- Settings ------------------------------------------------------------------------------

std::string TDataSession::GetPrivateDirectory() const {
    if (privateDirectory_.empty()) return AddBS(OSGetCurrentDirectory());
    return privateDirectory_;
}

void TDataSession::SetPrivateDirectory(std::string_view directory) {
    privateDirectory_ = ToShortString(AddBS(directory));
}

uint16_t TDataSession::GetProgressPercent() const {
    return progressSteps_ == 0 ? 100 : uint16_t(100 / progressSteps_);
}

void TDataSession::SessionParamsChanged() {
    if (isRemote_ && loggedIn_) SetSessionParams();
}

void TDataSession::SetProgress(uint16_t steps) {
    if (steps == progressSteps_) return;
    progressSteps_ = steps;
    SessionParamsChanged();
}

void TDataSession::SetForceBufferFlush(bool value) {
    if (value == forceBufferFlush_) return;
    forceBufferFlush_ = value;
    SessionParamsChanged();
}

void TDataSession::SetStrictChangeDetection(bool value) {
    if (value == strictChangeDetection_) return;
    strictChangeDetection_ = value;
    SessionParamsChanged();
}

void TDataSession::SetLockRetries(uint8_t count) {
    if (count == lockRetries_) return;
    lockRetries_ = count;
    SessionParamsChanged();
}

void TDataSession::SetLockWait(uint16_t milliseconds) {
    if (milliseconds == lockWait_) return;
    lockWait_ = milliseconds;
    SessionParamsChanged();
}

void TDataSession::SetLockProtocol(TLockProtocol protocol) {
    if (protocol == lockProtocol_) return;
    lockProtocol_ = protocol;
    SessionParamsChanged();
}

void TDataSession::SetIsRemote(bool value) {
    if (!connected_) isRemote_ = value;
}

void TDataSession::SetIsEncrypted(bool value) {
    if (!connected_) isEncrypted_ = value;
}

void TDataSession::SetEncryptPassword(std::string_view password) {
    if (!connected_) encryptPassword_ = ToShortString(password);
}

// --- Passwords -------------------------------------------------------------------------------

void TDataSession::AddPassword(std::string_view password) {
    const std::string text = ToShortString(password);
    if (isRemote_) return SimpleRemoteRequest(REQUEST_ADDPASSWORD, &text);
    if (text.empty() || CheckForPassword(text)) return;
    auto freed = FindByText(freedPasswords_, text);
    if (freed != freedPasswords_.end()) {
        auto index = freed - freedPasswords_.cbegin();
        passwords_.push_back(std::move(freedPasswords_[size_t(index)]));
        freedPasswords_.erase(freedPasswords_.begin() + index);
        return;
    }
    if (!NewDataPassword) throw std::logic_error("session has no password factory");
    passwords_.push_back(NewDataPassword(*this, text));
}

void TDataSession::DeletePassword(std::string_view password) {
    const std::string text = ToShortString(password);
    if (isRemote_) return SimpleRemoteRequest(REQUEST_DELPASSWORD, &text);
    auto found = FindByText(passwords_, text);
    if (found == passwords_.end()) return;
    auto index = found - passwords_.cbegin();
    freedPasswords_.push_back(std::move(passwords_[size_t(index)]));
    passwords_.erase(passwords_.begin() + index);
}

void TDataSession::DeleteAllPasswords() {
    if (isRemote_) return SimpleRemoteRequest(REQUEST_DELALLPASSWORDS, nullptr);
    while (!passwords_.empty()) {
        freedPasswords_.push_back(std::move(passwords_.back()));
        passwords_.pop_back();
    }
}

void TDataSession::FreeAllPasswords() {
    while (!freedPasswords_.empty()) freedPasswords_.pop_back();
}

bool TDataSession::CheckForPassword(std::string_view password) const {
    return GetDataPassword(password) != nullptr;
}

TDataPasswordBase* TDataSession::GetDataPassword(std::string_view password) const {
    auto found = FindByText(passwords_, password);
    return found == passwords_.end() ? nullptr : found->get();
}

TDataPasswordBase* TDataSession::CheckForDigest(const TMD5Digest& checkValue) const {
    for (const auto& p : passwords_)
        if (p->CompareDigest(checkValue)) return p.get();
    return nullptr;
}

TDataPasswordBase* TDataSession::GetStackPassword(std::string_view password) const {
    auto found = FindByText(freedPasswords_, password);
    return found == freedPasswords_.end() ? nullptr : found->get();
}

bool TDataSession::AskForPassword() {
    return password_ && password_.Callback(password_.UserData);
}

// --- Databases -------------------------------------------------------------------------------

TDataDirectoryBase* TDataSession::OpenDataDirectory(std::string_view name, std::string_view directory,
                                                    bool keepTablesOpen, bool alreadyOpenOnServer,
                                                    bool matchName) {
    if (isRemote_) return OpenRemoteDataDirectory(name, keepTablesOpen, alreadyOpenOnServer);
    return OpenLocalDataDirectory(name, directory, keepTablesOpen, matchName);
}

TDataDirectoryBase* TDataSession::OpenLocalDataDirectory(std::string_view name, std::string_view directory,
                                                         bool keepTablesOpen, bool matchName) {
    std::string path;
    if (AnsiSameText(SessionTrimmed(name), kMemoryDatabaseName))
        path = AddBS(directory);  // empty: the in-memory database
    else
        path = AddBS(SessionTrimmed(directory).empty() ? OSGetCurrentDirectory() : directory);
    path = ToShortString(path);

    for (const auto& d : directories_) {
        if (OSCompareFileNames(SessionTrimmed(d->Path), path) != 0) continue;
        if (matchName && !AnsiSameText(SessionTrimmed(d->Name), SessionTrimmed(name))) continue;
        ++d->UseCount;
        return d.get();
    }
    if (!NewDataDirectory) throw std::logic_error("session has no database directory factory");
    std::unique_ptr<TDataDirectoryBase> created = NewDataDirectory(*this, name, path);
    created->UseCount = 1;
    created->KeepTablesOpen = keepTablesOpen;
    directories_.push_back(std::move(created));
    return directories_.back().get();
}

void TDataSession::CloseDataDirectory(TDataDirectoryBase* directory, bool skipServer) {
    auto found = std::find_if(directories_.begin(), directories_.end(),
                              [&](const auto& d) { return d.get() == directory; });
    if (found == directories_.end() || directory->UseCount == 0) return;
    if (--directory->UseCount > 0) return;
    std::unique_ptr<TDataDirectoryBase> closing = std::move(*found);
    directories_.erase(found);
    if (isRemote_ && !skipServer) CloseRemoteDataDirectory(*closing);
    closing->Reset();
}

void TDataSession::FreeDataDirectories() {
    // From the first, as they were opened.
    for (auto& d : directories_) d.reset();
    directories_.clear();
}

// --- Callbacks -------------------------------------------------------------------------------

void TDataSession::SetLoginCallback(uint32_t userData, TLoginCallback* callback) {
    login_ = {userData, callback};
}
void TDataSession::SetTimeoutCallback(uint32_t userData, TTimeoutCallback* callback) {
    timeout_ = {userData, callback};
}
void TDataSession::SetSendCallback(uint32_t userData, TProgressCallback* callback) {
    sendProgress_ = {userData, callback};
}
void TDataSession::SetReceiveCallback(uint32_t userData, TProgressCallback* callback) {
    receiveProgress_ = {userData, callback};
}
void TDataSession::SetTraceCallback(uint32_t userData, TTraceCallback* callback) {
    trace_ = {userData, callback};
}
void TDataSession::SetReconnectCallback(uint32_t userData, TReconnectCallback* callback) {
    reconnect_ = {userData, callback};
}
void TDataSession::SetGetPathCallback(uint32_t userData, TGetPathCallback* callback) {
    getPath_ = {userData, callback};
}
void TDataSession::SetGetRightsCallback(uint32_t userData, TGetRightsCallback* callback) {
    getRights_ = {userData, callback};
}
void TDataSession::SetCheckRightsCallback(uint32_t userData, TCheckRightsCallback* callback) {
    checkRights_ = {userData, callback};
}
void TDataSession::SetPasswordCallback(uint32_t userData, TPasswordCallback* callback) {
    password_ = {userData, callback};
}
void TDataSession::SetProcedureProgressCallback(uint32_t userData, TProcedureProgressCallback* callback) {
    procedureProgress_ = {userData, callback};
}

void TDataSession::SavePasswordCallbackData() {
    savedPassword_ = password_;
}

void TDataSession::RestorePasswordCallbackData() {
    password_ = savedPassword_;
    savedPassword_ = {};
}

bool TDataSession::DoLogin() {
    if (!RemoteUser.empty() && !RemotePassword.empty()) return true;
    if (!login_) return false;
    bool result = login_.Callback(login_.UserData, RemoteUser, RemotePassword);
    RemoteUser = ToShortString(RemoteUser);
    RemotePassword = ToShortString(RemotePassword);
    return result;
}

bool TDataSession::DoTimeout(bool& stayConnected) {
    if (!timeout_) return false;
    timeout_.Callback(timeout_.UserData, stayConnected);
    return true;
}

bool TDataSession::DoSendProgress(int32_t bytesSent, uint16_t percentDone) {
    return sendProgress_ && !pingPending_ &&
           sendProgress_.Callback(sendProgress_.UserData, bytesSent, percentDone);
}

bool TDataSession::DoReceiveProgress(int32_t bytesReceived, uint16_t percentDone) {
    return receiveProgress_ && !pingPending_ &&
           receiveProgress_.Callback(receiveProgress_.UserData, bytesReceived, percentDone);
}

bool TDataSession::DoTrace(const TDataTraceRecord& record) {
    if (!trace_) return false;
    try {
        return trace_.Callback(trace_.UserData, record);
    } catch (...) {
        return false;
    }
}

bool TDataSession::DoGetPath(std::string_view databaseName, std::string& path) {
    if (!getPath_) return false;
    bool result = getPath_.Callback(getPath_.UserData, databaseName, path);
    path = ToShortString(path);
    return result;
}

bool TDataSession::DoGetRights(std::string_view databaseName, int32_t& rights) {
    return getRights_ && getRights_.Callback(getRights_.UserData, databaseName, rights);
}

bool TDataSession::DoCheckRights(void* object, uint8_t right) {
    return checkRights_ && checkRights_.Callback(checkRights_.UserData, object, right);
}

bool TDataSession::DoProcedureProgress(std::string_view status, uint16_t percent, bool& abort) {
    return procedureProgress_ &&
           procedureProgress_.Callback(procedureProgress_.UserData, status, percent, abort);
}

void TDataSession::CheckCallbacks(uint32_t userData) {
    auto point = [userData](auto& pair) {
        if (pair) pair.UserData = userData;
    };
    point(login_);
    point(sendProgress_);
    point(receiveProgress_);
    point(trace_);
    point(reconnect_);
    point(getPath_);
    point(getRights_);
    point(checkRights_);
    point(procedureProgress_);
    point(insideEngine_ ? savedPassword_ : password_);
    for (const auto& d : directories_) d->CheckCallbacks(userData);
}

// --- Running inside the engine ---------------------------------------------------------------

void TDataSession::SetInsideEngine(bool value) {
    if (value == insideEngine_) return;
    insideEngine_ = value;
    if (value)
        SavePasswordCallbackData();
    else
        RestorePasswordCallbackData();
}

bool TDataSession::GetIsServer() const {
    return engine_.IsServerEngine && !insideEngine_;
}

}  // namespace qdb
