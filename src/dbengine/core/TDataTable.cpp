// Opening, creating, closing, renaming and deleting the table's files.
#include "dbengine/core/TDataTable.h"

#include <algorithm>
#include <stdexcept>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataPassword.h"
#include "dbengine/core/TDataTableLocks.h"
#include "dbengine/core/TFlushJournal.h"
#include "dbengine/core/TableFileNames.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

namespace {

constexpr uint8_t kLastIndexDefinition = 31;

void InitBitmap(TRecordsBitmap& bitmap, int32_t bits) {
    bitmap.ResizeBitmap((bits + 31) / 32 * 4);
    bitmap.SetNumOfBits(bits);
}

}  // namespace

TDataTable::TDataTable(TDataDirectory& directory, std::string_view name, std::string_view fileName)
    : directory_(directory), name_(name), fileName_(fileName) {
    password_ = std::make_unique<TDataPassword>(&directory.Session());
    InitBitmap(recordLocks_, kInitialRecordLockBits);
    InitBitmap(transRecordLocks_, kInitialRecordLockBits);
    InitBitmap(semaphores_, int32_t(directory.Engine().MaxSemaphoreCount));
    TTableFileSetFactory factory = GetTableFileSetFactory();
    if (!factory) throw std::logic_error("no table file factory is registered");
    files_ = factory(*this);
}

TDataTable::~TDataTable() {
    try {
        RollbackTransaction();
        useCount_ = 0;
        CloseTable(true, true);
    } catch (const std::exception&) {
        // The files close with their objects below; nothing more can be done here.
    }
}

TDataEngine& TDataTable::Engine() const {
    return directory_.Engine();
}

TDataSession* TDataTable::GetDataSession() {
    return &directory_.Session();
}

bool TDataTable::GetIsRemote() {
    return directory_.Session().IsRemote();
}

bool TDataTable::GetConnected() {
    return directory_.Session().Connected();
}

std::string TDataTable::GetProperDataDirectoryName() {
    return directory_.GetProperDataDirectoryName();
}

std::string TDataTable::GetProperTableName() const {
    return fileName_.empty() ? name_ : fileName_;
}

void TDataTable::Raise(uint16_t code) const {
    Engine().RaiseError(code, {}, {}, directory_.GetProperDataDirectoryName(), GetProperTableName());
}

bool TDataTable::HasBlobFields() {
    return files_->GetBlobFieldCount() > 0;
}

// --- Names ---------------------------------------------------------------------------------

void TDataTable::AssignTableParams(bool markTemporary) {
    const TDataEngine& e = Engine();
    struct Kind {
        TBufferedFile& file;
        const std::string& extension;
    };
    const Kind kinds[] = {
        {DataFile(), Temporary ? e.TableDataTempExtension : e.TableDataExtension},
        {IndexFile(), Temporary ? e.TableIndexTempExtension : e.TableIndexExtension},
        {BlobFile(), Temporary ? e.TableBlobTempExtension : e.TableBlobExtension},
    };
    for (const Kind& k : kinds) {
        k.file.Name = directory_.Path + EnsureFileExt(TableFileRoot(name_), e.TableDataExtension, k.extension);
        k.file.Exclusive = Exclusive;
        k.file.ReadOnly = readOnly_;
        k.file.InMemory = directory_.GetInMemory();
        k.file.Temporary = Temporary && markTemporary;
        // A temporary table's files must be new, never files someone put there first.
        k.file.MustBeNew = Temporary;
    }
}

// --- Open and close ------------------------------------------------------------------------

