// Seeks for callers that look up a few keys of a large table and can not
// afford a bitmap of every record per lookup: a key-range walk of the current
// index that collects record numbers instead of setting bits, and the read of
// one record by its physical number.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/ShortKeyOrder.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// The first key not below low is in the remembered leaf when the leaf's first
// key is below low and its last is not: leaves hold the keys in order.
bool TDataCursor::StartAtCollectLeaf(const uint8_t* low, TPage*& page, int32_t& position, bool& restart) {
    page = nullptr;
    if (collectLeaf_ == 0 || collectLeafIndex_ != indexPos_ ||
        collectLeafStamp_ != uint32_t(IndexFile().GetLastUpdateStamp()))
        return false;
    if (!ReadIndexPage(collectLeaf_, page, restart)) {
        page = nullptr;
        return false;
    }
    if (!page->IsLeaf()) {
        ReleasePage(page);
        return false;
    }
    return PlaceInLeaf(page, low, position);
}

bool TDataCursor::PlaceInLeaf(TPage*& page, const uint8_t* low, int32_t& position) {
    const int32_t count = page->GetNumberOfKeys();
    if (count == 0 || CompareKeys(page->GetKey(1), low, keySize_) >= 0 ||
        CompareKeys(page->GetKey(count), low, keySize_) < 0) {
        ReleasePage(page);
        return false;
    }
    bool equal = false;
    position = LastEntryNotAbove(*page, low, keySize_, equal);
    if (!equal && CompareKeys(page->GetKey(position), low, keySize_) < 0) ++position;
    return true;
}

namespace {

// Branch pages a cursor's walks keep copies of: one index cache's worth.
constexpr size_t kHeldBranchPages = 16;

// Bytes kept past a stored leaf, so that any key in it can be loaded as one
// word of eight bytes.
constexpr size_t kStoredLeafSlack = 8;

int32_t StoredPageSize(const std::vector<uint8_t>& leaf) {
    return int32_t(leaf.size() > kStoredLeafSlack ? leaf.size() - kStoredLeafSlack : 0);
}

}  // namespace

void TDataCursor::ForgetCollectLeaf() {
    collectLeaf_ = 0;
    seekBranches_.clear();
    storedLeafNumber_ = 0;
    storedLeafLeftFor_ = 0;
}

const TPage* TDataCursor::HeldBranch(int32_t number) const {
    for (const auto& page : seekBranches_)
        if (page->Number() == number) return page.get();
    return nullptr;
}

// A descent through held copies of the branches, reading the leaf through the
// cache. A copy may be older than a change that moved keys between leaves
// without taking or freeing a page; the leaf is then accepted only when it
// holds the first key not below low (its first key below low, its last not),
// else the ordinary descent answers.
bool TDataCursor::StartAtHeldBranches(const uint8_t* low, TPage*& page, int32_t& position, bool& restart,
                                      int32_t& uncached) {
    page = nullptr;
    uncached = 0;
    const bool stored = StoredLeafAllowed();
    TIndexFile& file = IndexFile();
    const int32_t root = GetRootPageNumber();
    if (root == 0) return false;
    if (seekBranchesIndex_ != indexPos_ || seekBranchesStamp_ != uint32_t(file.GetLastUpdateStamp()) ||
        seekBranchesRoot_ != root || seekBranchesFree_ != file.GetNextFreeNumber() ||
        seekBranchesBlocks_ != file.GetIOBlocksUsed()) {
        seekBranches_.clear();
        seekLeafLevel_ = 0;
        seekBranchesIndex_ = indexPos_;
        seekBranchesStamp_ = uint32_t(file.GetLastUpdateStamp());
        seekBranchesRoot_ = root;
        seekBranchesFree_ = file.GetNextFreeNumber();
        seekBranchesBlocks_ = file.GetIOBlocksUsed();
    }
    int32_t number = root;
    for (uint8_t level = 1;; ++level) {
        if (level > kMaxIndexLevels) return false;
        const TPage* branch = HeldBranch(number);
        // The leaves' level, as the last descent met it: a leaf the cache
        // does not hold is left to the caller to read past the cache.
        if (branch == nullptr && stored && level == seekLeafLevel_ && file.CachedBuffer(number) == nullptr) {
            uncached = number;
            return false;
        }
        if (branch == nullptr) {
            if (!ReadIndexPage(number, page, restart)) {
                page = nullptr;
                seekBranches_.clear();
                return false;
            }
            if (page->IsLeaf()) {
                seekLeafLevel_ = level;
                break;
            }
            if (!page->IsBranch() || page->GetNumberOfKeys() == 0) {
                ReleasePage(page);
                return false;
            }
            if (seekBranches_.size() < kHeldBranchPages) {
                auto copy = std::make_unique<TPage>(file);
                copy->Copy(*page);
                copy->Dirty = false;
                branch = copy.get();
                seekBranches_.push_back(std::move(copy));
            } else {
                branch = page;
            }
        }
        bool equal = false;
        number = branch->GetRecordNumber(LastEntryNotAbove(*branch, low, keySize_, equal));
        if (page) ReleasePage(page);
    }
    return PlaceInLeaf(page, low, position);
}

