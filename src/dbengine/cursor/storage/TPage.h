// One page of the index file: a B-tree node (root, interior, leaf) or a data
// page of the text index.
//
// Stored page (IndexPageSize bytes): a 13-byte header
//   0 u8 PageType   0 root branch, 1 branch, 2 leaf, 3 root leaf, 4 data page
//   1 u16 NumberOfKeys  3 u32 LeftNumber  7 u32 RightNumber (next free page
//   of a free page)  11 u16 CompressedSize (compressed leaves, else 0)
// then the packed entries. A branch entry is key, child page, lower-key count
// (the count left out with NoKeyStatistics); branch pages are never
// compressed. A leaf entry is the key and the record number, packed by the
// index's compression (duplicate leading bytes d, trailing zero bytes t; in a
// non-unique index the last 4 key bytes, the record-ID suffix, are always
// stored). A data page is its raw bytes.
//
// In memory every entry has the fixed width KeySize + 10: key, u32 number,
// u32 lower-key count, u8 d, u8 t, so the B-tree code binary-searches and
// addresses entries directly; packing happens only in Write, unpacking only
// in Read. Entries are numbered from 1. They stay where they were put: a
// list of 16-bit slot numbers in key order finds them, so a key inserted
// in the middle of a page moves two bytes per later entry, not the entries.
// A page does not know its index: the reader passes the index number and
// the page takes KeySize, Unique, KeyCompression and NoKeyStatistics from
// that index's definition.
//
// Errors: Read raises QDB_INDEXCORRUPT through the index file for counts
// that do not fit the key or the page. Every change marks the page dirty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dbengine/core/TBuffer.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TIndexFile;

// Page types of the page header.
constexpr uint8_t kPageRoot = 0;
constexpr uint8_t kPageInterior = 1;
constexpr uint8_t kPageLeaf = 2;
constexpr uint8_t kPageRootLeaf = 3;
constexpr uint8_t kPageData = 4;
// The text index; its data pages hold the text-index parameters.
constexpr uint8_t kTextIndexNumber = 31;
// Both counts of a compressed entry fit one byte.
constexpr uint8_t kMaxCompressionCount = 254;

class TPage : public TBuffer {
  public:
    static constexpr int32_t kEntryExtra = 10;

    explicit TPage(TIndexFile& file);

    uint8_t GetPageType() const { return pageType_; }
    void SetPageType(uint8_t type);
    bool IsLeaf() const { return pageType_ == kPageLeaf || pageType_ == kPageRootLeaf; }
    bool IsBranch() const { return pageType_ == kPageRoot || pageType_ == kPageInterior; }
    bool IsRoot() const { return pageType_ == kPageRoot || pageType_ == kPageRootLeaf; }
    bool KeepLonger() const override { return IsBranch(); }
    uint16_t GetNumberOfKeys() const { return numberOfKeys_; }
    // Resizes the entry array; new entries are zero.
    void SetNumberOfKeys(uint16_t count);
    int32_t GetLeftNumber() const { return leftNumber_; }
    void SetLeftNumber(int32_t number);
    int32_t GetRightNumber() const { return rightNumber_; }
    void SetRightNumber(int32_t number);
    int32_t GetCompressedSize() const { return compressedSize_; }

    uint16_t KeySize() const { return keySize_; }
    bool Unique() const { return unique_; }
    TIndexCompression Compression() const { return compression_; }
    bool NoKeyStatistics() const { return noKeyStatistics_; }

