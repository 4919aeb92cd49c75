/*
 * Connects a table component to the engine: a base data set that keeps a database open while some
 * use needs it, and a table that adds cursors, field and index definitions, key searches, ranges,
 * master links and provider calls. Each use of the database is a bit in dbFlags_; the first bit
 * opens it and the last one to go closes it. Opening the table takes the cursor bit, then
 * CreateHandle opens a cursor on database_ and selects the index. Definitions are read from the
 * open cursor, from one still being opened, or from a temporary one. Searches and ranges fill key
 * buffers first, move or limit the cursor next, and then resynchronise the data set's records with
 * it.
 */
#include "dbengine/components/TQDBTable.h"

#include <array>
#include <cstring>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/CursorIndexInfo.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbPaths.h"
#include "platform/vcl/TDataSource.h"
#include "platform/vcl/TParams.h"

namespace qdb {

using namespace vcl;

namespace {

constexpr int kFlagCursor = 0;
constexpr int kFlagMaintenance = 3;
constexpr int kFlagFieldDefs = 4;
constexpr int kFlagIndexes = 5;
constexpr int kTableFlagProvider = 6;

// Holds one database flag for the length of a block.
class DBFlagHold {
  public:
    // The destructor clears the flag instead of restoring an earlier value, so holds that overlap
    // must use different flags. An exception inside the block still releases the database.
    DBFlagHold(TQDBDBDataSet& dataSet, int flag) : dataSet_(dataSet), flag_(flag) { dataSet_.SetDBFlag(flag, true); }
    ~DBFlagHold() { dataSet_.SetDBFlag(flag_, false); }

