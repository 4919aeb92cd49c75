#include "dbengine/cursor/storage/TPage.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "dbengine/core/TableFileServices.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

constexpr size_t kOffNumberOfKeys = 1;
constexpr size_t kOffLeftNumber = 3;
constexpr size_t kOffRightNumber = 7;
constexpr size_t kOffCompressedSize = 11;

// Entry fields after the key.
constexpr int32_t kOffNumber = 0;
constexpr int32_t kOffCount = 4;
constexpr int32_t kOffDuplicates = 8;
constexpr int32_t kOffTrailing = 9;

}  // namespace

namespace {
std::atomic<uint64_t> pageObjects{0};

// The packed parts of a leaf entry are a few bytes each. Through a call the
// library moves them with a couple of vector moves; inlined, for a size the
// compiler knows stays below 256, they become string instructions whose
// start-up costs more than the copy, and a page read unpacks every entry.
[[gnu::noipa]] void CopyPackedBytes(uint8_t* out, const uint8_t* in, size_t n) {
    std::memcpy(out, in, n);
}
[[gnu::noipa]] void ZeroPackedBytes(uint8_t* out, size_t n) {
    std::memset(out, 0, n);
}
uint64_t LoadWord(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}
}  // namespace

TPage::TPage(TIndexFile& file)
    : TBuffer(file), indexFile_(file), object_(pageObjects.fetch_add(1, std::memory_order_relaxed) + 1) {}

void TPage::Corrupt() const {
    indexFile_.CorruptError();
    throw std::logic_error("index page corrupt");
}

int32_t TPage::BufferSize() const {
    return std::max(0, int32_t(indexFile_.GetPageSize()) - kIndexPageHeaderSize);
}

void TPage::TakeDefinition(uint8_t kind) {
    ++changes_;
    keySize_ = 0;
    unique_ = false;
    compression_ = icNone;
    noKeyStatistics_ = false;
    if (kind >= kIndexDefinitionSlots) return;
    const TIndexDefinition& definition = indexFile_.GetIndexDefinition(kind);
    keySize_ = definition.KeySize;
    unique_ = definition.Unique;
    compression_ = definition.Compression;
    noKeyStatistics_ = definition.NoKeyStatistics;
}

// --- Header --------------------------------------------------------------------------------

void TPage::SetPageType(uint8_t type) {
    pageType_ = type;
    Dirty = true;
    ++changes_;
}

// New entries are zero and come last; fewer keeps the first ones in key order.
void TPage::SetNumberOfKeys(uint16_t count) {
    if (count < numberOfKeys_) KeepFirst(count);
    entries_.resize(size_t(count) * size_t(EntrySize()), 0);
    order_.resize(count);
    std::iota(order_.begin() + numberOfKeys_, order_.end(), numberOfKeys_);
    numberOfKeys_ = count;
    Dirty = true;
    ++changes_;
}

void TPage::SetLeftNumber(int32_t number) {
    leftNumber_ = number;
    Dirty = true;
    ++changes_;
}

void TPage::SetRightNumber(int32_t number) {
    rightNumber_ = number;
    Dirty = true;
    ++changes_;
}

// --- Entries -------------------------------------------------------------------------------

void TPage::OrderAsKept() {
    order_.resize(numberOfKeys_);
    std::iota(order_.begin(), order_.end(), uint16_t(0));
    inOrder_ = true;
}

// The kept entries that lie past the first count slots move into the slots
// the others leave, as a split leaves a page: at most half the entries move.
void TPage::KeepFirst(uint16_t count) {
    if (!inOrder_) {
        const size_t width = size_t(EntrySize());
        std::vector<uint16_t> free;
        for (size_t k = count; k < order_.size(); ++k)
            if (order_[k] < count) free.push_back(order_[k]);
        for (size_t k = 0; k < count; ++k) {
            if (order_[k] < count) continue;
            const uint16_t slot = free.back();
            free.pop_back();
            std::memcpy(entries_.data() + size_t(slot) * width, entries_.data() + size_t(order_[k]) * width,
                        width);
            order_[k] = slot;
        }
    }
    order_.resize(count);
    entries_.resize(size_t(count) * size_t(EntrySize()));
    numberOfKeys_ = count;
}

