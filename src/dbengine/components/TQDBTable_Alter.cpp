// Restructuring, optimizing and copying a table through the table component.
// The cursor does the work; this maps the component's definitions and events
// onto it. Engine callbacks carry a 32-bit value: the component is registered
// under a number for as long as an operation runs.
#include <algorithm>

#include "dbengine/components/ComponentHandles.h"
#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/QdbStrings.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

using namespace vcl;

namespace {

constexpr int kAlterFlagMaintenance = 3;
constexpr size_t kAlterMaxFieldDefinitions = 1024;
constexpr size_t kAlterTextIndexSlot = 31;

TComponentHandles<TQDBTable>& Tables() {
    static TComponentHandles<TQDBTable> tables;
    return tables;
}

// The component registered and its database held for one operation.
class TOperationScope {
  public:
    TOperationScope(TQDBTable& table) : table_(table), handle_(Tables().Add(&table)) {
        table_.SetDBFlag(kAlterFlagMaintenance, true);
    }
    ~TOperationScope() {
        table_.SetDBFlag(kAlterFlagMaintenance, false);
        Tables().Remove(handle_);
    }
    TOperationScope(const TOperationScope&) = delete;
    TOperationScope& operator=(const TOperationScope&) = delete;
    uint32_t Handle() const { return handle_; }

  private:
    TQDBTable& table_;
    uint32_t handle_;
};

template <TQDBTable::TTableProgressEvent TQDBTable::*Event>
bool ForwardProgress(uint32_t userData, uint16_t percentDone) {
    TQDBTable* table = Tables().Find(userData);
    if (table != nullptr && table->*Event) (table->*Event)(*table, percentDone);
    return true;
}

bool ForwardDataLost(uint32_t userData, uint8_t cause, std::string_view context, bool& continueOperation,
                     bool& stopAsking) {
    TQDBTable* table = Tables().Find(userData);
    if (table != nullptr && table->OnDataLost)
        table->OnDataLost(*table, cause, Win1252ToUtf8(context), continueOperation, stopAsking);
    return true;
}

}  // namespace

qdb::TDataLossReport TQDBTable::AlterTable(
    int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
    const std::string& password, const std::string& description, int32_t indexPageSize, int32_t blobBlockSize,
    int32_t lastAutoIncValue, const std::string& textIndexFields,
    const std::vector<std::string>* textIndexStopWords, const std::string& textIndexSpaceChars,
    const std::string& textIndexIncludeChars, bool discard, bool acceptDataLoss) {
    CheckInactive();
    CheckForEmptyFieldDefs();
    if (size_t(fieldDefs_->Count()) > kAlterMaxFieldDefinitions)
        RaiseEngineError(nullptr, QDB_FLDLIMIT, {}, {}, {}, Utf8ToWin1252(tableName_));
    TOperationScope scope(*this);

    // Existing fields keep their numbers; new ones follow the highest in use.
    int highest = 0;
    for (int i = 0; i < fieldDefs_->Count(); ++i)
        highest = std::max(highest, fieldDefs_->Items(i)->FieldNo());
    std::vector<TFieldDefinition> fields;
    for (int i = 0; i < fieldDefs_->Count(); ++i) {
        TQDBFieldDef& def = *fieldDefs_->Items(i);
        if (def.FieldNo() == 0) def.SetFieldNo(++highest);
        fields.push_back(EncodeFieldDefinition(def));
    }

    const int count = indexDefs_->Count();
    const bool hasPrimary = count > 0 && indexDefs_->Items(0)->Options().Contains(ixPrimary);
    for (int i = 1; i < count; ++i)
        if (indexDefs_->Items(i)->Options().Contains(ixPrimary)) DatabaseError(SOnePrimaryIndex, this);
    const size_t secondary = size_t(hasPrimary ? count - 1 : count);
    if (secondary > kAlterTextIndexSlot - 1)
        RaiseEngineError(nullptr, QDB_INDEXLIMIT, {}, {}, {}, Utf8ToWin1252(tableName_));
    std::vector<TIndexDefinition> indexes(kIndexDefinitionCount);
    indexes[kAlterTextIndexSlot] = EncodeIndexDefinition("Sys Text", textIndexFields, {}, "", icFull, false);
    // Without a primary index of its own the table keeps the automatic one.
    if (!hasPrimary) indexes[0] = TIndexDefinition::DefaultPrimary();
    for (int i = 0; i < count; ++i) {
        const TQDBIndexDef& def = *indexDefs_->Items(i);
        indexes[size_t(hasPrimary ? i : i + 1)] = EncodeIndexDefinition(
            def.Name(), def.Fields(), def.Options(), def.DescFields(), def.Compression, def.NoKeyStatistics);
    }

    std::unique_ptr<TLocaleStringList> stopWords;
    if (textIndexStopWords != nullptr) {
        stopWords = std::make_unique<TLocaleStringList>();
        stopWords->SetLocaleID(uint32_t(localeID));
        for (const std::string& word : *textIndexStopWords) stopWords->Add(Utf8ToWin1252(word));
    }
    TDataCursor cursor(*GetDBHandle());
    cursor.SetTableName(Utf8ToWin1252(tableName_));
    cursor.Exclusive = true;
    cursor.Callbacks().SetProgressCallback(scope.Handle(), &ForwardProgress<&TQDBTable::OnAlterProgress>);
    if (OnDataLost) cursor.Callbacks().SetDataLostCallback(scope.Handle(), &ForwardDataLost);
    qdb::TDataLossReport report = TTableAlteration(cursor).AlterTable(
        localeID, userMajorVersion, userMinorVersion, encrypted, Utf8ToWin1252(password),
        Utf8ToWin1252(description), indexPageSize, blobBlockSize, lastAutoIncValue, stopWords.get(),
        StringToCharSet(Utf8ToWin1252(textIndexSpaceChars)),
        StringToCharSet(Utf8ToWin1252(textIndexIncludeChars)), discard, bool(OnAlterProgress),
        bool(OnDataLost), uint16_t(fields.size()), fields.data(), uint8_t(secondary), indexes.data(),
        acceptDataLoss ? qdb::kAcceptAnyLoss : qdb::kAcceptNoLoss);
    indexDefs_->SetUpdated(false);
    return report;
}