  private:
    TQDBDBDataSet& dataSet_;
    int flag_;
};

}  // namespace

// --- TQDBDBDataSet ----------------------------------------------------------------------

bool TQDBDBDataSet::SetDBFlag(int flag, bool value) {
    // Works as a reference count with named holders. With the cursor flag (0) set, InitFieldDefs
    // setting flag 4 opens nothing, and clearing it leaves flag 0, so the database stays open;
    // clearing 0 as well closes it. Setting a flag twice counts once.
    const bool previous = dbFlags_.test(size_t(flag));
    if (value == previous) return previous;
    if (value) {
        if (dbFlags_.none()) {
            // The open comes before the bit is set, so if it throws the flags are unchanged and a
            // later call tries again.
            database_ = OpenDatabase();
            database_->RegisterClient(this);
        }
        dbFlags_.set(size_t(flag));
    } else {
        dbFlags_.reset(size_t(flag));
        if (dbFlags_.none()) {
            // The member is emptied before the client is unregistered and the database closed, so
            // GetDBHandle answers null during both calls; the local pointer carries the database
            // through them.
            TQDBDatabase* database = database_;
            database_ = nullptr;
            database->UnRegisterClient(this);
            CloseDatabase(database);
        }
    }
    return previous;
}

// Goes through the session found by name, so sessionName_ and databaseName_ must be settled before
// the first flag is set.
TQDBDatabase* TQDBDBDataSet::OpenDatabase() {
    return Engine().GetSessionByName(sessionName_)->OpenDatabase(databaseName_);
}

void TQDBDBDataSet::CloseDatabase(TQDBDatabase* database) {
    // A database with no session is left alone, since the session is what closes it.
    if (database != nullptr && database->Session() != nullptr) database->Session()->CloseDatabase(database);
}

TDataDirectory* TQDBDBDataSet::GetDBHandle() const {
    return database_ != nullptr ? database_->Handle() : nullptr;
}

// Without an open database this looks the session up by name and falls back to the default
// session, so an unknown name raises no error here.
TQDBSession* TQDBDBDataSet::GetDBSession() const {
    if (database_ != nullptr) return database_->Session();
    TQDBSession* session = Engine().FindSession(sessionName_);
    return session != nullptr ? session : Engine().DefaultSession();
}

void TQDBDBDataSet::SetDatabaseName(const std::string& value) {
    // While the component loads, the value is stored as given, with no slash conversion, state
    // check or change event.
    if (ComponentState().Contains(csLoading)) {
        databaseName_ = value;
        return;
    }
    // Slashes are converted before the comparison, so the same path written with the other slash
    // does not count as a change.
    const std::string name = ConvertSlashes(value);
    if (name == databaseName_) return;
    CheckInactive();
    // A prepared query lets its database go first.
    Disconnect();
    // Reached when some flag is still held after Disconnect. Renaming then would leave database_
    // pointing at the database of the old name.
    if (database_ != nullptr) DatabaseError(SDatabaseOpen, this);
    databaseName_ = name;
    DataEvent(dePropertyChange, 0);
}

void TQDBDBDataSet::SetSessionName(const std::string& value) {
    if (value == sessionName_) return;
    CheckInactive();
    Disconnect();
    sessionName_ = value;
    DataEvent(dePropertyChange, 0);
}

void TQDBDBDataSet::OpenCursor(bool infoQuery) {
    // The flag must come before the inherited open, because building the cursor dereferences the
    // database handle. If the open fails the flag is given back, so that no stale holder keeps the
    // database open.
    SetDBFlag(kFlagCursor, true);
    try {
        TQDBDataSet::OpenCursor(infoQuery);
    } catch (...) {
        SetDBFlag(kFlagCursor, false);
        throw;
    }
}

void TQDBDBDataSet::CloseCursor() {
    // The cursor goes first; releasing the flag may close the database it works on.
    TQDBDataSet::CloseCursor();
    SetDBFlag(kFlagCursor, false);
}

// Only looks up the session and database by name and opens neither, so asking has no side effect.
// A session or database that is not found means no transaction.
bool TQDBDBDataSet::PSInTransaction() {
    TQDBSession* session = Engine().FindSession(sessionName_);
    TQDBDatabase* database = session != nullptr ? session->FindDatabase(databaseName_) : nullptr;
    return database != nullptr && database->InTransaction();
}

void TQDBDBDataSet::PSStartTransaction() {
    // The provider flag keeps the database open from start to end of the transaction, even when no
    // cursor is open. PSEndTransaction releases it, so the two calls must be paired.
    SetDBFlag(kTableFlagProvider, true);
    try {
        database_->StartTransaction();
    } catch (...) {
        SetDBFlag(kTableFlagProvider, false);
        throw;
    }
}

void TQDBDBDataSet::PSEndTransaction(bool commit) {
    // The transaction must end before the flag is released, since that may close the database and
    // empty database_.
    if (database_ != nullptr) database_->EndTransaction(commit, true);
    SetDBFlag(kTableFlagProvider, false);
}

// --- TQDBTable: lifecycle ---------------------------------------------------------------

TQDBTable::TQDBTable(TComponent* owner)
    : TQDBDBDataSet(owner),
      fieldDefs_(std::make_unique<TQDBFieldDefs>(this)),
      indexDefs_(std::make_unique<TQDBIndexDefs>(this)),
      masterLink_(std::make_unique<TMasterDataLink>(this)) {
    // The handlers capture this, which is sound because the table owns the link through
    // masterLink_.
    masterLink_->OnMasterChange = [this] { MasterChanged(); };
    masterLink_->OnMasterDisable = [this] { MasterDisabled(); };
}

TQDBTable::~TQDBTable() {
    Destroying();
    // Closing here, while the definitions, the master link and this class's overrides still exist,
    // matters because the base destructor runs after they are gone.
    Close();
}

std::string TQDBTable::EngineVersion() const {
    return SEngineVersion;
}

void TQDBTable::SetTableName(const std::string& value) {
    if (ComponentState().Contains(csLoading)) {
        tableName_ = value;
        return;
    }
    const std::string name = ConvertSlashes(value);
    if (name == tableName_) return;
    CheckInactive();
    // A path in the table name is split at its last slash: "data/orders" sets the database name to
    // "data" and the table name to "orders". The database name is set first, so if that is refused
    // the old table name stays.
    if (ContainsDirectory(name)) {
        const size_t slash = name.find_last_of('/');
        SetDatabaseName(name.substr(0, slash));
        tableName_ = name.substr(slash + 1);
    } else {
        tableName_ = name;
    }
    DataEvent(dePropertyChange, 0);
}

void TQDBTable::SetExclusive(bool value) {
    if (value == exclusive_) return;
    CheckInactive();
    exclusive_ = value;
}

void TQDBTable::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    CheckInactive();
    readOnly_ = value;
}

