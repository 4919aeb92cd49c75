// Deciding one record by a filter: its expression over the record image, or
// the owner's callback, and the typed tests that stand in for the tree.
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

bool TCursorFilters::EvaluateFilterForRecord(const uint8_t* record, int32_t recordNumber,
                                             TFilterCallback* callback, int32_t tag, TExpToken* expression,
                                             TRecordsBitmap& bitmap) {
    bool passes;
    if (callback) {
        passes = callback(tag, cursor_.recordSize_, record, recordNumber);
    } else {
        EvaluateExpressionToken(expression, record, &cursor_, &TCursorFilters::EvaluateFilterFieldData,
                                cursor_.localeID_);
        passes = VerifyWordBool(expression->ValueBuffer
                                    ? uint16_t(expression->ValueBuffer[0] | (expression->ValueBuffer[1] << 8))
                                    : 0) != 0;
    }
    if (!passes) bitmap.ClearBit(recordNumber);
    return passes;
}

std::unique_ptr<TTypedFilter> TCursorFilters::PrepareTypedFilter(TExpToken* tree) {
    // While a table is altered, field numbers are not positions: the tree evaluator answers.
    if (tree == nullptr || cursor_.remote_ || !cursor_.isOpen_ || cursor_.AlterMode || !TTypedFilter::InUse())
        return nullptr;
    // The definitions the field callback reads, found by the numbers the tokens carry.
    std::vector<TFieldDefinition> fields;
    const uint16_t count = cursor_.GetPhysicalFieldCount();
    fields.reserve(count);
    for (uint16_t position = 1; position <= count; ++position) {
        fields.push_back(*cursor_.Fields().GetPhysicalFieldDefinition(position));
        fields.back().FieldNo = position;
    }
    // What the typed tests do not cover is read as EvaluateFilterForRecord reads it.
    return TTypedFilter::PrepareWithFallback(tree, fields, cursor_.localeID_,
                                             {&cursor_, &TCursorFilters::EvaluateFilterFieldData});
}

bool TCursorFilters::EvaluateFilterFieldData(void* cursor, const uint8_t* record, TExpToken* token) {
    auto& self = *static_cast<TDataCursor*>(cursor);
    const TFieldDefinition* field = self.Fields().GetPhysicalFieldDefinition(token->FieldNo);
    // An SQL source table may have claimed the token already; it answers the same way.
    if (!token->FieldSource) token->FieldSource = static_cast<TExpFieldSource*>(&self);
    if (field->DataType == NativeType::Blob) {
        // The whole value (word conditions need it); a memo ends in a zero.
        const bool memo = field->SubType == NativeSubType::Memo;
        token->IsNull = record[field->Offset] == FieldIsNull;
        const std::string value = token->IsNull ? std::string() : self.Words().StoredMemoText(*field, record);
        token->SetDataSize(int32_t(value.size()) + (memo ? 1 : 0));
        if (token->ValueBuffer) {
            if (!value.empty()) std::memcpy(token->ValueBuffer.get(), value.data(), value.size());
            if (memo) token->ValueBuffer[value.size()] = 0;
        }
        return true;
    }
    ReadRecordFieldValue(*field, record, *token);
    return true;
}

}  // namespace qdb
