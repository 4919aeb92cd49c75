// Execution of the DDL and maintenance statements: each sets the open mode of
// a cursor on the statement's target table, applies IF EXISTS or IF NOT
// EXISTS, hands the statement's callbacks on and calls one table operation
// of the cursor. The work itself is the cursor's.
//
// Losses are never accepted on the caller's behalf: the data-lost forwarder is
// installed only when the statement's owner handles data-lost reports, so
// without one a CREATE UNIQUE INDEX over duplicates or an ALTER TABLE whose
// values do not convert fails with the engine's error and changes nothing.
// Only the values of columns the ALTER TABLE drops by name are given up
// without asking: the DROP item is the consent.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDelimitedTextTransfer.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TTableAlteration.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableRepair.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

namespace {

// Applies to a column list written in the statement; the list made from all the table's fields is
// not measured against it.
constexpr size_t kMaxTextColumns = 1024;
// The last slot is reserved for the text index, which is why the loops that copy secondary indexes
// stop one short of kIndexDefinitionCount.
constexpr size_t kTextIndexNumberSlot = kIndexDefinitionCount - 1;

// Callbacks carry a 32-bit user value: the statement is found through it for
// as long as the operation runs.
class TStatementRegistry {
  public:
    // A function-local static is created on first use, and the language guarantees that this
    // happens once even when several threads arrive together.
    static TStatementRegistry& Instance() {
        static TStatementRegistry registry;
        return registry;
    }
    uint32_t Add(TQueryStatement* statement) {
        std::lock_guard lock(mutex_);
        uint32_t handle = ++last_;
        // Zero is skipped when the counter wraps: after 4294967295 the increment gives 0, and the
        // second one gives 1. A handle of 0 is therefore never issued.
        if (handle == 0) handle = ++last_;
        statements_[handle] = statement;
        return handle;
    }
    void Remove(uint32_t handle) {
        std::lock_guard lock(mutex_);
        statements_.erase(handle);
    }
    // Null means the handle is not registered. The lock covers the lookup and not the use of the
    // pointer, so a statement has to outlive its registration; TTargetCursor ties the two to one
    // execution.
    TQueryStatement* Find(uint32_t handle) {
        std::lock_guard lock(mutex_);
        auto it = statements_.find(handle);
        return it == statements_.end() ? nullptr : it->second;
    }

  private:
    // Guards the map and the counter alike, since statements may run on several threads.
    std::mutex mutex_;
    std::unordered_map<uint32_t, TQueryStatement*> statements_;
    uint32_t last_ = 0;
};

// The user value is the registry handle. The answer is true even when no statement is found, so a
// missing statement merely drops the report.
bool ForwardProgress(uint32_t userData, uint16_t percentDone) {
    if (TQueryStatement* statement = TStatementRegistry::Instance().Find(userData))
        statement->DoProgress(percentDone);
    return true;
}

bool ForwardSteppedProgress(uint32_t userData, std::string_view step, uint16_t percentDone) {
    if (TQueryStatement* statement = TStatementRegistry::Instance().Find(userData))
        statement->DoSteppedProgress(step, percentDone);
    return true;
}

bool ForwardLog(uint32_t userData, std::string_view message) {
    if (TQueryStatement* statement = TStatementRegistry::Instance().Find(userData)) statement->DoLog(message);
    return true;
}

// Both flags are passed on by reference, so what the statement's owner decides goes straight back
// to the operation. If the handle is not found, they keep the values the caller set.
bool ForwardMaintenanceDataLost(uint32_t userData, uint8_t cause, std::string_view context,
                                bool& continueOperation, bool& stopAsking) {
    if (TQueryStatement* statement = TStatementRegistry::Instance().Find(userData))
        statement->DoDataLost(cause, context, continueOperation, stopAsking);
    return true;
}

// The target cursor of one execution with the statement registered for its callbacks.
class TTargetCursor {
  public:
    // The cursor is constructed before the handle is added, following the order of the members, so
    // a cursor that fails to construct leaves nothing in the registry.
    TTargetCursor(TQueryStatement& statement, TDataDirectory& directory, const std::string& tableName)
        : cursor_(directory), handle_(TStatementRegistry::Instance().Add(&statement)), statement_(statement) {
        cursor_.SetTableName(tableName);
        cursor_.IsTemporary = false;
        cursor_.IsResultSet = false;
    }
    // Closing comes before removing the handle, so callbacks made during the close still find the
    // statement. The early returns in the execute methods rely on this destructor to close the
    // cursor.
    ~TTargetCursor() {
        // The destructor may run while another exception is on its way, and a second one leaving
        // it would end the program. Methods that need to hear of a failed close must call
        // CloseCursor themselves.
        try {
            cursor_.CloseCursor(false);
        } catch (...) {
            // The statement's own error is the one to report.
        }
        TStatementRegistry::Instance().Remove(handle_);
    }
    // A copy would remove the same handle a second time and cut off the callbacks of the one still
    // running.
    TTargetCursor(const TTargetCursor&) = delete;
    TTargetCursor& operator=(const TTargetCursor&) = delete;