bool TDataCursor::StoredLeafAllowed() {
    return !remote_ && dataTable_ && indexPos_ < kTextIndexNumber && !IndexFile().DataFile().GetEncrypted() &&
           IndexFile().GetIndexDefinition(indexPos_).Compression == icNone;
}

bool TDataCursor::ReadStoredLeaf(int32_t number, bool& restart) {
    // A leaf read as the right neighbour of the stored one, under the same
    // update stamp and write count, keeps the neighbour's last key.
    const bool neighbour = KeepStoredLeafLast(number);
    const uint32_t stamp = storedLeafStamp_;
    const uint32_t writes = storedLeafWrites_;
    storedLeafNumber_ = 0;
    storedLeafLeftFor_ = 0;
    // As a miss of the cache does: a changed table empties the caches first.
    if (InternalReadLockTable()) {
        restart = true;
        return false;
    }
    TIndexFile& file = IndexFile();
    const int32_t size = file.GetPageSize();
    storedLeaf_.resize(size_t(size) + kStoredLeafSlack);
    std::fill_n(storedLeaf_.begin() + size, kStoredLeafSlack, uint8_t(0));
    if (file.ReadBlocksUncached(number, 1, storedLeaf_.data()) != size) return false;
    storedLeafNumber_ = number;
    storedLeafIndex_ = indexPos_;
    storedLeafStamp_ = uint32_t(file.GetLastUpdateStamp());
    storedLeafWrites_ = file.Writes();
    if (neighbour && stamp == storedLeafStamp_ && writes == storedLeafWrites_) storedLeafLeftFor_ = number;
    return true;
}

// Copies the stored leaf's last key and number when it is still valid and
// number is its right neighbour.
bool TDataCursor::KeepStoredLeafLast(int32_t number) {
    TIndexFile& file = IndexFile();
    if (storedLeafNumber_ == 0 || storedLeafIndex_ != indexPos_ ||
        storedLeafStamp_ != uint32_t(file.GetLastUpdateStamp()) || storedLeafWrites_ != file.Writes() ||
        file.CachedBuffer(storedLeafNumber_) != nullptr)
        return false;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), keySize_, leaf) ||
        leaf.Count == 0 || leaf.RightNumber != number)
        return false;
    storedLeafLeftLast_.assign(leaf.Key(leaf.Count), leaf.Key(leaf.Count) + keySize_);
    storedLeafLeft_ = storedLeafNumber_;
    return true;
}

