// One user's handle on one table: a dataset, an SQL source or result table,
// or a maintenance operation. Many cursors share the table's TDataTable (its
// files, caches, locks and change stamps); a cursor keeps its own open mode,
// copies of the field definitions, position, record buffers and the change
// stamps it last saw.
//
// Errors are engine errors (EQDBEngineError) naming the proper table name and
// the directory; navigation answers with codes (0, QDB_BOF, QDB_EOF,
// QDB_NOCURRREC) instead. A cursor is used by one thread at a time.
//
// Locks: every reading operation starts with change detection and ends by
// releasing exactly the read locks it took itself, so a read lock that the
// caller holds (ReadLockTable) stays held across it. Exclusive and
// no-locking cursors never lock and never look for changes. Record buffers
// and field values are in the engine's native form; texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TableFileServices.h"
#include "dbengine/cursor/TCursorHeader.h"
#include "dbengine/cursor/TDataCursorTypes.h"
#include "dbengine/cursor/TDataLossReport.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TIndexKeyInformation.h"
#include "dbengine/cursor/TNewIndexKeys.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"
#include "dbengine/util/TLocaleStringList.h"
#include "dbengine/util/TRecordsBitmap.h"
#include "dbengine/util/TSafeObject.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TCachedUpdates;
class TConstantKeyRange;
class TCursorBlobs;
class TCursorCallbacks;
class TCursorFields;
class TCursorFilters;
class TCursorFinder;
class TCursorLocks;
class TFilterBitmaps;
class TFreeChains;
class TIndexNavigator;
class TIndexTreeWriter;
class TRecordRules;
class TRecordWriter;
class TRemoteCursor;
class TResultAppender;
class TSeekCache;
class TWordIndex;

