// Adding indexes to a table that may already hold records, rebuilding the
// automatic primary index, removing indexes and choosing one by name.
//
// A new index is built over a backup of the index file (the tree itself in
// TDataCursor_IndexBuild.cpp): a build that fails or is declined copies the
// backup back, so the table keeps its old indexes.
// Records found to be duplicates of a unique key are only noted during the
// build and removed once it is kept, so a declined build never leaves the
// data file without records whose keys the restored indexes still hold.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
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

// The stored name of a primary index is empty, so this text takes its place in error reports and
// in the call to BuildNewIndex.
constexpr const char* kPrimaryName = "Primary";

// Strips spaces at both ends and keeps those inside: "  By Name " gives "By Name". Empty or
// all-blank text gives an empty name, which CheckNewIndex refuses for a secondary index.
std::string TrimmedCreationName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool TDataCursor::GetAutoPrimaryIndex() {
    return IndexFile().GetAutoPrimaryIndex();
}

// The two flags only go to a server: progress and data-lost questions wanted.
void TDataCursor::AddPrimaryIndex(const TIndexDefinition& definition, bool removeDuplicates,
                                  bool progressWanted, bool dataLostWanted) {
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteAddIndex(definition, true, progressWanted, dataLostWanted);
    AddIndex(definition, true, removeDuplicates);
}

void TDataCursor::AddSecondaryIndex(const TIndexDefinition& definition, bool removeDuplicates,
                                    bool progressWanted, bool dataLostWanted) {
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteAddIndex(definition, false, progressWanted,
                                                            dataLostWanted);
    AddIndex(definition, false, removeDuplicates);
}

// The key size rule: the fields' key bytes, within the limits; a non-unique
// secondary index then gets the record-ID tail.
void TDataCursor::SizeNewIndex(TIndexDefinition& definition, bool primary, std::string_view name) {
    int32_t size = 0;
    uint8_t count = 0;
    // The field list ends at the first 0 or after MaxKeyFields entries, so count is the number of
    // leading non-zero numbers.
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && definition.FieldNumbers[k] != 0; ++k, ++count) {
        const uint16_t number = definition.FieldNumbers[k];
        // The record ID and record hash take fixed sizes. These must agree with the part sizes
        // ApplyKeyInformation works out, because GetKeyValues lays the parts out one after the
        // other within KeySize.
        if (number == RecordIDFieldNo) {
            size += RecordIDKeySize;
        } else if (number == RecordHashFieldNo) {
            size += RecordHashKeySize;
        } else {
            const TFieldDefinition* field = DataFile().GetFieldDefinitionByNumber(number);
            if (!field) RaiseStructureError(QDB_INVALIDIDXDESC, std::to_string(number), name);
            if (field->DataType == NativeType::Blob)
                RaiseStructureError(QDB_SEARCHCOLREQD, field->Name, name);
            // The extra byte is the flag that tells a value from NULL.
            size += GetIndexedSize(*field) + 1;
        }
    }
    // At least three times the fields' key bytes must fit in a page buffer. With a buffer of 4096
    // bytes that limit would be 1365.
    if (count == 0 || size > kMaxKeySize || size > int32_t(GetIndexPageBufferSize()) / 3)
        RaiseStructureError(QDB_INVALIDKEY, {}, name);
    // A primary index is always made unique, whatever the caller asked for, and so never gets the
    // suffix. One 4-byte integer gives a key of 5 bytes here, and of 9 in a non-unique secondary
    // index.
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
void TDataCursor::CheckNewIndex(const TIndexDefinition& definition, bool primary) {
    TIndexFile& file = IndexFile();
    // Index 0 may be defined only while it is empty, shown by a key size of 0, or still the
    // automatic one. The limit and the name rules below concern secondary indexes only.
    if (primary) {
        if (file.GetIndexDefinition(0).KeySize != 0 && !file.GetAutoPrimaryIndex())
            RaiseStructureError(QDB_PRIMARYKEYREDEFINE, {}, kPrimaryName);
        return;
    }
    if (file.GetIndexCount() >= kMaxSecondaryIndexes) RaiseStructureError(QDB_INDEXLIMIT);
    const std::string name = TrimmedCreationName(definition.Name);
    if (name.empty()) RaiseStructureError(QDB_INDEXNAMEREQUIRED);
    if (!IsAlpha(name[0])) RaiseStructureError(QDB_INVALIDINDEXNAME, {}, definition.Name);
    // Names are compared trimmed and without regard to case, so "byname" collides with "ByName".
    // Index 0 is left out.
    for (uint8_t n = 1; n <= file.GetIndexCount(); ++n)
        if (AnsiSameText(TrimmedCreationName(file.GetIndexDefinition(n).Name), name))
            RaiseStructureError(QDB_INDEXEXISTS, {}, name);
}

