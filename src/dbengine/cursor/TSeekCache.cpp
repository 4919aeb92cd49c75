// Seeks for callers that look up a few keys of a large table and can not
// afford a bitmap of every record per lookup: a key-range walk of the current
// index that collects record numbers instead of setting bits, from the leaf
// and branch copies the walks before it kept.
#include "dbengine/cursor/TSeekCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/cursor/ShortKeyOrder.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

TSeekCache::TSeekCache(TDataCursor& cursor) : cursor_(cursor) {}

TSeekCache::~TSeekCache() = default;

// The first key not below low is in the remembered leaf when the leaf's first
// key is below low and its last is not: leaves hold the keys in order.
bool TSeekCache::StartAtCollectLeaf(const uint8_t* low, TPage*& page, int32_t& position, bool& restart) {
    page = nullptr;
    if (collectLeaf_ == 0 || collectLeafIndex_ != cursor_.indexPos_ ||
        collectLeafStamp_ != uint32_t(cursor_.IndexFile().GetLastUpdateStamp()))
        return false;
    if (!cursor_.Navigator().ReadIndexPage(collectLeaf_, page, restart)) {
        page = nullptr;
        return false;
    }
    if (!page->IsLeaf()) {
        cursor_.Navigator().ReleasePage(page);
        return false;
    }
    return PlaceInLeaf(page, low, position);
}

bool TSeekCache::PlaceInLeaf(TPage*& page, const uint8_t* low, int32_t& position) {
    const int32_t count = page->GetNumberOfKeys();
    if (count == 0 || cursor_.CompareKeys(page->GetKey(1), low, cursor_.keySize_) >= 0 ||
        cursor_.CompareKeys(page->GetKey(count), low, cursor_.keySize_) < 0) {
        cursor_.Navigator().ReleasePage(page);
        return false;
    }
    bool equal = false;
    position = cursor_.Navigator().LastEntryNotAbove(*page, low, cursor_.keySize_, equal);
    if (!equal && cursor_.CompareKeys(page->GetKey(position), low, cursor_.keySize_) < 0) ++position;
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

void TSeekCache::ForgetCollectLeaf() {
    collectLeaf_ = 0;
    seekBranches_.clear();
    storedLeafNumber_ = 0;
    storedLeafLeftFor_ = 0;
}

const TPage* TSeekCache::HeldBranch(int32_t number) const {
    for (const auto& page : seekBranches_)
        if (page->Number() == number) return page.get();
    return nullptr;
}

// A descent through held copies of the branches, reading the leaf through the
// cache. A copy may be older than a change that moved keys between leaves
// without taking or freeing a page; the leaf is then accepted only when it
// holds the first key not below low (its first key below low, its last not),
// else the ordinary descent answers.
bool TSeekCache::StartAtHeldBranches(const uint8_t* low, TPage*& page, int32_t& position, bool& restart,
                                     int32_t& uncached) {
    page = nullptr;
    uncached = 0;
    const bool stored = StoredLeafAllowed();
    TIndexFile& file = cursor_.IndexFile();
    const int32_t root = cursor_.Header().GetRootPageNumber();
    if (root == 0) return false;
    if (seekBranchesIndex_ != cursor_.indexPos_ ||
        seekBranchesStamp_ != uint32_t(file.GetLastUpdateStamp()) || seekBranchesRoot_ != root ||
        seekBranchesFree_ != file.GetNextFreeNumber() || seekBranchesBlocks_ != file.GetIOBlocksUsed()) {
        seekBranches_.clear();
        seekLeafLevel_ = 0;
        seekBranchesIndex_ = cursor_.indexPos_;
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
            if (!cursor_.Navigator().ReadIndexPage(number, page, restart)) {
                page = nullptr;
                seekBranches_.clear();
                return false;
            }
            if (page->IsLeaf()) {
                seekLeafLevel_ = level;
                break;
            }
            if (!page->IsBranch() || page->GetNumberOfKeys() == 0) {
                cursor_.Navigator().ReleasePage(page);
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
        number = branch->GetRecordNumber(
            cursor_.Navigator().LastEntryNotAbove(*branch, low, cursor_.keySize_, equal));
        if (page) cursor_.Navigator().ReleasePage(page);
    }
    return PlaceInLeaf(page, low, position);
}

bool TSeekCache::StoredLeafAllowed() {
    return !cursor_.remote_ && cursor_.dataTable_ && cursor_.indexPos_ < kTextIndexNumber &&
           !cursor_.IndexFile().DataFile().GetEncrypted() &&
           cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_).Compression == icNone;
}

bool TSeekCache::ReadStoredLeaf(int32_t number, bool& restart) {
    // A leaf read as the right neighbour of the stored one, under the same
    // update stamp and write count, keeps the neighbour's last key.
    const bool neighbour = KeepStoredLeafLast(number);
    const uint32_t stamp = storedLeafStamp_;
    const uint32_t writes = storedLeafWrites_;
    storedLeafNumber_ = 0;
    storedLeafLeftFor_ = 0;
    // As a miss of the cache does: a changed table empties the caches first.
    if (cursor_.InternalReadLockTable()) {
        restart = true;
        return false;
    }
    TIndexFile& file = cursor_.IndexFile();
    const int32_t size = file.GetPageSize();
    storedLeaf_.resize(size_t(size) + kStoredLeafSlack);
    std::fill_n(storedLeaf_.begin() + size, kStoredLeafSlack, uint8_t(0));
    if (file.ReadBlocksUncached(number, 1, storedLeaf_.data()) != size) return false;
    storedLeafNumber_ = number;
    storedLeafIndex_ = cursor_.indexPos_;
    storedLeafStamp_ = uint32_t(file.GetLastUpdateStamp());
    storedLeafWrites_ = file.Writes();
    if (neighbour && stamp == storedLeafStamp_ && writes == storedLeafWrites_) storedLeafLeftFor_ = number;
    return true;
}

// Copies the stored leaf's last key and number when it is still valid and
// number is its right neighbour.
bool TSeekCache::KeepStoredLeafLast(int32_t number) {
    TIndexFile& file = cursor_.IndexFile();
    if (storedLeafNumber_ == 0 || storedLeafIndex_ != cursor_.indexPos_ ||
        storedLeafStamp_ != uint32_t(file.GetLastUpdateStamp()) || storedLeafWrites_ != file.Writes() ||
        file.CachedBuffer(storedLeafNumber_) != nullptr)
        return false;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), cursor_.keySize_, leaf) ||
        leaf.Count == 0 || leaf.RightNumber != number)
        return false;
    storedLeafLeftLast_.assign(leaf.Key(leaf.Count), leaf.Key(leaf.Count) + cursor_.keySize_);
    storedLeafLeft_ = storedLeafNumber_;
    return true;
}

