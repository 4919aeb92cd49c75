// Construction, opening, closing and change detection of a cursor.

#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRecordWriter.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TResultAppender.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

// The helpers receive a reference to a cursor that is still being built. Those in the initialiser
// list are made before most of the plain members have their values, the ones in the body after all
// members are initialised.
TDataCursor::TDataCursor(TDataDirectory& directory, bool noRemoteHandle)
    : words_(std::make_unique<TWordIndex>(*this)),
      treeWriter_(std::make_unique<TIndexTreeWriter>(*this)),
      recordWriter_(std::make_unique<TRecordWriter>(*this)),
      rules_(std::make_unique<TRecordRules>(*this)),
      callbacks_(std::make_unique<TCursorCallbacks>()),
      directory_(directory),
      blobs_(std::make_unique<TCursorBlobs>(*this)) {
    seekCache_ = std::make_unique<TSeekCache>(*this);
    header_ = std::make_unique<TCursorHeader>(*this);
    freeChains_ = std::make_unique<TFreeChains>(*this);
    filters_ = std::make_unique<TCursorFilters>(*this);
    navigator_ = std::make_unique<TIndexNavigator>(*this);
    bitmaps_ = std::make_unique<TFilterBitmaps>(*this);
    locks_ = std::make_unique<TCursorLocks>(*this);
    finder_ = std::make_unique<TCursorFinder>(*this);
    cursorFields_ = std::make_unique<TCursorFields>(*this);
    RegisterTableFiles();
    // A cursor of a remote session has its twin on the server (request 140).
    if (directory_.Session().IsRemote()) remote_ = std::make_unique<TRemoteCursor>(*this, noRemoteHandle);
    // Registration comes last: if an earlier step throws, the destructor does not run, and the
    // directory would be left with a pointer to a cursor that no longer exists.
    directory_.AddDataCursor(this);
}

TDataCursor::~TDataCursor() {
    // The directory forgets the cursor before teardown starts, so it cannot reach one that is half
    // released. Reset is virtual, but called from here it is this class's own version that runs.
    directory_.RemoveDataCursor(this);
    try {
        Reset();
    } catch (...) {
        // A destructor must not throw; the table was released as far as it could be.
    }
}

void TDataCursor::Reset() {
    // Closing comes before the twin is freed because a remote close still goes through remote_.
    // Reset also works on a cursor that is not open: CloseCursor then returns early and the twin
    // is still released.
    CloseCursor(true);
    if (!remote_) return;
    // A result set's cursor goes with its statement on the server.
    TRemoteCursorRequests& requests = remote_->Requests();
    if (IsResultSet) requests.SetRemoteHandle(0);
    requests.Free();
    requests.ResizeLocalReceiveBuffer(0);
}

void TDataCursor::CheckCallbacks(uint32_t userData) {
    callbacks_->SetUserData(userData);
}

TDataEngine& TDataCursor::Engine() {
    return directory_.Engine();
}

TTableFiles& TDataCursor::Files() {
    return static_cast<TTableFiles&>(dataTable_->Files());
}

TDataFile& TDataCursor::DataFile() {
    return Files().Data();
}

TIndexFile& TDataCursor::IndexFile() {
    return Files().Index();
}

// Callers must test for null: a table without BLOB fields has no BLOB file to ask for.
TBlobFile* TDataCursor::BlobFile() {
    return dataTable_->HasBlobFields() ? &Files().Blob() : nullptr;
}

void TDataCursor::Raise(uint16_t code, std::string_view fieldName) {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), GetProperTableName(), fieldName);
}

// --- Names -------------------------------------------------------------------------------

void TDataCursor::SetTableName(std::string_view name) {
    CheckNotOpen();
    // The given text is kept before the equality test, so it is current even when the stripped
    // name stays the same. After "orders", a call with "sub/orders" replaces the given text
    // although the table name is again "orders".
    tableNameGiven_ = std::string(name);
    if (name == tableName_) return;
    tableName_ = StripFilePathAndExtension(name, Engine().TableDataExtension).substr(0, kMaxTableNameLength);
}

// Unlike SetTableName this may be called while the cursor is open. The name replaces the real one
// in error messages, and an empty one brings the real name back there.
void TDataCursor::SetErrorTableName(std::string_view name) {
    if (name == errorTableName_) return;
    errorTableName_ =
        StripFilePathAndExtension(name, Engine().TableDataExtension).substr(0, kMaxTableNameLength);
}