bool TQDBTable::GetCanModify() const {
    return TQDBDataSet::GetCanModify() && !readOnly_;
}

// The caller must hold a database flag, because GetDBHandle returns null without one and is
// dereferenced here. Name and modes are set before the open so that they apply to it. With open
// false the cursor is only configured. The caller owns the result.
std::unique_ptr<TDataCursor> TQDBTable::GetHandle(bool open, bool exclusive) {
    auto cursor = std::make_unique<TDataCursor>(*GetDBHandle());
    cursor->SetTableName(Utf8ToWin1252(tableName_));
    cursor->Exclusive = exclusive;
    cursor->ReadOnly = readOnly_;
    if (open) cursor->OpenCursor(false, false);
    return cursor;
}

std::unique_ptr<TDataCursor> TQDBTable::CreateHandle() {
    if (tableName_.empty()) DatabaseError(STableNameMissing, this);
    // Marks the index definitions stale, so that the first lookup for this opening reads them
    // again from the new cursor.
    indexDefs_->SetUpdated(false);
    std::unique_ptr<TDataCursor> cursor = GetHandle(true, exclusive_);
    // Takes back the mode the cursor has after the open, which GetCanModify then reports.
    readOnly_ = cursor->ReadOnly;
    // Clears openingHandle_ on every way out, exceptions included. It is declared after the cursor
    // and so destroyed before it, which keeps the slot from pointing at a freed cursor.
    struct TOpening {
        TDataCursor*& slot;
        ~TOpening() { slot = nullptr; }
    } opening{openingHandle_};
    // Handle() does not yet return this cursor, but GetIndexParams below may need the index
    // definitions. With the slot set, they are read from this cursor and no second one is opened,
    // which matters when the table is open exclusively.
    openingHandle_ = cursor.get();
    // A cursor opens in physical order; the empty name is the primary index.
    cursor->SetIndexName(Utf8ToWin1252(GetIndexParams(indexName_, fieldsIndex_)));
    return cursor;
}

void TQDBTable::DestroyHandle() {
    TQDBDataSet::DestroyHandle();
}

void TQDBTable::PrepareCursor() {
    // The returned name is not needed; the call is made for its side effect of bringing the index
    // definitions up to date when an index is chosen.
    GetIndexParams(indexName_, fieldsIndex_);
    CheckMasterRange();
}

// --- Definitions ------------------------------------------------------------------------

void TQDBTable::InitFieldDefs() {
    // Needed before GetHandle, which requires an open database. As the first local it is also
    // released last, after the temporary cursor has been destroyed.
    DBFlagHold hold(*this, kFlagFieldDefs);
    if (tableName_.empty()) DatabaseError(STableNameMissing, this);
    std::unique_ptr<TDataCursor> temporary;
    // Prefers the open cursor, then the one CreateHandle is opening, and only then opens a
    // temporary shared one, so this also works on a closed table.
    TDataCursor* cursor = Handle() != nullptr ? Handle() : openingHandle_;
    if (cursor == nullptr) {
        temporary = GetHandle(true, false);
        cursor = temporary.get();
    }
    InternalClearFieldDefs();
    // Field numbers start at 1. Hidden fields are skipped but keep their number, so the FieldNo
    // values passed on may have gaps.
    for (uint16_t n = 1; n <= cursor->GetFieldCount(); ++n) {
        const TFieldDefinition* field = cursor->Fields().GetFieldDefinition(n);
        if (field == nullptr || field->Hidden) continue;
        const TFieldDefValues v = FieldDefinitionToFieldDef(*field);
        AddFieldDefinition(v.FieldNo, v.Name, v.DataType, v.Size, v.Required, v.DefaultValue, v.MinValue,
                           v.MaxValue, v.Description, uint8_t(v.CharCase), v.Compression);
    }
    if (temporary) temporary->CloseCursor(true);
}

