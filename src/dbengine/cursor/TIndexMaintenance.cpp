// Adding indexes to a table that may already hold records, rebuilding the
// automatic primary index and removing indexes.
//
// A new index is built over a backup of the index file (the tree itself in
// TIndexMaintenance_Build.cpp): a build that fails or is declined copies the
// backup back, so the table keeps its old indexes.
// Records found to be duplicates of a unique key are only noted during the
// build and removed once it is kept, so a declined build never leaves the
// data file without records whose keys the restored indexes still hold.
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexMaintenance.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

// Changes the set of indexes of an open table and keeps its records and free chains in step.
// Adding meets in AddIndex, which sizes and checks the definition, backs up the index file, builds
// the tree and then either keeps the result or has the backup copied back. Removing meets in
// DeleteIndexByPos, which frees the tree's pages and drops the definition. Much of the work goes
// through the cursor's active index position, since the header, key size and tree writer follow
// it; a method that switches it must set it again, and FinishIndexChange does so at the end of a
// change.
constexpr const char* kPrimaryName = "Primary";

// Cuts blanks only, not tabs or other white space: "  By Name " has its first character at 2 and
// its last at 8, which gives the 7 characters "By Name". A name of blanks alone becomes empty.
std::string TrimmedCreationName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool TIndexMaintenance::GetAutoPrimaryIndex() {
    return cursor_.IndexFile().GetAutoPrimaryIndex();
}

// The two flags only go to a server: progress and data-lost questions wanted.
void TIndexMaintenance::AddPrimaryIndex(const TIndexDefinition& definition, bool removeDuplicates,
                                        bool progressWanted, bool dataLostWanted) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteAddIndex(definition, true, progressWanted,
                                                              dataLostWanted);
    AddIndex(definition, true, removeDuplicates);
}

void TIndexMaintenance::AddSecondaryIndex(const TIndexDefinition& definition, bool removeDuplicates,
                                          bool progressWanted, bool dataLostWanted) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteAddIndex(definition, false, progressWanted,
                                                              dataLostWanted);
    AddIndex(definition, false, removeDuplicates);
}

// The key size rule: the fields' key bytes, within the limits; a non-unique
// secondary index then gets the record-ID tail.
void TIndexMaintenance::SizeNewIndex(TIndexDefinition& definition, bool primary, std::string_view name) {
    // Kept in 32 bits while adding up, so that a long key is caught by the limits below before it
    // is narrowed to the 16-bit KeySize.
    int32_t size = 0;
    uint8_t count = 0;
    // The first field number 0 ends the list, so fields after a gap are not seen.
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && definition.FieldNumbers[k] != 0; ++k, ++count) {
        const uint16_t number = definition.FieldNumbers[k];
        if (number == RecordIDFieldNo) {
            size += RecordIDKeySize;
        } else if (number == RecordHashFieldNo) {
            size += RecordHashKeySize;
        } else {
            const TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByNumber(number);
            if (!field) cursor_.RaiseStructureError(QDB_INVALIDIDXDESC, std::to_string(number), name);
            if (field->DataType == NativeType::Blob)
                cursor_.RaiseStructureError(QDB_SEARCHCOLREQD, field->Name, name);
            // Each field costs one byte beyond its indexed size: fields of 4 and 20 bytes make 5 +
            // 21 = 26.
            size += GetIndexedSize(*field) + 1;
        }
    }
    // The key may take at most a third of the page buffer, rounded down: 1365 bytes for a buffer
    // of 4096. The record-ID tail is added after this test and does not count towards it.
    if (count == 0 || size > kMaxKeySize || size > int32_t(cursor_.Header().GetIndexPageBufferSize()) / 3)
        cursor_.RaiseStructureError(QDB_INVALIDKEY, {}, name);
    if (primary) {
        definition.Name.clear();
        definition.Unique = true;
    } else if (!definition.Unique) {
        size += NonUniqueKeySuffixSize;
    }
    definition.KeySize = uint16_t(size);
    definition.FieldCount = count;
}

