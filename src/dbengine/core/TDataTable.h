// One table of one database directory object: what every cursor that opens
// the table through that directory shares. It owns the table's three files
// (made by the cursor layer, TableFileSet.h), its slot in the lock file, the
// record, table and semaphore locks its cursors hold, its transaction state
// and the password that enciphers its blocks.
//
// Each session has its own directory objects, so two sessions that open one
// table have two TDataTable objects. They share only the file objects of the
// process and coordinate, like separate processes, through byte-range locks
// and the data file's update counter (change detection): whenever this object
// newly obtains a lock that guarantees a stable table (read lock, write lock
// with the transaction byte, table lock, start of its transaction) it compares
// the counter and, when it moved, drops every cache of the table.
//
// Inside a transaction nothing is written: commit writes, rollback drops.
// The table takes no critical section; it is used by one session's thread.
// Errors are engine errors naming the table and the database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "dbengine/core/TableFileServices.h"
#include "dbengine/core/TableFileSet.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TRecordsBitmap.h"

namespace qdb {

class TDataDirectory;
class TDataEngine;
class TDataPassword;
class TDataTableLocks;
class TFlushJournal;
class TBuffer;
struct TFieldDefinition;
struct TIndexDefinition;

// Bits of the record-lock bitmaps when a table is opened; they grow on demand.
constexpr int32_t kInitialRecordLockBits = 8192;

class TDataTable : public TTableFileServices {
  public:
    TDataTable(TDataDirectory& directory, std::string_view name, std::string_view fileName = {});
    ~TDataTable() override;
    TDataTable(const TDataTable&) = delete;
    TDataTable& operator=(const TDataTable&) = delete;