// Runs the checks, makes the backup, registers the definition, builds the tree and then keeps or
// restores. The definition comes by value because trimming and sizing change it.
void TDataCursor::AddIndex(TIndexDefinition definition, bool primary, bool removeDuplicates) {
    CheckTransaction();
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    // The name is cut to its stored length before the checks, so two names that differ only beyond
    // NameLength count as the same.
    definition.Name = TrimmedCreationName(definition.Name).substr(0, TIndexDefinition::NameLength);
    const std::string name = primary ? kPrimaryName : definition.Name;
    SizeNewIndex(definition, primary, name);
    CheckNewIndex(definition, primary);
    const uint8_t previous = indexPos_;
    // The backup comes after all refusals, so a rejected definition leaves nothing to undo.
    dataTable_->InternalBackupIndex(directory_);
    bool keep = false;
    std::vector<int32_t> duplicates;
    try {
        uint8_t number = 0;
        if (primary) {
            // The automatic index's pages go with it.
            InternalSetIndexPos(0);
            // GetRootPageNumber refers to the active index, hence the switch to 0 above. The pages
            // must go before the new definition replaces the one that leads to them.
            if (IndexFile().GetAutoPrimaryIndex() && GetRootPageNumber() != 0)
                DeleteNextIndexPage(GetRootPageNumber());
            IndexFile().AddPrimaryIndex(definition);
        } else {
            IndexFile().AddSecondaryIndex(definition);
            // The new index is the last one, so the count is also its number.
            number = GetIndexCount();
        }
        // A root of 0 marks a tree without pages, which is where the build starts.
        IndexFile().SetRootPageNumber(number, 0);
        IndexFile().SetDataRootPageNumber(number, 0);
        // Cached key information may still describe the former definition under this number.
        ClearKeyInformation();
        // An empty table has nothing to build and keeps the index at once. Otherwise BuildNewIndex
        // decides and lists the duplicates.
        keep = GetTotalRecordCount() == 0 || BuildNewIndex(number, name, removeDuplicates, duplicates);
        // This runs inside the try block, so a failure during the removal also brings the old
        // index file back. The new index is skipped, since it is not to be searched for the keys
        // of these records.
        if (keep)
            for (int32_t record : duplicates) RemoveDuplicateRecord(record, number);
    } catch (...) {
        RestoreIndexFile();
        FinishIndexChange(previous);
        throw;
    }
    if (keep) {
        // The changed pages are written out before the backup is dealt with for good.
        FlushBuffers(false, false, true, true, GetBlobFieldCount() > 0);
        dataTable_->InternalRestoreIndex(directory_, true, true);
    } else {
        RestoreIndexFile();
    }
    FinishIndexChange(previous);
}

void TDataCursor::RestoreIndexFile() {
    try {
        // Buffers of the abandoned build must not outlive the copy back, so the index file drops
        // its own before the restore and the cursor drops its own after it, even if the restore
        // failed.
        IndexFile().FreeBuffers();
        dataTable_->InternalRestoreIndex(directory_, false, true);
    } catch (const std::exception&) {
        // The failure that made us restore is the one to report.
    }
    FreeBuffers(false, true, true);
    ClearKeyInformation();
}