void TQDBTable::AddFieldDefinition(int fieldNo, const std::string& name, TFieldType dataType, int size,
                                   bool required, const std::string& defaultValue, const std::string& minValue,
                                   const std::string& maxValue, const std::string& description, uint8_t charCase,
                                   uint8_t compression) {
    TQDBDataSet::AddFieldDefinition(fieldNo, name, dataType, size, required, defaultValue, minValue, maxValue,
                                    description, charCase, compression);
    // A field of unknown type reaches the inherited definitions but not fieldDefs_.
    if (dataType == ftUnknown) return;
    // Tells DefChanged that the change comes from reading the table. Otherwise loading the
    // definitions would switch StoreDefs on, as if they had been edited. The flag is reset on
    // failure too, or later edits would go unnoticed.
    addingDefs_ = true;
    try {
        fieldDefs_->Add(fieldNo, name, dataType, size, required, defaultValue, minValue, maxValue, description,
                        TFieldCharCase(charCase), compression);
    } catch (...) {
        addingDefs_ = false;
        throw;
    }
    addingDefs_ = false;
}

void TQDBTable::InternalClearFieldDefs() {
    TQDBDataSet::InternalClearFieldDefs();
    clearingDefs_ = true;
    fieldDefs_->Clear();
    clearingDefs_ = false;
}

void TQDBTable::DefChanged(TObject*) {
    // Only a change made outside loading and clearing counts as an edit to be stored.
    if (!addingDefs_ && !clearingDefs_) StoreDefs = true;
}

void TQDBTable::DataEvent(TDataEvent event, intptr_t info) {
    if (event == dePropertyChange) {
        // The definitions are marked stale before the event is passed on, so whoever reacts to it
        // by reading them gets the new table's.
        fieldDefs_->SetUpdated(false);
        indexDefs_->SetUpdated(false);
    }
    TQDBDBDataSet::DataEvent(event, info);
}

// Adds one engine index to indexDefs_. Number 0 is the primary index and the secondary ones
// follow. With fields City and Name, the second descending, Fields becomes "City;Name" and
// DescFields "Name".
void TQDBTable::DecodeIndexDefinition(TDataCursor& cursor, uint8_t number) {
    const TIndexDefinition* index = CursorIndexDefinition(cursor, number);
    if (index == nullptr) return;
    TIndexOptions options;
    if (number == 0) options.Include(ixPrimary);
    if (index->Descending) options.Include(ixDescending);
    if (index->CaseInsensitive) options.Include(ixCaseInsensitive);
    if (index->Unique) options.Include(ixUnique);
    std::string fields, descFields;
    for (uint8_t i = 0; i < index->FieldCount; ++i) {
        const uint16_t fieldNo = index->FieldNumbers[i];
        std::string name;
        // These two numbers stand for system fields and are named here directly instead of being
        // looked up among the table's fields.
        if (fieldNo == kRecordIDFieldNo) {
            name = "RecordID";
        } else if (fieldNo == kRecordHashFieldNo) {
            name = "RecordHash";
        } else {
            const TFieldDefinition* field = cursor.Fields().GetFieldDefinition(fieldNo);
            if (field == nullptr) continue;
            name = Win1252ToUtf8(field->Name);
        }
        fields += (fields.empty() ? "" : ";") + name;
        if (index->FieldDescending[i]) descFields += (descFields.empty() ? "" : ";") + name;
    }
    TQDBIndexDef* def = indexDefs_->AddIndexDef();
    def->SetName(Win1252ToUtf8(index->Name));
    def->SetFields(fields);
    def->SetDescFields(descFields);
    def->SetOptions(options);
    def->Compression = index->Compression;
    def->NoKeyStatistics = index->NoKeyStatistics;
}