void TPage::LayOutInOrder() {
    if (inOrder_) return;
    const size_t width = size_t(EntrySize());
    std::vector<uint8_t> laidOut;
    laidOut.reserve(entries_.capacity());
    laidOut.resize(size_t(numberOfKeys_) * width);
    for (int32_t i = 1; i <= numberOfKeys_; ++i)
        std::memcpy(laidOut.data() + size_t(i - 1) * width, At(i), width);
    entries_.swap(laidOut);
    OrderAsKept();
    ++changes_;
}

// Doubling, but no further than about what the page's block holds (one
// entry more makes it split): a leaf filled key by key otherwise ends up
// holding twice its size in memory, fresh memory for every page a long
// transaction fills. A page a quarter full or more, as a split leaves both
// halves, goes to that size at once. A compressed leaf is judged by its
// packed size so far, with an eighth to spare; past that estimate growth
// doubles again.
void TPage::ReserveForOneMore() {
    // Both first, so that adding the entry cannot fail halfway.
    if (order_.size() == order_.capacity()) order_.reserve(std::max<size_t>(2 * order_.size(), 16));
    const size_t width = size_t(EntrySize());
    const size_t needed = entries_.size() + width;
    if (needed <= entries_.capacity()) return;
    size_t keys = size_t(GetMaximumKeys()) + 1;
    if (IsLeaf() && compression_ != icNone && compressedSize_ > 0)
        keys = size_t(numberOfKeys_) * size_t(BufferSize()) / size_t(compressedSize_) + 1;
    const size_t bound = (keys + keys / 8 + 1) * width;
    size_t wanted = std::max(needed, 2 * entries_.size());
    if (bound >= needed) wanted = entries_.size() * 4 >= bound ? bound : std::min(wanted, bound);
    entries_.reserve(wanted);
}

// The new entry is kept after the others; only its slot goes in at p.
void TPage::InsertKey(const uint8_t* key, int32_t& p) {
    p = std::clamp(p, 0, int32_t(numberOfKeys_));
    const size_t width = size_t(EntrySize());
    ReserveForOneMore();
    const size_t at = entries_.size();
    entries_.resize(at + width);
    std::memcpy(entries_.data() + at, key, keySize_);
    order_.insert(order_.begin() + p, numberOfKeys_);
    if (p < numberOfKeys_) inOrder_ = false;
    ++numberOfKeys_;
    ++p;
    Dirty = true;
    ++changes_;
}

void TPage::InsertWholeEntry(const uint8_t* entry, int32_t& p) {
    InsertKey(entry, p);
    std::memcpy(At(p), entry, size_t(EntrySize()));
}

void TPage::InsertEntry(const uint8_t* key, int32_t number, int32_t lowerCount, int32_t& p) {
    InsertKey(key, p);
    uint8_t* entry = At(p) + keySize_;
    WriteInt32LE(entry + kOffNumber, number);
    if (IsBranch() && !noKeyStatistics_) WriteInt32LE(entry + kOffCount, lowerCount);
}

bool TPage::AppendEntry(const uint8_t* key, int32_t number, int32_t lowerCount) {
    const bool packed = IsLeaf() && compression_ != icNone;
    if (!packed && numberOfKeys_ >= GetMaximumKeys()) return false;
    const size_t width = size_t(EntrySize());
    const size_t at = size_t(numberOfKeys_) * width;
    // The counts as CalculateCompressedSize gives a new last entry, from the
    // key itself and the entry before it.
    uint8_t d = 0;
    uint8_t t = 0;
    int32_t size = 0;
    if (packed) {
        if (compression_ != icTrailingByte && numberOfKeys_ > 0) d = SharedByteCount(At(numberOfKeys_), key);
        if (compression_ != icDuplicateByte) t = TrailingZeroCount(key, d);
        size = PackedSize(d, t);
        if (compressedSize_ + size > BufferSize()) return false;
    }
    // The new entry's bytes start as zeros, as an inserted one's do.
    ReserveForOneMore();
    entries_.resize(at + width);
    uint8_t* entry = entries_.data() + at;
    std::memcpy(entry, key, keySize_);
    WriteInt32LE(entry + keySize_ + kOffNumber, number);
    if (!IsLeaf() && !noKeyStatistics_) WriteInt32LE(entry + keySize_ + kOffCount, lowerCount);
    entry[keySize_ + kOffDuplicates] = d;
    entry[keySize_ + kOffTrailing] = t;
    order_.push_back(numberOfKeys_);
    ++numberOfKeys_;
    compressedSize_ = packed ? compressedSize_ + size : 0;
    Dirty = true;
    ++changes_;
    return true;
}