std::string TDataCursor::GetProperTableName() const {
    return errorTableName_.empty() ? tableName_ : errorTableName_;
}

TDataSession* TDataCursor::GetDataSession() {
    return &directory_.Session();
}

bool TDataCursor::GetIsRemote() {
    TDataSession* session = GetDataSession();
    return session && session->IsRemote();
}

std::string TDataCursor::GetProperDataDirectoryName() {
    return directory_.GetProperDataDirectoryName();
}

// --- Opening and closing -------------------------------------------------------------------

void TDataCursor::OpenCursor(bool infoReceived, bool tableAttached) {
    if (isOpen_) return;
    fields_.clear();
    indexPos_ = kNoIndexPos;
    // With tableAttached the table set through SetDataTable is used as it is; if none was set, the
    // null check below raises. Repair and alter mode both turn the last argument to false.
    if (!tableAttached)
        dataTable_ =
            directory_.OpenDataTable(tableName_, errorTableName_, Exclusive, IsTemporary, IsResultSet,
                                     IsSQLSource, AttachOnly, !RepairMode && !AlterMode);
    if (!dataTable_) Raise(QDB_OSENOENT);
    if (IsResultSet && Exclusive) dataTable_->ResultSet = true;
    // Set before the work below, because CloseCursor returns early on a cursor that is not open,
    // and the handler at the end relies on it to release a table that was only partly set up.
    isOpen_ = true;
    try {
        if (remote_) {
            TRemoteCursorForwarder(*this).OpenRemoteCursor(infoReceived);
            return;
        }
        if (dataTable_->ReadOnly()) ReadOnly = true;
        // A file with the read-only attribute makes the cursor both read-only and non-locking, and
        // LocksTable() then turns change detection off. A table that is merely ReadOnly() still
        // takes locks and is still watched for changes.
        noLocking_ = dataTable_->ReadOnlyAttribute();
        if (noLocking_) ReadOnly = true;
        localeID_ = DataFile().GetLocaleID();
        // Field count and record size must be known first: GetPhysicalFields loops up to the
        // count, and CreateRecord makes buffers of the record size.
        fieldCount_ = DataFile().GetFieldCount();
        recordSize_ = DataFile().GetRecordSize();
        // Taken at the open so that the first change check compares with the state read here
        // rather than with zeros, which could report a change that never happened.
        SynchLastUpdateStamps();
        GetPhysicalFields();
        currentRecord_ = CreateRecord();
        oldRecord_ = CreateRecord();
        workRecord_ = CreateRecord();
        compareRecord_ = CreateRecord();
        currentPhysicalRecord_ = 0;
        isBOF_ = isEOF_ = false;
        bitmapNavigation_ = false;
        currentPage_ = std::make_unique<TPage>(IndexFile());
        ClearKeyInformation();
        recordWriter_->ResetKeyBuffers();
        // Sized for the longest key of any index, so the buffers still fit after the cursor
        // switches to another one.
        beginRangeKey_.assign(kMaxKeySize, 0);
        endRangeKey_.assign(kMaxKeySize, 0);
        rangeActive_ = false;
        // An index file that had to be made anew is filled from the data records before anyone
        // navigates by it. Repair mode skips this, and a read-only cursor may not write the keys.
        if (!RepairMode && !ReadOnly && dataTable_->IndexRecreated())
            TIndexMaintenance(*this).RebuildIndexesFromData();
        if (!RepairMode) {
            // Records are read in physical order until an index is selected.
            InternalSetIndexPos(kPhysicalIndexPos);
            SetToBegin();
        }
    } catch (...) {
        // Discarding keeps a second failure, in writing the word parameters, from replacing the
        // error that stopped the open.
        CloseCursor(true);
        throw;
    }
}

void TDataCursor::FreeRecordBuffers() {
    currentRecord_.reset();
    oldRecord_.reset();
    workRecord_.reset();
    compareRecord_.reset();
    bitmaps_->ForgetWalkRecord();
}