void TQDBTable::UpdateIndexDefs() {
    if (indexDefs_->Updated()) return;
    DBFlagHold hold(*this, kFlagIndexes);
    // The field definitions are refreshed before the index definitions that name those fields.
    fieldDefs_->Update();
    std::unique_ptr<TDataCursor> temporary;
    TDataCursor* cursor = Handle() != nullptr ? Handle() : openingHandle_;
    if (cursor == nullptr) {
        temporary = GetHandle(true, false);
        cursor = temporary.get();
    }
    indexDefs_->BeginUpdate();
    indexDefs_->Clear();
    const uint8_t count = CursorSecondaryIndexCount(*cursor);
    // The bound is inclusive because the count leaves out the primary index: with two secondary
    // indexes, numbers 0, 1 and 2 are read.
    for (uint8_t n = 0; n <= count; ++n) DecodeIndexDefinition(*cursor, n);
    indexDefs_->EndUpdate();
    // Set only after the whole list is read, so a failure on the way leaves it stale and the next
    // call reads again.
    indexDefs_->SetUpdated(true);
    if (temporary) temporary->CloseCursor(true);
}

void TQDBTable::GetIndexNames(std::vector<std::string>& names) {
    indexDefs_->Update();
    indexDefs_->GetItemNames(names);
}

// --- Index selection --------------------------------------------------------------------

std::string TQDBTable::GetIndexParams(const std::string& value, bool fieldsIndex) {
    if (value.empty()) return {};
    indexDefs_->Update();
    if (!fieldsIndex) return value;
    return indexDefs_->FindIndexForFields(value)->Name();
}

void TQDBTable::SetIndex(const std::string& value, bool fieldsIndex) {
    if (Active()) CheckBrowseMode();
    if (value == indexName_ && fieldsIndex == fieldsIndex_) return;
    if (Active()) {
        // On an open table the cursor is switched before the members change, so if the lookup or
        // the switch throws, indexName_ still names the old index. The master range is set again
        // because its values belong to the fields of the active index.
        const std::string name = GetIndexParams(value, fieldsIndex);
        SwitchToIndex(name);
        CheckMasterRange();
    }
    indexName_ = value;
    fieldsIndex_ = fieldsIndex;
    if (Active()) Resync(TResyncMode{});
}

// --- Keys and ranges --------------------------------------------------------------------

bool TQDBTable::GotoKey() {
    CheckBrowseMode();
    DoBeforeScroll();
    CursorPosChanged();
    TKeyBuffer* key = GetKeyBuffer(kiLookup);
    // On the stack: a key search allocates nothing. Not cleared: GetKeyValues
    // writes the active index's KeySize bytes, and nothing reads past them.
    std::array<uint8_t, kMaxKeySize> values;
    handle_->GetKeyValues(key->Record(), values.data());
    bool found = handle_->Finder().Find(true, values.data(), key->FieldCount(), false, 0, nullptr);
    if (found) {
        try {
            Resync(TResyncMode{rmExact, rmCenter});
        } catch (const EQDBEngineError& e) {
            // The search can succeed and the exact resync still find no current record. That
            // counts as not found; other engine errors go on to the caller.
            if (e.ErrorCode() != QDB_NOCURRREC) throw;
            found = false;
        }
        DoAfterScroll();
    }
    return found;
}

void TQDBTable::GotoNearest() {
    CheckBrowseMode();
    CursorPosChanged();
    TKeyBuffer* key = GetKeyBuffer(kiLookup);
    // On the stack: a key search allocates nothing. Not cleared: GetKeyValues
    // writes the active index's KeySize bytes, and nothing reads past them.
    std::array<uint8_t, kMaxKeySize> values;
    handle_->GetKeyValues(key->Record(), values.data());
    // The result is ignored: with the nearest option on, the cursor's resting place is the answer,
    // and the resync below does not ask for an exact record.
    handle_->Finder().Find(true, values.data(), key->FieldCount(), true, 0, nullptr);
    Resync(TResyncMode{rmCenter});
    DoAfterScroll();
}

bool TQDBTable::FindKey(const std::vector<Variant>& values) {
    CheckBrowseMode();
    // GotoKey reads the buffer filled here, so the values stay in the lookup buffer after the
    // call.
    SetKeyFields(kiLookup, values);
    return GotoKey();
}

void TQDBTable::FindNearest(const std::vector<Variant>& values) {
    CheckBrowseMode();
    SetKeyFields(kiLookup, values);
    GotoNearest();
}

void TQDBTable::ApplyRange() {
    CheckBrowseMode();
    // Moves to the first record only when SetCursorRange reports true; otherwise the position is
    // kept.
    if (SetCursorRange()) First();
}