void TPage::UpdateKey(const uint8_t* key, int32_t i) {
    if (i < 1 || i > numberOfKeys_) return;
    std::memmove(At(i), key, keySize_);
    Dirty = true;
    ++changes_;
}

// The last kept entry moves into the gap, and its slot with it.
void TPage::DeleteKey(int32_t& p) {
    if (p < 1 || p > numberOfKeys_) return;
    const size_t width = size_t(EntrySize());
    const uint16_t gap = order_[size_t(p - 1)];
    const uint16_t last = uint16_t(numberOfKeys_ - 1);
    order_.erase(order_.begin() + (p - 1));
    if (gap != last) {
        std::memcpy(entries_.data() + size_t(gap) * width, entries_.data() + size_t(last) * width, width);
        *std::find(order_.begin(), order_.end(), last) = gap;
        inOrder_ = false;
    }
    entries_.resize(size_t(last) * width);
    --numberOfKeys_;
    if (p > numberOfKeys_) p = numberOfKeys_;
    Dirty = true;
    ++changes_;
}

int32_t TPage::GetRecordNumber(int32_t i) const {
    if (numberOfKeys_ == 0 || i < 1 || i > numberOfKeys_) return 0;
    return ReadInt32LE(Entry(i) + keySize_ + kOffNumber);
}

void TPage::SetRecordNumber(int32_t i, int32_t number) {
    if (numberOfKeys_ == 0 || i < 1 || i > numberOfKeys_) return;
    WriteInt32LE(At(i) + keySize_ + kOffNumber, number);
    Dirty = true;
    ++changes_;
}

int32_t TPage::GetLowerKeyCount(int32_t i) const {
    if (IsLeaf()) return 1;
    if (i < 1 || i > numberOfKeys_) return 0;
    return ReadInt32LE(Entry(i) + keySize_ + kOffCount);
}

void TPage::SetLowerKeyCount(int32_t i, int32_t count) {
    if (IsLeaf() || noKeyStatistics_ || i < 1 || i > numberOfKeys_) return;
    WriteInt32LE(At(i) + keySize_ + kOffCount, count);
    Dirty = true;
    ++changes_;
}

void TPage::IncLowerKeyCount(int32_t i) {
    AddLowerKeyCount(i, 1);
}

void TPage::AddLowerKeyCount(int32_t i, int32_t delta) {
    if (IsLeaf() || noKeyStatistics_ || i < 1 || i > numberOfKeys_) return;
    uint8_t* count = At(i) + keySize_ + kOffCount;
    WriteInt32LE(count, ReadInt32LE(count) + delta);
    Dirty = true;
    ++changes_;
}

void TPage::DecLowerKeyCount(int32_t i) {
    SetLowerKeyCount(i, GetLowerKeyCount(i) - 1);
}

int32_t TPage::GetTotalLowerKeyCount() const {
    if (IsLeaf()) return numberOfKeys_;
    int32_t total = 0;
    for (int32_t i = 1; i <= numberOfKeys_; ++i) total += GetLowerKeyCount(i);
    return total;
}

int32_t TPage::GetPageKeyCount(int32_t i) const {
    if (IsLeaf()) return std::max(0, i - 1);
    int32_t total = 0;
    for (int32_t k = 1; k < i && k <= numberOfKeys_; ++k) total += GetLowerKeyCount(k);
    return total;
}

// --- Compression ---------------------------------------------------------------------------

uint8_t TPage::GetDuplicateByteCount(int32_t i) const {
    return Entry(i)[keySize_ + kOffDuplicates];
}