void TDataTable::OpenTable(bool internal, bool checkHeaders) {
    if (!internal) ++useCount_;
    filesReadAtOpen_ = false;
    if (open_) return;
    if (GetIsRemote()) {
        open_ = true;
        return;
    }
    indexRecreated_ = false;
    open_ = true;
    try {
        AssignTableParams(true);
        for (TBufferedFile* file : {&DataFile(), &IndexFile(), &BlobFile()}) file->CheckFreePointerAtOpen = checkHeaders;
        OpenFiles();
        OpenJournal();
        if (lockSlot_) {
            bool locked = lockSlot_->ReadLock();
            try {
                const uint64_t counter = ChangeCounterNow();
                const bool recovered = FinishInterruptedFlush();
                if (recovered) files_->ReadIndexes();
                ReadHeadersAgain(recovered);
                if (checkHeaders) CheckHeaders();
                // The first change detection after the open need not look
                // at the files again while nobody wrote since.
                if (locked) NoteChangesSeen(counter, recovered);
            } catch (...) {
                if (locked) lockSlot_->ReadUnlock();
                throw;
            }
            if (locked) lockSlot_->ReadUnlock();
        } else {
            if (FinishInterruptedFlush()) files_->ReadIndexes();
            ReadHeaders();
            if (checkHeaders) CheckHeaders();
        }
        filesReadAtOpen_ = true;
    } catch (...) {
        try {
            CloseTable(true, internal);
        } catch (const std::exception&) {
            // The open's own failure is the one to report.
        }
        throw;
    }
}

void TDataTable::OpenFiles() {
    DataFile().OpenFile();
    try {
        IndexFile().OpenFile();
    } catch (const std::exception& e) {
        uint16_t code = TDataEngine::ConvertExceptionToCode(e);
        if (code != QDB_OSENOENT && code != QDB_READERR) throw;
        RecreateIndexFile();
    }
    if (HasBlobFields()) BlobFile().OpenFile();
    readOnly_ = DataFile().ReadOnly || IndexFile().ReadOnly || (BlobFile().Opened() && BlobFile().ReadOnly);
    readOnlyAttribute_ = DataFile().ReadOnlyAttribute || IndexFile().ReadOnlyAttribute ||
                         (BlobFile().Opened() && BlobFile().ReadOnlyAttribute);
    if (readOnlyAttribute_) readOnly_ = true;
    // Without a working lock file nothing may be written: the locks of such
    // a database succeed without excluding anyone.
    if (directory_.ReadOnly) readOnly_ = true;
    lockSlot_ = Exclusive || readOnlyAttribute_ ? nullptr : &directory_.LockFile()->AddDataTable(name_);
}

// The new index file holds the header and the definitions only; the cursor
// layer sees IndexRecreated and builds the keys again from the records.
void TDataTable::RecreateIndexFile() {
    indexRecreated_ = true;
    TBufferedFile& index = IndexFile();
    index.CloseFile();
    index.CreateFile();
    index.WriteHeader(true);
    files_->WriteIndexes(true);
    index.CloseFile();
    index.Exclusive = Exclusive;
    index.OpenFile();
}

void TDataTable::CloseTable(bool discard, bool internal) {
    if (!open_) return;
    if (!internal) DecUseCount();
    if (inTransaction_) return;
    if (directory_.KeepTablesOpen && !internal && !Exclusive) return;
    if (useCount_ > 0) return;
    try {
        RollbackTransaction();
    } catch (const std::exception&) {
        // Nothing is in a transaction here; closing goes on.
    }
    if (GetIsRemote()) {
        UnlockAll(false);
        open_ = false;
        return;
    }
    // The files close whatever fails before; the first failure is reported.
    std::exception_ptr failure;
    auto attempt = [&failure](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    if (Exclusive && !readOnly_) {
        attempt([&] {
            if (Temporary && discard)
                FreeBuffers(true, false, false);
            else
                FlushBuffers(true, false, false, false, false);
        });
    }
    attempt([&] { UnlockAll(false); });
    attempt([&] { UnlockAllSemaphores(); });
    // Closing gives the locks back whoever still holds them.
    attempt([&] {
        if (readLockHolders_ > 1) readLockHolders_ = 1;
        ReadUnlockTable();
    });
    attempt([&] {
        if (writeLockHolders_ > 1) writeLockHolders_ = 1;
        WriteUnlockTable();
    });
    CloseFiles();
    indexRecreated_ = false;
    written_ = false;
    seenChangesValid_ = false;
    open_ = false;
    if (failure) std::rethrow_exception(failure);
}

void TDataTable::CloseFiles() {
    journal_.reset();
    IndexFile().CloseFile();
    if (BlobFile().Opened()) BlobFile().CloseFile();
    DataFile().CloseFile();
}

// --- Create, delete, rename ----------------------------------------------------------------

void TDataTable::CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                             bool encrypted, std::string_view password, std::string_view description,
                             int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncID,
                             uint16_t fieldCount, const TFieldDefinition* fieldDefinitions,
                             uint8_t lastIndexNumber, const TIndexDefinition* indexDefinitions,
                             bool markTemporary) {
    ++useCount_;
    open_ = true;
    if (GetIsRemote()) return;
    try {
        AssignTableParams(markTemporary);
        DataFile().CreateFile();
        if (lastAutoIncID == -1) lastAutoIncID = 0;
        TMD5Digest checkValue{};
        if (encrypted) {
            directory_.Session().AddPassword(password);
            GetDigestForPassword(password, checkValue);
        }
        files_->UpdateHeader(localeID, userMajorVersion, userMinorVersion, encrypted, checkValue, description,
                             indexPageSize, blobBlockSize, lastAutoIncID);
        files_->AddFields(fieldCount, fieldDefinitions);
        DataFile().WriteHeader(true);
        files_->WriteFields();
        DataFile().InitializeBuffers();

        IndexFile().CreateFile();
        files_->AddPrimaryIndex(indexDefinitions[0]);
        for (uint8_t i = 1; i <= lastIndexNumber && i < kLastIndexDefinition; ++i)
            files_->AddSecondaryIndex(indexDefinitions[i]);
        {
            // The word index has one fixed shape whatever the caller filled in;
            // only its list of fields is the caller's.
            TIndexDefinition words = indexDefinitions[kLastIndexDefinition];
            words.GiveWordIndexShape();
            files_->SetIndexDefinition(kLastIndexDefinition, words);
        }
        IndexFile().WriteHeader(true);
        files_->WriteIndexes(true);
        IndexFile().InitializeBuffers();

        if (HasBlobFields()) {
            BlobFile().CreateFile();
            BlobFile().WriteHeader(true);
            BlobFile().InitializeBuffers();
        }
        OpenJournal();
    } catch (...) {
        DeleteExistingFiles();
        open_ = false;
        DecUseCount();
        throw;
    }
}