void TQDBTable::CancelRange() {
    CheckBrowseMode();
    // Puts the cursor on the current record before the limits go, so the resync is built around
    // that record.
    UpdateCursorPos();
    if (ResetCursorRange()) Resync(TResyncMode{});
}

void TQDBTable::SetRange(const std::vector<Variant>& startValues, const std::vector<Variant>& endValues) {
    CheckBrowseMode();
    // Both ends are filled before the range is applied, so the cursor never works with one new and
    // one old limit.
    SetKeyFields(kiRangeStart, startValues);
    SetKeyFields(kiRangeEnd, endValues);
    ApplyRange();
}

bool TQDBTable::GetRanged() const {
    return handle_ && handle_->GetRangeActive();
}

// Moves this table to the other table's current record. Both must be open on the same table, or
// the call raises before anything moves.
void TQDBTable::GotoCurrent(TQDBTable& table) {
    CheckActive();
    CheckBrowseMode();
    table.CheckBrowseMode();
    const std::string extension = Win1252ToUtf8(Engine().Handle().TableDataExtension);
    bool same;
    // This table's database name decides the comparison: disk paths are compared exactly apart
    // from trailing slashes, while plain database names and memory directories ignore case. Table
    // names are brought to the same extension first, so a name with it matches one without.
    if (ContainsDirectory(DatabaseName()) && !MemoryDirectory(DatabaseName()))
        same = RemoveAllTrailingBS(DatabaseName()) == RemoveAllTrailingBS(table.DatabaseName());
    else
        same = AnsiSameText(DatabaseName(), table.DatabaseName());
    same = same && AnsiSameText(EnsureFileExt(TableName(), extension, extension),
                                EnsureFileExt(table.TableName(), extension, extension));
    if (!same) DatabaseError(SIncompatibleTables, this);
    // The other cursor may stand away from its current record, so it is positioned before its
    // place is copied.
    table.UpdateCursorPos();
    handle_->SetToDataCursor(*table.Handle());
    DoBeforeScroll();
    Resync(TResyncMode{rmExact, rmCenter});
    DoAfterScroll();
}

// --- Master and detail ------------------------------------------------------------------

void TQDBTable::SetMasterSource(TDataSource* source) {
    // A source that leads back to this table is refused before it is attached, since each table
    // would then wait on the other for its range.
    if (source != nullptr && source->IsLinkedTo(this)) DatabaseError(SCircularLink, this);
    masterLink_->SetDataSource(source);
}

TDataSource* TQDBTable::GetDataSource() const {
    return masterLink_->DataSource();
}

const std::string& TQDBTable::MasterFields() const {
    return masterLink_->FieldNames();
}

void TQDBTable::SetMasterFields(const std::string& value) {
    masterLink_->SetFieldNames(value);
}

// Sets the linked range without moving or resynchronising, unlike MasterChanged. It serves
// PrepareCursor and SetIndex, where positioning is done elsewhere.
void TQDBTable::CheckMasterRange() {
    if (!masterLink_->Active() || masterLink_->Fields().empty()) return;
    SetLinkRanges(masterLink_->Fields());
    SetCursorRange();
}

void TQDBTable::MasterChanged() {
    CheckBrowseMode();
    SetLinkRanges(masterLink_->Fields());
    ApplyRange();
}

void TQDBTable::MasterDisabled() {
    CancelRange();
}

void TQDBTable::DoOnNewRecord() {
    if (masterLink_->Active() && !masterLink_->Fields().empty()) {
        const std::vector<TField*>& master = masterLink_->Fields();
        // Master fields pair with index fields by position: the first linked field fills the first
        // field of the active index, and so on. This runs before the inherited call, so the new
        // record already carries its link values there.
        for (size_t i = 0; i < master.size(); ++i) GetIndexField(int(i))->Assign(*master[i]);
    }
    TQDBDBDataSet::DoOnNewRecord();
}

