// A small shared table and database directory for the cursor's tests: the
// real data, index and BLOB files behind the table seams, with counted read
// and write locks, and the table kept in memory between cursors.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TableFileServices.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "support/TempDir.h"

namespace qdb::cursortest {

using testsupport::ReadAll;
using testsupport::TempDir;

class TestTable : public TCursorTableServices {
  public:
    TestTable(TDataEngine& engine, TDataSession& session, std::string path)
        : session_(session), path_(std::move(path)), data_(engine, *this), index_(engine, *this, data_) {
        data_.Name = path_ + ".dat";
    }

    void Open() { data_.OpenFile(); }
    // A new table of the fields, written to disk.
    void Create(std::vector<TFieldDefinition> fields) {
        AssignFieldOffsets(fields);
        data_.CreateFile();
        data_.AddFields(uint16_t(fields.size()), fields.data());
        data_.UpdateHeader(0, 0, 0, false, {}, "", 0, 512, 4096);
        data_.WriteHeader(true);
        data_.WriteFields();
        data_.InitializeBuffers();
    }

    TDataSession* GetDataSession() override { return &session_; }
    bool GetIsRemote() override { return false; }
    bool GetInTransaction() override { return false; }
    bool GetWritten() override { return written_; }
    void SetWritten(bool written) override { written_ = written; }
    std::string GetTableName() override { return "kassa"; }
    std::string GetProperDataDirectoryName() override { return "Tests"; }
    void SetTableChanged() override { ++tableChanges; }
    void VerifyDigest(const TMD5Digest&) override {}
    void Encrypt(void*, int32_t) override {}
    void Decrypt(void*, int32_t) override {}

    TDataFile& GetDataFile() override { return data_; }
    TIndexFile& GetIndexFile() override { return index_; }
    TBlobFile* GetBlobFile() override { return nullptr; }
    bool GetReadOnly() override { return readOnly; }
    bool GetNoLocking() override { return noLocking; }
    std::string GetPassword() override { return {}; }

    bool ReadLockTable() override {
        if (readLocks++ > 0) return false;
        return Resynchronise();
    }
    void ReadUnlockTable() override {
        if (readLocks > 0) --readLocks;
    }
    bool WriteLockTable() override {
        if (writeLocks++ > 0) return false;
        return Resynchronise();
    }
    void WriteUnlockTable() override {
        if (writeLocks > 0) --writeLocks;
    }
    bool LockRecord(int32_t recordNumber) override {
        if (recordNumber == 0 || lockedRecords.count(recordNumber))
            session_.Engine().RaiseError(QDB_RECLOCKFAILED, {}, {}, "Tests", "kassa");
        lockedRecords[recordNumber] = true;
        return false;
    }
    void UnlockRecord(int32_t recordNumber) override {
        if (!lockedRecords.erase(recordNumber))
            session_.Engine().RaiseError(QDB_UNLOCKFAILED, {}, {}, "Tests", "kassa");
    }
    bool RecordIsLocked(int32_t recordNumber) override { return lockedRecords.count(recordNumber) > 0; }
    bool LockTable() override {
        if (tableLocked || !lockedRecords.empty())
            session_.Engine().RaiseError(QDB_LOCKED, {}, {}, "Tests", "kassa");
        tableLocked = true;
        return false;
    }
    void UnlockTable() override { tableLocked = false; }
    bool TableIsLocked() override { return tableLocked; }
    bool LockSemaphore(int32_t slot) override { return data_.LockSemaphore(slot); }
    bool UnlockSemaphore(int32_t slot) override { return data_.UnlockSemaphore(slot); }
    void FlushBuffers(bool, bool dataChanged, bool, bool, bool) override {
        ++flushes;
        data_.FlushBuffers(false);
        if (dataChanged) data_.WriteHeader(true);
    }
    void FreeBuffers(bool, bool rereadHeaders, bool) override {
        data_.FreeBuffers();
        if (rereadHeaders) data_.ReadHeader();
    }
    void FlushOSBuffers() override { data_.Flush(); }
    void UpdateHeaderStamps(bool dataStamp, bool, bool) override {
        if (dataStamp) data_.UpdateHeaderStamp();
    }

