// The cursor's fields after a structure change: the renumbering after an
// alteration, and the field mapping that gives a cursor fields of its own.
#include <memory>

#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// --- Renumbering after an alteration ------------------------------------------------------------

void TCursorFields::ResetIndexFieldNumbers(TIndexDefinition& index) {
    // The key list ends at the first 0 or after MaxKeyFields entries, whichever comes first.
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && index.FieldNumbers[k] != 0; ++k) {
        for (uint16_t position = 1; position <= cursor_.GetPhysicalFieldCount(); ++position) {
            // With stored FieldNo values 4, 9, 2 at positions 1 to 3, the key 9, 2 becomes 2, 3. A
            // number that matches no stored field stays as it is.
            if (GetPhysicalFieldDefinitionByPos(position)->FieldNo == index.FieldNumbers[k]) {
                index.FieldNumbers[k] = position;
                // The comparison reads the entry just overwritten, so the search has to end here:
                // 9 has become 2, and going on to position 3 with FieldNo 2 would turn it into 3.
                break;
            }
        }
    }
}

void TCursorFields::ResetFieldNumbers() {
    TIndexFile& indexFile = static_cast<TTableFiles&>(cursor_.GetDataTable()->Files()).Index();
    auto reset = [&](uint8_t number) {
        TIndexDefinition copy = indexFile.GetIndexDefinition(number);
        ResetIndexFieldNumbers(copy);
        indexFile.SetIndexDefinition(number, copy);
    };
    // The text index is kept out of this loop because it is reset on its own below; a second pass
    // would take the new positions for old field numbers.
    for (uint8_t number = 0; number <= indexFile.GetIndexCount() && number < kTextIndexNumber; ++number)
        reset(number);
    reset(kTextIndexNumber);
    // The fields come after the indexes, because the index pass matches keys against the old
    // FieldNo values that this loop overwrites.
    for (uint16_t position = 1; position <= cursor_.GetPhysicalFieldCount(); ++position) {
        TFieldDefinition copy = *GetPhysicalFieldDefinitionByPos(position);
        copy.FieldNo = position;
        UpdatePhysicalFieldDefinitionByPos(position, copy);
    }
    // The active index's key fields are looked up again under the new numbers.
    cursor_.ClearKeyInformation();
    const uint8_t active = cursor_.indexPos_;
    // Emptied first, so that setting the same index again starts from no index instead of from the
    // one already active.
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(active);
}

// --- Field mapping ------------------------------------------------------------------------------

void TCursorFields::SetFieldMapping(uint16_t count, TFieldDefinition* definitions) {
    // Checked before the old definitions are freed, so an error raised here leaves the cursor with
    // the fields it had.
    TTableStructureVerifier(cursor_).VerifyFieldInformation(false, count, definitions, true);
    cursor_.FreeFieldDefinitions();
    cursor_.fieldCount_ = count;
    cursor_.hasComputedFields_ = false;
    cursor_.recordSize_ = cursor_.GetPhysicalRecordSize();
    for (uint16_t i = 0; i < count; ++i) {
        auto field = std::make_unique<TFieldDefinition>(definitions[i]);
        if (field->IsExpression) {
            // Computed values live behind the stored record.
            cursor_.hasComputedFields_ = true;
            // With a stored record of 100 bytes, computed fields of 4 and 8 bytes get offsets 100
            // and 105, and the record grows to 114.
            field->Offset = cursor_.recordSize_;
            cursor_.recordSize_ = uint16_t(cursor_.recordSize_ + field->PhysicalSize + 1);
        }
        cursor_.fields_.push_back(std::move(field));
    }
    // The buffers follow last, when recordSize_ includes the computed fields.
    cursor_.ResizeRecordBuffers();
}

}  // namespace qdb