void TQDBTable::GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) {
    masterFields.clear();
    detailFields.clear();
    TDataSource* source = masterLink_->DataSource();
    // Without a source, a data set behind it or link fields, both lists are returned empty.
    if (source == nullptr || source->DataSet() == nullptr || MasterFields().empty()) return;
    source->DataSet()->GetFieldList(masterFields, MasterFields());
    UpdateIndexDefs();
    // The detail fields come from the index in use: the one named, else the one matching the field
    // list, else the primary.
    TQDBIndexDef* index = nullptr;
    if (!IndexName().empty())
        index = static_cast<TQDBIndexDef*>(indexDefs_->TDefCollection::Find(IndexName()));
    else if (!IndexFieldNames().empty())
        index = indexDefs_->GetIndexForFields(IndexFieldNames(), false);
    else
        for (int i = 0; i < indexDefs_->Count() && index == nullptr; ++i)
            if (indexDefs_->Items(i)->Options().Contains(ixPrimary)) index = indexDefs_->Items(i);
    if (index != nullptr) GetFieldList(detailFields, index->Fields());
}

void TQDBTable::SaveRangeAndFilterData() {
    TQDBDataSet::SaveRangeAndFilterData();
    savedMasterFields_ = MasterFields();
    savedMasterSource_ = masterLink_->DataSource();
    // With the link emptied, changes in the master cannot set a range until
    // RestoreRangeAndFilterData puts it back. The saved source is a plain pointer and is not
    // owned.
    masterLink_->SetFieldNames("");
    masterLink_->SetDataSource(nullptr);
}

void TQDBTable::RestoreRangeAndFilterData() {
    TQDBDataSet::RestoreRangeAndFilterData();
    // The field names go back before the source, so the link has them when it is attached again.
    masterLink_->SetFieldNames(savedMasterFields_);
    masterLink_->SetDataSource(savedMasterSource_);
}

void TQDBTable::PSSetCommandText(const std::string& text) {
    if (!text.empty()) SetTableName(text);
}

// Tells whether the data set has a field for each field of the index. With noFieldsPasses, a data
// set that has no fields yet also passes, as there is nothing to check against.
bool TQDBTable::HasAllFields(const TQDBIndexDef& index, bool noFieldsPasses) const {
    if (noFieldsPasses && FieldCount() == 0) return true;
    for (const std::string& name : SplitFieldNames(index.Fields()))
        if (FindField(name) == nullptr) return false;
    return true;
}

std::string TQDBTable::PSGetKeyFields() {
    std::string fields = TQDBDBDataSet::PSGetKeyFields();
    // The inherited answer wins. The existence check comes before the definitions are loaded,
    // which would need a table to open.
    if (!fields.empty() || !GetExists()) return fields;
    indexDefs_->Update();
    for (int i = 0; i < indexDefs_->Count(); ++i) {
        const TQDBIndexDef& index = *indexDefs_->Items(i);
        if (index.Options().Contains(ixUnique) && HasAllFields(index, true)) return index.Fields();
    }
    return {};
}

std::unique_ptr<TIndexDef> TQDBTable::PSGetDefaultOrder() {
    indexDefs_->Update();
    const TQDBIndexDef* chosen = nullptr;
    if (!IndexName().empty())
        chosen = static_cast<TQDBIndexDef*>(indexDefs_->TDefCollection::Find(IndexName()));
    else if (!IndexFieldNames().empty())
        chosen = indexDefs_->GetIndexForFields(IndexFieldNames(), false);
    // A selected index that uses a field the data set lacks is dropped, and the search below
    // starts from nothing.
    if (chosen != nullptr && !HasAllFields(*chosen, false)) chosen = nullptr;
    // The option loop is outside, so all indexes are tried as primary before one is accepted for
    // being unique. Null is returned when none fits.
    for (TIndexOption option : {ixPrimary, ixUnique})
        for (int i = 0; i < indexDefs_->Count() && chosen == nullptr; ++i) {
            const TQDBIndexDef* index = indexDefs_->Items(i);
            if (index->Options().Contains(option) && HasAllFields(*index, false)) chosen = index;
        }
    if (chosen == nullptr) return nullptr;
    // The result is a copy that belongs to the caller and to no collection, so later refreshes of
    // indexDefs_ do not touch it.
    auto single = std::make_unique<TIndexDef>(nullptr);
    chosen->AssignTo(*single);
    return single;
}