// Every key left of the stored leaf is below low: its left neighbour's last
// key is, and the neighbour is as it was when the stored leaf was read.
bool TDataCursor::StoredLeafLeftBelow(const uint8_t* low) {
    return storedLeafLeftFor_ == storedLeafNumber_ && storedLeafLeftLast_.size() == keySize_ &&
           IndexFile().CachedBuffer(storedLeafLeft_) == nullptr &&
           CompareKeys(storedLeafLeftLast_.data(), low, keySize_) < 0;
}

namespace {

// A short key of a stored leaf as its order number, loaded as one word: the
// leaf's slack keeps the load inside the buffer.
class TStoredShortKeys {
  public:
    explicit TStoredShortKeys(uint16_t length)
        : shift_(unsigned(TShortKeyOrder::kMaxLength - length) * 8u), order_(true, length) {}
    uint64_t Value(const uint8_t* key) const {
        if constexpr (std::endian::native == std::endian::little) {
            uint64_t word = 0;
            std::memcpy(&word, key, sizeof word);
            return __builtin_bswap64(word) >> shift_;
        } else {
            return order_.Value(key);
        }
    }

  private:
    unsigned shift_;
    TShortKeyOrder order_;
};

// The walk's keys in one stored leaf, below telling a key below low and
// notAbove one not above high. False when the leaf does not hold the first
// key not below low (its first key below low or leftBelow telling that every
// key left of the leaf is, its last key not). Keys that come
// in ascending runs find it just after where the last walk ended (hint): the
// search widens from there. atEnd: the walk ran past the leaf's last key.
template <typename Below, typename NotAbove, typename LeftBelow>
bool WalkStoredLeaf(const TPage::TStoredLeaf& leaf, int32_t& hint, Below below, NotAbove notAbove,
                    LeftBelow leftBelow, std::vector<int32_t>& records, bool& atEnd) {
    const int32_t count = leaf.Count;
    if (count == 0 || below(leaf.Key(count))) return false;
    int32_t first = 2, last = count;
    if (!below(leaf.Key(1))) {
        // The first key is the first not below low when every key left of the leaf is below it.
        if (!leftBelow()) return false;
        first = last = 1;
    } else if (hint > 2 && hint <= count && below(leaf.Key(hint - 1))) {
        first = hint;
        int32_t step = 1, bound = first;
        while (bound < count && below(leaf.Key(bound))) {
            first = bound + 1;
            step *= 2;
            bound = std::min(count, first + step - 1);
        }
        last = bound;
    }
    while (first < last) {
        const int32_t middle = (first + last) / 2;
        if (below(leaf.Key(middle)))
            first = middle + 1;
        else
            last = middle;
    }
    int32_t at = first;
    for (; at <= count && notAbove(leaf.Key(at)); ++at) records.push_back(leaf.RecordNumber(at));
    hint = at;
    atEnd = at > count;
    return true;
}

}  // namespace

// The walk when it lies inside the stored leaf: its first key below low, and
// its last key above high or no leaf to its right. False, with records empty,
// when the leaf can not answer.
bool TDataCursor::CollectFromStoredLeaf(const uint8_t* low, const uint8_t* high,
                                        std::vector<int32_t>& records, bool mayRead) {
    records.clear();
    TIndexFile& file = IndexFile();
    if (storedLeafNumber_ == 0 || storedLeafIndex_ != indexPos_ ||
        storedLeafStamp_ != uint32_t(file.GetLastUpdateStamp()) || storedLeafWrites_ != file.Writes() ||
        file.CachedBuffer(storedLeafNumber_) != nullptr || !StoredLeafAllowed())
        return false;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), keySize_, leaf)) return false;
    // Keys are compared with low and high only: their numbers are taken once.
    const TShortKeyOrder order(plainKeyCompare_ && indexPos_ != kTextIndexNumber, keySize_);
    bool atEnd = false, inside = false;
    const auto leftBelow = [&] { return StoredLeafLeftBelow(low); };
    if (order.Short()) {
        const TStoredShortKeys keys(keySize_);
        const uint64_t lowValue = order.Value(low);
        const uint64_t highValue = order.Value(high);
        inside = WalkStoredLeaf(
            leaf, storedLeafHint_, [&](const uint8_t* key) { return keys.Value(key) < lowValue; },
            [&](const uint8_t* key) { return keys.Value(key) <= highValue; }, leftBelow, records, atEnd);
    } else {
        inside = WalkStoredLeaf(
            leaf, storedLeafHint_, [&](const uint8_t* key) { return CompareKeys(key, low, keySize_) < 0; },
            [&](const uint8_t* key) { return CompareKeys(key, high, keySize_) <= 0; }, leftBelow, records,
            atEnd);
    }
    if (!inside) return false;
    if (atEnd && leaf.RightNumber != 0 && (!mayRead || !RightLeafStartsAbove(leaf.RightNumber, high))) {
        records.clear();
        return false;
    }
    return true;
}