void TPage::SetDuplicateByteCount(int32_t i, uint8_t count) {
    At(i)[keySize_ + kOffDuplicates] = count;
    Dirty = true;
    ++changes_;
}

uint8_t TPage::GetTrailingByteCount(int32_t i) const {
    return Entry(i)[keySize_ + kOffTrailing];
}

void TPage::SetTrailingByteCount(int32_t i, uint8_t count) {
    At(i)[keySize_ + kOffTrailing] = count;
    Dirty = true;
    ++changes_;
}

uint8_t TPage::CalculateDuplicateByteCount(int32_t a, int32_t b) const {
    if (a < 1 || b < 1) return 0;
    return SharedByteCount(Entry(a), Entry(b));
}

uint8_t TPage::SharedByteCount(const uint8_t* x, const uint8_t* y) const {
    const int32_t limit = std::min<int32_t>(keySize_, kMaxCompressionCount);
    int32_t n = 0;
    // Eight bytes at a time: every key inserted into a compressed leaf is
    // measured against both neighbours, and a split measures the whole page.
    if constexpr (std::endian::native == std::endian::little) {
        for (; n + 8 <= limit; n += 8) {
            const uint64_t differ = LoadWord(x + n) ^ LoadWord(y + n);
            if (differ != 0) return uint8_t(n + std::countr_zero(differ) / 8);
        }
    }
    while (n < limit && x[n] == y[n]) ++n;
    return uint8_t(n);
}

uint8_t TPage::CalculateTrailingByteCount(int32_t i, uint8_t duplicates) const {
    return TrailingZeroCount(Entry(i), duplicates);
}

uint8_t TPage::TrailingZeroCount(const uint8_t* key, uint8_t duplicates) const {
    int32_t last;
    int32_t limit;
    if (unique_) {
        last = keySize_ - 1;
        limit = keySize_ - duplicates;
    } else {
        // The record-ID suffix is always stored, zero or not.
        if (keySize_ - duplicates < 5) return 0;
        last = keySize_ - int32_t(NonUniqueKeySuffixSize) - 1;
        limit = keySize_ - duplicates - int32_t(NonUniqueKeySuffixSize);
    }
    limit = std::min<int32_t>(limit, kMaxCompressionCount);
    int32_t n = 0;
    // From the end eight bytes at a time; the key's last byte is the word's highest.
    if constexpr (std::endian::native == std::endian::little) {
        for (; n + 8 <= limit; n += 8) {
            const uint64_t word = LoadWord(key + last - n - 7);
            if (word != 0) return uint8_t(n + std::countl_zero(word) / 8);
        }
    }
    while (n < limit && key[last - n] == 0) ++n;
    return uint8_t(n);
}

int32_t TPage::PackedEntrySize(int32_t i) const {
    return PackedSize(GetDuplicateByteCount(i), GetTrailingByteCount(i));
}

int32_t TPage::PackedSize(int32_t d, int32_t t) const {
    switch (compression_) {
        case icDuplicateByte:
            return keySize_ - d + 1 + 4;
        case icTrailingByte:
            return keySize_ - t + 1 + 4;
        case icFull:
            return keySize_ - d - t + 6;
        default:
            return keySize_ + 4;
    }
}

// The counts are recounted from the entries' bytes, each entry found once.
void TPage::CalculateCompressedSize(int32_t i, bool inserting) {
    ++changes_;
    if (!IsLeaf() || compression_ == icNone) {
        compressedSize_ = 0;
        return;
    }
    const bool duplicates = compression_ == icDuplicateByte || compression_ == icFull;
    const int32_t k = keySize_;
    auto packed = [&](const uint8_t* entry) {
        return PackedSize(entry[k + kOffDuplicates], entry[k + kOffTrailing]);
    };
    uint8_t* entry = At(i);
    uint8_t* previous = i > 1 ? At(i - 1) : nullptr;
    if (inserting) {
        RecountEntry(entry, previous);
        compressedSize_ += packed(entry);
        previous = entry;
    } else {
        compressedSize_ -= packed(entry);
    }
    if (duplicates && i < numberOfKeys_) {
        uint8_t* next = At(i + 1);
        compressedSize_ -= packed(next);
        RecountEntry(next, previous);
        compressedSize_ += packed(next);
    }
    Dirty = true;
    ++changes_;
}