std::unique_ptr<TIndexDefs> TQDBTable::PSGetIndexDefs(TIndexOptions options) {
    indexDefs_->Update();
    auto result = std::make_unique<TIndexDefs>(nullptr);
    for (int i = 0; i < indexDefs_->Count(); ++i) {
        const TQDBIndexDef* index = indexDefs_->Items(i);
        // No options means every index. Otherwise one shared option is enough: asking for primary
        // and unique also returns a unique index that is not primary.
        bool wanted = options == TIndexOptions{};
        for (TIndexOption option : {ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression})
            if (options.Contains(option) && index->Options().Contains(option)) wanted = true;
        if (wanted) index->AssignTo(*result->AddIndexDef());
    }
    return result;
}

void TQDBTable::PSSetParams(TParams* params) {
    auto fill = [this, params] {
        for (int i = 0; i < params->Count(); ++i) {
            const TParam* param = params->Items(i);
            // A parameter without a name goes to the index field at its own position, a named one
            // to the field of that name.
            TField* field = param->Name().empty() ? GetIndexField(i) : FieldByName(param->Name());
            field->SetValue(param->Value());
        }
    };
    if (params != nullptr && params->Count() > 0) {
        Open();
        // Start and end get the same values, so the range holds just the matching records: a
        // single parameter of 7 gives 7 to 7. SetRangeStart and SetRangeEnd choose which buffer
        // the field values go to, and each Post finishes one buffer before the next begins.
        SetRangeStart();
        fill();
        Post();
        SetRangeEnd();
        fill();
        Post();
        ApplyRange();
    } else if (Active()) {
        CancelRange();
    }
    PSReset();
}

// --- Table state ------------------------------------------------------------------------

bool TQDBTable::GetExists() {
    // An open table proves itself. Otherwise the database is held open just for the check, and an
    // empty name answers false without opening it.
    if (Active()) return true;
    if (tableName_.empty()) return false;
    DBFlagHold hold(*this, kFlagMaintenance);
    TDataDirectory* directory = GetDBHandle();
    return directory != nullptr && directory->DataTableExists(Utf8ToWin1252(tableName_), false, false);
}

int32_t TQDBTable::GetPhysicalRecordCount() {
    CheckActive();
    return handle_ ? handle_->GetTotalRecordCount() : 0;
}

int32_t TQDBTable::GetIndexPageSize() {
    DBFlagHold hold(*this, kFlagMaintenance);
    if (handle_) return int32_t(handle_->Header().GetIndexPageSize());
    if (tableName_.empty()) DatabaseError(STableNameMissing, this);
    // The cursor is configured but not opened. It lasts until the end of this statement, so the
    // value is copied out before it goes, and the hold outlives it.
    return int32_t(GetHandle(false, false)->Header().GetIndexPageSize());
}

std::string TQDBTable::GetFullTableName() {
    CheckActive();
    TDataDirectory* directory = GetDBHandle();
    // A remote session yields the database's name in place of a directory path, so the result is
    // not always a file path.
    const std::string base = directory->Session().IsRemote() ? Win1252ToUtf8(directory->Name)
                                                             : Win1252ToUtf8(directory->Path);
    return AddBS(base) + tableName_;
}

void TQDBTable::LockTable() {
    CheckActive();
    handle_->Locks().LockTable();
}

void TQDBTable::UnlockTable() {
    CheckActive();
    handle_->Locks().UnlockTable();
}

bool TQDBTable::RecordIsLocked() {
    CheckActive();
    // The lock test asks about the record the cursor stands on, so the cursor is first moved to
    // the data set's current record.
    UpdateCursorPos();
    return handle_->Locks().RecordIsLocked();
}

bool TQDBTable::TableIsLocked() {
    CheckActive();
    return handle_ && handle_->Locks().TableIsLocked();
}

bool TQDBTable::LockSemaphore(int32_t slot) {
    CheckActive();
    return handle_ && handle_->Locks().LockSemaphore(slot);
}

bool TQDBTable::UnlockSemaphore(int32_t slot) {
    CheckActive();
    return handle_ && handle_->Locks().UnlockSemaphore(slot);
}

}  // namespace qdb
