// Tables for the cursor's tests: hand-made file images, tables made through
// a real database directory, and the files of a table on their own.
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
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TableFileServices.h"
#include "dbengine/core/TableTestSupport.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"
#include "support/TempDir.h"

namespace qdb::cursortest {

using testsupport::ReadAll;
using testsupport::TempDir;

// The files of one table without a shared table object: the data file's
// own tests drive them directly.
class TestTable : public TTableFileOwner {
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
    void VerifyDigest(const TMD5Digest&) override {}
    void Encrypt(void*, int32_t) override {}
    void Decrypt(void*, int32_t) override {}

    TDataFile& GetDataFile() { return data_; }

  private:
    TDataSession& session_;
    std::string path_;
    bool written_ = false;
    TDataFile data_;
    TIndexFile index_;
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

using tabletest::ErrorOf;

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

// A cursor open on a table through an engine and session of its own, as
// another process (a forked child) has it.
struct OwnEngineCursor {
    OwnEngineCursor(const std::string& path, const std::string& table, bool strictChangeDetection = false)
        : directory(own.session, "Tests", path), cursor(directory) {
        own.session.SetStrictChangeDetection(strictChangeDetection);
        cursor.SetTableName(table);
        cursor.OpenCursor();
    }
    EngineFixture own;
    TDataDirectory directory;
    TDataCursor cursor;
};

}  // namespace qdb::cursortest

namespace qdb::cursortest {

inline TDataFile& DataFileOf(TDataCursor& cursor) {
    return static_cast<TTableFiles&>(cursor.GetDataTable()->Files()).Data();
}

// Creates the table's files through the directory (automatic primary index)
// and closes them again.
inline void CreateTable(TDataDirectory& directory, const std::string& name,
                        std::vector<TFieldDefinition> fields, std::string_view description = "",
                        uint16_t userMajor = 0, uint16_t userMinor = 0) {
    RegisterTableFiles();
    AssignFieldOffsets(fields);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    TDataTable* table =
        directory.CreateDataTable(name, 0, userMajor, userMinor, false, "", description, 4096, 512, 0,
                                  uint16_t(fields.size()), fields.data(), 0, indexes.data(), false, false);
    directory.CloseDataTable(table, false, false, false, false);
}

// Stores a record image in a free slot the way an append does at this layer:
// a new ID, the hash, a live status; then the header counts it. Returns the slot.
inline int32_t StoreRecord(TDataCursor& cursor, const uint8_t* image) {
    TRecord* record = nullptr;
    while (!cursor.FreeChains().GetNextFreeRecord(record)) {
    }
    const int32_t slot = record->Number();
    std::memcpy(record->Data(), image, cursor.GetRecordSize());
    cursor.Rules().SetRecordID(record->Data(), false);
    PutRecordHash(record->Data(), cursor.CalcRecordHash(record->Data()));
    PutRecordStatus(record->Data(), kRecordLive);
    PutRecordNo(record->Data(), 0);
    record->Dirty = true;
    cursor.PutRecord(record);
    DataFileOf(cursor).IncRecordCount();
    cursor.FlushBuffers(false, false, true, false, false);
    return slot;
}

// Puts slot number on the free chain.
inline void FreeSlot(TDataCursor& cursor, int32_t number) {
    TRecord* record = nullptr;
    while (!cursor.GetRecord(number, false, kDirectionNone, record, false)) {
    }
    cursor.FreeChains().SetNextFreeRecord(record);
    cursor.PutRecord(record);
    DataFileOf(cursor).DecRecordCount();
    cursor.FlushBuffers(false, false, true, false, false);
}

}  // namespace qdb::cursortest