void TDataTable::DeleteExistingFiles() {
    for (TBufferedFile* file : {&DataFile(), &IndexFile(), &BlobFile()}) {
        try {
            if (!file->Opened()) continue;
            file->CloseFile();
            file->DeleteFile();
        } catch (const std::exception&) {
            // The create's own failure is the one to report.
        }
    }
}

void TDataTable::UpdateDataHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                                  bool encrypted, std::string_view password, std::string_view description,
                                  int32_t indexPageSize, int32_t blobBlockSize, int32_t lastAutoIncID) {
    TMD5Digest checkValue{};
    if (encrypted) GetDigestForPassword(password, checkValue);
    files_->UpdateHeader(localeID, userMajorVersion, userMinorVersion, encrypted, checkValue, description,
                         indexPageSize, blobBlockSize, lastAutoIncID);
}

void TDataTable::DeleteTable() {
    if (GetIsRemote()) return;
    AssignTableParams(true);
    DataFile().DeleteFile();
    if (IndexFile().Exists()) IndexFile().DeleteFile();
    if (BlobFile().Exists()) BlobFile().DeleteFile();
    journal_.reset();
    if (!directory_.GetInMemory()) {
        const std::string journal = JournalFileName(name_);
        if (OSFileExists(journal)) OSFileDelete(journal);
    }
}

void TDataTable::RenameTable(TDataDirectory& targetDirectory, std::string_view newName, bool toBackup) {
    if (GetIsRemote()) return;
    AssignTableParams(true);
    const TDataEngine& e = Engine();
    const std::string root = TableFileRoot(StripFilePathAndExtension(newName, e.TableDataExtension));
    struct Kind {
        TBufferedFile& file;
        const std::string& extension;
        const std::string& backupExtension;
    };
    const Kind kinds[] = {
        {DataFile(), e.TableDataExtension, e.TableDataBackupExtension},
        {IndexFile(), e.TableIndexExtension, e.TableIndexBackupExtension},
        {BlobFile(), e.TableBlobExtension, e.TableBlobBackupExtension},
    };
    for (const Kind& k : kinds) {
        const std::string target = targetDirectory.Path + root + (toBackup ? k.backupExtension : k.extension);
        if (toBackup) {
            TEngineFile old(Engine());
            old.Name = target;
            old.InMemory = targetDirectory.GetInMemory();
            if (old.Exists()) old.DeleteFile();
        }
        if (k.file.Exists()) k.file.RenameFile(target);
    }
    // The journal goes with the table's name; backup copies need none.
    journal_.reset();
    const std::string journal = JournalFileName(name_);
    if (!directory_.GetInMemory() && OSFileExists(journal)) {
        if (toBackup || targetDirectory.GetInMemory())
            OSFileDelete(journal);
        else
            OSFileRename(journal, targetDirectory.Path + root + e.TableJournalExtension);
    }
}