class TDataCursor : public TSafeObject,
                    public TCursorFileServices,
                    public TDirectoryObject,
                    public TExpFieldSource {
  public:
    // Registers the cursor with its directory.
    explicit TDataCursor(TDataDirectory& directory, bool noRemoteHandle = false);
    ~TDataCursor() override;
    TDataCursor(const TDataCursor&) = delete;
    TDataCursor& operator=(const TDataCursor&) = delete;

    // --- Open mode, set before OpenCursor ----------------------------------------------
    bool Exclusive = false;
    // Forced on by the open when a file can only be read.
    bool ReadOnly = false;
    bool IsResultSet = false;
    bool IsSQLSource = false;
    bool IsTemporary = false;
    bool AttachOnly = false;
    // Freed slots stay off the free chain in a cached-updates copy.
    bool InCachedUpdates = false;
    bool RepairMode = false;
    bool AlterMode = false;
    bool KeepRecordIDs = false;
    bool NoTriggers = false;
    // Set by a statement that found at its start that no trigger handler would
    // run: its record writes skip the trigger procedure (error events still run).
    bool StatementWithoutTriggers = false;
    // Set by an UPDATE or DELETE on its own source cursors: no resynchronising.
    bool NoChangeDetection = false;
    // The record wrapper that trigger and error handlers get; made on demand by
    // the engine component and freed when the cursor closes or goes.
    std::shared_ptr<void> RecordComponent;

    // --- Lifecycle -------------------------------------------------------------------
    void Reset() override;
    // Raises QDB_TABLEOPEN while open; keeps the name without path and data
    // extension, at most 60 characters.
    void SetTableName(std::string_view name);
    void SetErrorTableName(std::string_view name);
    const std::string& GetTableName() const { return tableName_; }
    std::string GetProperTableName() const;
    TDataSession* GetDataSession() override;
    bool GetIsRemote();
    // Of the session's connection to its server (false for a local session).
    bool GetConnected() { return GetIsRemote() && directory_.Session().Connected(); }
    std::string GetProperDataDirectoryName();
    // With tableAttached the caller has handed the table over (SetDataTable).
    void OpenCursor(bool infoReceived = false, bool tableAttached = false);
    void CloseCursor(bool discard = false);
    void SetDataTable(TDataTable* table) { dataTable_ = table; }
    TDataTable* GetDataTable() const { return dataTable_; }
    TDataDirectory& GetDataDirectory() const { return directory_; }
    bool IsOpen() const { return isOpen_; }
    bool NoLocking() const { return noLocking_; }

    void Refresh();
    void ForceRefresh();
    void CheckForChangeDetection();
    void CheckForCursorChanges();
    void SynchLastUpdateStamps();
    bool PerformChangeDetection();
    void GetPhysicalFields();
    void FreeFieldDefinitions();
    bool GetIsPhysicalNavigation() const { return indexPos_ == kPhysicalIndexPos; }
    uint8_t GetIndexPos() const { return indexPos_; }
    void CheckExclusive();
    void CheckNotReadOnly();
    void CheckNotOpen();
    void CheckTransaction();
    // Raises the engine error with the parameter when the code is not 0.
    void CheckError(uint16_t code, std::string_view parameter);

    bool HasValidityChecks() const { return hasValidityChecks_; }
    bool HasDefaults() const { return hasDefaults_; }
    bool HasComputedFields() const { return hasComputedFields_; }
    bool HasAutoIncField() const { return hasAutoIncField_; }
    uint16_t GetFieldCount() const { return fieldCount_; }
    uint16_t GetRecordSize() const { return recordSize_; }
    uint32_t GetLocaleIDValue() const { return localeID_; }

    // --- Remote cursor (TRemoteCursor.h) -------------------------------------------------
    // A cursor of a remote session does no file work: each operation is one request
    // to the server cursor behind Remote(), sent by TRemoteCursorForwarder.
    // Null for a local cursor.
    TRemoteCursor* Remote() const { return remote_.get(); }

    // --- Storage access --------------------------------------------------------------
    // False when the table changed under a read lock taken for the read: the
    // caller restarts. Each record got is given back with PutRecord.
    bool GetRecord(int32_t number, bool readAhead, uint8_t direction, TRecord*& record, bool setOwnNumber);
    void PutRecord(TRecord* record);
    // A zeroed record outside the cache, of the cursor's record size.
    std::unique_ptr<TRecord> CreateRecord();
    // A page read for the active index, or for the text index's data pages.
    bool GetPage(int32_t number, TPage*& page);
    bool GetDataPage(int32_t number, TPage*& page);
    void PutPage(TPage* page);
    bool GetBlock(int32_t number, bool readAhead, int32_t blockCount, TBlock*& block);
    void PutBlock(TBlock* block);

    // Slots, pages and blocks taken from and given back to the free chains (TFreeChains.h).
    TFreeChains& FreeChains() { return *freeChains_; }

    // The free-chain heads, roots, counters, file sizes and header values (TCursorHeader.h).
    TCursorHeader& Header() { return *header_; }
    int32_t GetLastAutoIncID() override;
    int32_t GetBlobSignature(uint16_t fieldNumber, const uint8_t* record, bool physical);

    // --- Records and fields ----------------------------------------------------------
    void ClearRecord(uint8_t* record);
    // Default values, field rules, record IDs and auto-increment values (TRecordRules.h).
    TRecordRules& Rules() { return *rules_; }
    TMD5Digest CalcRecordHash(const uint8_t* record);
    // 0, or QDB_BOF / QDB_EOF / QDB_NOCURRREC with the buffer cleared. With
    // lock the caller starts an edit: the record is locked (pessimistic) and
    // QDB_KEYORRECDELETED raised when it changed since the caller read it.
    uint16_t GetCurrentRecord(uint8_t* buffer, bool lock);
    // Copies the current record's values, leaving auto-increment fields null.
    uint16_t CloneCurrentRecord(uint8_t* buffer);
    // value may be null; then only isNull is answered.
    void GetField(uint16_t fieldNumber, const uint8_t* record, void* value, bool& isNull);
    void GetPhysicalField(uint16_t fieldNumber, const uint8_t* record, void* value, bool& isNull);
    // A null value sets the field null; isNull is read for BLOB handles only.
    void PutField(uint16_t fieldNumber, uint8_t* record, const void* value, bool allowComputed = false,
                  bool isNull = false);
    void PutPhysicalField(uint16_t fieldNumber, uint8_t* record, const void* value, bool isNull = false);
    // The field PutField writes for fieldNumber when it stores a value of the
    // field's own type as its PhysicalSize bytes after the null flag, and a
    // null as zeros; null for texts, booleans, BLOBs, computed and internal
    // fields, in alter mode and for a number out of range.
    const TFieldDefinition* PlainPutField(uint16_t fieldNumber);
    void InternalGetField(const TFieldDefinition& field, const uint8_t* record, void* value, bool& isNull);
    // The stored bytes of a single-byte text field inside record, without a
    // copy, up to the first NUL within PhysicalSize bytes.
    std::string_view InternalFieldText(const TFieldDefinition& field, const uint8_t* record,
                                       bool& isNull) const;
    void InternalPutField(const TFieldDefinition& field, uint8_t* record, const void* value,
                          bool allowComputed, bool isNull);
    uint16_t GetPhysicalRecordSize();
    uint16_t GetPhysicalFieldCount();
    uint16_t GetBlobFieldCount();

    // --- Reading ---------------------------------------------------------------------
    // Positions before the first / after the last record of the set.
    void SetToBegin();
    void SetToEnd();
    // 0 or QDB_EOF / QDB_BOF; buffer may be null.
    uint16_t GetNextRecord(uint8_t* buffer);
    uint16_t GetPriorRecord(uint8_t* buffer);
    int32_t GetNumReadAheadRecords(int32_t maximum, uint8_t direction) override;
    int32_t CountSequentialPhysicalRecords(int32_t maximum, uint8_t direction);
    int32_t GetNumReadAheadBlocks(int32_t maximum, uint8_t direction) override;
    int32_t GetBlockCount(int32_t length, int32_t offset);
    bool GetIsBOF() const { return isBOF_; }
    bool GetIsEOF() const { return isEOF_; }
    int32_t GetCurrentPhysicalRecord() const { return currentPhysicalRecord_; }
    // Read-ahead requests and records granted, for statistics.
    uint32_t ReadAheadRequests() const { return readAheadRequests_; }
    uint32_t ReadAheadRecords() const { return readAheadRecords_; }
    // Blocks the BLOB operation in progress still needs.
    void SetBlobReadAhead(int32_t blocks) { blobReadAhead_ = blocks; }

    // --- Bookmarks and definitions ---------------------------------------------------
    uint16_t GetBookmarkSize() const;
    void GetBookmark(uint8_t* bookmark);
    void ClearBookmark(uint8_t* bookmark);
    int32_t CompareBookmarks(const uint8_t* a, const uint8_t* b);
    bool SetToBookmark(const uint8_t* bookmark, bool acceptNearest, bool changeDetectionDone = false);
    void VerifyBookmarkPosition(const uint8_t* bookmark, bool isBOF, bool isEOF);
    bool BookmarkVerified = true;

    // --- Field definitions and mapping (TCursorFields.h) ------------------------------
    TCursorFields& Fields() { return *cursorFields_; }

    // --- Index keys and selection ----------------------------------------------------
    // Switches the active index (0 primary, 1 to 30 secondary, 31 text,
    // 255 physical order) and its key information; the position is left as
    // it is (callers reposition).
    void InternalSetIndexPos(uint8_t index);
    void InternalUpdateKeyInformation();
    // Forgets the cached key information of every index (definitions changed).
    void ClearKeyInformation();
    // The active index's key information, from the cache when it has it.
    void ApplyKeyInformation();
    // Selects an index, cancels the range and stands on the current record in
    // the new order (or before the first record).
    void SetIndexPos(uint8_t index);
    // By name, ignoring case; the primary index has the empty name.
    void SetIndexName(std::string_view name);
    uint16_t GetKeySize() const { return keySize_; }
    uint8_t GetIndexFieldCount() const { return indexFieldCount_; }
    const std::string& GetIndexName() const { return *indexName_; }
    bool IsUniqueIndex(uint8_t index);
    uint8_t GetIndexCount();
    // -1, 0 or +1: field-aware over the first length bytes of both keys.
    int CompareKeys(const uint8_t* a, const uint8_t* b, uint16_t length) const;
    static int CompareNumbers(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
    // The key of the record for the active index (KeySize bytes).
    void GetKeyValues(const uint8_t* record, uint8_t* key);
    bool CompareCurrentRecordToKey(const uint8_t* key, uint16_t length);
    // Bytes of the first fieldCount key fields (flag bytes included).
    uint16_t GetKeyPrefixLength(int32_t fieldCount) const;
    // Fill the key from length on with the lowest / highest bytes any key
    // could hold there.
    void SetLowBytes(uint8_t* key, uint16_t length) const;
    void SetHighBytes(uint8_t* key, uint16_t length) const;

    // --- B-tree search and navigation --------------------------------------------------
    // True when the tree holds a key equal over the full key length; moves nothing.
    bool SearchIndexKeys(const uint8_t* key);
    // Stands on the first key of the set not below the key (IsEOF on the last
    // key when there is none); true when an equal key was found.
    bool FindIndexKey(const uint8_t* key, bool nearest, bool keepCrackFlags);
    // Stands on a key whose fields equal the key's (record-ID suffix ignored).
    bool FindExactIndexKey(const uint8_t* key);
    void ResetIndexPosition();
    // The current key inside the cursor's copy of its leaf.
    const uint8_t* GetKey() const;
    void GotoFirstIndexPosition();
    void GotoLastIndexPosition();
    void SkipIndexKeys(int32_t count);
    void GotoRecordNumber(int32_t number);
    bool SetToRecordNumber(int32_t number);
    // Record number within the set, 0 when there is none.
    int32_t GetRecordNumber();
    int32_t GetPhysicalRecordNumber();
    int32_t GetRecordCount();
    int32_t GetTotalRecordCount();
    void VerifyRecordPosition();
    bool GetInTransaction();
    // The descents and steps under them (TIndexNavigator.h), made with the cursor.
    TIndexNavigator& Navigator() { return *navigator_; }

    // --- B-tree changes (TIndexTreeWriter.h; caller holds the write lock) --------------
    TIndexTreeWriter& TreeWriter() { return *treeWriter_; }

    // --- Record writes ---------------------------------------------------------------
    // Keep the data file and every index in step under the table's write lock
    // and a lock of the record. Outside a transaction a write that fails half
    // way is undone before the error goes on, so data and indexes still agree.
    void AppendRecord(uint8_t* record, bool reposition = true, bool computeHash = true,
                      bool skipKeyCheck = false, bool keepAutoIncrement = false,
                      bool keepOriginalNumber = false);
    // The fast append of a statement's temporary result table (TResultAppender.h).
    TResultAppender& ResultAppender() { return resultAppender_ ? *resultAppender_ : MakeResultAppender(); }
    void ModifyRecord(uint8_t* record, bool unlockAfterwards = true, bool reposition = true,
                      bool skipKeyCheck = false);
    void DeleteRecord(uint8_t* record, bool reposition = true);
    void CancelRecord();
    // The writes' own machinery and the delete of a run of records (TRecordWriter.h).
    TRecordWriter& RecordWriter() { return *recordWriter_; }

    // --- Find and locate (TCursorFinder.h), ranges -----------------------------------
    TCursorFinder& Finder() { return *finder_; }
    void SetRange(bool isKey, const uint8_t* begin, int32_t beginFieldCount, const uint8_t* end,
                  int32_t endFieldCount);
    void ResetRange();
    void CancelRange();
    void UpdateRange();
    bool GetRangeActive() const { return rangeActive_; }

    // --- Locks and flushing ----------------------------------------------------------
    // Record, table and semaphore locks (TCursorLocks.h).
    TCursorLocks& Locks() { return *locks_; }
    // Counted: each ReadLockTable is matched by one ReadUnlockTable.
    void ReadLockTable();
    void ReadUnlockTable();
    // The cache's lock on a miss: taken only when this cursor holds no read
    // lock; true when newly taken and the table had changed.
    bool InternalReadLockTable() override;
    void WriteLockTable();
    void WriteUnlockTable();
    void FlushBuffers(bool force, bool adjustCache, bool dataChanged, bool indexChanged, bool blobChanged);
    void FreeBuffers(bool adjustBufferCount, bool rereadHeaders, bool rereadIndexDefinitions);
    void FlushOSBuffers();
    // Positions on the record where the other cursor of the table stands.
    void SetToDataCursor(TDataCursor& other);
    // Read locks this cursor holds on its table. The table's lock is taken
    // when the count leaves 0 and released when it returns to 0.
    int32_t HeldReadLocks() const { return readLocks_; }

    // --- BLOB handles (TCursorBlobs.h) -----------------------------------------------
    TCursorBlobs& Blobs() { return *blobs_; }

    // --- Callbacks of long operations (TCursorCallbacks.h) ------------------------------
    TCursorCallbacks& Callbacks() { return *callbacks_; }
    // Gives every installed callback this user value.
    void CheckCallbacks(uint32_t userData) override;

    // --- Cached updates (TCachedUpdates.h) ----------------------------------------------
    // Made on first use; most cursors never cache.
    TCachedUpdates& CachedUpdates();
    // Null until then.
    TCachedUpdates* FindCachedUpdates() const { return cachedUpdates_.get(); }

    // --- Word index (TWordIndex.h) -----------------------------------------------------------
    // The table's word rules and the keys of index 31.
    TWordIndex& Words() { return *words_; }
    // Word conditions and LASTAUTOINC of filters reach the cursor through their field tokens.
    bool TextSearch(uint16_t fieldNumber, std::string_view fieldName, const char* searchText,
                    int32_t searchLength, const char* text, int32_t length) override;
    int32_t TextOccurs(uint16_t fieldNumber, std::string_view fieldName, const char* searchText,
                       int32_t searchLength, const char* text, int32_t length) override;
    std::string GetQualifierName() const override { return tableName_; }

    // --- Filters (TCursorFilters.h) and the set they leave -----------------------------
    TCursorFilters& Filters() { return *filters_; }
    bool GetBitmapNavigation() const { return bitmapNavigation_; }
    int32_t GetFilteredRecordCount() const { return filteredRecordCount_; }
    const TRecordsBitmap& GetFilterBitmap() const { return filterBitmap_; }
    // Their upkeep, the range bitmap and the walks that make bitmaps (TFilterBitmaps.h).
    TFilterBitmaps& Bitmaps() { return *bitmaps_; }

    // The current index position, restored when the scope ends.
    class TIndexPosSaver;

    // --- Key ranges (TConstantKeyRange.h) and index walks ------------------------------
    // Key buffers hold kMaxKeyBufferSize bytes; the current index's key length counts.
    static constexpr size_t kMaxKeyBufferSize = kMaxKeySize;
    // Ranges of the current index's keys from a filter's constants; made on first use.
    TConstantKeyRange& KeyRange() { return keyRange_ ? *keyRange_ : MakeKeyRange(); }
    // The seeks' leaf and branch copies and the record windows of scans
    // (TSeekCache.h): key-range walks that collect record numbers, a join's
    // record reads by number, and the scan window switches.
    TSeekCache& SeekCache() { return *seekCache_; }
    // In physical order: moves to the slot of that number and copies it, deleted
    // or not (read ahead forward when asked); QDB_NOCURRREC when there is none.
    uint16_t GetPhysicalRecord(int32_t number, uint8_t* buffer, bool readAhead);

  private:
    class TReadOperation;
    friend class TReadOperation;

    TDataEngine& Engine();
    TTableFiles& Files();
    TDataFile& DataFile();
    TIndexFile& IndexFile();
    // Null when the table has no BLOB fields.
    TBlobFile* BlobFile();
    [[noreturn]] void Raise(uint16_t code, std::string_view fieldName = {});
    bool LocksTable() const { return !Exclusive && !noLocking_; }
    void Resynchronise();
    void ResynchroniseAfterLock(bool changed);
    void ReleaseReadLocksTo(int32_t count);
    bool TakeCountedLock(int32_t& count, bool (TDataTable::*lock)());
    void ReleaseCountedLock(int32_t& count, void (TDataTable::*unlock)());
    void FreeRecordBuffers();
    std::string SourceName(const TFieldDefinition& field) const;

    // Physical-order positioning.
    bool SlotInSet(int32_t number);
    bool ReadSlot(int32_t number, uint8_t direction);
    void GotoFirstPosition();
    void GotoLastPosition();
    // Moves one record of the set; false at the end (the crack flag is set).
    bool StepForward();
    bool StepBackward();
    void RefreshCurrentRecord();
    void VerifyCurrentRecord(uint8_t direction);
    void RepositionCurrentRecord();
    bool GotoPhysicalRecordNumber(int32_t number);
    void MoveNext();
    void MovePrior();

    // Structure.
    [[noreturn]] void RaiseStructureError(uint16_t code, std::string_view field = {},
                                          std::string_view index = {});
    void ResizeRecordBuffers();

    // Index order: the steps and descents work on the cursor's position.
    friend class TIndexNavigator;
    std::unique_ptr<TIndexNavigator> navigator_;
    bool IndexOrder() const { return indexPos_ < kIndexDefinitionCount; }
    void BuildRangeKey(bool isKey, const uint8_t* data, int32_t fieldCount, bool high,
                       std::vector<uint8_t>& key);

    // Its copy when it caches, or the base numbers when it is one (TCachedUpdates.h).
    std::unique_ptr<TCachedUpdates> cachedUpdates_;
    // The word index, made with the cursor.
    std::unique_ptr<TWordIndex> words_;
    // The B-tree changes and their remembered paths, made with the cursor.
    std::unique_ptr<TIndexTreeWriter> treeWriter_;

    // The record writes, made with the cursor.
    friend class TRecordWriter;
    std::unique_ptr<TRecordWriter> recordWriter_;
    // The record rules, made with the cursor.
    friend class TRecordRules;
    std::unique_ptr<TRecordRules> rules_;
    // Never null: made with the cursor.
    std::unique_ptr<TSeekCache> seekCache_;
    // The searches, made with the cursor.
    friend class TCursorFinder;
    std::unique_ptr<TCursorFinder> finder_;
    // The run of result appends, made at the first.
    friend class TResultAppender;
    std::unique_ptr<TResultAppender> resultAppender_;
    TResultAppender& MakeResultAppender();

    // The remote branches and the table maintenance work on the cursor's state.
    friend class TRemoteCursorForwarder;
    friend class TTableRepair;
    friend class TIndexMaintenance;
    friend class TIndexDiagnostics;
    friend class TTableAlteration;
    friend class TTableStream;
    friend class TCachedUpdates;
    friend class TDelimitedTextTransfer;
    friend class TTableStructureVerifier;
    friend class TCursorBlobs;
    friend class TRecordBlocks;
    friend class TSeekCache;
    friend class TTableOperations;
    friend class TPhysicalWalk;
    friend class TWordIndex;
    friend class TIndexTreeWriter;
    // Made with the cursor, before remote_: the server twin's last requests may
    // still report through it.
    std::unique_ptr<TCursorCallbacks> callbacks_;
    friend class TRemoteCursor;
    std::unique_ptr<TRemoteCursor> remote_;

    TDataDirectory& directory_;
    TDataTable* dataTable_ = nullptr;
    std::string tableName_;
    // As given, path and all: table operations refuse a name that leaves the directory.
    std::string tableNameGiven_;
    std::string errorTableName_;
    uint32_t lastDataUpdateStamp_ = 0;
    uint32_t lastIndexUpdateStamp_ = 0;
    uint32_t lastBlobUpdateStamp_ = 0;
    bool isOpen_ = false;
    bool noLocking_ = false;

    std::unique_ptr<TRecord> currentRecord_;
    std::unique_ptr<TRecord> oldRecord_;
    std::unique_ptr<TRecord> workRecord_;
    std::unique_ptr<TRecord> compareRecord_;

    // Position: the current slot in physical order, 0 off the set.
    uint8_t indexPos_ = kNoIndexPos;
    int32_t currentPhysicalRecord_ = 0;
    bool isBOF_ = false;
    bool isEOF_ = false;
    // When set, the set is the filter bitmap's records; else every live slot.
    bool bitmapNavigation_ = false;
    TRecordsBitmap filterBitmap_;

    // Index position and key information of the active index.
    std::unique_ptr<TPage> currentPage_;
    int32_t currentKeyPos_ = 0;
    int32_t currentKeyNumber_ = 0;
    // The active index's name in its keyInformation_ entry; the empty name without one.
    const std::string* indexName_ = &kNoIndexName;
    static inline const std::string kNoIndexName;
    uint16_t keySize_ = 0;
    uint8_t indexFieldCount_ = 0;
    bool uniqueIndex_ = false;
    bool caseInsensitiveIndex_ = false;
    bool noKeyStatistics_ = false;
    // Keys compare as plain bytes: no descending field, no locale string field.
    bool plainKeyCompare_ = true;
    // The active index's parts in its keyInformation_ entry, which outlives the view:
    // a record write switches index twice per record without copying them.
    std::span<const TKeyField> keyFields_;
    std::vector<uint8_t> keyScratch_;
    // Key information of every index as last read, so that record writes can
    // switch index after index cheaply; emptied when definitions may change.
    std::array<TKeyInformation, kIndexDefinitionCount> keyInformation_;
    bool rangeActive_ = false;
    std::vector<uint8_t> beginRangeKey_;
    std::vector<uint8_t> endRangeKey_;
    int32_t rangeStart_ = 0;
    int32_t rangeEnd_ = 0;
    // Set while a record write runs outside a transaction: before-images for its undo.
    TWriteJournal* journal_ = nullptr;
    int32_t requestedBlockCount_ = 1;

    // The look-ups in the field list, made with the cursor.
    friend class TCursorFields;
    std::unique_ptr<TCursorFields> cursorFields_;
    std::vector<std::unique_ptr<TFieldDefinition>> fields_;
    uint32_t localeID_ = 0;
    uint16_t fieldCount_ = 0;
    uint16_t recordSize_ = 0;
    bool hasValidityChecks_ = false;
    bool hasDefaults_ = false;
    bool hasComputedFields_ = false;
    bool hasAutoIncField_ = false;

    uint32_t readAheadRequests_ = 0;
    uint32_t readAheadRecords_ = 0;
    int32_t blobReadAhead_ = 0;
    // Table read and write locks taken through this cursor and not yet released.
    int32_t readLocks_ = 0;
    int32_t writeLocks_ = 0;
    // The locks a user asks for, made with the cursor.
    friend class TCursorLocks;
    std::unique_ptr<TCursorLocks> locks_;
    std::unique_ptr<TCursorBlobs> blobs_;
    // Made with the cursor.
    friend class TCursorHeader;
    std::unique_ptr<TCursorHeader> header_;
    friend class TFreeChains;
    std::unique_ptr<TFreeChains> freeChains_;

    // The filter list, made with the cursor.
    friend class TCursorFilters;
    std::unique_ptr<TCursorFilters> filters_;
    int32_t filteredRecordCount_ = 0;
    // The filter bitmaps' upkeep, made with the cursor.
    friend class TFilterBitmaps;
    std::unique_ptr<TFilterBitmaps> bitmaps_;
    // Ranges of the current index restrict the set once they exist.
    bool HasRange() const { return rangeActive_; }
    // Switches the current index for the optimizer and the bitmap walks.
    void SelectFilterIndex(uint8_t position) { InternalSetIndexPos(position); }
    // The optimizer and the key ranges work on the current index.
    friend class TFilterOptimizer;
    friend class TConstantKeyRange;
    std::unique_ptr<TConstantKeyRange> keyRange_;
    TConstantKeyRange& MakeKeyRange();
    // Two keys of the current index over its key length, in index order.
    int CompareRangeKeys(const uint8_t* a, const uint8_t* b) { return CompareKeys(a, b, keySize_); }
};

}  // namespace qdb