    TDataCursor& operator*() { return cursor_; }
    TDataCursor* operator->() { return &cursor_; }
    void InstallProgress() { cursor_.Callbacks().SetProgressCallback(handle_, &ForwardProgress); }
    // Used for verify, repair and upgrade, which report in named steps and log lines in place of
    // the plain percentage of InstallProgress.
    void InstallCheckCallbacks() {
        cursor_.Callbacks().SetSteppedProgressCallback(handle_, &ForwardSteppedProgress);
        cursor_.Callbacks().SetLogCallback(handle_, &ForwardLog);
    }
    void InstallDataLost() {
        if (statement_.HasDataLostCallback())
            cursor_.Callbacks().SetDataLostCallback(handle_, &ForwardMaintenanceDataLost);
    }

  private:
    TDataCursor cursor_;
    uint32_t handle_;
    TQueryStatement& statement_;
};

// Contiguous copies of the prepared definitions: fields 1 to count, index
// slots 0 to the secondary count and the text index in slot 31.
struct TPreparedDefinitions {
    // Field number 1 sits at index 0. The vector holds exactly the prepared fields, and its size
    // is passed on as the field count.
    std::vector<TFieldDefinition> Fields;
    // Created at full size so that a text index can go to the last slot whatever the number of
    // secondary indexes. Unused slots remain default definitions, and the real count travels
    // separately as IndexDefinitionCount.
    std::vector<TIndexDefinition> Indexes = std::vector<TIndexDefinition>(kIndexDefinitionCount);
};

TLocaleStringList StopWordList(const std::vector<std::string>& words, int32_t localeID) {
    TLocaleStringList list;
    // Set before the first word is added, so the list already has its locale when Add runs.
    list.SetLocaleID(uint32_t(localeID));
    for (const std::string& word : words) list.Add(word);
    return list;
}

}  // namespace

// Asks the directory without opening the table, so IF EXISTS and IF NOT EXISTS can be settled
// before any open fails.
bool TDataQuery::TargetTableMissing() const {
    return !GetDataDirectory()->DataTableExists(TargetTableName, false, false);
}

// Picks the method by statement type. Export and import share one method, as do verify, repair and
// upgrade; a type not listed does nothing.
void TDataQuery::ExecuteMaintenanceQuery() {
    switch (StatementType) {
        case skCreateTable:
            return ExecuteCreateTableQuery();
        case skCreateIndex:
            return ExecuteCreateIndexQuery();
        case skAlterTable:
            return ExecuteAlterTableQuery();
        case skEmptyTable:
            return ExecuteEmptyTableQuery();
        case skOptimizeTable:
            return ExecuteOptimizeTableQuery();
        case skExportTable:
            return ExecuteTextTransferQuery(true);
        case skImportTable:
            return ExecuteTextTransferQuery(false);
        case skVerifyTable:
        case skRepairTable:
        case skUpgradeTable:
            return ExecuteCheckTableQuery();
        case skDropTable:
            return ExecuteDropTableQuery();
        case skRenameTable:
            return ExecuteRenameTableQuery();
        case skDropIndex:
            return ExecuteDropIndexQuery();
        default:
            return;
    }
}

void TDataQuery::ExecuteCreateTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    cursor->AttachOnly = false;
    // Leaves before anything is written, so the text index settings of an existing table are not
    // touched either.
    if (IfNotExists && !TargetTableMissing()) return;
    TPreparedDefinitions definitions;
    for (const TFieldDefinition* field : PreparedFields()) definitions.Fields.push_back(*field);
    // Secondary indexes take the slots from 0 up to the one before last; with 32 slots that is 0
    // to 30, and the text index goes to 31.
    for (size_t n = 0; n < IndexDefinitions.size() && n < kIndexDefinitionCount - 1; ++n)
        definitions.Indexes[n] = *IndexDefinitions[n];
    if (TextIndexDefinition) definitions.Indexes[kTextIndexNumberSlot] = *TextIndexDefinition;
    // Receives raw pointers into the vectors, so the definitions must live, unresized, until the
    // call returns.
    TTableOperations(*cursor).CreateTable(LocaleID, UserMajorVersion, UserMinorVersion, Encrypted, Password,
                                          Description, IndexPageSize, BlobBlockSize, LastAutoInc, false,
                                          uint16_t(definitions.Fields.size()), definitions.Fields.data(),
                                          IndexDefinitionCount, definitions.Indexes.data(), false);
    // Without any of these settings the new table is complete, and the second open is saved.
    if (!(StopWordsGiven || SpaceCharsGiven || IncludeCharsGiven)) return;
    // The text index's settings go into the new index file when the cursor closes.
    cursor->OpenCursor();
    TWordIndex& words = cursor->Words();
    // Loaded first because SetParams takes all three settings together: those the statement leaves
    // out are passed back with their current values.
    words.LoadParams();
    const TLocaleStringList stopWords = StopWordList(StopWords, LocaleID);
    words.SetParams(StopWordsGiven ? &stopWords : &words.StopWords(),
                    SpaceCharsGiven ? SpaceChars : words.SpaceChars(),
                    IncludeCharsGiven ? IncludeChars : words.IncludeChars());
    // Closed here and not left to the destructor, which swallows exceptions: a failure to write
    // the settings has to reach the caller.
    cursor->CloseCursor(false);
}