void TDataTable::EmptyTable() {
    ClearHeaders();
    FreeBuffers(true, false, false);
}

void TDataTable::EmptyIndex() {
    IndexFile().ClearHeader();
    IndexFile().FreeBuffers();
}

void TDataTable::InternalBackupIndex(TDataDirectory& directory) {
    FlushBuffers(false, false, false, false, false);
    IndexFile().CopyToFile(directory.Path + TableFileRoot(name_) + Engine().TableIndexBackupExtension, 0, 0, {}, 0);
}

void TDataTable::InternalRestoreIndex(TDataDirectory& directory, bool skipCopy, bool deleteBackup) {
    TEngineFile backup(Engine());
    backup.Name = directory.Path + TableFileRoot(name_) + Engine().TableIndexBackupExtension;
    backup.InMemory = directory.GetInMemory();
    if (!skipCopy) IndexFile().CopyFromFile(backup.Name, 0, {}, 0);
    if (deleteBackup) {
        if (backup.Exists()) backup.DeleteFile();
    } else if (&directory != &directory_ && backup.Exists()) {
        backup.Exclusive = true;
        backup.OpenFile();
        backup.CopyToFile(directory_.Path + TableFileRoot(name_) + Engine().TableIndexBackupExtension, 0, 0, {}, 0);
        backup.CloseFile();
        backup.DeleteFile();
    }
}

// --- Buffers and headers -------------------------------------------------------------------

bool TDataTable::FlushFile(TBufferedFile& file, bool writeHeader, bool adjustBuffers, bool flushOS,
                           bool isData, bool isIndex) {
    const bool wroteBlocks = file.FlushBuffers(false);
    const bool wroteHeader = file.WriteHeader(writeHeader || wroteBlocks);
    bool wroteDefinitions = false;
    if (isData) wroteDefinitions = files_->WriteFields();
    if (isIndex) wroteDefinitions = files_->WriteIndexes(false);
    if ((wroteBlocks || wroteHeader || wroteDefinitions) &&
        (flushOS || directory_.Session().ForceBufferFlush()))
        file.Flush();
    if (adjustBuffers) file.AdjustBuffers();
    return wroteHeader;
}

std::string TDataTable::JournalFileName(std::string_view tableName) const {
    return directory_.Path + TableFileRoot(tableName) + Engine().TableJournalExtension;
}

void TDataTable::OpenJournal() {
    journal_.reset();
    if (readOnly_ || Temporary || GetIsRemote() || directory_.GetInMemory()) return;
    journal_ = std::make_unique<TFlushJournal>(JournalFileName(name_));
}

bool TDataTable::FinishInterruptedFlush() {
    if (!journal_ || readOnly_) return false;
    if (!journal_->Recover({&DataFile(), &IndexFile(), &BlobFile()})) return false;
    written_ = true;
    if (lockSlot_ && lockSlot_->HasChangeCounter()) lockSlot_->AdvanceChangeCounter();
    seenChangesValid_ = false;
    return true;
}

// The writes of a flush reach the files all or, when the process dies on
// the way, through the next user of the table (TFlushJournal).
void TDataTable::FlushBuffers(bool adjustBuffers, bool writeDataHeader, bool writeIndexHeader,
                              bool writeBlobHeader, bool flushOS) {
    if (readOnly_) return;
    if (inTransaction_) {
        UpdateHeaderStamps(writeDataHeader, writeIndexHeader, writeBlobHeader);
        return;
    }
    // An exclusive table has no other user to keep sound on the way: its bulk
    // writes spill from the cache as it fills anyway.
    if (!journal_ || Exclusive)
        return WriteBuffers(adjustBuffers, writeDataHeader, writeIndexHeader, writeBlobHeader, flushOS);
    const bool syncs = flushOS || directory_.Session().ForceBufferFlush();
    int64_t expected = 0;
    for (TBufferedFile* file : {&DataFile(), &IndexFile(), &BlobFile()})
        if (file->Opened()) expected += file->FlushBytesAtMost();
    journal_->Begin({&DataFile(), &IndexFile(), &BlobFile()}, size_t(std::max<int64_t>(expected, 0)),
                    syncs);
    try {
        WriteBuffers(adjustBuffers, writeDataHeader, writeIndexHeader, writeBlobHeader, flushOS);
    } catch (...) {
        // The buffers taken before the failure count as written: they are.
        journal_->Commit(syncs);
        throw;
    }
    journal_->Commit(syncs);
}

