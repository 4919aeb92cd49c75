// Table files for the tests of the shared open table, the database directory
// and transactions: each file is a fixed 512-byte header (update counter at 0,
// blocks used at 4, BLOB field count at 8) and 64-byte blocks, enough for the
// table to lock, cache, write, detect changes and roll back as it does with
// the cursor layer's files. A "row" is one block whose first four bytes hold
// a value.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TableFileSet.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb::tabletest {

constexpr int32_t kRowSize = 64;
constexpr int32_t kHeaderSize = 512;
constexpr int32_t kBlocksUsedOffset = 4;
constexpr int32_t kBlobFieldsOffset = 8;

class FakeTableFile : public TBufferedFile {
  public:
    FakeTableFile(TDataEngine& engine, TTableFileServices& table) : TBufferedFile(engine, table) {}

    std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TBuffer>(*this); }
    void CorruptError() override { Engine().RaiseError(QDB_FILECORRUPT, {}, {}, "Tests", Name); }
    void CheckMaxBuffers() override {}
    void IncNextBuffer() override {
        ++blocksUsed;
        changed = true;
    }
    int32_t CalculateCapacity() override { return 64; }
    int32_t CalculateReadAhead() override { return 1; }
    int32_t GetIOBlockSize() override { return kRowSize; }
    int32_t GetBufferSize() override { return kRowSize; }
    int64_t GetHeaderSize() override { return kHeaderSize; }
    int32_t GetIOBlocksUsed() override { return blocksUsed; }
    int32_t GetLastUpdateStamp() override { return counter; }
    uint8_t GetMRUBuffers() override { return 4; }
    uint8_t GetBufferExpand() override { return 16; }
    // As the cursor layer's files do, an open reads the header.
    void OpenFile() override {
        TBufferedFile::OpenFile();
        ReadHeader();
    }
    void ReadHeader() override {
        uint8_t header[kHeaderSize] = {};
        ReadHeaderBytes(header);
        TakeHeader(header);
    }
    bool WriteHeader(bool force) override {
        if (!force && !changed) return false;
        if (failWrites) Engine().RaiseError(QDB_WRITEERR, {}, {}, "Tests", Name);
        uint8_t header[kHeaderSize] = {};
        WriteInt32LE(header, ++counter);
        WriteInt32LE(header + kBlocksUsedOffset, blocksUsed);
        WriteInt32LE(header + kBlobFieldsOffset, blobFields);
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Write(header, kHeaderSize);
        changed = false;
        Table().SetWritten(true);
        return true;
    }
    void UpdateHeaderStamp() override {
        ++counter;
        changed = true;
        Table().SetWritten(true);
    }
    void CheckHeader() override {
        if (blocksUsed < 0) CorruptError();
    }
    bool RepairHeader(TCursorFileServices*, const THeaderFaultLog&, bool) override { return true; }
    bool CheckForChanges() override {
        ++headerChecks;
        uint8_t header[kHeaderSize] = {};
        ReadHeaderBytes(header);
        const bool moved = ReadInt32LE(header) != counter;
        TakeHeader(header);
        return moved;
    }

    int32_t counter = 0;
    // How often change detection read the header.
    int32_t headerChecks = 0;
    int32_t blocksUsed = 0;
    int32_t blobFields = 0;
    bool changed = false;
    // Every header write fails, as on a full disk.
    bool failWrites = false;

  private:
    void ReadHeaderBytes(uint8_t* header) {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Read(header, kHeaderSize);
    }
    void TakeHeader(const uint8_t* header) {
        counter = ReadInt32LE(header);
        blocksUsed = ReadInt32LE(header + kBlocksUsedOffset);
        blobFields = ReadInt32LE(header + kBlobFieldsOffset);
        changed = false;
    }
};

class FakeFileSet : public TTableFileSet {
  public:
    explicit FakeFileSet(TDataTable& table)
        : data(table.Engine(), table), index(table.Engine(), table), blob(table.Engine(), table) {}

    TBufferedFile& DataFile() override { return data; }
    TBufferedFile& IndexFile() override { return index; }
    TBufferedFile& BlobFile() override { return blob; }
    uint16_t GetBlobFieldCount() override { return uint16_t(data.blobFields); }
    bool GetEncrypted() override { return false; }
    void UpdateHeader(int32_t, uint16_t, uint16_t, bool, const TMD5Digest&, std::string_view, int32_t,
                      int32_t, int32_t) override {
        data.changed = true;
    }
    void AddFields(uint16_t fieldCount, const TFieldDefinition* definitions) override {
        data.blobFields = 0;
        for (uint16_t i = 0; i < fieldCount; ++i)
            if (definitions[i].DataType == 3) ++data.blobFields;
    }
    bool WriteFields() override { return false; }
    bool WriteIndexes(bool) override { return false; }
    void ReadIndexes() override {}
    void AddPrimaryIndex(const TIndexDefinition&) override {}
    void AddSecondaryIndex(const TIndexDefinition&) override {}
    void SetIndexDefinition(uint8_t, const TIndexDefinition&) override {}

    FakeTableFile data;
    FakeTableFile index;
    FakeTableFile blob;
};

inline std::unique_ptr<TTableFileSet> MakeFakeFileSet(TDataTable& table) {
    return std::make_unique<FakeFileSet>(table);
}

inline FakeTableFile& DataOf(TDataTable& table) {
    return static_cast<FakeTableFile&>(table.DataFile());
}

// Registers the fake files for the life of the object.
class FakeFilesRegistered {
  public:
    FakeFilesRegistered() : previous_(SetTableFileSetFactory(&MakeFakeFileSet)) {}
    ~FakeFilesRegistered() { SetTableFileSetFactory(previous_); }