// The index file's refusals, checked before anything changes.
void TIndexMaintenance::CheckNewIndex(const TIndexDefinition& definition, bool primary) {
    TIndexFile& file = cursor_.IndexFile();
    if (primary) {
        // A KeySize of 0 means that no primary index is defined. An automatic one may be replaced,
        // but one that was defined explicitly has to be deleted first.
        if (file.GetIndexDefinition(0).KeySize != 0 && !file.GetAutoPrimaryIndex())
            cursor_.RaiseStructureError(QDB_PRIMARYKEYREDEFINE, {}, kPrimaryName);
        return;
    }
    if (file.GetIndexCount() >= kMaxSecondaryIndexes) cursor_.RaiseStructureError(QDB_INDEXLIMIT);
    const std::string name = TrimmedCreationName(definition.Name);
    if (name.empty()) cursor_.RaiseStructureError(QDB_INDEXNAMEREQUIRED);
    if (!IsAlpha(name[0])) cursor_.RaiseStructureError(QDB_INVALIDINDEXNAME, {}, definition.Name);
    // Starts at 1 because index 0 is the primary one, which the count leaves out. Both names are
    // trimmed, so names that differ only in case or outer blanks collide.
    for (uint8_t n = 1; n <= file.GetIndexCount(); ++n)
        if (AnsiSameText(TrimmedCreationName(file.GetIndexDefinition(n).Name), name))
            cursor_.RaiseStructureError(QDB_INDEXEXISTS, {}, name);
}

// Takes the definition by value because the trimmed name, key size and field count are written
// into it.
void TIndexMaintenance::AddIndex(TIndexDefinition definition, bool primary, bool removeDuplicates) {
    cursor_.CheckTransaction();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    // Cut to the stored length before the checks, so two long names that agree in their first
    // NameLength characters are found to be the same.
    definition.Name = TrimmedCreationName(definition.Name).substr(0, TIndexDefinition::NameLength);
    const std::string name = primary ? kPrimaryName : definition.Name;
    SizeNewIndex(definition, primary, name);
    CheckNewIndex(definition, primary);
    const uint8_t previous = cursor_.indexPos_;
    // Made after the sizing and the checks, so a refused definition costs no backup, and outside
    // the try block, so a failed backup does not lead to a restore.
    cursor_.dataTable_->InternalBackupIndex(cursor_.directory_);
    bool keep = false;
    std::vector<int32_t> duplicates;
    try {
        uint8_t number = 0;
        if (primary) {
            // The automatic index's pages go with it.
            cursor_.InternalSetIndexPos(0);
            if (cursor_.IndexFile().GetAutoPrimaryIndex() && cursor_.Header().GetRootPageNumber() != 0)
                DeleteNextIndexPage(cursor_.Header().GetRootPageNumber());
            cursor_.IndexFile().AddPrimaryIndex(definition);
        } else {
            cursor_.IndexFile().AddSecondaryIndex(definition);
            // A new secondary index takes the last place, so the count after adding is its number:
            // with two present, the new one is 3.
            number = cursor_.GetIndexCount();
        }
        // A root page number of 0 stands for an empty tree, which is what the build starts from.
        cursor_.IndexFile().SetRootPageNumber(number, 0);
        cursor_.IndexFile().SetDataRootPageNumber(number, 0);
        // The cached key sizes and fields belong to the definitions as they were before.
        cursor_.ClearKeyInformation();
        // A table without records needs no build, and its index is kept as it is.
        keep =
            cursor_.GetTotalRecordCount() == 0 || BuildNewIndex(number, name, removeDuplicates, duplicates);
        // The new index is skipped because it holds the same unique key for the record that stays;
        // removing the duplicate's key there would take that record out of the index.
        if (keep)
            for (int32_t record : duplicates) RemoveDuplicateRecord(record, number);
    } catch (...) {
        RestoreIndexFile();
        FinishIndexChange(previous);
        throw;
    }
    if (keep) {
        // The new pages are written out before the backup is settled, so the index file is
        // complete by then.
        cursor_.FlushBuffers(false, false, true, true, cursor_.GetBlobFieldCount() > 0);
        cursor_.dataTable_->InternalRestoreIndex(cursor_.directory_, true, true);
    } else {
        RestoreIndexFile();
    }
    FinishIndexChange(previous);
}

void TIndexMaintenance::RestoreIndexFile() {
    try {
        // Cached index pages belong to the tree being given up, so they are dropped before the old
        // file is copied over it.
        cursor_.IndexFile().FreeBuffers();
        cursor_.dataTable_->InternalRestoreIndex(cursor_.directory_, false, true);
    } catch (const std::exception&) {
        // The failure that made us restore is the one to report.
    }
    // Also reached when the copy fails, so the cursor does not go on with pages or key information
    // from the abandoned build.
    cursor_.FreeBuffers(false, true, true);
    cursor_.ClearKeyInformation();
}