// A walk that ran to the end of the stored leaf is complete when the right
// neighbour, read now under the same update stamp and write count, starts
// above high; that leaf is then the stored one, where ascending keys go on.
bool TDataCursor::RightLeafStartsAbove(int32_t right, const uint8_t* high) {
    TIndexFile& file = IndexFile();
    const uint32_t stamp = storedLeafStamp_;
    const uint32_t writes = storedLeafWrites_;
    bool restart = false;
    if (file.CachedBuffer(right) != nullptr || !ReadStoredLeaf(right, restart)) return false;
    if (storedLeafStamp_ != stamp || storedLeafWrites_ != writes) return false;
    storedLeafHint_ = 0;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), keySize_, leaf)) return false;
    return leaf.Count > 0 && CompareKeys(leaf.Key(1), high, keySize_) > 0;
}

namespace {

// Another index's key size and compare for a walk that reads nothing, the
// cursor's own put back however the walk ends.
class TStoredWalkKeys {
  public:
    TStoredWalkKeys(uint8_t& indexPos, uint16_t& keySize, bool& plainCompare, uint8_t index, uint16_t size)
        : indexPos_(indexPos),
          keySize_(keySize),
          plainCompare_(plainCompare),
          savedIndexPos_(indexPos),
          savedKeySize_(keySize),
          savedPlainCompare_(plainCompare) {
        indexPos_ = index;
        keySize_ = size;
        plainCompare_ = true;
    }
    ~TStoredWalkKeys() {
        indexPos_ = savedIndexPos_;
        keySize_ = savedKeySize_;
        plainCompare_ = savedPlainCompare_;
    }
    TStoredWalkKeys(const TStoredWalkKeys&) = delete;
    TStoredWalkKeys& operator=(const TStoredWalkKeys&) = delete;

  private:
    uint8_t& indexPos_;
    uint16_t& keySize_;
    bool& plainCompare_;
    uint8_t savedIndexPos_;
    uint16_t savedKeySize_;
    bool savedPlainCompare_;
};

}  // namespace

// Only the key size and compare of the index matter to a walk in the stored
// leaf that reads nothing; byte-compared keys need no key fields.
bool TDataCursor::CollectStoredLeafRecords(uint8_t index, const uint8_t* low, const uint8_t* high,
                                           std::vector<int32_t>& records) {
    records.clear();
    if (remote_ || !dataTable_ || index >= kIndexDefinitionCount || index == kTextIndexNumber) return false;
    const TKeyInformation& information = keyInformation_[index];
    if (!information.Valid || !information.PlainCompare || information.KeySize == 0 ||
        information.KeySize > TShortKeyOrder::kMaxLength)
        return false;
    TReadOperation operation(*this);
    TStoredWalkKeys keys(indexPos_, keySize_, plainKeyCompare_, index, information.KeySize);
    // A low above high finds the first key not below low and none not above high.
    return CollectFromStoredLeaf(low, high, records, false);
}