void TPage::RecountEntry(uint8_t* entry, const uint8_t* previous) {
    const uint8_t d = compression_ != icTrailingByte && previous ? SharedByteCount(previous, entry) : 0;
    entry[keySize_ + kOffDuplicates] = d;
    entry[keySize_ + kOffTrailing] = compression_ != icDuplicateByte ? TrailingZeroCount(entry, d) : 0;
}

void TPage::RecalculateTotalCompressedSize() {
    ++changes_;
    compressedSize_ = 0;
    if (!IsLeaf() || compression_ == icNone) return;
    // Entry by entry as if inserted in order: the counts follow their neighbours.
    const uint8_t* previous = nullptr;
    for (int32_t i = 1; i <= numberOfKeys_; ++i) {
        uint8_t* entry = At(i);
        RecountEntry(entry, previous);
        compressedSize_ += PackedSize(entry[keySize_ + kOffDuplicates], entry[keySize_ + kOffTrailing]);
        previous = entry;
    }
    Dirty = true;
    ++changes_;
}

uint16_t TPage::GetMaximumKeys() const {
    return uint16_t(std::min<int32_t>(BufferSize() / StoredEntryWidth(), 65535));
}

// More keys than GetMaximumKeys, without its division: a count of keys
// never passes the cap of 65535.
bool TPage::PageDataOverflowed() const {
    const int32_t size = BufferSize();
    if (IsLeaf() && compression_ != icNone) return compressedSize_ > size;
    return int64_t(numberOfKeys_) * StoredEntryWidth() > size;
}

// --- Buffer ---------------------------------------------------------------------------------

// Only a data page reads its raw bytes, and it gets them whole: cleared when
// a page becomes one (PrepareDataPage) or read, copied or restored. A B-tree
// page lives in its entries, so zeroing a page's bytes at every reuse would
// only cost time.
void TPage::Initialize(uint8_t kind) {
    ++changes_;
    InitializeKeepingBytes();
    pageType_ = 0;
    numberOfKeys_ = 0;
    leftNumber_ = rightNumber_ = 0;
    compressedSize_ = 0;
    TakeDefinition(kind);
    entries_.clear();
    OrderAsKept();
}

void TPage::Copy(const TBuffer& other) {
    ++changes_;
    const auto* page = dynamic_cast<const TPage*>(&other);
    if (!page || page->pageType_ == kPageData) {
        TBuffer::Copy(other);
        if (!page) return;
    } else {
        // A B-tree page lives in its entries; the raw buffer is a data page's.
        SetNumber(other.Number());
        Dirty = other.Dirty;
    }
    pageType_ = page->pageType_;
    numberOfKeys_ = page->numberOfKeys_;
    leftNumber_ = page->leftNumber_;
    rightNumber_ = page->rightNumber_;
    compressedSize_ = page->compressedSize_;
    keySize_ = page->keySize_;
    unique_ = page->unique_;
    compression_ = page->compression_;
    noKeyStatistics_ = page->noKeyStatistics_;
    entries_ = page->entries_;
    order_ = page->order_;
    inOrder_ = page->inOrder_;
    copiedObject_ = page->object_;
    copiedChanges_ = page->changes_;
    changesAfterCopy_ = changes_;
}

bool TPage::HoldsCopyOf(const TPage& other) const {
    return copiedObject_ == other.object_ && copiedChanges_ == other.changes_ &&
           changesAfterCopy_ == changes_ && pageType_ != kPageData;
}

void TPage::NoteEntryAppended(uint64_t before) {
    if (appendEnd_ != before) appendBase_ = before;
    appendEnd_ = changes_;
}