// Releases whatever the cursor holds and puts its state back to that of a closed cursor, which
// makes a second call harmless. With discard, a failure to write the word parameters is swallowed;
// without it the error leaves the method while the cursor is still open with its table, so the
// caller can close again with discard.
void TDataCursor::CloseCursor(bool discard) {
    // Done ahead of the open test, so cached updates are freed even when the cursor itself is
    // already closed.
    if (cachedUpdates_) cachedUpdates_->FreeCache();
    if (!isOpen_) return;
    // The record wrapper reads this cursor's buffers; it goes first.
    RecordComponent.reset();
    if (remote_) {
        TRemoteCursorForwarder(*this).CloseRemoteCursor();
    } else if (words_->ParamsChanged() && !ReadOnly) {
        try {
            words_->WriteParams();
        } catch (...) {
            if (!discard) throw;
        }
    }
    words_->ForgetParams();
    if (remote_)
        filters_->Clear();
    else
        filters_->DropAllFilters();
    bitmapNavigation_ = false;
    blobs_->Clear();
    filterBitmap_.SetNumOfBits(0);
    filteredRecordCount_ = 0;
    FreeRecordBuffers();
    currentPage_.reset();
    navigator_->ForgetLeafSource();
    // They point into the table's files.
    treeWriter_->ForgetAppendPaths();
    currentKeyPos_ = currentKeyNumber_ = 0;
    rangeActive_ = false;
    rangeStart_ = rangeEnd_ = 0;
    keyFields_ = {};
    keySize_ = 0;
    currentPhysicalRecord_ = 0;
    isBOF_ = isEOF_ = false;
    localeID_ = 0;
    FreeFieldDefinitions();
    fieldCount_ = recordSize_ = 0;
    hasValidityChecks_ = hasDefaults_ = hasComputedFields_ = hasAutoIncField_ = false;
    callbacks_->ClearCallbacks();
    isOpen_ = false;
    // The member is cleared before the table is unlocked and handed back, so the cursor no longer
    // points at a table that the directory may free. The local pointer carries it through the
    // remaining steps.
    TDataTable* table = dataTable_;
    dataTable_ = nullptr;
    if (!table) return;
    // What this cursor still holds goes with it.
    if (readLocks_ > 0) table->ReadUnlockTable();
    // One call is enough whatever the count: the table's lock is taken once, when the cursor's
    // count leaves 0. A cursor with readLocks_ at 3 still owes the table a single unlock.
    if (writeLocks_ > 0) table->WriteUnlockTable();
    readLocks_ = writeLocks_ = 0;
    directory_.CloseDataTable(table, discard, IsResultSet, IsSQLSource, AttachOnly);
}

// Field "Id" of table "orders" gives "orders.Id", cut to the length an origin name can have in a
// definition.
std::string TDataCursor::SourceName(const TFieldDefinition& field) const {
    return (tableName_ + "." + field.Name).substr(0, TFieldDefinition::OriginLength);
}

// Replaces the cursor's field list with its own copies of the stored definitions, so changes to
// them leave the table's definitions alone. The flags are derived on the way and let record writes
// skip rules that no field uses. fieldCount_ must be set beforehand; positions count from 1, and a
// missing definition raises a corrupt header.
void TDataCursor::GetPhysicalFields() {
    FreeFieldDefinitions();
    hasValidityChecks_ = hasDefaults_ = hasComputedFields_ = hasAutoIncField_ = false;
    // A server names its databases; elsewhere the directory path names the source.
    const std::string sourceDirectory =
        (Engine().IsServerEngine ? directory_.Name : directory_.GetDirectoryPath())
            .substr(0, TFieldDefinition::OriginLength);
    for (uint16_t position = 1; position <= fieldCount_; ++position) {
        const TFieldDefinition* stored = DataFile().GetFieldDefinitionByPos(position);
        if (!stored) Raise(QDB_HEADERCORRUPT);
        auto field = std::make_unique<TFieldDefinition>(*stored);
        if (field->DataType == NativeType::Integer && field->SubType == NativeSubType::AutoInc)
            hasAutoIncField_ = true;
        if (field->Required || !field->MinValue.empty() || !field->MaxValue.empty())
            hasValidityChecks_ = true;
        if (!field->DefaultValue.empty()) hasDefaults_ = true;
        // For an ordinary table each field is its own origin. A result set keeps the origin names
        // stored with it, since its columns may come from other tables; only the field number is
        // replaced, and not even that when it also serves as an SQL source.
        if (!IsResultSet) {
            field->OriginName = SourceName(*field);
            field->OriginFieldNo = field->FieldNo;
            field->OriginDatabase = sourceDirectory;
        } else if (!IsSQLSource) {
            field->OriginFieldNo = field->FieldNo;
        }
        fields_.push_back(std::move(field));
    }
}