void TDataQuery::ExecuteCreateIndexQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    if (IndexDefinitions.empty()) return;
    const TIndexDefinition& definition = *IndexDefinitions.front();
    // The first open is shared, so an IF NOT EXISTS that finds its index finishes without ever
    // needing the table exclusively.
    cursor->Exclusive = false;
    cursor->AttachOnly = false;
    cursor->OpenCursor();
    if (IfNotExists && TTableOperations(*cursor).IndexExists(definition.Name)) return;
    // The open mode is chosen before opening, so the cursor is closed and opened again to move
    // from shared to exclusive.
    cursor->CloseCursor(false);
    cursor->Exclusive = true;
    cursor->OpenCursor();
    cursor.InstallProgress();
    // Installed before the index is built, because that is when duplicates in a unique index come
    // to light.
    cursor.InstallDataLost();
    TIndexMaintenance(*cursor).AddSecondaryIndex(definition, false);
}

void TDataQuery::ExecuteAlterTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    cursor->AttachOnly = false;
    // A statement without changes ends here, and TargetTableMissing is asked only under IF EXISTS.
    // Otherwise a missing table is left for the alteration to report.
    if (!Changes || (IfExists && TargetTableMissing())) return;
    TPreparedDefinitions definitions;
    for (const TFieldDefinition* field : PreparedFields()) definitions.Fields.push_back(*field);
    for (size_t n = 0; n < IndexDefinitions.size() && n < kIndexDefinitionCount - 1; ++n)
        definitions.Indexes[n] = *IndexDefinitions[n];
    if (TextIndexDefinition) definitions.Indexes[kTextIndexNumberSlot] = *TextIndexDefinition;
    // Built even when no stop words were given; it has to outlive AlterTable, which receives its
    // address.
    const TLocaleStringList stopWords = StopWordList(StopWords, LocaleID);
    cursor.InstallProgress();
    cursor.InstallDataLost();
    // Settings not given are passed as a null list or an empty character set, unlike CREATE TABLE,
    // which reads the current ones and passes them back. The cursor is not opened here; the
    // alteration is handed the closed cursor and the full new structure.
    TTableAlteration(*cursor).AlterTable(
        LocaleID, UserMajorVersion, UserMinorVersion, Encrypted, Password, Description, IndexPageSize,
        BlobBlockSize, LastAutoInc, StopWordsGiven ? &stopWords : nullptr,
        SpaceCharsGiven ? SpaceChars : TCharSet(), IncludeCharsGiven ? IncludeChars : TCharSet(), NoBackup,
        false, false, uint16_t(definitions.Fields.size()), definitions.Fields.data(), IndexDefinitionCount,
        definitions.Indexes.data(), qdb::AcceptLoss(qdb::dlFieldDeletion));
}

void TDataQuery::ExecuteEmptyTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    if (IfExists && TargetTableMissing()) return;
    cursor->OpenCursor();
    // Read before the table is emptied, since afterwards the number of removed rows could no
    // longer be told.
    const int32_t count = cursor->GetRecordCount();
    TTableOperations(*cursor).EmptyTable();
    // Assigned after EmptyTable, so a failure there does not report rows as removed.
    RowsAffected = count;
}

void TDataQuery::ExecuteOptimizeTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    if (IfExists && TargetTableMissing()) return;
    cursor.InstallProgress();
    // The row count comes from the operation itself, and the cursor is passed on without being
    // opened here.
    RowsAffected = TTableAlteration(*cursor).OptimizeTable(IndexName, NoBackup, false);
}