    // --- Open, create, close -----------------------------------------------------------
    // Names the files after the table in the directory, with the temporary
    // extensions for a temporary table; markTemporary makes the files go at
    // their last close.
    void AssignTableParams(bool markTemporary);
    // internal opens do not count a use. A missing or unreadable index file
    // is rebuilt (IndexRecreated); any other failure closes the table again.
    void OpenTable(bool internal, bool checkHeaders);
    void CloseTable(bool discard, bool internal);
    // fieldDefinitions holds fieldCount definitions, indexDefinitions 32
    // (0 the primary index, 1 to lastIndexNumber the secondary ones, 31 the
    // text index). On failure the files made so far are deleted.
    void CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                     std::string_view password, std::string_view description, int32_t indexPageSize,
                     int32_t blobBlockSize, int32_t lastAutoIncID, uint16_t fieldCount,
                     const TFieldDefinition* fieldDefinitions, uint8_t lastIndexNumber,
                     const TIndexDefinition* indexDefinitions, bool markTemporary);
    void UpdateDataHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                          bool encrypted, std::string_view password, std::string_view description,
                          int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncID);
    void DeleteTable();
    // To a backup: the backup extensions in the target directory, an existing
    // backup replaced.
    void RenameTable(TDataDirectory& targetDirectory, std::string_view newName, bool toBackup);
    void EmptyTable();
    void EmptyIndex();
    void InternalBackupIndex(TDataDirectory& directory);
    void InternalRestoreIndex(TDataDirectory& directory, bool skipCopy, bool deleteBackup);

    // --- Locks ---------------------------------------------------------------------------
    // Counted per holder: true when the lock was newly taken and the table had
    // changed. The lock goes when every holder has given it back.
    bool ReadLockTable();
    void ReadUnlockTable();
    // A span of reads (TTableReadScope) holds the read lock from its begin to
    // its end, so that the reads inside neither lock nor look for changes
    // again. False, and nothing held, for a table that never locks or whose
    // table lock already keeps writers out; true when the end must follow.
    bool BeginReadScope();
    void EndReadScope();
    bool WriteLockTable();
    void WriteUnlockTable();
    // QDB_RECLOCKFAILED for record 0, one locked here already, or one that
    // stays locked by others through all attempts. True when a read lock
    // taken on the way found the table changed.
    bool LockRecord(int32_t recordID);
    // QDB_UNLOCKFAILED when the record is not locked here. Inside a
    // transaction the lock is kept until the transaction ends.
    void UnlockRecord(int32_t recordID);
    void UnlockAll(bool transactionOnly);
    // QDB_LOCKED when locked already, when records are locked here, or
    // after all attempts.
    bool LockTable();
    void UnlockTable();
    // Inside a transaction, one attempt at the table lock, kept to the
    // transaction's end (as a table unlocked in a transaction is), so that the
    // records a statement writes need no lock each. True when the table is
    // held so; false, with nothing changed, when this object or anybody else
    // holds a record lock, or outside a transaction.
    bool TryTransactionTableLock();
    // False for numbers outside 1 to MaxSemaphoreCount and after all attempts.
    bool LockSemaphore(int32_t number);
    bool UnlockSemaphore(int32_t number);
    void UnlockAllSemaphores();
    bool RecordIsLocked(int32_t recordID) const;
    bool TableIsLocked() const { return tableLocked_; }
    bool CheckForRecordLock(int32_t recordID) const;
    bool CheckForTransactionRecordLock(int32_t recordID) const;
    // True, with every cache emptied, when another session or process changed
    // the table since this object last looked.
    bool PerformChangeDetection();

    // --- Transactions --------------------------------------------------------------------
    void StartTransaction();
    // Without adjustBuffers the ending transaction leaves the cache at the size
    // it grew to (for a table closed right after).
    void CommitTransaction(bool forceFlush, bool endTransaction, bool adjustBuffers = true);
    void RollbackTransaction();

    // --- Buffers and headers -------------------------------------------------------------
    void FlushBuffers(bool adjustBuffers, bool writeDataHeader, bool writeIndexHeader, bool writeBlobHeader,
                      bool flushOS);
    void UpdateHeaderStamps(bool data, bool index, bool blob);
    void FreeBuffers(bool adjustBuffers, bool rereadHeaders, bool rereadIndexes);
    void FlushOSBuffers();
    void ReadHeaders();
    // Under the read lock after the open: the data header, and the others
    // when it moved or a cut flush was finished.
    void ReadHeadersAgain(bool recovered);
    void CheckHeaders();
    void RepairHeaders(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool flag,
                       bool& dataRepaired, bool& indexRepaired, bool& blobRepaired);
    void ClearHeaders();
    void ClearIndexHeader();

    // Blocks through the caches (false: the caller restarts, as GetBuffer).
    bool GetRecord(TCursorFileServices* cursor, int32_t number, bool readAhead, uint8_t direction,
                   TBuffer*& record);
    void PutRecord(TBuffer* record);
    bool GetBlock(TCursorFileServices* cursor, int32_t number, bool readAhead, uint8_t direction,
                  TBuffer*& block);
    void PutBlock(TBuffer* block);
    bool GetPage(TCursorFileServices* cursor, uint8_t kind, int32_t number, TBuffer*& page);
    void PutPage(TBuffer* page);

    // --- Passwords -----------------------------------------------------------------------
    bool GetEncrypted();
    std::string GetPassword() const;
    // Finds the session password that made checkValue, asking through the
    // session's password callback; QDB_NOTSUFFTABLERIGHTS when it declines.
    void VerifyDigest(const TMD5Digest& checkValue);
    // The check value for password, which becomes the table's password.
    void GetDigestForPassword(std::string_view password, TMD5Digest& checkValue);
    void Encrypt(void* buffer, int32_t size);
    void Decrypt(void* buffer, int32_t size);

    // --- Accessors -----------------------------------------------------------------------
    // The file kinds' own values (record count, definitions, IDs, free
    // chains) are read through the files themselves: Files().
    TTableFileSet& Files() { return *files_; }
    TBufferedFile& DataFile() { return files_->DataFile(); }
    TBufferedFile& IndexFile() { return files_->IndexFile(); }
    TBufferedFile& BlobFile() { return files_->BlobFile(); }
    bool HasBlobFields();
    int32_t GetLastDataUpdateStamp();
    int32_t GetLastIndexUpdateStamp();
    int32_t GetLastBlobUpdateStamp();
    uint64_t GetDataFileSize();
    uint64_t GetIndexFileSize();
    uint64_t GetBlobFileSize();
    int32_t GetPhysicalRecordsUsed();
    int32_t GetPhysicalPagesUsed();
    int32_t GetPhysicalBlocksUsed();

    TDataDirectory& Directory() const { return directory_; }
    TDataEngine& Engine() const;
    bool GetConnected();
    std::string GetProperTableName() const;
    void IncUseCount() { ++useCount_; }
    void DecUseCount() {
        if (useCount_ > 0) --useCount_;
    }
    void IncClientUseCount() { ++clientUseCount_; }
    void DecClientUseCount() {
        if (clientUseCount_ > 0) --clientUseCount_;
    }
    void Reset() {}

    // TTableFileServices
    TDataSession* GetDataSession() override;
    bool GetIsRemote() override;
    bool GetInTransaction() override { return inTransaction_; }
    bool GetWritten() override { return written_; }
    // A write also advances the table's shared change counter.
    void SetWritten(bool written) override;
    std::string GetTableName() override { return name_; }
    std::string GetProperDataDirectoryName() override;

    uint16_t UseCount() const { return useCount_; }
    // Whether the last OpenTable read the files itself (rather than finding
    // the table open); true once, then false until the next such open.
    bool TakeFilesReadAtOpen() { return std::exchange(filesReadAtOpen_, false); }
    uint16_t ClientUseCount() const { return clientUseCount_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = std::string(name); }
    const std::string& FileName() const { return fileName_; }
    bool Open() const { return open_; }
    bool ReadOnly() const { return readOnly_; }
    // No lock slot is used: the files carry the read-only attribute.
    bool ReadOnlyAttribute() const { return readOnlyAttribute_; }
    // A remote table is as read-only as its server answered for this session.
    void SetRemoteReadOnly(bool readOnly, bool attribute) {
        readOnly_ = readOnly || attribute;
        readOnlyAttribute_ = attribute;
    }
    bool IndexRecreated() const { return indexRecreated_; }
    // The cursor layer has built the keys of the recreated index file again.
    void ClearIndexRecreated() { indexRecreated_ = false; }
    TDataTableLocks* LockSlot() const { return lockSlot_; }

    bool Exclusive = false;
    bool Temporary = false;
    // A statement's result table, emptied at every run of the statement.
    bool ResultSet = false;
    bool IsPrivateResultTable() override { return ResultSet && Exclusive && Temporary; }

  private:
    [[noreturn]] void Raise(uint16_t code) const;
    void OpenFiles();
    void RecreateIndexFile();
    void CloseFiles();
    void DeleteExistingFiles();
    // Flush step of one file; true when anything of it was written.
    bool FlushFile(TBufferedFile& file, bool writeHeader, bool adjustBuffers, bool flushOS, bool isData,
                   bool isIndex);
    void WriteBuffers(bool adjustBuffers, bool writeDataHeader, bool writeIndexHeader, bool writeBlobHeader,
                      bool flushOS);
    // The journal of a writable table on disk; none for a temporary one.
    void OpenJournal();
    std::string JournalFileName(std::string_view tableName) const;
    // Makes the writes of a flush that a killed process left unfinished;
    // true when it made any.
    bool FinishInterruptedFlush();
    // The table's shared change counter now; 0 without counters.
    uint64_t ChangeCounterNow() const;
    // Notes that the files were looked at, under the read lock, with the
    // counter standing at counter before the look.
    void NoteChangesSeen(uint64_t counter, bool recovered);
    bool TryRecordLock(int32_t recordID, bool lock);
    bool TryTableLock(bool lock);
    bool TrySemaphoreLock(int32_t number, bool lock);
    void SleepLockWait();
    uint16_t LockRetries();
    static void MarkBit(TRecordsBitmap& bitmap, int32_t n, bool set);
    static bool BitSet(const TRecordsBitmap& bitmap, int32_t n);
    void UnlockRecordsOf(TRecordsBitmap& bitmap);

    TDataDirectory& directory_;
    uint16_t useCount_ = 0;
    uint16_t clientUseCount_ = 0;
    std::string name_;
    std::string fileName_;
    bool open_ = false;
    bool readOnly_ = false;
    bool readOnlyAttribute_ = false;
    TDataTableLocks* lockSlot_ = nullptr;
    TRecordsBitmap recordLocks_;
    TRecordsBitmap transRecordLocks_;
    bool tableLocked_ = false;
    bool tableUnlockDeferred_ = false;
    // Every cursor of the table shares its read and write locks: the lock is
    // taken by the first holder and given back by the last.
    int32_t readLockHolders_ = 0;
    int32_t writeLockHolders_ = 0;
    TRecordsBitmap semaphores_;
    // Before the files, which may use the cipher until they are gone.
    std::unique_ptr<TDataPassword> password_;
    std::unique_ptr<TTableFileSet> files_;
    std::unique_ptr<TFlushJournal> journal_;
    bool indexRecreated_ = false;
    bool filesReadAtOpen_ = false;
    bool inTransaction_ = false;
    bool written_ = false;
    // The shared change counter as the last change detection saw it (or as
    // this table's own writes left it); valid only while seenChangesValid_.
    uint64_t seenChanges_ = 0;
    bool seenChangesValid_ = false;
};

}  // namespace qdb