// Leaves the cursor at the beginning of the given index with no range set, so a caller cannot
// count on its old record position after an index change.
void TIndexMaintenance::FinishIndexChange(uint8_t index) {
    cursor_.CancelRange();
    // An index number past the current count falls back to the primary index; the physical order
    // is exempt because it does not depend on any index.
    if (index != kPhysicalIndexPos && index > cursor_.GetIndexCount()) index = 0;
    // The same number may now stand for a different definition, so the position is cleared before
    // it is selected again.
    cursor_.indexPos_ = kNoIndexPos;
    cursor_.InternalSetIndexPos(index);
    if (cursor_.currentPage_) cursor_.currentPage_->Initialize(index);
    cursor_.currentKeyPos_ = cursor_.currentKeyNumber_ = 0;
    cursor_.ResetIndexPosition();
    cursor_.SetToBegin();
}

// Takes a record out of the table as a duplicate: its keys leave every index
// that holds them (all but skipIndex), its BLOBs are emptied for the next
// record of the slot, and the slot goes on the free chain.
void TIndexMaintenance::RemoveDuplicateRecord(int32_t number, uint8_t skipIndex) {
    std::array<bool, kIndexDefinitionCount> skip{};
    // The remainder keeps the subscript inside the array for any index number.
    skip[skipIndex % kIndexDefinitionCount] = true;
    RemoveDuplicateRecord(number, skip);
}

// Leaves the cursor in physical order, so the caller must select an index again afterwards.
void TIndexMaintenance::RemoveDuplicateRecord(int32_t number,
                                              const std::array<bool, kIndexDefinitionCount>& skip) {
    TRecord* slot = nullptr;
    while (!cursor_.GetRecord(number, false, kDirectionNone, slot, true)) {
    }
    TRecordHold hold(cursor_, slot);
    std::vector<uint8_t> key(kMaxKeySize);
    // The keys are worked out from the record itself, so they have to leave the indexes before the
    // BLOB fields below are changed.
    for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
        if (skip[index]) continue;
        cursor_.InternalSetIndexPos(index);
        cursor_.GetKeyValues(slot->Data(), key.data());
        cursor_.TreeWriter().RemoveIndexKey(key.data());
    }
    cursor_.InternalSetIndexPos(kPhysicalIndexPos);
    if (cursor_.GetBlobFieldCount() > 0) {
        // The BLOB work runs on a copy of the record, at least recordSize_ bytes long, and its
        // BLOB blocks are copied back into the slot once the BLOBs have been freed.
        std::vector<uint8_t> image(slot->Data(),
                                   slot->Data() + std::max<int32_t>(slot->Size(), cursor_.recordSize_));
        cursor_.Blobs().DeleteAllBlobs(image.data());
        cursor_.Blobs().UpdateBlobSignatures(image.data(), true);
        cursor_.Blobs().FlushBlobBuffers();
        cursor_.Blobs().UpdateBlobBlocks(image.data(), false, true);
        cursor_.Blobs().FreeAllBlobs(false, true);
        cursor_.Blobs().CopyBlobBlocks(image.data(), slot->Data(), true);
        // Marks each BLOB field as null at its first byte, so the slot holds no BLOB value when it
        // goes on the free chain.
        for (uint16_t p = 1; p <= cursor_.GetPhysicalFieldCount(); ++p) {
            const TFieldDefinition& field = *cursor_.Fields().GetPhysicalFieldDefinitionByPos(p);
            if (field.DataType == NativeType::Blob) slot->Data()[field.Offset] = FieldIsNull;
        }
    }
    cursor_.DataFile().DecRecordCount();
    cursor_.FreeChains().SetNextFreeRecord(slot);
}

// Walks every slot ever used, not the count, since deleted records leave gaps. With 5 slots of
// which 2 are deleted, 3 keys are added and the record count ends at 3.
void TIndexMaintenance::AddAutoPrimaryIndex() {
    cursor_.DataFile().SetRecordCount(0);
    std::vector<uint8_t> key(kMaxKeySize);
    const int32_t used = cursor_.Header().GetPhysicalRecordsUsed();
    for (int32_t r = 1; r <= used; ++r) {
        // Selected anew on each round, because the key of the previous record was added with index
        // 0 active.
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        // Read-ahead counts the slots from here on.
        cursor_.currentPhysicalRecord_ = r;
        TRecord* slot = nullptr;
        while (!cursor_.GetRecord(r, true, kDirectionForward, slot, true)) {
        }
        TRecordHold hold(cursor_, slot);
        if (slot->GetStatus() == kRecordDeleted) continue;
        cursor_.InternalSetIndexPos(0);
        cursor_.DataFile().IncRecordCount();
        cursor_.GetKeyValues(slot->Data(), key.data());
        cursor_.TreeWriter().AddIndexKey(key.data(), r);
    }
    cursor_.InternalSetIndexPos(kPhysicalIndexPos);
}