void TDataTable::WriteBuffers(bool adjustBuffers, bool writeDataHeader, bool writeIndexHeader,
                              bool writeBlobHeader, bool flushOS) {
    bool dataHeader = false;
    bool otherHeader = false;
    if (DataFile().Opened())
        dataHeader = FlushFile(DataFile(), writeDataHeader, adjustBuffers, flushOS, true, false);
    if (IndexFile().Opened())
        otherHeader |= FlushFile(IndexFile(), writeIndexHeader, adjustBuffers, flushOS, false, true);
    if (BlobFile().Opened() && HasBlobFields())
        otherHeader |= FlushFile(BlobFile(), writeBlobHeader, adjustBuffers, flushOS, false, false);
    // Others notice changes by the data file's update counter alone.
    if (DataFile().Opened() && !dataHeader && otherHeader) {
        DataFile().WriteHeader(true);
        if (flushOS || directory_.Session().ForceBufferFlush()) DataFile().Flush();
    }
}

void TDataTable::UpdateHeaderStamps(bool data, bool index, bool blob) {
    if (data && DataFile().Opened()) DataFile().UpdateHeaderStamp();
    if (index && IndexFile().Opened()) IndexFile().UpdateHeaderStamp();
    if (blob && BlobFile().Opened() && HasBlobFields()) BlobFile().UpdateHeaderStamp();
}

void TDataTable::FreeBuffers(bool adjustBuffers, bool rereadHeaders, bool rereadIndexes) {
    // What memory held is gone: the next change detection reads the header.
    seenChangesValid_ = false;
    for (TBufferedFile* file : {&DataFile(), &IndexFile(), &BlobFile()}) {
        if (!file->Opened() || (file == &BlobFile() && !HasBlobFields())) continue;
        file->FreeBuffers();
        if (adjustBuffers) file->AdjustBuffers();
        if (rereadHeaders) file->ReadHeader();
        if (file == &IndexFile() && rereadIndexes) files_->ReadIndexes();
    }
}

void TDataTable::FlushOSBuffers() {
    if (readOnly_ || directory_.Session().ForceBufferFlush()) return;
    if (DataFile().Opened()) DataFile().Flush();
    if (IndexFile().Opened()) IndexFile().Flush();
    if (BlobFile().Opened() && HasBlobFields()) BlobFile().Flush();
}

void TDataTable::ReadHeaders() {
    DataFile().ReadHeader();
    IndexFile().ReadHeader();
    if (HasBlobFields()) BlobFile().ReadHeader();
}

// Every shared writer writes the data file's header last, with a new update
// stamp, after any change to the other headers, and nobody works on the files
// exclusively while the open holds them shared: while the stamp read at the
// open stands under the read lock, the other headers read then stand too.
void TDataTable::ReadHeadersAgain(bool recovered) {
    const int32_t stamp = DataFile().GetLastUpdateStamp();
    DataFile().ReadHeader();
    if (!recovered && DataFile().GetLastUpdateStamp() == stamp) return;
    IndexFile().ReadHeader();
    if (HasBlobFields()) BlobFile().ReadHeader();
}

void TDataTable::CheckHeaders() {
    DataFile().CheckHeader();
    if (!indexRecreated_) IndexFile().CheckHeader();
    if (HasBlobFields()) BlobFile().CheckHeader();
}

void TDataTable::RepairHeaders(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool flag,
                               bool& dataRepaired, bool& indexRepaired, bool& blobRepaired) {
    dataRepaired = DataFile().RepairHeader(cursor, faultLog, flag);
    indexRepaired = IndexFile().RepairHeader(cursor, faultLog, flag);
    blobRepaired = HasBlobFields() ? BlobFile().RepairHeader(cursor, faultLog, flag) : true;
}

