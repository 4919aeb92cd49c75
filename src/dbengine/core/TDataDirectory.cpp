// A database directory: its lists and its tables.
#include "dbengine/core/TDataDirectory.h"


#include <algorithm>
#include <cstdlib>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TFileRegistry.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

// Blanks and control characters off both ends.
std::string Trimmed(std::string_view s) {
    while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

TDataDirectory::TDataDirectory(TDataSession& session, std::string_view name, std::string_view path)
    : session_(session) {
    Name = std::string(name.substr(0, kMaxDatabaseNameLength));
    Path = std::string(path);
    if (!session_.IsRemote()) {
        locks_ = std::make_unique<TDataDirectoryLocks>(*this);
        locks_->Open();
        ReadOnly = locks_->ReadOnly();
    }
}

TDataDirectory::~TDataDirectory() {
    try {
        if (!session_.IsRemote()) RollbackTransaction(false);
        Reset();
    } catch (const std::exception&) {
        // Going away regardless: the locks go with the lock file below.
    }
    freeing_ = true;
    FreeObjects(statements_);
    FreeObjects(cursors_);
    transactionTables_.clear();
    while (!tables_.empty()) tables_.pop_back();
    locks_.reset();
}

std::unique_ptr<TDataDirectoryBase> TDataDirectory::Make(TDataSession& session, std::string_view name,
                                                         std::string_view path) {
    return std::make_unique<TDataDirectory>(session, name, path);
}

void TDataDirectory::FreeObjects(std::vector<TDirectoryObject*>& list) {
    while (!list.empty()) {
        TDirectoryObject* object = list.back();
        list.pop_back();
        delete object;
    }
}

TDataEngine& TDataDirectory::Engine() const {
    return session_.Engine();
}

void TDataDirectory::Raise(uint16_t code, std::string_view tableName) const {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), tableName);
}

// --- Lists -----------------------------------------------------------------------------------

void TDataDirectory::Reset() {
    for (TDirectoryObject* statement : statements_) statement->Reset();
    for (TDirectoryObject* cursor : cursors_) cursor->Reset();
    for (auto& table : tables_) table->Reset();
}

void TDataDirectory::CheckCallbacks(uint32_t userData) {
    if (progressCallback_) progressUserData_ = userData;
    for (TDirectoryObject* cursor : cursors_) cursor->CheckCallbacks(userData);
    for (TDirectoryObject* statement : statements_) statement->CheckCallbacks(userData);
}

void TDataDirectory::AddDataCursor(TDirectoryObject* cursor) {
    cursors_.push_back(cursor);
}

void TDataDirectory::RemoveDataCursor(TDirectoryObject* cursor) {
    if (!freeing_) std::erase(cursors_, cursor);
}

void TDataDirectory::AddQueryStatement(TDirectoryObject* statement) {
    statements_.push_back(statement);
}

void TDataDirectory::RemoveQueryStatement(TDirectoryObject* statement) {
    if (!freeing_) std::erase(statements_, statement);
}

// --- Identity ----------------------------------------------------------------------------------

bool TDataDirectory::GetInMemory() const {
    return AnsiSameText(Name, kMemoryDatabaseName);
}

bool TDataDirectory::GetIsRemote() const {
    return session_.IsRemote();
}

std::string TDataDirectory::GetProperDataDirectoryName() const {
    if (!session_.IsRemote() && !session_.GetIsServer() && !GetInMemory()) return RemoveBS(Path);
    return Name;
}

void TDataDirectory::CheckNotReadOnly(std::string_view tableName) {
    if (ReadOnly) Raise(QDB_OSEACCES, tableName);
}

// --- Table list --------------------------------------------------------------------------------