    bool readOnly = false;
    bool noLocking = false;
    int32_t readLocks = 0;
    int32_t writeLocks = 0;
    int32_t flushes = 0;
    int32_t tableChanges = 0;
    bool tableLocked = false;
    std::map<int32_t, bool> lockedRecords;

  private:
    // The first lock re-reads the header; a moved stamp empties the cache.
    bool Resynchronise() {
        if (!data_.CheckForChanges()) return false;
        data_.FreeBuffers();
        return true;
    }

    TDataSession& session_;
    std::string path_;
    bool written_ = false;
    TDataFile data_;
    TIndexFile index_;
};

class TestDirectory : public TCursorDirectoryServices {
  public:
    TestDirectory(TDataEngine& engine, TDataSession& session, std::string path)
        : engine_(engine), session_(session), path_(std::move(path)) {}

    TDataSession* GetDataSession() override { return &session_; }
    std::string GetProperDataDirectoryName() override { return "Tests"; }
    std::string GetSourceDirectoryName() override { return path_; }
    bool GetInMemory() override { return false; }
    std::string GetDirectoryPath() override { return path_ + "/"; }
    TCursorTableServices* OpenDataTable(std::string_view tableName, std::string_view, bool, bool, bool, bool,
                                        bool, bool) override {
        auto& table = tables_[std::string(tableName)];
        if (!table) {
            table = std::make_unique<TestTable>(engine_, session_, path_ + "/" + std::string(tableName));
            table->Open();
        }
        ++opens;
        return table.get();
    }
    void CloseDataTable(TCursorTableServices* table, bool, bool, bool, bool) override {
        ++closes;
        table->FlushBuffers(false, true, false, false, false);
    }
    void AddDataCursor(TDataCursor* cursor) override { cursors.push_back(cursor); }
    void RemoveDataCursor(TDataCursor* cursor) override { std::erase(cursors, cursor); }
    void CheckTransaction() override {}

    TestTable& Table(const std::string& name) { return *tables_.at(name); }
    // A table made outside any cursor, kept open for the cursors.
    TestTable& Create(const std::string& name, std::vector<TFieldDefinition> fields) {
        auto& table = tables_[name];
        table = std::make_unique<TestTable>(engine_, session_, path_ + "/" + name);
        table->Create(std::move(fields));
        return *table;
    }
    void Forget(const std::string& name) { tables_.erase(name); }

    std::vector<TDataCursor*> cursors;
    int opens = 0;
    int closes = 0;

  private:
    TDataEngine& engine_;
    TDataSession& session_;
    std::string path_;
    std::map<std::string, std::unique_ptr<TestTable>> tables_;
};

inline TFieldDefinition Field(uint16_t number, std::string name, uint8_t type, uint16_t size = 0,
                              uint8_t subType = 0) {
    TFieldDefinition field;
    field.FieldNo = number;
    field.Name = std::move(name);
    field.DataType = type;
    field.SubType = subType;
    field.Size = size;
    UpdateFieldSize(field);
    return field;
}

inline uint16_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// Byte images written by hand, independent of the code under test.
inline void PutU8(std::string& image, size_t offset, uint8_t value) {
    image.at(offset) = char(value);
}
inline void PutU16(std::string& image, size_t offset, uint16_t value) {
    for (size_t i = 0; i < 2; ++i) image.at(offset + i) = char(value >> (8 * i));
}
inline void PutU32(std::string& image, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) image.at(offset + i) = char(value >> (8 * i));
}
inline uint32_t GetU(const std::string& image, size_t offset, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t(uint8_t(image.at(offset + i))) << (8 * i);
    return value;
}