bool TPage::CopyAppended(const TPage& other) {
    const size_t width = size_t(EntrySize());
    const bool onlyAppended = copiedObject_ == other.object_ && changesAfterCopy_ == changes_ &&
                              other.changes_ == other.appendEnd_ && other.appendBase_ <= copiedChanges_ &&
                              copiedChanges_ <= other.changes_;
    if (!onlyAppended || pageType_ == kPageData || other.pageType_ == kPageData ||
        keySize_ != other.keySize_ || numberOfKeys_ > other.numberOfKeys_ ||
        entries_.size() != size_t(numberOfKeys_) * width ||
        other.entries_.size() != size_t(other.numberOfKeys_) * width)
        return false;
    // Appending kept the entries where they were and added slots at the end.
    entries_.insert(entries_.end(), other.entries_.begin() + ptrdiff_t(entries_.size()),
                    other.entries_.end());
    order_.insert(order_.end(), other.order_.begin() + numberOfKeys_, other.order_.end());
    inOrder_ = other.inOrder_;
    SetNumber(other.Number());
    Dirty = other.Dirty;
    pageType_ = other.pageType_;
    numberOfKeys_ = other.numberOfKeys_;
    leftNumber_ = other.leftNumber_;
    rightNumber_ = other.rightNumber_;
    compressedSize_ = other.compressedSize_;
    unique_ = other.unique_;
    compression_ = other.compression_;
    noKeyStatistics_ = other.noKeyStatistics_;
    ++changes_;
    copiedChanges_ = other.changes_;
    changesAfterCopy_ = changes_;
    return true;
}

void TPage::TakeImage(TImage& image) const {
    image.PageType = pageType_;
    image.NumberOfKeys = numberOfKeys_;
    image.LeftNumber = leftNumber_;
    image.RightNumber = rightNumber_;
    image.CompressedSize = compressedSize_;
    image.KeySize = keySize_;
    image.Unique = unique_;
    image.Compression = compression_;
    image.NoKeyStatistics = noKeyStatistics_;
    if (inOrder_) {
        image.Entries = entries_;
    } else {
        const size_t width = size_t(EntrySize());
        image.Entries.resize(size_t(numberOfKeys_) * width);
        for (int32_t i = 1; i <= numberOfKeys_; ++i)
            std::memcpy(image.Entries.data() + size_t(i - 1) * width, Entry(i), width);
    }
    if (pageType_ == kPageData)
        image.Raw.assign(Data(), Data() + Size());
    else
        image.Raw.clear();
}

void TPage::RestoreImage(const TImage& image) {
    pageType_ = image.PageType;
    numberOfKeys_ = image.NumberOfKeys;
    leftNumber_ = image.LeftNumber;
    rightNumber_ = image.RightNumber;
    compressedSize_ = image.CompressedSize;
    keySize_ = image.KeySize;
    unique_ = image.Unique;
    compression_ = image.Compression;
    noKeyStatistics_ = image.NoKeyStatistics;
    entries_ = image.Entries;
    OrderAsKept();
    if (pageType_ == kPageData) {
        SetSize(int32_t(image.Raw.size()));
        std::memcpy(Data(), image.Raw.data(), image.Raw.size());
    }
    Dirty = true;
    ++changes_;
}

void TPage::AllocateBuffer() {
    ++changes_;
    if (Size() != BufferSize()) SetSize(BufferSize());
}

void TPage::Read(const uint8_t* block) {
    ++changes_;
    const int32_t pageSize = indexFile_.GetPageSize();
    // Only an encrypted page needs a copy to decrypt; a plain one is read in place.
    std::vector<uint8_t> decrypted;
    const uint8_t* bytes = block;
    if (indexFile_.DataFile().GetEncrypted()) {
        decrypted.assign(block, block + pageSize);
        indexFile_.Owner().Decrypt(decrypted.data(), pageSize);
        bytes = decrypted.data();
    }
    pageType_ = bytes[0];
    numberOfKeys_ = ReadUInt16LE(bytes + kOffNumberOfKeys);
    leftNumber_ = ReadInt32LE(bytes + kOffLeftNumber);
    rightNumber_ = ReadInt32LE(bytes + kOffRightNumber);
    compressedSize_ = ReadUInt16LE(bytes + kOffCompressedSize);
    entries_.clear();
    order_.clear();
    inOrder_ = true;
    const uint8_t* data = bytes + kIndexPageHeaderSize;
    const int32_t size = pageSize - kIndexPageHeaderSize;
    if (pageType_ == kPageData) {
        AllocateBuffer();
        std::memcpy(Data(), data, size_t(std::min(Size(), size)));
        numberOfKeys_ = 0;
    } else if (pageType_ > kPageData) {
        Corrupt();
    } else {
        ReadEntries(data, size);
    }
    Dirty = false;
}