    // Entry i, 1 to NumberOfKeys.
    const uint8_t* GetKey(int32_t i) const { return Entry(i); }
    // Adds an entry after position p (0: in front) holding the key; p becomes
    // the new entry's position. Number and counts are the caller's.
    void InsertKey(const uint8_t* key, int32_t& p);
    // InsertKey, then the new entry's number and (a branch with statistics)
    // its lower-key count.
    void InsertEntry(const uint8_t* key, int32_t number, int32_t lowerCount, int32_t& p);
    // A new last entry as InsertEntry at the end followed by the compressed
    // size's upkeep would leave it; false, with the page as it was, when the
    // entry does not fit.
    bool AppendEntry(const uint8_t* key, int32_t number, int32_t lowerCount);
    void UpdateKey(const uint8_t* key, int32_t i);
    // Removes entry p; past the end p becomes the last position.
    void DeleteKey(int32_t& p);
    // 0 from an empty page; setting on an empty page does nothing.
    int32_t GetRecordNumber(int32_t i) const;
    void SetRecordNumber(int32_t i, int32_t number);
    // Branch: the stored count; leaf: 1. Setters act on branches with statistics only.
    int32_t GetLowerKeyCount(int32_t i) const;
    void SetLowerKeyCount(int32_t i, int32_t count);
    void IncLowerKeyCount(int32_t i);
    // As SetLowerKeyCount(i, GetLowerKeyCount(i) + delta), in one step.
    void AddLowerKeyCount(int32_t i, int32_t delta);
    void DecLowerKeyCount(int32_t i);
    // Branch: sum of the counts; leaf: the number of keys.
    int32_t GetTotalLowerKeyCount() const;
    // Keys before entry i: branch: counts of entries 1 to i - 1; leaf: i - 1.
    int32_t GetPageKeyCount(int32_t i) const;

    uint8_t GetDuplicateByteCount(int32_t i) const;
    void SetDuplicateByteCount(int32_t i, uint8_t count);
    uint8_t GetTrailingByteCount(int32_t i) const;
    void SetTrailingByteCount(int32_t i, uint8_t count);
    uint8_t CalculateDuplicateByteCount(int32_t a, int32_t b) const;
    uint8_t CalculateTrailingByteCount(int32_t i, uint8_t duplicates) const;
    // Keeps CompressedSize and the next entry's counts right after entry i
    // was inserted (inserting) or before it is removed.
    void CalculateCompressedSize(int32_t i, bool inserting);
    void RecalculateTotalCompressedSize();
    uint16_t GetMaximumKeys() const;
    bool PageDataOverflowed() const;
    // Bytes entry i takes packed in a compressed leaf.
    int32_t PackedEntrySize(int32_t i) const;
    // Bytes of the page data area (IndexPageSize - 13).
    int32_t BufferSize() const;

    // Whole entries, as the balancing of pages moves them: this lays the
    // entries out in key order first, so entries i, i + 1, ... follow each
    // other until the next insert or delete.
    uint8_t* Entry(int32_t i) {
        LayOutInOrder();
        ++changes_;
        return entries_.data() + size_t(i - 1) * EntrySize();
    }
    // Entry i alone, wherever it is kept.
    const uint8_t* Entry(int32_t i) const {
        return entries_.data() + size_t(order_[size_t(i - 1)]) * size_t(EntrySize());
    }
    int32_t EntrySize() const { return keySize_ + kEntryExtra; }
    // InsertKey with every field of entry (EntrySize bytes), as entries move between pages.
    void InsertWholeEntry(const uint8_t* entry, int32_t& p);

    // The page as it is in memory, taken and put back without packing: a
    // restored page writes out the same bytes as the page it was taken from.
    // Entries are in key order.
    struct TImage {
        uint8_t PageType = 0;
        uint16_t NumberOfKeys = 0;
        int32_t LeftNumber = 0;
        int32_t RightNumber = 0;
        int32_t CompressedSize = 0;
        uint16_t KeySize = 0;
        bool Unique = false;
        TIndexCompression Compression = icNone;
        bool NoKeyStatistics = false;
        std::vector<uint8_t> Entries;
        // A data page's raw bytes.
        std::vector<uint8_t> Raw;
    };
    void TakeImage(TImage& image) const;
    // Marks the page dirty.
    void RestoreImage(const TImage& image);

    // A stored leaf of an uncompressed, unencrypted index, read where it lies:
    // its entries are key and u32 record number, stride KeySize + 4 bytes.
    struct TStoredLeaf {
        int32_t Count = 0;
        int32_t RightNumber = 0;
        const uint8_t* Entries = nullptr;
        int32_t Stride = 0;
        const uint8_t* Key(int32_t i) const { return Entries + size_t(i - 1) * size_t(Stride); }
        int32_t RecordNumber(int32_t i) const;
    };
    // False unless block (pageSize bytes) is a leaf whose keySize-byte entries
    // all fit the page.
    static bool ViewStoredLeaf(const uint8_t* block, int32_t pageSize, int32_t keySize, TStoredLeaf& leaf);