void TDataCursor::FreeFieldDefinitions() {
    fields_.clear();
}

// --- Change detection -------------------------------------------------------------------------

bool TDataCursor::PerformChangeDetection() {
    // A remote cursor learns of changes from the server with each reply.
    if (!isOpen_ || !LocksTable() || remote_) return false;
    // Asked at every record read: the file set is looked up once and the
    // stamps read straight from the headers held in memory.
    TTableFiles& files = Files();
    // Any difference counts, not just a higher stamp: with 7 last seen, both 8 and 3 report a
    // change. The test reads stamps only and leaves the remembered ones alone, so it keeps
    // answering true until SynchLastUpdateStamps runs.
    if (files.Data().GetHeader().UpdateStamp() != lastDataUpdateStamp_ ||
        files.Index().GetHeader().UpdateStamp() != lastIndexUpdateStamp_)
        return true;
    // The BLOB stamp is looked at last and only when there are BLOB fields, since a table without
    // them has no such file.
    return files.Data().GetHeader().BlobFieldCount() > 0 &&
           files.Blob().GetHeader().UpdateStamp() != lastBlobUpdateStamp_;
}

void TDataCursor::SynchLastUpdateStamps() {
    if (!dataTable_ || remote_) return;
    TBlobFile* blob = BlobFile();
    lastDataUpdateStamp_ = uint32_t(DataFile().GetLastUpdateStamp());
    lastIndexUpdateStamp_ = uint32_t(IndexFile().GetLastUpdateStamp());
    lastBlobUpdateStamp_ = blob ? uint32_t(blob->GetLastUpdateStamp()) : 0;
}

void TDataCursor::Resynchronise() {
    // Stamps come first, so a check made during the steps below finds no difference unless the
    // table changes again. Key information follows, because filters and position are worked out
    // from the index definitions.
    SynchLastUpdateStamps();
    // Another session may have changed the index definitions with the keys.
    ClearKeyInformation();
    if (IndexOrder()) InternalUpdateKeyInformation();
    Bitmaps().RefreshFilters();
    RepositionCurrentRecord();
}

void TDataCursor::CheckForCursorChanges() {
    if (NoChangeDetection || remote_) return;
    if (PerformChangeDetection()) Resynchronise();
}

void TDataCursor::CheckForChangeDetection() {
    if (!isOpen_ || !LocksTable() || remote_) return;
    // Strict detection takes a counted read lock and leaves it held, so the operation that called
    // must release it, for example with ReleaseReadLocksTo and the count it saw before. The other
    // way compares stamps and holds nothing afterwards.
    if (directory_.Session().StrictChangeDetection())
        ReadLockTable();
    else
        CheckForCursorChanges();
}

void TDataCursor::Refresh() {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteMove(REQUEST_REFRESH);
        return;
    }
    // The pair is there for the lock's side effect: a newly taken lock that finds the table
    // changed brings the cursor up to date. ForceRefresh does that work without asking whether
    // anything changed.
    ReadLockTable();
    ReadUnlockTable();
}

void TDataCursor::ForceRefresh() {
    Resynchronise();
}

void TDataCursor::ReleaseReadLocksTo(int32_t count) {
    while (readLocks_ > count) ReadUnlockTable();
}

// --- Checks ----------------------------------------------------------------------------------

void TDataCursor::CheckExclusive() {
    if (!Exclusive) Raise(QDB_NEEDEXCLACCESS);
}

void TDataCursor::CheckNotReadOnly() {
    if (ReadOnly) Raise(QDB_OSEACCES);
}

void TDataCursor::CheckNotOpen() {
    if (isOpen_) Raise(QDB_TABLEOPEN);
}

// The parameter travels in the place of the field name in the raised error.
void TDataCursor::CheckError(uint16_t code, std::string_view parameter) {
    if (code != 0) Raise(code, parameter);
}

void TDataCursor::CheckTransaction() {
    // A plain result set is exempt from the directory's transaction check; one that also serves as
    // an SQL source is checked like any table.
    if (IsResultSet && !IsSQLSource) return;
    directory_.CheckTransaction();
}

}  // namespace qdb