void TDataCursor::FinishIndexChange(uint8_t index) {
    CancelRange();
    // The index selected before may no longer exist, in which case the primary index is used.
    // Physical order is kept.
    if (index != kPhysicalIndexPos && index > GetIndexCount()) index = 0;
    // InternalSetIndexPos returns early for an index that is already active. Clearing the position
    // first forces the key fields to be loaded from the changed definitions.
    indexPos_ = kNoIndexPos;
    InternalSetIndexPos(index);
    if (currentPage_) currentPage_->Initialize(index);
    currentKeyPos_ = currentKeyNumber_ = 0;
    ResetIndexPosition();
    SetToBegin();
}

// Takes a record out of the table as a duplicate: its keys leave every index
// that holds them (all but skipIndex), its BLOBs are emptied for the next
// record of the slot, and the slot goes on the free chain.
void TDataCursor::RemoveDuplicateRecord(int32_t number, uint8_t skipIndex) {
    // Turns the single index number into the flags the overload below expects.
    std::array<bool, kIndexDefinitionCount> skip{};
    skip[skipIndex % kIndexDefinitionCount] = true;
    RemoveDuplicateRecord(number, skip);
}

void TDataCursor::RemoveDuplicateRecord(int32_t number, const std::array<bool, kIndexDefinitionCount>& skip) {
    TRecord* slot = nullptr;
    while (!GetRecord(number, false, kDirectionNone, slot, true)) {
    }
    // The slot is held to the end, because the key removals and BLOB work below load other data
    // while still using it.
    TRecordHold hold(*this, slot);
    std::vector<uint8_t> key(kMaxKeySize);
    for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
        if (skip[index]) continue;
        // Each index has its own key layout, so it is selected before the key is built. In a
        // non-unique index the key contains the record ID and so names exactly this record.
        InternalSetIndexPos(index);
        GetKeyValues(slot->Data(), key.data());
        treeWriter_->RemoveIndexKey(key.data());
    }
    InternalSetIndexPos(kPhysicalIndexPos);
    if (GetBlobFieldCount() > 0) {
        // The BLOB calls work on a copy of the record. Only the resulting block information is
        // copied back to the slot.
        std::vector<uint8_t> image(slot->Data(), slot->Data() + std::max<int32_t>(slot->Size(), recordSize_));
        DeleteAllBlobs(image.data());
        UpdateBlobSignatures(image.data(), true);
        FlushBlobBuffers();
        UpdateBlobBlocks(image.data(), false, true);
        FreeAllBlobs(false, true);
        CopyBlobBlocks(image.data(), slot->Data(), true);
        for (uint16_t p = 1; p <= GetPhysicalFieldCount(); ++p) {
            const TFieldDefinition& field = *GetPhysicalFieldDefinitionByPos(p);
            // With the NULL flag set, the next record to use this slot does not inherit a BLOB.
            if (field.DataType == NativeType::Blob) slot->Data()[field.Offset] = FieldIsNull;
        }
    }
    DataFile().DecRecordCount();
    SetNextFreeRecord(slot);
}

// Reads the slots in physical order and adds a key for each live one. The record count starts at 0
// and is counted afresh along the way. The cursor is left in physical order, so the caller selects
// an index afterwards.
void TDataCursor::AddAutoPrimaryIndex() {
    DataFile().SetRecordCount(0);
    std::vector<uint8_t> key(kMaxKeySize);
    const int32_t used = GetPhysicalRecordsUsed();
    for (int32_t r = 1; r <= used; ++r) {
        // Reading needs physical order and adding a key needs index 0, so the position changes
        // twice for each live record.
        InternalSetIndexPos(kPhysicalIndexPos);
        // Read-ahead counts the slots from here on.
        currentPhysicalRecord_ = r;
        TRecord* slot = nullptr;
        while (!GetRecord(r, true, kDirectionForward, slot, true)) {
        }
        TRecordHold hold(*this, slot);
        if (slot->GetStatus() == kRecordDeleted) continue;
        InternalSetIndexPos(0);
        DataFile().IncRecordCount();
        GetKeyValues(slot->Data(), key.data());
        treeWriter_->AddIndexKey(key.data(), r);
    }
    InternalSetIndexPos(kPhysicalIndexPos);
}

// --- Removing indexes ---------------------------------------------------------------------------