void TDataDirectory::ListTableNames(std::vector<std::string>& names) {
    names.clear();
    if (GetIsRemote()) {
        TRemoteRequest request(session_);
        session_.CheckForConnection(true);
        session_.SetRequestCode(REQUEST_GETTABLENAMES);
        session_.BeginPack();
        session_.PackU32(ServerHandle);
        session_.EndPack();
        SendReceive();
        session_.CheckForException();
        const uint32_t count = session_.UnpackU32();
        // Each name costs at least its 4-byte length: a count the reply cannot hold is damage.
        if (count > session_.RemainingReplySize() / 4) Engine().RaiseError(QDB_UNCOMPRESS, session_.GetRemoteLocation());
        for (uint32_t i = 0; i < count; ++i) names.push_back(session_.UnpackString());
        return;
    }
    Engine().FileRegistry().GetFileNames(GetInMemory(), Path + "*" + Engine().TableDataExtension, names,
                                         false);
}

bool TDataDirectory::FindDataTable(std::string_view name, int32_t& index) const {
    const std::string key = Trimmed(name);
    auto at =
        std::lower_bound(tables_.begin(), tables_.end(), key, [](const auto& table, const std::string& k) {
            return OSCompareFileNames(Trimmed(table->Name()), k) < 0;
        });
    index = int32_t(at - tables_.begin());
    return at != tables_.end() && OSCompareFileNames(Trimmed((*at)->Name()), key) == 0;
}

std::string TDataDirectory::TableNameOf(std::string_view name, bool temporary) const {
    const std::string& ext = temporary ? Engine().TableDataTempExtension : Engine().TableDataExtension;
    return StripFilePathAndExtension(name, ext).substr(0, kMaxTableNameLength);
}

void TDataDirectory::InsertTable(std::unique_ptr<TDataTable> table) {
    int32_t index;
    FindDataTable(table->Name(), index);
    tables_.insert(tables_.begin() + index, std::move(table));
}

std::unique_ptr<TDataTable> TDataDirectory::TakeTable(TDataTable* table) {
    auto at = std::find_if(tables_.begin(), tables_.end(), [&](const auto& t) { return t.get() == table; });
    if (at == tables_.end()) return nullptr;
    std::unique_ptr<TDataTable> taken = std::move(*at);
    tables_.erase(at);
    std::erase(transactionTables_, table);
    return taken;
}

// --- Create, open, close -----------------------------------------------------------------------

TDataTable* TDataDirectory::CreateDataTable(std::string_view name, int32_t localeID,
                                            uint16_t userMajorVersion, uint16_t userMinorVersion,
                                            bool encrypted, std::string_view password,
                                            std::string_view description, int32_t indexPageSize,
                                            int32_t blobBlockSize, int32_t lastAutoIncID, uint16_t fieldCount,
                                            const TFieldDefinition* fieldDefinitions, uint8_t lastIndexNumber,
                                            const TIndexDefinition* indexDefinitions, bool temporary,
                                            bool useTemporaryNames) {
    CheckNotReadOnly(name);
    const std::string tableName = TableNameOf(name, temporary);
    int32_t index;
    auto create = [&](TDataTable& table) {
        table.Exclusive = true;
        table.Temporary = temporary;
        table.CreateTable(localeID, userMajorVersion, userMinorVersion, encrypted, password, description,
                          indexPageSize, blobBlockSize, lastAutoIncID, fieldCount, fieldDefinitions,
                          lastIndexNumber, indexDefinitions, useTemporaryNames);
    };
    if (FindDataTable(tableName, index)) {
        TDataTable& table = *tables_[size_t(index)];
        if (table.UseCount() > 0 || table.GetInTransaction()) Raise(QDB_OSEACCES, name);
        create(table);
        return &table;
    }
    auto table = std::make_unique<TDataTable>(*this, tableName);
    create(*table);
    TDataTable* result = table.get();
    tables_.insert(tables_.begin() + index, std::move(table));
    return result;
}

bool TDataDirectory::JoinsFullTransaction(bool resultSet) const {
    return inTransaction_ && !restrictedTransaction_ && !resultSet;
}