void TDataTable::ClearHeaders() {
    if (DataFile().Opened()) DataFile().ClearHeader();
    if (IndexFile().Opened()) IndexFile().ClearHeader();
    if (BlobFile().Opened() && HasBlobFields()) BlobFile().ClearHeader();
}

void TDataTable::ClearIndexHeader() {
    IndexFile().ClearHeader();
}

// --- Blocks --------------------------------------------------------------------------------

bool TDataTable::GetRecord(TCursorFileServices* cursor, int32_t number, bool readAhead, uint8_t direction,
                           TBuffer*& record) {
    return DataFile().GetBuffer(cursor, 0, number, readAhead, direction, record);
}

void TDataTable::PutRecord(TBuffer* record) {
    DataFile().PutBuffer(record);
}

bool TDataTable::GetBlock(TCursorFileServices* cursor, int32_t number, bool readAhead, uint8_t direction,
                          TBuffer*& block) {
    return BlobFile().GetBuffer(cursor, 0, number, readAhead, direction, block);
}

void TDataTable::PutBlock(TBuffer* block) {
    BlobFile().PutBuffer(block);
}

bool TDataTable::GetPage(TCursorFileServices* cursor, uint8_t kind, int32_t number, TBuffer*& page) {
    return IndexFile().GetBuffer(cursor, kind, number, false, kDirectionNone, page);
}

void TDataTable::PutPage(TBuffer* page) {
    IndexFile().PutBuffer(page);
}

int32_t TDataTable::GetLastDataUpdateStamp() {
    return DataFile().GetLastUpdateStamp();
}
int32_t TDataTable::GetLastIndexUpdateStamp() {
    return IndexFile().GetLastUpdateStamp();
}
int32_t TDataTable::GetLastBlobUpdateStamp() {
    return HasBlobFields() ? BlobFile().GetLastUpdateStamp() : 0;
}
uint64_t TDataTable::GetDataFileSize() {
    return uint64_t(DataFile().GetFileSize());
}
uint64_t TDataTable::GetIndexFileSize() {
    return uint64_t(IndexFile().GetFileSize());
}
uint64_t TDataTable::GetBlobFileSize() {
    return HasBlobFields() ? uint64_t(BlobFile().GetFileSize()) : 0;
}
int32_t TDataTable::GetPhysicalRecordsUsed() {
    return DataFile().GetIOBlocksUsed();
}
int32_t TDataTable::GetPhysicalPagesUsed() {
    return IndexFile().GetIOBlocksUsed();
}
int32_t TDataTable::GetPhysicalBlocksUsed() {
    return HasBlobFields() ? BlobFile().GetIOBlocksUsed() : 0;
}

// --- Passwords -----------------------------------------------------------------------------

bool TDataTable::GetEncrypted() {
    return files_->GetEncrypted();
}

std::string TDataTable::GetPassword() const {
    return password_->Password();
}

void TDataTable::VerifyDigest(const TMD5Digest& checkValue) {
    for (;;) {
        // The table keeps a cipher of its own, so a password the session
        // drops later does not pull the key from under it.
        if (auto* found = dynamic_cast<TDataPassword*>(directory_.Session().CheckForDigest(checkValue))) {
            password_->Initialize(found->Password());
            return;
        }
        if (!directory_.Session().AskForPassword()) Raise(QDB_NOTSUFFTABLERIGHTS);
    }
}

void TDataTable::GetDigestForPassword(std::string_view password, TMD5Digest& checkValue) {
    checkValue = {};
    for (;;) {
        if (auto* found = dynamic_cast<TDataPassword*>(directory_.Session().GetDataPassword(password))) {
            password_->Initialize(found->Password());
            checkValue = password_->MakeCheckValue();
            return;
        }
        if (!directory_.Session().AskForPassword()) Raise(QDB_NOTSUFFTABLERIGHTS);
    }
}

void TDataTable::Encrypt(void* buffer, int32_t size) {
    Engine().Encrypt(password_->CipherContext(), buffer, size);
}

void TDataTable::Decrypt(void* buffer, int32_t size) {
    Engine().Decrypt(password_->CipherContext(), buffer, size);
}

}  // namespace qdb