void TDataCursor::DeleteNextIndexPage(int32_t number) {
    FreeIndexTree(number, 0);
}

void TDataCursor::FreeIndexTree(int32_t number, int32_t depth) {
    // A tree deeper than any index can grow, or a page outside the file, is damage.
    if (depth >= kMaxIndexLevels || number < 1 || number > GetPhysicalPagesUsed()) Raise(QDB_INDEXCORRUPT);
    // The child page numbers are copied out so that the page can be released before the recursion.
    // No page is then held while the levels below are freed.
    std::vector<int32_t> children;
    TPage* page = nullptr;
    while (!GetPage(number, page)) {
    }
    if (page->IsBranch())
        for (int32_t i = 1; i <= page->GetNumberOfKeys(); ++i) children.push_back(page->GetRecordNumber(i));
    PutPage(page);
    for (int32_t child : children) FreeIndexTree(child, depth + 1);
    // The page was released above, so it is fetched again. It joins the free chain only after all
    // its children.
    while (!GetPage(number, page)) {
    }
    SetNextFreePage(page);
    PutPage(page);
}

void TDataCursor::DeleteIndexByPos(uint8_t index, bool reAddAutoPrimary, bool remove) {
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteDeleteIndexDefinition(index, remove);
    const uint8_t previous = indexPos_;
    // The automatic primary index is neither freed page by page nor rebuilt here.
    const bool wasAuto = index == 0 && IndexFile().GetAutoPrimaryIndex();
    if (!wasAuto) {
        InternalSetIndexPos(index);
        // The pages are freed while the definition still leads to the root. A root of 0 has none.
        const int32_t root = GetRootPageNumber();
        if (root != 0) DeleteNextIndexPage(root);
    }
    IndexFile().DeleteIndex(index, remove);
    ClearKeyInformation();
    if (index == 0 && !wasAuto && reAddAutoPrimary) {
        indexPos_ = kNoIndexPos;
        AddAutoPrimaryIndex();
    }
    indexPos_ = kNoIndexPos;
    // If index 3 was active and only two are left, the cursor goes to the primary index.
    InternalSetIndexPos(previous != kPhysicalIndexPos && previous > GetIndexCount() ? 0 : previous);
}

void TDataCursor::DeleteIndex(std::string_view name) {
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteDeleteIndex(name);
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    // AddPrimaryIndex stores an empty name, so a blank name here finds an index 0 made that way.
    const std::string wanted = TrimmedCreationName(name);
    for (uint8_t n = 0; n <= GetIndexCount(); ++n) {
        if (!AnsiSameText(TrimmedCreationName(IndexFile().GetIndexDefinition(n).Name), wanted)) continue;
        CancelRange();
        DeleteIndexByPos(n, true, true);
        FlushBuffers(false, false, true, true, false);
        FinishIndexChange(0);
        // The search ends at the first match, because the removal may have changed the list being
        // walked.
        return;
    }
    RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
}

void TDataCursor::DeleteAllIndexes() {
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteDeleteAllIndexes();
    CheckExclusive();
    CheckNotReadOnly();
    if (!isOpen_) Raise(QDB_OSENOENT);
    CancelRange();
    // Going from the highest number down leaves the numbers still to come unchanged. Index 0 comes
    // last, so an automatic index is rebuilt only after the others are gone. The counter is signed
    // so that it can pass below 0.
    for (int32_t n = GetIndexCount(); n >= 0; --n) DeleteIndexByPos(uint8_t(n), true, true);
    FlushBuffers(false, false, true, true, false);
    FinishIndexChange(0);
}

// --- Choosing an index ---------------------------------------------------------------------------

void TDataCursor::SetIndexName(std::string_view name) {
    if (indexPos_ != kPhysicalIndexPos && indexPos_ < kIndexDefinitionCount &&
        AnsiSameText(name, GetIndexName()))
        return;
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteSetIndexName(name);
        return;
    }
    for (uint8_t n = 0; n <= GetIndexCount(); ++n) {
        if (AnsiSameText(IndexFile().GetIndexDefinition(n).Name, name)) {
            SetIndexPos(n);
            return;
        }
    }
    RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
}

}  // namespace qdb