TDataTable* TDataDirectory::OpenDataTable(std::string_view name, std::string_view fileName, bool exclusive,
                                          bool temporary, bool resultSet, bool querySource, bool internalOpen,
                                          bool checkHeaders) {
    const bool client = resultSet == querySource;
    const std::string tableName = TableNameOf(name, temporary);
    int32_t index;
    if (FindDataTable(tableName, index)) {
        TDataTable& table = *tables_[size_t(index)];
        if (internalOpen) return &table;
        if (table.UseCount() == 0 && !table.GetInTransaction() && !KeepTablesOpen) {
            table.Exclusive = exclusive;
            table.Temporary = temporary;
            table.OpenTable(false, checkHeaders);
            if (client) table.IncClientUseCount();
            if (JoinsFullTransaction(resultSet)) table.StartTransaction();
            return &table;
        }
        if ((!table.Exclusive && !exclusive) || (table.UseCount() == 0 && table.GetInTransaction())) {
            table.OpenTable(false, checkHeaders);
            if (client) table.IncClientUseCount();
            return &table;
        }
        Raise(QDB_OSEACCES, name);
    }
    auto table = std::make_unique<TDataTable>(*this, tableName, fileName);
    table->Exclusive = exclusive;
    table->Temporary = temporary;
    table->OpenTable(internalOpen, checkHeaders);
    if (!internalOpen && client) table->IncClientUseCount();
    if (JoinsFullTransaction(resultSet)) table->StartTransaction();
    TDataTable* result = table.get();
    tables_.insert(tables_.begin() + index, std::move(table));
    return result;
}

void TDataDirectory::CloseDataTable(TDataTable* table, bool closeFlag, bool resultSet, bool querySource,
                                    bool internalOpen) {
    // Found by identity first: a table already closed and freed must not be read.
    const bool listed =
        std::any_of(tables_.begin(), tables_.end(),
                    [table](const std::unique_ptr<TDataTable>& t) { return t.get() == table; });
    if (!table || !listed) Raise(QDB_OSENOENT, std::string());
    const bool client = resultSet == querySource;
    if (internalOpen) {
        table->CloseTable(closeFlag, true);
        if (table->UseCount() == 0 && !table->GetInTransaction()) TakeTable(table);
        return;
    }
    if (table->UseCount() > 0) table->CloseTable(closeFlag, false);
    if (table->UseCount() == 0 && !table->GetInTransaction() && (!KeepTablesOpen || table->Exclusive)) {
        TakeTable(table);
    } else if (client) {
        table->DecClientUseCount();
    }
}

void TDataDirectory::CloseUnusedDataTables() {
    for (size_t i = tables_.size(); i-- > 0;) {
        if (i >= tables_.size()) continue;
        TDataTable* table = tables_[i].get();
        if (table->UseCount() == 0) CloseDataTable(table, true, false, false, false);
    }
}

// --- Rename, delete, exists --------------------------------------------------------------------

TDataTable* TDataDirectory::PrepareTableChange(std::string_view name) {
    CheckNotReadOnly(name);
    int32_t index;
    if (!FindDataTable(TableNameOf(name, false), index)) return nullptr;
    TDataTable* table = tables_[size_t(index)].get();
    if (table->UseCount() > 0) Raise(QDB_OSEACCES, name);
    if (KeepTablesOpen) {
        KeepTablesOpen = false;
        try {
            table->CloseTable(true, false);
        } catch (...) {
            KeepTablesOpen = true;
            throw;
        }
        KeepTablesOpen = true;
    }
    return table;
}

void TDataDirectory::RenameDataTable(std::string_view name, TDataDirectory& targetDirectory,
                                     std::string_view newName, bool toBackup) {
    TDataTable* table = PrepareTableChange(name);
    if (!table) {
        TDataTable temporary(*this, TableNameOf(name, false));
        temporary.RenameTable(targetDirectory, newName, toBackup);
        return;
    }
    table->RenameTable(targetDirectory, newName, toBackup);
    std::unique_ptr<TDataTable> moved = TakeTable(table);
    moved->SetName(TableNameOf(newName, false));
    InsertTable(std::move(moved));
}