void TDataCursor::CollectIndexedRecords(const uint8_t* low, const uint8_t* high,
                                        std::vector<int32_t>& records) {
    TReadOperation operation(*this);
    records.clear();
    if (CompareKeys(low, high, keySize_) > 0) return;
    // A walk that finds the index changed under it starts again from the root.
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        if (CollectFromStoredLeaf(low, high, records)) return;
        bool found = StartAtCollectLeaf(low, page, position, restart);
        int32_t uncached = 0;
        if (!found && !restart) found = StartAtHeldBranches(low, page, position, restart, uncached);
        if (!found && !restart && uncached != 0) {
            if (ReadStoredLeaf(uncached, restart) && CollectFromStoredLeaf(low, high, records)) {
                collectLeaf_ = 0;
                return;
            }
        }
        if (!found && !restart)
            found = DescendTo(low, TDescent::LowerBound, page, position, keyNumber, restart, equal);
        if (found) {
            bool more = CompareKeys(page->GetKey(position), low, keySize_) >= 0;
            while (more && CompareKeys(page->GetKey(position), high, keySize_) <= 0) {
                records.push_back(page->GetRecordNumber(position));
                bool moved = false;
                more = ScanForward(page, keyNumber, position, restart, moved);
            }
        }
        collectLeaf_ = 0;
        if (page) {
            if (!restart && page->IsLeaf()) {
                collectLeaf_ = page->Number();
                collectLeafIndex_ = indexPos_;
                collectLeafStamp_ = uint32_t(IndexFile().GetLastUpdateStamp());
            }
            ReleasePage(page);
        }
        if (!restart) return;
        seekBranches_.clear();
        storedLeafNumber_ = 0;
        records.clear();
    }
}

uint16_t TDataCursor::GetPhysicalRecord(int32_t number, uint8_t* buffer, bool readAhead) {
    TReadOperation operation(*this);
    if (IndexOrder() || number < 1 || number > DataFile().GetIOBlocksUsed()) {
        ClearRecord(buffer);
        return QDB_NOCURRREC;
    }
    isBOF_ = isEOF_ = false;
    ReadSlot(number, readAhead ? kDirectionForward : kDirectionNone);
    std::memcpy(buffer, currentRecord_->Data(), recordSize_);
    return 0;
}

namespace {

// What one window read fetches at most.
constexpr int32_t kSeekWindowBytes = 65536;
// Keys in a row, from the current one, whose records must be neighbours
// before an index-order scan reads a window.
constexpr int32_t kIndexWindowRun = 8;

}  // namespace

bool TDataCursor::FillSeekWindow(int32_t number, int32_t windowBytes) {
    seekWindowCount_ = 0;
    // As a miss of the cache does: a changed table empties the caches first.
    if (InternalReadLockTable()) return false;
    TDataFile& file = DataFile();
    const int32_t blockSize = file.GetIOBlockSize();
    if (blockSize <= 0) return false;
    const int32_t count =
        std::clamp(windowBytes / blockSize, 1, std::max(1, file.GetIOBlocksUsed() - number + 1));
    seekWindow_.resize(size_t(count) * size_t(blockSize));
    const int32_t arrived = file.ReadBlocksUncached(number, count, seekWindow_.data()) / blockSize;
    if (arrived < 1) return false;
    seekWindowFirst_ = number;
    seekWindowCount_ = arrived;
    seekWindowStamp_ = uint32_t(file.GetLastUpdateStamp());
    return true;
}

// Copies slot number from the window into CurrentRecord when the cache does not
// hold it; false when the cache or the file has to answer. The caller runs
// inside a read operation.
bool TDataCursor::ReadWindowSlot(int32_t number) {
    if (IndexOrder() || !ReadWindowRecord(number, *currentRecord_, kSeekWindowBytes, SeekWindowHolds(number)))
        return false;
    currentPhysicalRecord_ = number;
    return true;
}

