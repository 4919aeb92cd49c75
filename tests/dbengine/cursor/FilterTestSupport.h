// Tables for the filter tests: a fixture with a database directory, records
// stored and changed the way a write does at this layer, and the set a cursor
// shows read forwards, backwards and by record number.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TFilter.h"

namespace qdb::filtertest {

using namespace qdb::cursortest;

// Replaces the record in slot number with image, as another session's write
// would leave it.
inline void ChangeSlot(TDataCursor& cursor, int32_t number, const uint8_t* image) {
    TRecord* record = nullptr;
    while (!cursor.GetRecord(number, false, kDirectionNone, record, false)) {
    }
    const int32_t id = GetRecordID(record->Data());
    std::memcpy(record->Data(), image, cursor.GetRecordSize());
    PutRecordID(record->Data(), id);
    PutRecordHash(record->Data(), cursor.CalcRecordHash(record->Data()));
    PutRecordStatus(record->Data(), kRecordLive);
    record->Dirty = true;
    cursor.PutRecord(record);
    cursor.FlushBuffers(false, false, true, false, false);
}

// A one-field index; keySize counts the flag byte, the field's bytes and, for
// a non-unique index, the 4-byte record ID.
inline TIndexDefinition IndexOn(std::string name, uint16_t field, uint16_t keySize,
                                bool caseInsensitive = false, bool descending = false) {
    TIndexDefinition index;
    index.Name = std::move(name);
    index.FieldCount = 1;
    index.FieldNumbers[0] = field;
    index.FieldDescending[0] = descending;
    index.KeySize = keySize;
    index.CaseInsensitive = caseInsensitive;
    return index;
}

class FilterFixture : public EngineFixture {
  public:
    std::unique_ptr<TDataCursor> Open(const std::string& name) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName(name);
        cursor->OpenCursor();
        return cursor;
    }
    void Create(const std::string& name, std::vector<TFieldDefinition> fields,
                std::vector<TIndexDefinition> secondary = {}) {
        RegisterTableFiles();
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        for (size_t n = 0; n < secondary.size(); ++n) indexes[n + 1] = secondary[n];
        TDataTable* table = directory_.CreateDataTable(
            name, 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()), fields.data(),
            uint8_t(secondary.size()), indexes.data(), false, false);
        directory_.CloseDataTable(table, false, false, false, false);
    }
    // N integer, NIMI text of 40, MUISTIO memo; with words, a word index over NIMI and MUISTIO,
    // else none, so that word conditions are decided record by record.
    void MakeWordTable(const std::string& name, bool withWords) {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields{Field(1, "N", NativeType::Integer),
                                             Field(2, "NIMI", NativeType::String, 40),
                                             Field(3, "MUISTIO", NativeType::Blob, 0, NativeSubType::Memo)};
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        TIndexDefinition& words = indexes[31];
        words.Name = "Sys Text";
        words.KeySize = 68;
        words.Compression = icFull;
        words.NoKeyStatistics = true;
        if (withWords) {
            words.FieldNumbers[0] = 2;
            words.FieldNumbers[1] = 3;
            words.FieldCount = 2;
        }
        TDataTable* table =
            directory_.CreateDataTable(name, 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                       fields.data(), 0, indexes.data(), false, false);
        directory_.CloseDataTable(table, false, false, false, false);
    }
    // Field 1 (an integer) of every record the cursor shows.
    static std::vector<int32_t> Values(TDataCursor& cursor, bool forward) {
        std::vector<int32_t> values;
        std::vector<uint8_t> buffer(cursor.GetRecordSize());
        forward ? cursor.SetToBegin() : cursor.SetToEnd();
        while ((forward ? cursor.GetNextRecord(buffer.data()) : cursor.GetPriorRecord(buffer.data())) == 0) {
            int32_t value = 0;
            bool isNull;
            cursor.GetField(1, buffer.data(), &value, isNull);
            values.push_back(value);
        }
        if (!forward) std::reverse(values.begin(), values.end());
        return values;
    }

    testsupport::TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

}  // namespace qdb::filtertest