// Every key left of the stored leaf is below low: its left neighbour's last
// key is, and the neighbour is as it was when the stored leaf was read.
bool TSeekCache::StoredLeafLeftBelow(const uint8_t* low) {
    return storedLeafLeftFor_ == storedLeafNumber_ && storedLeafLeftLast_.size() == cursor_.keySize_ &&
           cursor_.IndexFile().CachedBuffer(storedLeafLeft_) == nullptr &&
           cursor_.CompareKeys(storedLeafLeftLast_.data(), low, cursor_.keySize_) < 0;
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
bool TSeekCache::CollectFromStoredLeaf(const uint8_t* low, const uint8_t* high, std::vector<int32_t>& records,
                                       bool mayRead) {
    records.clear();
    TIndexFile& file = cursor_.IndexFile();
    if (storedLeafNumber_ == 0 || storedLeafIndex_ != cursor_.indexPos_ ||
        storedLeafStamp_ != uint32_t(file.GetLastUpdateStamp()) || storedLeafWrites_ != file.Writes() ||
        file.CachedBuffer(storedLeafNumber_) != nullptr || !StoredLeafAllowed())
        return false;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), cursor_.keySize_, leaf))
        return false;
    // Keys are compared with low and high only: their numbers are taken once.
    const TShortKeyOrder order(cursor_.plainKeyCompare_ && cursor_.indexPos_ != kTextIndexNumber,
                               cursor_.keySize_);
    bool atEnd = false, inside = false;
    const auto leftBelow = [&] { return StoredLeafLeftBelow(low); };
    if (order.Short()) {
        const TStoredShortKeys keys(cursor_.keySize_);
        const uint64_t lowValue = order.Value(low);
        const uint64_t highValue = order.Value(high);
        inside = WalkStoredLeaf(
            leaf, storedLeafHint_, [&](const uint8_t* key) { return keys.Value(key) < lowValue; },
            [&](const uint8_t* key) { return keys.Value(key) <= highValue; }, leftBelow, records, atEnd);
    } else {
        inside = WalkStoredLeaf(
            leaf, storedLeafHint_,
            [&](const uint8_t* key) { return cursor_.CompareKeys(key, low, cursor_.keySize_) < 0; },
            [&](const uint8_t* key) { return cursor_.CompareKeys(key, high, cursor_.keySize_) <= 0; },
            leftBelow, records, atEnd);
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
bool TSeekCache::RightLeafStartsAbove(int32_t right, const uint8_t* high) {
    TIndexFile& file = cursor_.IndexFile();
    const uint32_t stamp = storedLeafStamp_;
    const uint32_t writes = storedLeafWrites_;
    bool restart = false;
    if (file.CachedBuffer(right) != nullptr || !ReadStoredLeaf(right, restart)) return false;
    if (storedLeafStamp_ != stamp || storedLeafWrites_ != writes) return false;
    storedLeafHint_ = 0;
    TPage::TStoredLeaf leaf;
    if (!TPage::ViewStoredLeaf(storedLeaf_.data(), StoredPageSize(storedLeaf_), cursor_.keySize_, leaf))
        return false;
    return leaf.Count > 0 && cursor_.CompareKeys(leaf.Key(1), high, cursor_.keySize_) > 0;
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
bool TSeekCache::CollectStoredLeafRecords(uint8_t index, const uint8_t* low, const uint8_t* high,
                                          std::vector<int32_t>& records) {
    records.clear();
    if (cursor_.remote_ || !cursor_.dataTable_ || index >= kIndexDefinitionCount || index == kTextIndexNumber)
        return false;
    const TKeyInformation& information = cursor_.keyInformation_[index];
    if (!information.Valid || !information.PlainCompare || information.KeySize == 0 ||
        information.KeySize > TShortKeyOrder::kMaxLength)
        return false;
    TDataCursor::TReadOperation operation(cursor_);
    TStoredWalkKeys keys(cursor_.indexPos_, cursor_.keySize_, cursor_.plainKeyCompare_, index,
                         information.KeySize);
    // A low above high finds the first key not below low and none not above high.
    return CollectFromStoredLeaf(low, high, records, false);
}

void TSeekCache::CollectIndexedRecords(const uint8_t* low, const uint8_t* high,
                                       std::vector<int32_t>& records) {
    TDataCursor::TReadOperation operation(cursor_);
    records.clear();
    if (cursor_.CompareKeys(low, high, cursor_.keySize_) > 0) return;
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
            found = cursor_.Navigator().DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position,
                                                  keyNumber, restart, equal);
        if (found) {
            bool more = cursor_.CompareKeys(page->GetKey(position), low, cursor_.keySize_) >= 0;
            while (more && cursor_.CompareKeys(page->GetKey(position), high, cursor_.keySize_) <= 0) {
                records.push_back(page->GetRecordNumber(position));
                // The step inside the leaf as ScanForward takes it, without a call for each key.
                if (position < page->GetNumberOfKeys()) {
                    ++position;
                    ++keyNumber;
                    continue;
                }
                bool moved = false;
                more = cursor_.Navigator().ScanForward(page, keyNumber, position, restart, moved);
            }
        }
        collectLeaf_ = 0;
        if (page) {
            if (!restart && page->IsLeaf()) {
                collectLeaf_ = page->Number();
                collectLeafIndex_ = cursor_.indexPos_;
                collectLeafStamp_ = uint32_t(cursor_.IndexFile().GetLastUpdateStamp());
            }
            cursor_.Navigator().ReleasePage(page);
        }
        if (!restart) return;
        seekBranches_.clear();
        storedLeafNumber_ = 0;
        records.clear();
    }
}

}  // namespace qdb