struct HandSlot {
    uint8_t status;
    uint32_t link;
    uint32_t id;
    int32_t value;
};

// One integer field "SUMMA" (record size 32) and the given slots; the free
// chain starts at freeHead.
inline std::string HandMadeDataFile(const std::vector<HandSlot>& slots, uint32_t freeHead,
                                    uint8_t version = 6,
                                    const std::string& signature = kDefaultEngineSignature) {
    constexpr size_t kRecordSize = 32;
    std::string image(512 + 768 + kRecordSize * slots.size(), '\0');
    PutU8(image, 8, version);
    const TMD5Digest digest = MD5String(signature);
    for (size_t i = 0; i < 16; ++i) PutU8(image, 9 + i, digest[i]);
    PutU32(image, 25, freeHead);
    PutU32(image, 29, uint32_t(slots.size() + 1));
    uint32_t live = 0, lastID = 0;
    for (const HandSlot& slot : slots) {
        live += slot.status == 1 ? 0 : 1;
        lastID = std::max(lastID, slot.id);
    }
    PutU32(image, 33, lastID);
    PutU32(image, 41, live);
    PutU16(image, 45, kRecordSize);
    PutU16(image, 47, 1);
    PutU32(image, 51, 512);
    PutU32(image, 59, 4096);
    // The field definition.
    PutU16(image, 512 + 0, 1);
    PutU8(image, 512 + 2, 5);
    image.replace(512 + 3, 5, "SUMMA");
    PutU8(image, 512 + 164, NativeType::Integer);
    PutU16(image, 512 + 169, 4);
    PutU16(image, 512 + 172, 25);
    for (size_t n = 0; n < slots.size(); ++n) {
        const size_t at = 512 + 768 + n * kRecordSize;
        PutU8(image, at, slots[n].status);
        PutU32(image, at + 1, slots[n].link);
        PutU32(image, at + 5, slots[n].id);
        PutU8(image, at + 25, slots[n].status == 1 ? 0 : 1);
        PutU32(image, at + 26, uint32_t(slots[n].value));
    }
    return image;
}

// An engine with its limits and lock regions set, and one session.
struct EngineFixture {
    EngineFixture() { engine.Initialize("qdb.lck", "", "", "", 12005, 10, "", 12006, 10, false, "", "", ""); }
    TDataEngine engine;
    TDataSession session{engine};
};

}  // namespace qdb::cursortest

namespace qdb::cursortest {

// Stores a record image in a free slot the way an append does at this layer:
// a new ID, the hash, a live status; then the header counts it. Returns the slot.
inline int32_t StoreRecord(TDataCursor& cursor, const uint8_t* image) {
    TRecord* record = nullptr;
    while (!cursor.GetNextFreeRecord(record)) {
    }
    const int32_t slot = record->Number();
    std::memcpy(record->Data(), image, cursor.GetRecordSize());
    cursor.SetRecordID(record->Data(), false);
    PutRecordHash(record->Data(), cursor.CalcRecordHash(record->Data()));
    PutRecordStatus(record->Data(), kRecordLive);
    PutRecordNo(record->Data(), 0);
    record->Dirty = true;
    cursor.PutRecord(record);
    cursor.GetDataTable()->GetDataFile().IncRecordCount();
    cursor.FlushBuffers(false, false, true, false, false);
    return slot;
}

// Puts slot number on the free chain.
inline void FreeSlot(TDataCursor& cursor, int32_t number) {
    TRecord* record = nullptr;
    while (!cursor.GetRecord(number, false, kDirectionNone, record, false)) {
    }
    cursor.SetNextFreeRecord(record);
    cursor.PutRecord(record);
    cursor.GetDataTable()->GetDataFile().DecRecordCount();
    cursor.FlushBuffers(false, false, true, false, false);
}

}  // namespace qdb::cursortest