void TDataQuery::ExecuteTextTransferQuery(bool exporting) {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    // The open mode comes from the statement here, whereas the other statements in these methods
    // fix it themselves.
    cursor->Exclusive = Exclusive;
    if (IfExists && TargetTableMissing()) return;
    // Opened before the columns are resolved, because names and numbers are looked up in the
    // cursor's field definitions.
    cursor->OpenCursor();
    std::vector<const TFieldDefinition*> columns;
    if (ColumnList) {
        // Checked before any name is looked up, so an oversized list fails as a whole.
        if (ColumnList->size() > kMaxTextColumns)
            ExecuteError("More than " + std::to_string(kMaxTextColumns) + " columns given");
        for (const std::string& name : *ColumnList) {
            const TFieldDefinition* field = cursor->Fields().GetFieldDefinitionByName(name);
            // An unknown name raises an error that carries the table and the column; a null
            // pointer must not get into the list handed to the transfer.
            if (field == nullptr)
                GetEngine()->RaiseError(QDB_OUTOFRANGE, {}, {},
                                        GetDataDirectory()->GetProperDataDirectoryName(),
                                        cursor->GetProperTableName(), name);
            // The list keeps the order written in the statement, and a name given twice is entered
            // twice.
            columns.push_back(field);
        }
    } else {
        // Field numbers start at 1, so the loop runs up to and including the field count.
        for (uint16_t n = 1; n <= cursor->GetFieldCount(); ++n)
            columns.push_back(cursor->Fields().GetFieldDefinition(n));
    }
    // Resolved again: a link may have changed since the statement was prepared.
    const std::string fileName = ConfinedFileName();
    cursor.InstallProgress();
    // Both directions take the same arguments and return the number of rows, which becomes the
    // statement's result.
    if (exporting)
        RowsAffected = TDelimitedTextTransfer(*cursor).ExportTable(fileName, Delimiter, columns, DateFormat,
                                                                   TimeFormat, DecimalSeparator, WithHeaders);
    else
        RowsAffected = TDelimitedTextTransfer(*cursor).ImportTable(fileName, Delimiter, columns, DateFormat,
                                                                   TimeFormat, DecimalSeparator, WithHeaders);
}

// The findings travel as log lines; whether any were found is the statement's
// outcome too, so a damaged table never passes for a sound one: VERIFY of a
// damaged table fails, REPAIR reports 1 row affected when it found (and
// mended) faults and 0 when the table was intact.
void TDataQuery::ExecuteCheckTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    if (IfExists && TargetTableMissing()) return;
    cursor.InstallCheckCallbacks();
    // An upgrade has no verdict on the table, so it leaves before the result is turned into
    // RowsAffected.
    if (StatementType == skUpgradeTable) {
        TTableRepair(*cursor).UpgradeTable(false, false);
        return;
    }
    const bool verifyOnly = StatementType == skVerifyTable;
    // One operation serves both statements: verify passes true for verifyOnly. A forced index
    // rebuild is passed on for REPAIR alone, even if the flag is set on a VERIFY.
    const bool intact = TTableRepair(*cursor).RepairTable(verifyOnly, false, false, false,
                                                          !verifyOnly && ForceIndexRebuild, false);
    // Set before the error below, so a failed VERIFY also leaves 1 behind.
    RowsAffected = intact ? 0 : 1;
    if (verifyOnly && !intact)
        ExecuteError("The table '" + cursor->GetTableName() + "' is damaged: its verification found faults");
}

void TDataQuery::ExecuteDropTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    if (IfExists && TargetTableMissing()) return;
    // The cursor is not opened first; the operation gets the closed cursor with exclusive mode
    // already chosen.
    TTableOperations(*cursor).DeleteTable();
}

void TDataQuery::ExecuteRenameTableQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    if (IfExists && TargetTableMissing()) return;
    // The new name is handed on unchecked, so a clash with an existing table is for the operation
    // to report.
    TTableOperations(*cursor).RenameTable(NewTableName);
}

void TDataQuery::ExecuteDropIndexQuery() {
    TTargetCursor cursor(Owner(), *GetDataDirectory(), TargetTableName);
    cursor->Exclusive = true;
    // IF EXISTS refers to the index in this statement, so the table's own absence is not tested
    // before the open.
    cursor->OpenCursor();
    // The primary index is reached by an empty name or by PRIMARY in any letter case; DeleteIndex
    // knows it by the empty name.
    if (IndexName.empty() || AnsiSameText(IndexName, "PRIMARY")) {
        // A table whose primary index is the automatic one has none of its own to drop, so IF
        // EXISTS ends quietly. Without the clause, DeleteIndex decides.
        if (IfExists && TIndexMaintenance(*cursor).GetAutoPrimaryIndex()) return;
        TIndexMaintenance(*cursor).DeleteIndex("");
        return;
    }
    // Without IF EXISTS the test is skipped and an unknown name goes to DeleteIndex.
    if (IfExists && !TTableOperations(*cursor).IndexExists(IndexName)) return;
    TIndexMaintenance(*cursor).DeleteIndex(IndexName);
}

}  // namespace qdb