    void Initialize(uint8_t kind) override;
    void Copy(const TBuffer& other) override;
    void Read(const uint8_t* block) override;
    void Write(uint8_t* block) override;
    // Sizes the raw buffer of a data page.
    void AllocateBuffer();

    // This page was copied from other (Copy) and neither has changed since:
    // modified, read, recycled or copied into. Never true across two objects
    // that merely hold equal bytes.
    bool HoldsCopyOf(const TPage& other) const;
    // How often the page has changed; grows with every change.
    uint64_t ChangeCount() const { return changes_; }
    // Which object this is: with ChangeCount it names what the page holds.
    uint64_t ObjectId() const { return object_; }
    // The change that took the page from ChangeCount `before` to now added
    // one entry after the last one and left every other entry as it was.
    void NoteEntryAppended(uint64_t before);
    // Copy(other) for a page that copied other earlier when other has since
    // only had entries added at its end: only those are copied. False,
    // changing nothing, otherwise.
    bool CopyAppended(const TPage& other);

  private:
    void TakeDefinition(uint8_t kind);
    // Entry i's bytes in place, to change.
    uint8_t* At(int32_t i) { return entries_.data() + size_t(order_[size_t(i - 1)]) * size_t(EntrySize()); }
    // Puts the entries in key order where they are kept.
    void LayOutInOrder();
    // Drops the entries after the first count.
    void KeepFirst(uint16_t count);
    // The slot list for entries kept in key order.
    void OrderAsKept();
    // Capacity for one more entry.
    void ReserveForOneMore();
    // The bytes an unpacked entry takes in the page's block.
    int32_t StoredEntryWidth() const {
        return std::max(IsBranch() && !noKeyStatistics_ ? keySize_ + 8 : keySize_ + 4, 1);
    }
    void ReadEntries(const uint8_t* data, int32_t size);
    // The counts and packed size of an entry from its bytes.
    uint8_t SharedByteCount(const uint8_t* x, const uint8_t* y) const;
    uint8_t TrailingZeroCount(const uint8_t* key, uint8_t duplicates) const;
    int32_t PackedSize(int32_t d, int32_t t) const;
    // An entry's counts of a compressed leaf from its bytes and the previous
    // entry's (none for the first).
    void RecountEntry(uint8_t* entry, const uint8_t* previous);
    // Unpacks one compressed leaf entry into key (the previous entry's stands
    // just before it) and gives the bytes it took packed.
    int32_t ReadLeafEntry(uint8_t* key, bool first, const uint8_t*& in, const uint8_t* end);
    void WriteEntries(uint8_t* data, int32_t size) const;
    [[noreturn]] void Corrupt() const;

    TIndexFile& indexFile_;
    uint8_t pageType_ = 0;
    uint16_t numberOfKeys_ = 0;
    int32_t leftNumber_ = 0;
    int32_t rightNumber_ = 0;
    int32_t compressedSize_ = 0;
    uint16_t keySize_ = 0;
    bool unique_ = false;
    TIndexCompression compression_ = icNone;
    bool noKeyStatistics_ = false;
    // Entries where they were put, and their slots (entry numbers in
    // entries_) in key order; inOrder_ while the slots are 0, 1, 2, ...
    std::vector<uint8_t> entries_;
    std::vector<uint16_t> order_;
    bool inOrder_ = true;
    // Which object this is and how often it changed: together they name
    // what the page holds. The copy's source as it was, and this page's own
    // count right after the copy.
    uint64_t object_;
    uint64_t changes_ = 0;
    uint64_t copiedObject_ = 0;
    uint64_t copiedChanges_ = 0;
    uint64_t changesAfterCopy_ = 0;
    // Every change from appendBase_ to appendEnd_ added entries at the end
    // (NoteEntryAppended); while changes_ is appendEnd_ none came after.
    uint64_t appendBase_ = 0;
    uint64_t appendEnd_ = UINT64_MAX;
};

}  // namespace qdb
