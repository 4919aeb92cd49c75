// The locks a user of one cursor asks for: record locks, the table lock and
// the table's semaphores, held in the TDataTable the cursors of the table
// share. The counted read and write locks that the cursor's own operations
// take stay with the cursor (TDataCursor_Locks.cpp).
//
// Exclusive and no-locking cursors lock no records and no table. A lock that
// finds the table changed brings the cursor up to date. On a cursor of a
// remote session the server holds the locks: unlocks, the table lock and the
// semaphores go to it, a record is locked there by the edit's read, and the
// local table keeps a note of the record and table locks.
//
// Errors: engine errors of the table (QDB_RECLOCKFAILED, QDB_LOCKED,
// QDB_UNLOCKFAILED...). The cursor owns one, made with it, used by the
// cursor's thread alone.
#pragma once

#include <cstdint>

namespace qdb {

class TDataCursor;

class TCursorLocks {
  public:
    explicit TCursorLocks(TDataCursor& cursor) : cursor_(cursor) {}
    TCursorLocks(const TCursorLocks&) = delete;
    TCursorLocks& operator=(const TCursorLocks&) = delete;

    // 0 locks the current record.
    void LockRecord(int32_t recordNumber);
    void UnlockRecord(int32_t recordNumber, bool localOnly = false);
    bool RecordIsLocked();
    bool TableIsLocked();
    void LockTable();
    void UnlockTable();
    // For a statement writing many records in a transaction: the table lock
    // to the transaction's end when it can be had at once (TDataTable::
    // TryTransactionTableLock); false when the records keep their own locks.
    bool HoldTableLockForTransaction();
    bool LockSemaphore(int32_t slot);
    bool UnlockSemaphore(int32_t slot);

  private:
    TDataCursor& cursor_;
};

}  // namespace qdb
