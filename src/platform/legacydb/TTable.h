// The older engine's table over a QDB table: a table of an alias directory (or
// of a directory given as DatabaseName) in the session named by SessionName
// (the default session when empty). A table name with or without ".DB", in any
// case, names one table, kept as the QDB table "<name>.db" in lower case, so a
// directory can also hold the QDB generation's table of the same name.
//
// On top of the QDB table it keeps the older engine's ways: Edit takes the
// record's lock and holds it until Post, Cancel, Refresh or Close, and a lock
// held by another session (of this process or another) fails with code 10241,
// naming the table and the holder; FieldDefs and IndexDefs (";"-separated
// composite keys, ixPrimary for the key) make the table with CreateTable; a
// float field reads through AsInteger and a null field reads as 0, "" or 0.0.
// Keys, ranges, Locate, filters, bookmarks, master-detail links and lookup
// fields are the QDB table's and the dataset framework's.
//
// A walk that only reads may hold the table's read lock across many records
// (TTableReadSpan): the shared table is then locked, and looked at for other
// writers' changes, once per stretch instead of at every record it fetches,
// and its cached blocks stay good for the stretch.
//
// Errors: QDB failures reach the caller (and OnEditError/OnPostError) as
// EDBEngineError (EDBEngineError.h). One thread uses a table. Texts are UTF-8.
#pragma once

#include <string>

#include "dbengine/components/TQDBTable.h"

namespace legacydb {

class TSession;
class TDatabase;
class TLockHolderSlot;

// The QDB table name of a table name: "MYYNTILA", "Myyntila.DB" -> "myyntila.db".
// A name with a directory part or a ".." is refused.
std::string StoredTableName(const std::string& tableName);

class TTable : public qdb::TQDBTable {
  public:
    explicit TTable(vcl::TComponent* owner = nullptr);
    ~TTable() override;

    const std::string& DatabaseName() const { return legacyDatabaseName_; }
    void SetDatabaseName(const std::string& value);
    const std::string& SessionName() const { return legacySessionName_; }
    void SetSessionName(const std::string& value);
    const std::string& TableName() const { return legacyTableName_; }
    void SetTableName(const std::string& value);

    // Creates the table from FieldDefs (or the QDB definitions) and IndexDefs.
    void CreateTable();
    bool Exists();
    void EmptyTable();
    void DeleteTable();
    // The session and database the table works in (opened on first use).
    TSession& Session() const;
    TDatabase& Database();
    // The table as its users name it in messages: directory and stored name.
    std::string TablePath();
    void InitFieldDefs() override;
    void UpdateIndexDefs() override;
    // Counted: each ReadLockTable is matched by one ReadUnlockTable. Writers of
    // other sessions and processes wait while it is held, as for any read
    // lock. Nothing for a closed, exclusive or unlocking table.
    void ReadLockTable();
    void ReadUnlockTable();

  protected:
    void OpenCursor(bool infoQuery) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void InternalClose() override;

  private:
    void Bind();
    [[noreturn]] void Translate(const qdb::EQDBEngineError& error, int32_t recordID = 0);
    void ReleaseHeldLock();
    bool RereadChangedRecord(const qdb::EQDBEngineError& error);
    // How often Edit and Delete take a record changed under them again before
    // reporting the change.
    static constexpr int kChangedRecordRereads = 50;
    TLockHolderSlot& Holders();

    std::string legacyDatabaseName_;
    std::string legacySessionName_;
    std::string legacyTableName_;
    std::string storedName_;
    TDatabase* database_ = nullptr;
    TLockHolderSlot* holders_ = nullptr;  // the session's slot in the table's directory
    int32_t heldRecord_ = 0;              // the record whose lock Edit took, 0 when none
};

// A read-only walk's hold on its table's read lock, given back when the span
// ends however it ends. Step() once per record: every kRecordsPerHold records
// the lock is let go for a moment, so a writer elsewhere waits at most one
// stretch, and the walk then reads the table as that writer left it.
// Nothing may write to the table through any session of this process while
// the span holds it: the writer would wait for the span, which waits for it.
class TTableReadSpan {
  public:
    static constexpr int kRecordsPerHold = 2000;

    explicit TTableReadSpan(TTable& table);
    ~TTableReadSpan();
    TTableReadSpan(const TTableReadSpan&) = delete;
    TTableReadSpan& operator=(const TTableReadSpan&) = delete;

    void Step();

  private:
    TTable& table_;
    bool held_ = false;
    int records_ = 0;
};

}  // namespace legacydb
