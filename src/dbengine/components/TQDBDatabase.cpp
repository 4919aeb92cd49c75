#include "dbengine/components/TQDBDatabase.h"

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/QdbPaths.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"

namespace qdb {

TQDBDatabase::TQDBDatabase(vcl::TComponent* owner) : vcl::TCustomConnection(owner) {
    auto* ownerSession = dynamic_cast<TQDBSession*>(owner);
    session_ = ownerSession != nullptr ? ownerSession : &DefaultSession();
    sessionName_ = session_->SessionName();
    session_->AddDatabase(this);
    keepConnection_ = true;
}

TQDBDatabase::~TQDBDatabase() {
    Destroying();
    Close();
    if (session_ != nullptr) session_->RemoveDatabase(this);
}

std::string TQDBDatabase::EngineVersion() const {
    return SEngineVersion;
}

void TQDBDatabase::CheckClosed() const {
    if (Connected()) vcl::DatabaseError(SDatabaseOpen);
}

void TQDBDatabase::CheckConnected() const {
    if (!Connected()) vcl::DatabaseError(SDatabaseClosed);
}

bool TQDBDatabase::InTransaction() const {
    return handle_ != nullptr && handle_->InTransaction();
}

// --- Names and binding ------------------------------------------------------------------

void TQDBDatabase::SetDatabaseName(const std::string& value) {
    const std::string name = ConvertSlashes(value);
    if (ComponentState().Contains(vcl::csLoading)) {
        databaseName_ = name;
        return;
    }
    if (name == databaseName_) return;
    CheckClosed();
    if (!temporary_ && ContainsDirectory(name) && !MemoryDirectory(name)) vcl::DatabaseErrorFmt(SDatabaseNameInvalid, {name});
    ValidateName(name);
    databaseName_ = name;
}

void TQDBDatabase::ValidateName(const std::string& name) {
    if (name.empty() || session_ == nullptr) return;
    TQDBDatabase* other = session_->FindDatabase(name);
    if (other == nullptr || other == this) return;
    if (!other->temporary_ || other->refCount_ > 0) vcl::DatabaseErrorFmt(SDatabaseNameExists, {name});
    delete other;
}

void TQDBDatabase::SetDirectory(const std::string& value) {
    const std::string directory = ConvertSlashes(value);
    if (ComponentState().Contains(vcl::csLoading)) {
        directory_ = directory;
        return;
    }
    const std::string stored = RemoveAllTrailingBS(directory);
    if (stored == directory_) return;
    CheckClosed();
    directory_ = stored;
}

void TQDBDatabase::SetRemoteDatabase(const std::string& value) {
    const std::string name = RemoveAllBS(ConvertSlashes(value));
    if (name == remoteDatabase_) return;
    if (!ComponentState().Contains(vcl::csLoading)) CheckClosed();
    remoteDatabase_ = name;
}

void TQDBDatabase::SetKeepConnection(bool value) {
    keepConnection_ = value;
    if (!value && refCount_ == 0) Close();
}

void TQDBDatabase::SetKeepTablesOpen(bool value) {
    if (value == keepTablesOpen_) return;
    CheckClosed();
    keepTablesOpen_ = value;
}

void TQDBDatabase::SetSessionName(const std::string& value) {
    if (ComponentState().Contains(vcl::csLoading)) {
        sessionName_ = value;
        return;
    }
    if (value == sessionName_) return;
    CheckClosed();
    sessionName_ = value;
    BindSession(false);
}

void TQDBDatabase::BindSession(bool raiseErrors) {
    TQDBSession* found = Engine().FindSession(sessionName_);
    if (found == nullptr) {
        if (raiseErrors) vcl::DatabaseErrorFmt(SSessionNameInvalid, {sessionName_});
        return;
    }
    if (found == session_) return;
    if (session_ != nullptr) session_->RemoveDatabase(this);
    session_ = found;
    session_->AddDatabase(this);
    session_->FreeNotification(this);
    try {
        ValidateName(databaseName_);
    } catch (...) {
        databaseName_.clear();
        throw;
    }
}

void TQDBDatabase::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    vcl::TCustomConnection::Notification(component, operation);
    if (operation == vcl::opRemove && component == session_ && session_ != nullptr && !session_->IsDefault()) {
        Close();
        session_->RemoveDatabase(this);
        session_ = &DefaultSession();
        session_->AddDatabase(this);
        sessionName_.clear();
    }
}

// --- Connecting -------------------------------------------------------------------------

void TQDBDatabase::DoConnect() {
    if (handle_ != nullptr) return;
    if (databaseName_.empty() && !temporary_) vcl::DatabaseError(SDatabaseNameMissing);
    BindSession(true);
    session_->SetActive(true);
    TDataSession* engineSession = session_->Handle();
    TDataDirectoryBase* directory = nullptr;
    if (session_->SessionType() == stRemote) {
        directory = engineSession->OpenDataDirectory(Utf8ToWin1252(remoteDatabase_), "", keepTablesOpen_, false,
                                                     false);
    } else {
        const std::string name = Utf8ToWin1252(RemoveAllBS(databaseName_));
        std::string path;
        if (MemoryDirectory(databaseName_))
            engineSession->DoGetPath(name, path);
        else
            path = Utf8ToWin1252(directory_);
        directory = engineSession->OpenDataDirectory(name, path, keepTablesOpen_, false, false);
    }
    handle_ = static_cast<TDataDirectory*>(directory);
    attached_ = false;
}

void TQDBDatabase::DoDisconnect() {
    if (handle_ == nullptr) return;
    while (DataSetCount() > 0) {
        vcl::TDataSet* dataSet = DataSets(DataSetCount() - 1);
        dataSet->Close();
        // A dataset that stays registered after closing would loop here.
        if (DataSetCount() > 0 && DataSets(DataSetCount() - 1) == dataSet) UnRegisterClient(dataSet);
    }
    if (!attached_ && session_ != nullptr && session_->Active())
        session_->Handle()->CloseDataDirectory(handle_, false);
    attached_ = false;
    handle_ = nullptr;
    refCount_ = 0;
}

void TQDBDatabase::SetHandle(TDataDirectory* directory) {
    handle_ = directory;
    attached_ = true;
    databaseName_ = Win1252ToUtf8(directory->Name);
    directory_ = Win1252ToUtf8(directory->Path);
}

// --- Transactions -----------------------------------------------------------------------

void TQDBDatabase::StartTransaction(const std::vector<std::string>* tables) {
    CheckConnected();
    if (handle_->InTransaction()) vcl::DatabaseErrorFmt(STransactionActive, {databaseName_});
    if (tables == nullptr) {
        handle_->StartTransaction(false, nullptr);
        return;
    }
    std::vector<std::string> native;
    for (const std::string& table : *tables) native.push_back(Utf8ToWin1252(table));
    handle_->StartTransaction(false, &native);
}

void TQDBDatabase::Commit(bool forceFlush) {
    CheckConnected();
    EndTransaction(true, forceFlush);
}

void TQDBDatabase::Rollback() {
    CheckConnected();
    EndTransaction(false, false);
}

void TQDBDatabase::EndTransaction(bool commit, bool forceFlush) {
    if (handle_ == nullptr || !handle_->InTransaction()) vcl::DatabaseErrorFmt(SNoTransaction, {databaseName_});
    if (commit)
        handle_->CommitTransaction(forceFlush, true, false);
    else
        handle_->RollbackTransaction(false);
}

}  // namespace qdb
