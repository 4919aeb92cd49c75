// The look-ups of the cursor's own and the data file's stored field definitions.
#include "dbengine/cursor/TCursorFields.h"

#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/AnsiCase.h"

namespace qdb {

// Resolves a position, number or name to a field definition, in the cursor's own list or in the
// data file's. The cursor's list is scanned here from the front; searches of the stored
// definitions go to TDataFile, and a null answer from it becomes an engine error. Callers of the
// definition look-ups therefore need no null test, apart from the one by cursor field name, which
// can return null.
void TCursorFields::RaiseOutOfRange(uint16_t number) {
    cursor_.Raise(QDB_OUTOFRANGE, std::to_string(number));
}

// --- Logical definitions -----------------------------------------------------------------------

TFieldDefinition* TCursorFields::GetFieldDefinitionByNumber(uint16_t fieldNumber) {
    for (auto& field : cursor_.fields_)
        if (field->FieldNo == fieldNumber) return field.get();
    // No return follows because this call is declared noreturn.
    RaiseOutOfRange(fieldNumber);
}

TFieldDefinition* TCursorFields::GetFieldDefinitionByName(std::string_view name) {
    for (auto& field : cursor_.fields_)
        if (AnsiSameText(field->Name, name)) return field.get();
    cursor_.Raise(QDB_OUTOFRANGE, name);
}

bool TCursorFields::FieldExists(std::string_view name) {
    for (auto& field : cursor_.fields_)
        if (AnsiSameText(field->Name, name)) return true;
    return false;
}

// Overwrites the existing object instead of replacing it, so pointers handed out earlier stay
// valid and show the new contents. Position 0 or one past the list raises before anything is
// written.
void TCursorFields::UpdateFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field) {
    *GetFieldDefinitionByPos(position) = field;
}

// --- Physical definitions ----------------------------------------------------------------------

TFieldDefinition* TCursorFields::GetPhysicalFieldDefinition(uint16_t fieldNumber) {
    TDataFile& file = cursor_.DataFile();
    // A field with FieldNo 7 stored at position 3 is found by 7 in alter mode and by 3 otherwise.
    TFieldDefinition* field = cursor_.AlterMode ? file.GetFieldDefinitionByNumber(fieldNumber)
                                                : file.GetFieldDefinitionByPos(fieldNumber);
    if (!field) RaiseOutOfRange(fieldNumber);
    return field;
}

TFieldDefinition* TCursorFields::GetPhysicalFieldDefinitionByPos(uint16_t position) {
    TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByPos(position);
    if (!field) RaiseOutOfRange(position);
    return field;
}

TFieldDefinition* TCursorFields::GetPhysicalFieldDefinitionByNumber(uint16_t fieldNumber) {
    TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByNumber(fieldNumber);
    if (!field) RaiseOutOfRange(fieldNumber);
    return field;
}

TFieldDefinition* TCursorFields::GetPhysicalFieldDefinitionByName(std::string_view name) {
    TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByName(name);
    if (!field) cursor_.Raise(QDB_OUTOFRANGE, name);
    return field;
}

int32_t TCursorFields::GetPhysicalFieldNumber(std::string_view name) {
    // The data file's answer is returned unchecked, without an error for a missing name; the
    // filter verification takes zero or less as not found.
    return cursor_.DataFile().GetFieldNumber(name);
}

void TCursorFields::UpdatePhysicalFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field) {
    cursor_.DataFile().UpdateFieldDefinitionByPos(position, field);
}

TFieldDefinition* TCursorFields::GetPhysicalFieldDefinitionForFieldName(std::string_view name) {
    const TFieldDefinition* logical = GetFieldDefinitionByName(name);
    // An origin number of 0 is tested first, since it would otherwise be looked up as a stored
    // field.
    return logical->OriginFieldNo == 0 ? nullptr : GetPhysicalFieldDefinition(logical->OriginFieldNo);
}

}  // namespace qdb
