#include "dbengine/sql/TResultRowCopier.h"

#include <cstring>

#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TSourceTable.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

namespace {

bool IsRecordPseudoField(const TFieldDefinition& field) {
    return field.FieldNo == RecordIDFieldNo || field.FieldNo == RecordHashFieldNo;
}

// Storing a value of these types copies its bytes as they are read: text is
// trimmed, a Boolean normalised and a BLOB is a handle.
bool CopiedAsRead(uint8_t type) {
    return type != NativeType::String && type != NativeType::Blob && type != NativeType::Boolean;
}

}  // namespace

TResultRowCopier::TResultRowCopier(TDataQuery& query, const std::vector<bool>* only) : query_(query) {
    TDataCursor& result = *query.ResultCursor;
    for (const auto& field : query.ResultFields) {
        if (field->Expression || field->AggregateExpression) continue;
        TSourceTable* table = field->SourceTable;
        if (table == nullptr || !table->Cursor) continue;
        const uint16_t fieldNo = field->ResultFieldNo;
        if (only != nullptr && (fieldNo >= only->size() || !(*only)[fieldNo])) continue;
        if (rest_.size() <= fieldNo) rest_.resize(size_t(fieldNo) + 1, false);
        rest_[fieldNo] = true;
        if (field->Calculation != rcNone || field->CountStar) continue;
        TDataCursor& cursor = *table->Cursor;
        const TFieldDefinition* source = cursor.Fields().GetFieldDefinitionByNumber(field->SourceFieldNo);
        if (source == nullptr || source->DataType != field->ResultType || !CopiedAsRead(source->DataType))
            continue;
        // The definitions that reading and storing the field by number take.
        const TFieldDefinition& read = *cursor.Fields().GetFieldDefinition(source->FieldNo);
        const TFieldDefinition& stored = *result.Fields().GetFieldDefinition(fieldNo);
        if (&read != source || IsRecordPseudoField(read) || IsRecordPseudoField(stored) ||
            stored.IsExpression || stored.DataType != read.DataType ||
            stored.PhysicalSize != read.PhysicalSize)
            continue;
        rest_[fieldNo] = false;
        columns_.push_back({table, read.Offset, stored.Offset, read.PhysicalSize});
    }
    for (bool rest : rest_) anyRest_ = anyRest_ || rest;
}

void TResultRowCopier::Populate(uint8_t* record) {
    for (const TColumn& column : columns_) {
        const TSourceTable& table = *column.table;
        const uint8_t* from = table.RecordBuffer.data() + column.from;
        uint8_t* to = record + column.to;
        // A table read past its last match gives NULL columns.
        if (table.EOF_ || table.BOF || from[0] == FieldIsNull) {
            to[0] = FieldIsNull;
            std::memset(to + 1, 0, column.size);
        } else {
            to[0] = FieldHasValue;
            std::memcpy(to + 1, from + 1, column.size);
        }
    }
    if (anyRest_) query_.PopulateResultRecord(record, &rest_);
}

}  // namespace qdb