void TDataDirectory::DeleteDataTable(std::string_view name) {
    TDataTable* table = PrepareTableChange(name);
    if (!table) {
        TDataTable temporary(*this, TableNameOf(name, false));
        temporary.DeleteTable();
        return;
    }
    table->DeleteTable();
    TakeTable(table);
}

bool TDataDirectory::DataTableExists(std::string_view name, bool openOnly, bool temporary) {
    int32_t index;
    if (FindDataTable(TableNameOf(name, temporary), index)) return true;
    if (openOnly) return false;
    if (GetIsRemote()) {
        TRemoteRequest request(session_);
        session_.CheckForConnection(true);
        session_.SetRequestCode(REQUEST_TABLEEXISTS);
        session_.BeginPack();
        session_.PackU32(ServerHandle);
        session_.PackString(name);
        session_.EndPack();
        SendReceive();
        session_.CheckForException();
        return session_.UnpackBool();
    }
    const std::string& ext = temporary ? Engine().TableDataTempExtension : Engine().TableDataExtension;
    // Only a name in this directory: a path in the name reaches no other.
    return Engine().FileRegistry().FileExists(Path + TableFileRoot(StripFilePathAndExtension(name, ext)) + ext,
                                              GetInMemory());
}

// Stepped progress (kind 4) and log lines (kind 5) of a long operation on the
// server arrive while the reply is awaited.
void TDataDirectory::SendReceive() {
    session_.SendReceive([this](uint16_t kind) {
        if (kind == kRemoteCallbackSteppedProgress) {
            const std::string status = session_.UnpackString();
            DoSteppedProgress(status, session_.UnpackU16());
            return true;
        }
        if (kind == kRemoteCallbackLog) {
            DoLog(session_.UnpackString());
            return true;
        }
        return false;
    });
}

std::string TDataDirectory::GetTempDataTableName() {
    const std::string prefix = std::to_string(OSGetThreadID()).substr(0, 5);
    for (uint32_t n = 0; n <= 0xFFFF; ++n) {
        std::string candidate = prefix + std::to_string(n) + Engine().TableDataExtension;
        if (!DataTableExists(candidate, false, true)) return candidate;
    }
    Raise(QDB_OSEACCES, prefix + Engine().TableDataExtension);
}

// --- Progress and log ----------------------------------------------------------------------------

void TDataDirectory::SetSteppedProgressCallback(uint32_t userData, TSteppedProgressCallback* callback) {
    progressUserData_ = userData;
    progressCallback_ = callback;
}

void TDataDirectory::SetLogCallback(uint32_t userData, TLogCallback* callback) {
    logUserData_ = userData;
    logCallback_ = callback;
}

void TDataDirectory::DoSteppedProgress(std::string_view status, uint16_t percent) {
    if (!progressCallback_) return;
    if (GetIsRemote()) {
        progressCallback_(progressUserData_, status, percent);
        return;
    }
    const TDataEngine& e = Engine();
    const std::string file = StripFilePathAndExtension(status, {});
    const size_t dot = status.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : status.substr(dot);
    std::string text;
    if (OSCompareFileNames(ext, e.TableDataExtension) == 0)
        text = file + " (data)";
    else if (OSCompareFileNames(ext, e.TableIndexExtension) == 0)
        text = file + " (indexes)";
    else if (OSCompareFileNames(ext, e.TableBlobExtension) == 0)
        text = file + " (BLOBs)";
    else
        return;
    progressCallback_(progressUserData_, text, percent);
}

void TDataDirectory::DoLog(std::string_view message) {
    if (logCallback_) logCallback_(logUserData_, message);
}

}  // namespace qdb