bool TPage::ViewStoredLeaf(const uint8_t* block, int32_t pageSize, int32_t keySize, TStoredLeaf& leaf) {
    if (pageSize <= kIndexPageHeaderSize || keySize <= 0) return false;
    if (block[0] != kPageLeaf && block[0] != kPageRootLeaf) return false;
    leaf.Count = ReadUInt16LE(block + kOffNumberOfKeys);
    leaf.RightNumber = ReadInt32LE(block + kOffRightNumber);
    leaf.Stride = keySize + 4;
    leaf.Entries = block + kIndexPageHeaderSize;
    return int64_t(leaf.Count) * leaf.Stride <= int64_t(pageSize - kIndexPageHeaderSize);
}

int32_t TPage::TStoredLeaf::RecordNumber(int32_t i) const {
    return ReadInt32LE(Key(i) + Stride - 4);
}

void TPage::ReadEntries(const uint8_t* data, int32_t size) {
    const uint16_t count = numberOfKeys_;
    numberOfKeys_ = 0;
    entries_.assign(size_t(count) * size_t(EntrySize()), 0);
    numberOfKeys_ = count;
    OrderAsKept();
    const uint8_t* in = data;
    const uint8_t* end = data + size;
    compressedSize_ = 0;
    if (IsLeaf() && compression_ != icNone) {
        const size_t width = size_t(EntrySize());
        uint8_t* key = entries_.data();
        int32_t total = 0;
        for (int32_t i = 1; i <= count; ++i, key += width) total += ReadLeafEntry(key, i == 1, in, end);
        compressedSize_ = total;
        return;
    }
    // Fixed-width entries: one bound for them all, then straight copies.
    const bool counts = IsBranch() && !noKeyStatistics_;
    const size_t key = size_t(keySize_);
    const size_t stride = key + 4 + (counts ? 4 : 0);
    if (size_t(count) * stride > size_t(end - in)) Corrupt();
    const size_t width = size_t(EntrySize());
    uint8_t* entry = entries_.data();
    for (int32_t i = 1; i <= count; ++i, in += stride, entry += width) {
        CopyPackedBytes(entry, in, key);
        std::memcpy(entry + key + kOffNumber, in + key, 4);
        if (counts) std::memcpy(entry + key + kOffCount, in + key + 4, 4);
    }
}

// One packed entry of a compressed leaf into its fixed slot.
int32_t TPage::ReadLeafEntry(uint8_t* key, bool first, const uint8_t*& in, const uint8_t* end) {
    const int32_t k = keySize_;
    const int32_t suffix = unique_ ? 0 : int32_t(NonUniqueKeySuffixSize);
    const bool duplicates = compression_ == icDuplicateByte || compression_ == icFull;
    const bool trailing = compression_ == icTrailingByte || compression_ == icFull;
    const int32_t counts = int32_t(duplicates) + int32_t(trailing);
    if (end - in < counts) Corrupt();
    int32_t d = duplicates ? *in++ : 0;
    const int32_t t = trailing ? *in++ : 0;
    // The first entry has no neighbour to share bytes with.
    if (first) d = 0;
    if (d + t > k) Corrupt();
    const int32_t stored = k - d - t;
    if (end - in < stored + 4) Corrupt();
    // The shared bytes stand where the previous entry keeps them.
    if (d > 0) CopyPackedBytes(key, key - EntrySize(), size_t(d));
    if (t > 0 && suffix > 0) {
        // Zeros sit before the suffix, which is stored last.
        if (stored < suffix) Corrupt();
        CopyPackedBytes(key + d, in, size_t(stored - suffix));
        ZeroPackedBytes(key + k - suffix - t, size_t(t));
        CopyPackedBytes(key + k - suffix, in + stored - suffix, size_t(suffix));
    } else {
        CopyPackedBytes(key + d, in, size_t(stored));
        if (t > 0) ZeroPackedBytes(key + k - t, size_t(t));
    }
    in += stored;
    std::memcpy(key + k + kOffNumber, in, 4);
    in += 4;
    key[k + kOffDuplicates] = uint8_t(d);
    key[k + kOffTrailing] = uint8_t(t);
    // As PackedEntrySize counts it: key bytes kept, a byte per count, the number.
    return stored + counts + 4;
}

