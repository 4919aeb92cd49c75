/*
 * Runs the older engine's table behaviour on a QDB table. Names are only stored when set; Bind
 * turns them into an engine session, database and stored table name before the engine is used.
 * Edit records the locked record in the session's holder slot, and Post, Cancel, Refresh and Close
 * withdraw it through ReleaseHeldLock, so a lock failure elsewhere can name its holder. Engine
 * errors caught here go through Translate, which adds the table's path and, for a lock failure,
 * the holder. TTableReadSpan holds the read lock over long walks in stretches.
 */
#include "platform/legacydb/TTable.h"

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/legacydb/TSession.h"

namespace legacydb {

namespace {

// StoredTableName compares this with a name already in lower case and counts on its length of 3.
constexpr const char* kStoredSuffix = ".db";
constexpr int32_t kIndexPageSize = 4096;
constexpr int32_t kBlobBlockSize = 512;
// Locale 0 is the engine's "ANSI Standard" order: Windows-1252 bytes with its case tables.
constexpr int32_t kTableLocale = 0;

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through unchanged, whatever
// the process locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

// Trims spaces, refuses names that could leave the directory, and brings the rest to one form: "
// Myyntila.DB " and "MYYNTILA" both give "myyntila.db".
std::string StoredTableName(const std::string& tableName) {
    std::string name = tableName;
    const size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string()
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    // The explicit length 4 puts the NUL character among the refused ones; without it the string
    // would end before it.
    if (name.empty() || name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos ||
        name.find("..") != std::string::npos)
        RaiseLegacyError(DBIERR_NOSUCHTABLE, "Invalid table name: " + tableName);
    name = Lower(name);
    // The size test keeps a bare ".db" from being cut to an empty name.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, kStoredSuffix) == 0) name.resize(name.size() - 3);
    return name + kStoredSuffix;
}

TTable::TTable(vcl::TComponent* owner) : qdb::TQDBTable(owner) {}

// Closes while the object is still a TTable, so the InternalClose override runs and withdraws a
// held record's entry; from the base destructor it would no longer be reached.
TTable::~TTable() {
    Destroying();
    Close();
}

// Unlike a query, an open table is not closed for the caller: CheckInactive refuses the change.
// The cached pointers belong to the former database and must be dropped with its name.
void TTable::SetDatabaseName(const std::string& value) {
    if (value == legacyDatabaseName_) return;
    CheckInactive();
    legacyDatabaseName_ = value;
    database_ = nullptr;
    holders_ = nullptr;
}

void TTable::SetSessionName(const std::string& value) {
    if (value == legacySessionName_) return;
    CheckInactive();
    legacySessionName_ = value;
    database_ = nullptr;
    holders_ = nullptr;
}

void TTable::SetTableName(const std::string& value) {
    if (value == legacyTableName_) return;
    CheckInactive();
    // Converted before either member changes, so a refused name leaves the table with its former
    // one. An empty name is accepted here and refused by Bind.
    storedName_ = value.empty() ? std::string() : StoredTableName(value);
    legacyTableName_ = value;
}

TSession& TTable::Session() const {
    if (legacySessionName_.empty()) return TSession::Default();
    TSession* session = TSession::Find(legacySessionName_);
    if (session == nullptr)
        RaiseLegacyError(DBIERR_UNKNOWNDB, "Session " + legacySessionName_ + " not found");
    return *session;
}

TDatabase& TTable::Database() {
    if (database_ == nullptr) database_ = &Session().OpenDatabase(legacyDatabaseName_);
    return *database_;
}

// Works from the names alone and opens no database, so it can be used while an error is being
// reported. It can still raise for an alias that does not resolve.
std::string TTable::TablePath() {
    const std::string directory =
        legacyDatabaseName_.empty() ? std::string() : TSession::DirectoryOf(legacyDatabaseName_);
    if (directory.empty()) return storedName_;
    return directory.back() == '/' ? directory + storedName_ : directory + "/" + storedName_;
}

TLockHolderSlot& TTable::Holders() {
    if (holders_ == nullptr) holders_ = &Database().Session().Holders(Database().Directory());
    return *holders_;
}

// Opens the database on first use, then hands the engine's own names to the base class, whose
// session and database names differ from the ones callers see here.
void TTable::Bind() {
    if (storedName_.empty()) RaiseLegacyError(DBIERR_NOSUCHTABLE, "Table name missing");
    TDatabase& database = Database();
    qdb::TQDBTable::SetSessionName(database.Session().EngineSession().SessionName());
    qdb::TQDBTable::SetDatabaseName(database.EngineName());
    qdb::TQDBTable::SetTableName(storedName_);
}

void TTable::Translate(const qdb::EQDBEngineError& error, int32_t recordID) {
    TLegacyErrorPlace place;
    // Failing to work out the path must not replace the engine error being reported, so the stored
    // name alone is used instead.
    try {
        place.TablePath = TablePath();
    } catch (const vcl::EDatabaseError&) {
        place.TablePath = storedName_;
    }
    // The test of database_ avoids opening a database in the middle of error handling. This
    // session's own holding is checked first, and only otherwise is another holder looked up.
    if (error.ErrorCode() == qdb::QDB_RECLOCKFAILED && database_ != nullptr) {
        TLockHolderSlot& holders = Holders();
        if (holders.Holds(storedName_, recordID))
            place.HeldByThisSession = true;
        else
            place.LockHolder = holders.FindHolder(storedName_, recordID);
    }
    throw TranslateEngineError(error, place);
}

// The engine answers a read from the blocks its process holds without asking
// whether another process wrote since, unless the read misses them. A table
// that another table of this process keeps open would then open on those
// blocks; the older engine's tables open on what the files hold now.
void TTable::OpenCursor(bool infoQuery) {
    Bind();
    try {
        qdb::TQDBTable::OpenCursor(infoQuery);
        // Inside the try, so a failure of the refresh is translated like a failed open.
        if (!infoQuery && handle_) handle_->Refresh();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

void TTable::InitFieldDefs() {
    // An open table keeps the binding it was opened with; a closed one has to be bound before the
    // engine can find its file.
    if (!Active()) Bind();
    try {
        qdb::TQDBTable::InitFieldDefs();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

void TTable::UpdateIndexDefs() {
    if (!Active()) Bind();
    try {
        qdb::TQDBTable::UpdateIndexDefs();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

// Another session changed the record since it was read: the older engine's
// Edit and Delete take the record as it now stands. False when it is gone.
bool TTable::RereadChangedRecord(const qdb::EQDBEngineError& error) {
    return error.ErrorCode() == qdb::QDB_KEYORRECDELETED &&
           handle_->GetCurrentRecord(reinterpret_cast<uint8_t*>(ActiveBuffer()), false) == 0;
}

void TTable::InternalEdit() {
    // Taken before the attempts, so the error and the holder entry both refer to the record the
    // caller was on.
    const int32_t recordID = GetRecordID();
    // A busy record can change again between the reread and the lock: read it
    // again each time, as the older engine took it as it stood when locked.
    for (int rereads = 0;;) {
        try {
            qdb::TQDBTable::InternalEdit();
            break;
        } catch (const qdb::EQDBEngineError& error) {
            // With a limit of 50 rereads there are at most 51 attempts; the failure of the last is
            // reported.
            if (rereads < kChangedRecordRereads && RereadChangedRecord(error)) {
                ++rereads;
                continue;
            }
            Translate(error, recordID);
        }
    }
    // Reached only once the engine has granted the lock, so the slot does not claim a record that
    // Edit failed to get.
    heldRecord_ = recordID;
    Holders().Add(storedName_, recordID);
}

// Withdraws the holder entry only; the engine's lock is given up by the base operations. A second
// call does nothing because heldRecord_ is then 0, which also covers posting an inserted record.
void TTable::ReleaseHeldLock() {
    if (heldRecord_ == 0 || database_ == nullptr) return;
    Holders().Remove(storedName_, heldRecord_);
    heldRecord_ = 0;
}

void TTable::InternalPost() {
    try {
        qdb::TQDBTable::InternalPost();
    } catch (const qdb::EQDBEngineError& error) {
        // A failed post leaves by this throw, so the holder entry stays while the edit goes on. An
        // insert has no locked record and passes 0.
        Translate(error, State() == vcl::dsEdit ? GetRecordID() : 0);
    }
    ReleaseHeldLock();
}

void TTable::InternalCancel() {
    qdb::TQDBTable::InternalCancel();
    ReleaseHeldLock();
}

// Retries a changed record as InternalEdit does, but writes no holder entry.
void TTable::InternalDelete() {
    const int32_t recordID = GetRecordID();
    for (int rereads = 0;;) {
        try {
            qdb::TQDBTable::InternalDelete();
            return;
        } catch (const qdb::EQDBEngineError& error) {
            if (rereads < kChangedRecordRereads && RereadChangedRecord(error)) {
                ++rereads;
                continue;
            }
            Translate(error, recordID);
        }
    }
}

void TTable::InternalRefresh() {
    try {
        qdb::TQDBTable::InternalRefresh();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
    ReleaseHeldLock();
}

void TTable::InternalClose() {
    // Done before the base close, so the entry is withdrawn even if that close throws.
    ReleaseHeldLock();
    qdb::TQDBTable::InternalClose();
}

void TTable::ReadLockTable() {
    if (!Active() || !handle_) return;
    try {
        handle_->ReadLockTable();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

void TTable::ReadUnlockTable() {
    if (!Active() || !handle_) return;
    try {
        handle_->ReadUnlockTable();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

TTableReadSpan::TTableReadSpan(TTable& table) : table_(table) {
    // If this throws, the span was never constructed and its destructor does not run, so no unlock
    // follows a lock that was not taken.
    table_.ReadLockTable();
    held_ = true;
}

TTableReadSpan::~TTableReadSpan() {
    if (!held_) return;
    try {
        table_.ReadUnlockTable();
    } catch (const std::exception&) {
        // The lock goes with the table's file handle at the latest.
    }
}

void TTableReadSpan::Step() {
    // Calls 1 to 1999 only count; the 2000th lets the lock go and takes it again.
    if (++records_ < kRecordsPerHold) return;
    records_ = 0;
    // Cleared before the unlock, so if either call below throws, the destructor does not unlock a
    // second time.
    held_ = false;
    table_.ReadUnlockTable();
    table_.ReadLockTable();
    held_ = true;
}

void TTable::CreateTable() {
    Bind();
    // Definitions in FieldDefs replace the QDB ones; when there are none, the QDB definitions are
    // used as they stand.
    if (FieldDefs().Count() > 0) {
        QDBFieldDefs().Clear();
        for (int i = 0; i < FieldDefs().Count(); ++i)
            QDBFieldDefs().AddFieldDef()->Assign(*FieldDefs().Items(i));
    }
    try {
        qdb::TQDBTable::CreateTable(kTableLocale, 1, 0, false, "", "", kIndexPageSize, kBlobBlockSize, -1, "",
                                    nullptr, "", "");
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

bool TTable::Exists() {
    if (Active()) return true;
    // Answers false for a missing name, where Bind would raise.
    if (storedName_.empty()) return false;
    Bind();
    try {
        return GetExists();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

// Works on an open or a closed table; only the closed one is bound, which raises when no table
// name is set.
void TTable::EmptyTable() {
    if (!Active()) Bind();
    try {
        qdb::TQDBTable::EmptyTable();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

void TTable::DeleteTable() {
    Bind();
    try {
        qdb::TQDBTable::DeleteTable();
    } catch (const qdb::EQDBEngineError& error) {
        Translate(error);
    }
}

}  // namespace legacydb