// --- Removing indexes ---------------------------------------------------------------------------

void TIndexMaintenance::DeleteNextIndexPage(int32_t number) {
    FreeIndexTree(number, 0);
}

// Frees the children before their parent: a root 5 with children 7 and 9 goes onto the chain as 7,
// 9, 5. The depth starts at 0 for the root and also stops a damaged tree whose pages lead back to
// each other.
void TIndexMaintenance::FreeIndexTree(int32_t number, int32_t depth) {
    // A tree deeper than any index can grow, or a page outside the file, is damage.
    if (depth >= kMaxIndexLevels || number < 1 || number > cursor_.Header().GetPhysicalPagesUsed())
        cursor_.Raise(QDB_INDEXCORRUPT);
    // The child numbers are copied so that the page can go back to the cache before the recursion,
    // rather than one page per level being held.
    std::vector<int32_t> children;
    TPage* page = nullptr;
    while (!cursor_.GetPage(number, page)) {
    }
    if (page->IsBranch())
        for (int32_t i = 1; i <= page->GetNumberOfKeys(); ++i) children.push_back(page->GetRecordNumber(i));
    cursor_.PutPage(page);
    for (int32_t child : children) FreeIndexTree(child, depth + 1);
    // Read again because the earlier pointer was given up with PutPage.
    while (!cursor_.GetPage(number, page)) {
    }
    cursor_.FreeChains().SetNextFreePage(page);
    cursor_.PutPage(page);
}

void TIndexMaintenance::DeleteIndexByPos(uint8_t index, bool reAddAutoPrimary, bool remove) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteDeleteIndexDefinition(index, remove);
    const uint8_t previous = cursor_.indexPos_;
    // Noted before the definition is deleted, as the steps below still depend on it.
    const bool wasAuto = index == 0 && cursor_.IndexFile().GetAutoPrimaryIndex();
    if (!wasAuto) {
        cursor_.InternalSetIndexPos(index);
        const int32_t root = cursor_.Header().GetRootPageNumber();
        if (root != 0) DeleteNextIndexPage(root);
    }
    cursor_.IndexFile().DeleteIndex(index, remove);
    cursor_.ClearKeyInformation();
    // Only a defined primary index is replaced by an automatic one; deleting the automatic index
    // itself does not build it again.
    if (index == 0 && !wasAuto && reAddAutoPrimary) {
        cursor_.indexPos_ = kNoIndexPos;
        AddAutoPrimaryIndex();
    }
    cursor_.indexPos_ = kNoIndexPos;
    // A position past the new count falls back to 0: with three secondary indexes and position 3,
    // deleting one leaves a count of 2.
    cursor_.InternalSetIndexPos(
        previous != kPhysicalIndexPos && previous > cursor_.GetIndexCount() ? 0 : previous);
}

void TIndexMaintenance::DeleteIndex(std::string_view name) {
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteDeleteIndex(name);
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    const std::string wanted = TrimmedCreationName(name);
    // Starts at 0 so the primary index can be found too; SizeNewIndex leaves its name empty, so a
    // blank name matches it.
    for (uint8_t n = 0; n <= cursor_.GetIndexCount(); ++n) {
        if (!AnsiSameText(TrimmedCreationName(cursor_.IndexFile().GetIndexDefinition(n).Name), wanted))
            continue;
        cursor_.CancelRange();
        DeleteIndexByPos(n, true, true);
        cursor_.FlushBuffers(false, false, true, true, false);
        FinishIndexChange(0);
        // Stops at the first match, since the deletion has changed the definitions the loop was
        // reading.
        return;
    }
    cursor_.RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
}

void TIndexMaintenance::DeleteAllIndexes() {
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteDeleteAllIndexes();
    cursor_.CheckExclusive();
    cursor_.CheckNotReadOnly();
    if (!cursor_.isOpen_) cursor_.Raise(QDB_OSENOENT);
    cursor_.CancelRange();
    // Goes from the last index down, so a deletion cannot move one that is still to go, and the
    // primary comes last. The counter is signed because an unsigned one would never fall below 0.
    for (int32_t n = cursor_.GetIndexCount(); n >= 0; --n) DeleteIndexByPos(uint8_t(n), true, true);
    cursor_.FlushBuffers(false, false, true, true, false);
    FinishIndexChange(0);
}

}  // namespace qdb