// The same for a forward step in index order. A window is read only where the
// keys ahead name neighbouring records: keys in scattered order would pull a
// window for every record.
bool TDataCursor::ReadIndexWindowSlot(int32_t number) {
    const bool held = SeekWindowHolds(number);
    int32_t windowBytes = kSeekWindowBytes;
    if (!held) {
        // The walk ends with the range: the window takes no records past it.
        const int64_t keysLeft = rangeActive_ && currentKeyNumber_ > 0
                                     ? int64_t(rangeEnd_) - currentKeyNumber_ + 1
                                     : int64_t(kSeekWindowBytes);
        const int64_t blockSize = DataFile().GetIOBlockSize();
        if (keysLeft < kIndexWindowRun)
            windowBytes = int32_t(blockSize);
        else if (CountSequentialRecords(kIndexWindowRun, kDirectionForward) < kIndexWindowRun)
            return false;
        else
            windowBytes = int32_t(std::min<int64_t>(kSeekWindowBytes, keysLeft * blockSize));
    }
    if (!ReadWindowRecord(number, *currentRecord_, windowBytes, held)) return false;
    currentPhysicalRecord_ = number;
    return true;
}

bool TDataCursor::SeekWindowHolds(int32_t number) {
    return seekWindowCount_ > 0 && seekWindowStamp_ == uint32_t(DataFile().GetLastUpdateStamp()) &&
           number >= seekWindowFirst_ && number < seekWindowFirst_ + seekWindowCount_;
}

// A cached block may be newer than the file (changed, not yet written), so the
// window answers only for blocks the cache does not hold.
bool TDataCursor::ReadWindowRecord(int32_t number, TRecord& record, int32_t windowBytes, bool held) {
    TDataFile& file = DataFile();
    if (number < 1 || number > file.GetIOBlocksUsed() || file.CachedBuffer(number) != nullptr) return false;
    if (!held && !FillSeekWindow(number, windowBytes)) return false;
    CopyWindowRecord(file, number, record);
    return true;
}

void TDataCursor::CopyWindowRecord(TDataFile& file, int32_t number, TRecord& record) {
    record.Read(seekWindow_.data() + size_t(number - seekWindowFirst_) * size_t(file.GetIOBlockSize()));
    // Bytes a field mapping places behind the stored record read as blank.
    const int32_t stored = file.GetRecordSize();
    const int32_t end = std::min<int32_t>(record.Size(), std::max<int32_t>(recordSize_, stored));
    if (end > stored) std::memset(record.Data() + stored, 0, size_t(end - stored));
    record.SetNumber(number);
}

bool TDataCursor::ScanWindowAllowed() {
    return scanWindow_ && !remote_ && dataTable_ && !InCachedUpdates && !bitmapNavigation_ &&
           (!GetInTransaction() || scanWindowInTransaction_);
}

uint16_t TDataCursor::GetSeekRecord(int32_t number, uint8_t* buffer) {
    if (remote_ || !dataTable_ || InCachedUpdates) return GetPhysicalRecord(number, buffer, true);
    {
        TReadOperation operation(*this);
        if (ReadWindowSlot(number)) {
            isBOF_ = isEOF_ = false;
            std::memcpy(buffer, currentRecord_->Data(), recordSize_);
            return 0;
        }
    }
    return GetPhysicalRecord(number, buffer, true);
}

namespace {

// A data file up to this size is read in stretches for scattered seeks; a
// larger one, read at random, would pull a stretch for each record wanted.
constexpr int64_t kSeekImageMaxBytes = int64_t(8) << 20;
constexpr int32_t kSeekImageStretchBytes = 16384;
// A stretch is read only once the reads so far are this many for each stretch
// read and the next: a seek that wants a few records reads no more than they.
constexpr int64_t kSeekImageReadsPerStretch = 2;

}  // namespace

uint16_t TDataCursor::GetScatteredSeekRecord(int32_t number, uint8_t* buffer) {
    if (!remote_ && dataTable_ && !InCachedUpdates) {
        TReadOperation operation(*this);
        if (ReadImageSlot(number)) {
            isBOF_ = isEOF_ = false;
            std::memcpy(buffer, currentRecord_->Data(), recordSize_);
            return 0;
        }
    }
    return GetPhysicalRecord(number, buffer, false);
}