void TPage::Write(uint8_t* block) {
    const int32_t pageSize = indexFile_.GetPageSize();
    std::memset(block, 0, size_t(pageSize));
    block[0] = pageType_;
    WriteUInt16LE(block + kOffNumberOfKeys, pageType_ == kPageData ? 0 : numberOfKeys_);
    WriteInt32LE(block + kOffLeftNumber, leftNumber_);
    WriteInt32LE(block + kOffRightNumber, rightNumber_);
    uint8_t* data = block + kIndexPageHeaderSize;
    const int32_t size = pageSize - kIndexPageHeaderSize;
    if (pageType_ == kPageData) {
        std::memcpy(data, Data(), size_t(std::min(Size(), size)));
    } else {
        WriteEntries(data, size);
        const bool compressed = IsLeaf() && compression_ != icNone;
        WriteUInt16LE(block + kOffCompressedSize, compressed ? uint16_t(compressedSize_) : 0);
    }
    if (indexFile_.DataFile().GetEncrypted()) indexFile_.Owner().Encrypt(block, pageSize);
    Dirty = false;
}

// Writes every entry after one check of the room they take: a page is
// written after each change, so this runs for every record written.
void TPage::WriteEntries(uint8_t* data, int32_t size) const {
    const int32_t k = keySize_;
    const int32_t suffix = unique_ ? 0 : int32_t(NonUniqueKeySuffixSize);
    const bool compressed = IsLeaf() && compression_ != icNone;
    const bool duplicates = compression_ == icDuplicateByte || compression_ == icFull;
    const bool trailing = compression_ == icTrailingByte || compression_ == icFull;
    int64_t needed = 0;
    if (!compressed) {
        const int32_t width = k + 4 + (IsBranch() && !noKeyStatistics_ ? 4 : 0);
        needed = int64_t(numberOfKeys_) * width;
    } else {
        for (int32_t i = 1; i <= numberOfKeys_; ++i) {
            const uint8_t* entry = Entry(i);
            const int32_t d = i == 1 ? 0 : entry[k + kOffDuplicates];
            const int32_t t = entry[k + kOffTrailing];
            const int32_t stored = k - d - t;
            // An overflowing page is split before it is ever written.
            if (stored < 0 || (t > 0 && stored < suffix)) Corrupt();
            needed += int64_t(duplicates) + int64_t(trailing) + stored + 4;
        }
    }
    if (needed > size) Corrupt();
    uint8_t* out = data;
    for (int32_t i = 1; i <= numberOfKeys_; ++i) {
        const uint8_t* key = Entry(i);
        if (!compressed) {
            std::memcpy(out, key, size_t(k));
            out += k;
            std::memcpy(out, key + k + kOffNumber, 4);
            out += 4;
            if (IsBranch() && !noKeyStatistics_) {
                std::memcpy(out, key + k + kOffCount, 4);
                out += 4;
            }
            continue;
        }
        const int32_t d = i == 1 ? 0 : key[k + kOffDuplicates];
        const int32_t t = key[k + kOffTrailing];
        if (duplicates) *out++ = uint8_t(d);
        if (trailing) *out++ = uint8_t(t);
        if (t > 0 && suffix > 0) {
            const size_t front = size_t(k - d - t - suffix);
            std::memcpy(out, key + d, front);
            out += front;
            std::memcpy(out, key + k - suffix, size_t(suffix));
            out += suffix;
        } else {
            std::memcpy(out, key + d, size_t(k - d - t));
            out += k - d - t;
        }
        std::memcpy(out, key + k + kOffNumber, 4);
        out += 4;
    }
}

}  // namespace qdb
