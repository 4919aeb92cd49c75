// The cursor's own fields after a structure change: the field mapping that
// gives a cursor fields of its own, the renumbering after an alteration, and
// the engine error that names a field or index of the table.
#include <algorithm>
#include <cstring>
#include <memory>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

void TDataCursor::RaiseStructureError(uint16_t code, std::string_view field, std::string_view index) {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), GetProperTableName(), field, index);
}

// --- Renumbering after an alteration ------------------------------------------------------------

void TDataCursor::ResetIndexFieldNumbers(TIndexDefinition& index) {
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && index.FieldNumbers[k] != 0; ++k) {
        for (uint16_t position = 1; position <= GetPhysicalFieldCount(); ++position) {
            if (GetPhysicalFieldDefinitionByPos(position)->FieldNo == index.FieldNumbers[k]) {
                index.FieldNumbers[k] = position;
                break;
            }
        }
    }
}

void TDataCursor::ResetFieldNumbers() {
    TIndexFile& indexFile = static_cast<TTableFiles&>(GetDataTable()->Files()).Index();
    auto reset = [&](uint8_t number) {
        TIndexDefinition copy = indexFile.GetIndexDefinition(number);
        ResetIndexFieldNumbers(copy);
        indexFile.SetIndexDefinition(number, copy);
    };
    for (uint8_t number = 0; number <= indexFile.GetIndexCount() && number < kTextIndexNumber; ++number)
        reset(number);
    reset(kTextIndexNumber);
    for (uint16_t position = 1; position <= GetPhysicalFieldCount(); ++position) {
        TFieldDefinition copy = *GetPhysicalFieldDefinitionByPos(position);
        copy.FieldNo = position;
        UpdatePhysicalFieldDefinitionByPos(position, copy);
    }
    // The active index's key fields are looked up again under the new numbers.
    ClearKeyInformation();
    const uint8_t active = indexPos_;
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(active);
}

// --- Field mapping ------------------------------------------------------------------------------

void TDataCursor::SetFieldMapping(uint16_t count, TFieldDefinition* definitions) {
    TTableStructureVerifier(*this).VerifyFieldInformation(false, count, definitions, true);
    FreeFieldDefinitions();
    fieldCount_ = count;
    hasComputedFields_ = false;
    recordSize_ = GetPhysicalRecordSize();
    for (uint16_t i = 0; i < count; ++i) {
        auto field = std::make_unique<TFieldDefinition>(definitions[i]);
        if (field->IsExpression) {
            // Computed values live behind the stored record.
            hasComputedFields_ = true;
            field->Offset = recordSize_;
            recordSize_ = uint16_t(recordSize_ + field->PhysicalSize + 1);
        }
        fields_.push_back(std::move(field));
    }
    ResizeRecordBuffers();
}

void TDataCursor::ResizeRecordBuffers() {
    for (std::unique_ptr<TRecord>* record : {&currentRecord_, &oldRecord_, &workRecord_, &compareRecord_}) {
        if (!*record) continue;
        std::unique_ptr<TRecord> resized = CreateRecord();
        std::memcpy(resized->Data(), (*record)->Data(), size_t(std::min((*record)->Size(), resized->Size())));
        *record = std::move(resized);
    }
}

}  // namespace qdb