void TQDBTable::CopyTable(const std::string& destDatabaseName, const std::string& destTableName,
                          bool replaceExisting) {
    TOperationScope scope(*this);
    std::string destination;
    if (!destDatabaseName.empty()) {
        TQDBSession* session = GetDBSession();
        TQDBDatabase* database = session != nullptr ? session->FindDatabase(destDatabaseName) : nullptr;
        // A server finds the destination among its own databases by name.
        if (database != nullptr && database->Handle() != nullptr)
            destination = database->Handle()->GetInMemory() || database->Handle()->GetIsRemote()
                              ? (database->Handle()->GetIsRemote() ? database->Handle()->Name
                                                                   : std::string(kMemoryDatabaseName))
                              : database->Handle()->Path;
        else
            destination = Utf8ToWin1252(destDatabaseName);
    }
    // The copy reads through a cursor of its own unless the table holds the
    // file exclusively; then the open cursor reads and the dataset goes back
    // to the record it stood on.
    std::unique_ptr<TDataCursor> temporary;
    TDataCursor* cursor = Handle();
    TBookmark bookmark;
    if (cursor != nullptr && exclusive_) {
        CheckBrowseMode();
        bookmark = GetBookmark();
    } else {
        temporary = GetHandle(true, false);
        cursor = temporary.get();
    }
    cursor->Callbacks().SetProgressCallback(scope.Handle(), &ForwardProgress<&TQDBTable::OnCopyProgress>);
    try {
        TTableAlteration(*cursor).CopyTable(destination, Utf8ToWin1252(destTableName), true,
                                            bool(OnCopyProgress), replaceExisting);
    } catch (...) {
        cursor->Callbacks().SetProgressCallback(0, nullptr);
        throw;
    }
    cursor->Callbacks().SetProgressCallback(0, nullptr);
    if (temporary) {
        temporary->CloseCursor(false);
    } else {
        CursorPosChanged();
        if (!bookmark.empty()) GotoBookmark(bookmark);
    }
}

int32_t TQDBTable::OptimizeTable(const std::string& indexName, bool discard) {
    CheckInactive();
    TOperationScope scope(*this);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    cursor->Callbacks().SetProgressCallback(scope.Handle(), &ForwardProgress<&TQDBTable::OnOptimizeProgress>);
    return TTableAlteration(*cursor).OptimizeTable(Utf8ToWin1252(indexName), discard,
                                                   bool(OnOptimizeProgress));
}

}  // namespace qdb
