// The look-ups of one cursor's field definitions, and the changes of its
// fields after a structure change. The cursor keeps the field list itself
// (its own copies, logical order, computed fields behind the record), since
// every record read and write goes through it; this finds a definition in
// that list or in the data file's stored ones, by position, number or name.
//
// Outside alter mode a field number is the field's position; in alter mode
// it is its FieldNo. Names compare case-insensitively (Windows-1252).
//
// Errors: engine errors of the cursor, QDB_OUTOFRANGE when nothing matches.
// Locks: none taken; the caller holds what the data file's definitions need.
// The cursor owns one, made with it, used by the cursor's thread alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbengine/cursor/TDataCursor.h"

namespace qdb {

class TCursorFields {
  public:
    explicit TCursorFields(TDataCursor& cursor) : cursor_(cursor) {}
    TCursorFields(const TCursorFields&) = delete;
    TCursorFields& operator=(const TCursorFields&) = delete;

    // --- The cursor's own definitions --------------------------------------------------
    // Read for every field of every record: kept inline.
    TFieldDefinition* GetFieldDefinition(uint16_t fieldNumber) {
        return cursor_.AlterMode ? GetFieldDefinitionByNumber(fieldNumber)
                                 : GetFieldDefinitionByPos(fieldNumber);
    }
    TFieldDefinition* GetFieldDefinitionByPos(uint16_t position) {
        if (position < 1 || position > cursor_.fields_.size()) RaiseOutOfRange(position);
        return cursor_.fields_[position - 1u].get();
    }
    TFieldDefinition* GetFieldDefinitionByNumber(uint16_t fieldNumber);
    TFieldDefinition* GetFieldDefinitionByName(std::string_view name);
    bool FieldExists(std::string_view name);
    void UpdateFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field);

    // --- The data file's stored definitions ---------------------------------------------
    TFieldDefinition* GetPhysicalFieldDefinition(uint16_t fieldNumber);
    TFieldDefinition* GetPhysicalFieldDefinitionByPos(uint16_t position);
    TFieldDefinition* GetPhysicalFieldDefinitionByNumber(uint16_t fieldNumber);
    TFieldDefinition* GetPhysicalFieldDefinitionByName(std::string_view name);
    int32_t GetPhysicalFieldNumber(std::string_view name);
    void UpdatePhysicalFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field);
    // The stored field the named field of the cursor comes from; null for a computed one.
    TFieldDefinition* GetPhysicalFieldDefinitionForFieldName(std::string_view name);

    // --- After a structure change (TCursorFields_Mapping.cpp) ---------------------------
    // Renumbers the stored fields 1..n by position, and the key fields of
    // every index with them; the active index's key information is read again.
    void ResetFieldNumbers();
    // Turns the key fields' FieldNo values into the stored fields' positions.
    void ResetIndexFieldNumbers(TIndexDefinition& index);
    // Gives the open cursor its own fields; computed ones go behind the record.
    void SetFieldMapping(uint16_t count, TFieldDefinition* definitions);

  private:
    [[noreturn]] void RaiseOutOfRange(uint16_t number);

    TDataCursor& cursor_;
};

}  // namespace qdb