  private:
    TTableFileSetFactory previous_;
};

// The engine error code of what action raised; 0 when it raised nothing.
inline uint16_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// Creates the table's files (one field, with a BLOB field when asked) and
// closes them again.
inline void CreateTable(TDataDirectory& directory, const std::string& name, bool withBlob = false) {
    TFieldDefinition fields[2] = {};
    fields[0].DataType = 6;
    fields[1].DataType = 3;
    TIndexDefinition indexes[32] = {};
    TDataTable* table = directory.CreateDataTable(name, 0, 1, 0, false, "", "", 4096, 512, 0,
                                                  withBlob ? 2 : 1, fields, 0, indexes, false, false);
    directory.CloseDataTable(table, false, false, false, false);
}

// Appends a row holding value, as a cursor appends outside a transaction
// (under the write lock, written at once) or inside one (kept in memory).
inline int32_t AppendRow(TDataTable& table, int32_t value) {
    const bool locked = !table.GetInTransaction() && table.WriteLockTable();
    (void)locked;
    TBuffer* row = nullptr;
    const int32_t number = table.GetPhysicalRecordsUsed() + 1;
    table.GetRecord(nullptr, number, false, kDirectionNone, row);
    std::memset(row->Data(), 0, size_t(kRowSize));
    WriteInt32LE(row->Data(), value);
    row->Dirty = true;
    table.PutRecord(row);
    table.FlushBuffers(false, true, false, false, false);
    if (!table.GetInTransaction()) table.WriteUnlockTable();
    return number;
}

// The value of row n, read under the table's read lock as a cursor reads it.
inline int32_t ReadRow(TDataTable& table, int32_t n) {
    table.ReadLockTable();
    TBuffer* row = nullptr;
    table.GetRecord(nullptr, n, false, kDirectionNone, row);
    const int32_t value = ReadInt32LE(row->Data());
    table.PutRecord(row);
    table.ReadUnlockTable();
    return value;
}

// Overwrites row n with value in the cache and writes it unless in a transaction.
inline void WriteRow(TDataTable& table, int32_t n, int32_t value) {
    TBuffer* row = nullptr;
    table.GetRecord(nullptr, n, false, kDirectionNone, row);
    WriteInt32LE(row->Data(), value);
    row->Dirty = true;
    table.PutRecord(row);
    table.FlushBuffers(false, true, false, false, false);
}

// One session and database on a directory, with an engine of its own as a
// process of its own has it, or on another database's engine as a second
// session of the same process.
struct Database {
    explicit Database(const std::string& path, const std::string& name = "Tests")
        : ownEngine(std::make_unique<TDataEngine>()), engine(*ownEngine) {
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        // Conflicts in the tests are meant: give up after a second, not minutes.
        for (uint16_t* count : {&engine.TableReadLockRetryCount, &engine.TableWriteLockRetryCount,
                                &engine.TableTransLockRetryCount})
            *count = 300;
        Open(path, name);
    }
    Database(Database& sameEngine, const std::string& path, const std::string& name = "Tests")
        : engine(sameEngine.engine) {
        Open(path, name);
    }
    void Open(const std::string& path, const std::string& name) {
        session.SetLockRetries(200);
        session.SetLockWait(2);
        directory = std::make_unique<TDataDirectory>(session, name, path + "/");
    }
    std::unique_ptr<TDataEngine> ownEngine;
    TDataEngine& engine;
    TDataSession session{engine};
    std::unique_ptr<TDataDirectory> directory;
};

// One process of the shared-counter workload: appends rows to "kassa"
// (values process * 1,000,000 + i) and counts each one in row 1 of "laskuri"
// under that row's record lock, as cursors of separate processes would.
// lockWait is the pause between record-lock retries: the suite, which shares the
// machine with other tests, gives itself longer than the benchmark.
inline void AppendAndCount(const std::string& path, int process, int rows, uint16_t lockWait = 5) {
    Database db(path);
    TDataEngine& e = db.engine;
    e.TableReadLockRetryCount = e.TableWriteLockRetryCount = e.TableTransLockRetryCount = 32768;
    db.session.SetLockRetries(255);
    db.session.SetLockWait(lockWait);
    TDataTable* kassa = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    TDataTable* laskuri = db.directory->OpenDataTable("laskuri", "", false, false, false, false, false, true);
    for (int i = 0; i < rows; ++i) {
        AppendRow(*kassa, process * 1000000 + i);
        laskuri->LockRecord(1);
        TBuffer* row = nullptr;
        laskuri->GetRecord(nullptr, 1, false, kDirectionNone, row);
        const int32_t count = ReadInt32LE(row->Data());
        laskuri->PutRecord(row);
        laskuri->ReadUnlockTable();
        laskuri->WriteLockTable();
        WriteRow(*laskuri, 1, count + 1);
        laskuri->WriteUnlockTable();
        laskuri->UnlockRecord(1);
    }
    db.directory->CloseDataTable(kassa, false, false, false, false);
    db.directory->CloseDataTable(laskuri, false, false, false, false);
}

// Runs body in a child process and returns its exit status (0: passed). The
// child exits without running the parent's destructors.
inline pid_t StartChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = body();
        } catch (const std::exception& error) {
            // The parent only sees the status; the reason goes to the log.
            std::fprintf(stderr, "child %d: %s\n", int(getpid()), error.what());
            status = 2;
        } catch (...) {
            status = 2;
        }
        _exit(status);
    }
    return pid;
}

inline int WaitChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace qdb::tabletest