// The memory goes too: a statement kept open holds none between its runs.
void TDataCursor::ForgetSeekImage() {
    seekImage_.reset();
    seekImageBytes_ = 0;
    seekImageHeld_.clear();
    seekImageReads_ = 0;
    seekImageFills_ = 0;
}

// Slot number into CurrentRecord from its stretch, read first when the pace
// allows; false when the cache or the file has to answer. The caller runs
// inside a read operation.
bool TDataCursor::ReadImageSlot(int32_t number) {
    if (IndexOrder()) return false;
    TDataFile& file = DataFile();
    const int32_t blockSize = file.GetIOBlockSize();
    const int32_t used = file.GetIOBlocksUsed();
    if (blockSize <= 0 || number < 1 || number > used || int64_t(used) * blockSize > kSeekImageMaxBytes)
        return false;
    ++seekImageReads_;
    // A cached block may be newer than the file (changed, not yet written).
    if (file.CachedBuffer(number) != nullptr) return false;
    if (uint32_t(file.GetLastUpdateStamp()) != seekImageStamp_) {
        std::fill(seekImageHeld_.begin(), seekImageHeld_.end(), 0);
        seekImageStamp_ = uint32_t(file.GetLastUpdateStamp());
    }
    const int32_t perStretch = std::max(1, kSeekImageStretchBytes / blockSize);
    const size_t stretch = size_t((number - 1) / perStretch);
    const size_t stretchBytes = size_t(perStretch) * size_t(blockSize);
    const int32_t inStretch = (number - 1) % perStretch;
    if (stretch >= seekImageHeld_.size() || seekImageHeld_[stretch] <= inStretch) {
        if (seekImageReads_ < kSeekImageReadsPerStretch * (seekImageFills_ + 1)) return false;
        // As a miss of the cache does: a changed table empties the caches first.
        if (InternalReadLockTable()) return false;
        const int32_t nowUsed = file.GetIOBlocksUsed();
        if (number > nowUsed || int64_t(nowUsed) * blockSize > kSeekImageMaxBytes) return false;
        if (uint32_t(file.GetLastUpdateStamp()) != seekImageStamp_) {
            std::fill(seekImageHeld_.begin(), seekImageHeld_.end(), 0);
            seekImageStamp_ = uint32_t(file.GetLastUpdateStamp());
        }
        const size_t stretches = size_t((nowUsed + perStretch - 1) / perStretch);
        if (seekImageBytes_ < stretches * stretchBytes) {
            // A file that grew: what was held is let go with the old image.
            seekImage_.reset(new uint8_t[stretches * stretchBytes]);
            seekImageBytes_ = stretches * stretchBytes;
            seekImageHeld_.assign(stretches, 0);
        } else if (seekImageHeld_.size() < stretches) {
            seekImageHeld_.resize(stretches, 0);
        }
        const int32_t first = int32_t(stretch) * perStretch + 1;
        const int32_t count = std::min(perStretch, nowUsed - first + 1);
        const int32_t arrived =
            file.ReadBlocksUncached(first, count, seekImage_.get() + stretch * stretchBytes) / blockSize;
        ++seekImageFills_;
        seekImageHeld_[stretch] = std::max(0, arrived);
        if (arrived <= inStretch) return false;
    }
    TRecord& record = *currentRecord_;
    record.Read(seekImage_.get() + size_t(number - 1) * size_t(blockSize));
    // Bytes a field mapping places behind the stored record read as blank.
    const int32_t stored = file.GetRecordSize();
    const int32_t end = std::min<int32_t>(record.Size(), std::max<int32_t>(recordSize_, stored));
    if (end > stored) std::memset(record.Data() + stored, 0, size_t(end - stored));
    record.SetNumber(number);
    currentPhysicalRecord_ = number;
    return true;
}

}  // namespace qdb
