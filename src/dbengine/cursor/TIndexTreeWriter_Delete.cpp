// B-tree deletion: counting the key out of its path, removing it from its
// leaf, freeing emptied leaves, balancing or merging branch pages below half
// their capacity and lowering the tree when the root keeps one entry.
//
// Leaves are never merged (a leaf may hold a single key); a branch page
// below GetMaximumKeys / 2 entries takes entries from a sibling or merges
// into it when both fit one page. Runs under the write lock, as insertion.
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

namespace {

// Gives pages back however the scope is left.
class TPageHold {
  public:
    TPageHold(TDataCursor& cursor, TPage* page) : cursor_(cursor), page_(page) {}
    ~TPageHold() { cursor_.PutPage(page_); }
    TPageHold(const TPageHold&) = delete;
    TPageHold& operator=(const TPageHold&) = delete;

  private:
    TDataCursor& cursor_;
    TPage* page_;
};

// In key order, one after the other.
std::vector<uint8_t> EntriesOf(const TPage& page) {
    const size_t width = size_t(page.EntrySize());
    std::vector<uint8_t> entries(size_t(page.GetNumberOfKeys()) * width);
    for (int32_t i = 1; i <= page.GetNumberOfKeys(); ++i)
        std::memcpy(entries.data() + size_t(i - 1) * width, page.Entry(i), width);
    return entries;
}

void SetEntries(TPage& page, const uint8_t* entries, int32_t count) {
    page.SetNumberOfKeys(uint16_t(count));
    if (count > 0) std::memcpy(page.Entry(1), entries, size_t(count) * size_t(page.EntrySize()));
    page.Dirty = true;
}

// A branch entry is the one the descent takes when it is the last not above
// the key: keys within a page are strictly ascending, so its neighbours tell.
bool DeletePathEntryHolds(const TDataCursor& cursor, const TPage& page, int32_t position,
                          const uint8_t* key) {
    const int32_t count = page.GetNumberOfKeys();
    const uint16_t size = cursor.GetKeySize();
    if (position < 1 || position > count) return false;
    if (position > 1 && cursor.CompareKeys(page.GetKey(position), key, size) > 0) return false;
    return position == count || cursor.CompareKeys(page.GetKey(position + 1), key, size) > 0;
}

}  // namespace

void TIndexTreeWriter::RemoveIndexKey(const uint8_t* key) {
    BeginIndexKeyDelete(key);
}

// Each key goes down the tree once for its leaf; the keys after it that the
// same leaf holds go out of it there, as long as it keeps one, and the counts
// of the path go down once for all of them.
void TIndexTreeWriter::RemoveOrderedIndexKeys(std::span<const uint8_t* const> keys) {
    size_t next = 0;
    while (next < keys.size()) {
        BeginIndexKeyDelete(keys[next++]);
        if (next == keys.size() || deletePath_.Leaf == 0 || deletePath_.Index != cursor_.indexPos_) continue;
        TPage* leaf = FetchPage(deletePath_.Leaf);
        TPageHold hold(cursor_, leaf);
        int32_t taken = 0;
        try {
            while (next < keys.size() && leaf->IsLeaf() && leaf->GetNumberOfKeys() > 1) {
                bool equal = false;
                const int32_t position =
                    cursor_.Navigator().LastEntryNotAbove(*leaf, keys[next], cursor_.keySize_, equal);
                if (!equal) break;
                SetIndexKeyCounter(position);
                DeleteIndexKey(leaf);
                deletePath_.LeafPosition = GetIndexKeyCounter();
                ++taken;
                ++next;
            }
        } catch (...) {
            deletePath_.Leaf = 0;
            TakeDownPathCounts(taken);
            throw;
        }
        TakeDownPathCounts(taken);
    }
}

void TIndexTreeWriter::TakeDownPathCounts(int32_t taken) {
    if (taken == 0) return;
    for (uint8_t level = 0; level < deletePath_.Depth; ++level) {
        TPage* branch = FetchPage(deletePath_.Pages[level]);
        TPageHold hold(cursor_, branch);
        const int32_t position = deletePath_.Positions[level];
        branch->SetLowerKeyCount(position, branch->GetLowerKeyCount(position) - taken);
    }
}

void TIndexTreeWriter::UpdateIndexKey(const uint8_t* oldKey, const uint8_t* newKey, int32_t recordNumber) {
    BeginIndexKeyDelete(oldKey);
    BeginIndexKeyInsert(newKey, recordNumber);
}

// One descent finds the key before anything changes: a missing key is
// QDB_INDEXCORRUPT with the index untouched. The counts of the path are then
// taken down on the pages the descent passed.
TPage* TIndexTreeWriter::HoldDeletePath(const uint8_t* key, bool& equal, TDeletePathPages& branches) {
    TDeletePath& path = deletePath_;
    if (path.Leaf == 0 || path.Index != cursor_.indexPos_ || path.Depth == 0 ||
        path.Pages[0] != cursor_.Header().GetRootPageNumber())
        return nullptr;
    uint8_t held = 0;
    auto giveBack = [&] {
        while (held > 0) cursor_.PutPage(branches[--held]);
    };
    for (uint8_t level = 0; level < path.Depth; ++level) {
        TPage* page = FetchPage(path.Pages[level]);
        branches[held++] = page;
        const int32_t next = level + 1 < path.Depth ? path.Pages[level + 1] : path.Leaf;
        const int32_t position = path.Positions[level];
        if (page->IsLeaf() || page->IsRoot() != (level == 0) ||
            !DeletePathEntryHolds(cursor_, *page, position, key) || page->GetRecordNumber(position) != next) {
            giveBack();
            return nullptr;
        }
    }
    TPage* leaf = FetchPage(path.Leaf);
    if (!leaf->IsLeaf() || leaf->IsRoot() || leaf->GetNumberOfKeys() == 0) {
        cursor_.PutPage(leaf);
        giveBack();
        return nullptr;
    }
    curIndexLevel_ = 1;
    ClearIndexKeyCounters();
    ClearParentNumbers();
    for (uint8_t level = 0; level < path.Depth; ++level) {
        SetIndexKeyCounter(path.Positions[level]);
        IncCurIndexLevel();
        SetParentNumber(path.Pages[level]);
    }
    // Deletes in key order find their key where the last one was; leaf keys
    // are unique, so an equal key there is the one the search would find.
    const int32_t hint = path.LeafPosition;
    if (hint >= 1 && hint <= leaf->GetNumberOfKeys() &&
        cursor_.CompareKeys(leaf->GetKey(hint), key, cursor_.keySize_) == 0) {
        equal = true;
        SetIndexKeyCounter(hint);
    } else {
        SetIndexKeyCounter(cursor_.Navigator().LastEntryNotAbove(*leaf, key, cursor_.keySize_, equal));
    }
    path.LeafPosition = GetIndexKeyCounter();
    return leaf;
}

void TIndexTreeWriter::BeginIndexKeyDelete(const uint8_t* key) {
    const int32_t root = cursor_.Header().GetRootPageNumber();
    if (root == 0) cursor_.Raise(QDB_INDEXCORRUPT);
    std::array<int32_t, kMaxIndexLevels>& branches = deletePath_.Pages;
    std::array<int32_t, kMaxIndexLevels>& positions = deletePath_.Positions;
    bool equal = false;
    TDeletePathPages held{};
    if (TPage* leaf = HoldDeletePath(key, equal, held)) {
        TakeDownDeletePath(leaf, equal, &held);
        return;
    }
    deletePath_.Leaf = 0;
    curIndexLevel_ = 1;
    ClearIndexKeyCounters();
    ClearParentNumbers();
    uint8_t depth = 0;
    TPage* page = FetchPage(root);
    for (;;) {
        if (page->GetNumberOfKeys() == 0) {
            cursor_.PutPage(page);
            cursor_.Raise(QDB_INDEXCORRUPT);
        }
        const int32_t position = cursor_.Navigator().LastEntryNotAbove(*page, key, cursor_.keySize_, equal);
        SetIndexKeyCounter(position);
        if (page->IsLeaf()) break;
        TPage* child = FetchPage(page->GetRecordNumber(position));
        if (curIndexLevel_ >= kMaxIndexLevels) {
            cursor_.PutPage(child);
            cursor_.PutPage(page);
            cursor_.Raise(QDB_INDEXCORRUPT);
        }
        branches[depth] = page->Number();
        positions[depth++] = position;
        IncCurIndexLevel();
        SetParentNumber(page->Number());
        cursor_.PutPage(page);
        page = child;
    }
    deletePath_.Index = cursor_.indexPos_;
    deletePath_.Depth = depth;
    // A root leaf has no path worth keeping.
    deletePath_.Leaf = depth > 0 ? page->Number() : 0;
    deletePath_.LeafPosition = GetIndexKeyCounter();
    TakeDownDeletePath(page, equal, nullptr);
}

// The key found in the held leaf: the counts of the path go down, then the
// key. Branch pages the check of the path holds already are given back here.
void TIndexTreeWriter::TakeDownDeletePath(TPage* leaf, bool equal, TDeletePathPages* held) {
    TPageHold hold(cursor_, leaf);
    const uint8_t depth = deletePath_.Depth;
    struct TGiveBack {
        TDataCursor& cursor;
        TDeletePathPages* pages;
        uint8_t count;
        ~TGiveBack() {
            if (pages != nullptr)
                while (count > 0) cursor.PutPage((*pages)[--count]);
        }
    } giveBack{cursor_, held, depth};
    if (!equal) {
        deletePath_.Leaf = 0;
        cursor_.Raise(QDB_INDEXCORRUPT);
    }
    for (uint8_t level = 0; level < depth; ++level) {
        TPage* branch = held != nullptr ? (*held)[level] : FetchPage(deletePath_.Pages[level]);
        branch->DecLowerKeyCount(deletePath_.Positions[level]);
        if (held == nullptr) cursor_.PutPage(branch);
    }
    try {
        DeleteIndexKey(leaf);
    } catch (...) {
        deletePath_.Leaf = 0;
        throw;
    }
}

void TIndexTreeWriter::DeleteIndexKey(TPage* page) {
    int32_t position = GetIndexKeyCounter();
    page->CalculateCompressedSize(position, false);
    page->DeleteKey(position);
    SetIndexKeyCounter(position);
    if (page->GetNumberOfKeys() > 0) UpdateUpperIndexKeys(page, page->GetKey(position));

    const uint8_t level = curIndexLevel_;
    struct TLevel {
        TIndexTreeWriter& writer;
        uint8_t level;
        ~TLevel() { writer.curIndexLevel_ = level; }
    } restoreLevel{*this, level};

    if (page->IsLeaf()) {
        if (page->GetNumberOfKeys() > 0) return;
        if (GetParentNumber() == 0) {
            FreePage(page);
            cursor_.Header().SetRootPageNumber(0);
            return;
        }
        TPage* parent = FetchPage(GetParentNumber());
        TPageHold holdParent(cursor_, parent);
        DecCurIndexLevel();
        // Out of the leaf chain.
        if (page->GetRightNumber() != 0) {
            TPage* right = FetchPage(page->GetRightNumber());
            right->SetLeftNumber(page->GetLeftNumber());
            cursor_.PutPage(right);
        }
        if (page->GetLeftNumber() != 0) {
            TPage* left = FetchPage(page->GetLeftNumber());
            left->SetRightNumber(page->GetRightNumber());
            cursor_.PutPage(left);
        }
        FreePage(page);
        DeleteIndexKey(parent);
        return;
    }

    const int32_t maximum = page->GetMaximumKeys();
    if (page->GetNumberOfKeys() >= maximum / 2) return;
    if (GetParentNumber() == 0) {
        if (page->GetNumberOfKeys() != 1) return;
        // A root with a single child gives way to it.
        TPage* child = FetchPage(page->GetRecordNumber(1));
        TPageHold holdChild(cursor_, child);
        child->SetPageType(child->IsBranch() ? kPageRoot : kPageRootLeaf);
        child->SetLeftNumber(0);
        child->SetRightNumber(0);
        cursor_.Header().SetRootPageNumber(child->Number());
        FreePage(page);
        return;
    }
    TPage* parent = FetchPage(GetParentNumber());
    TPageHold holdParent(cursor_, parent);
    DecCurIndexLevel();
    const int32_t c = GetIndexKeyCounter();
    const int32_t m = parent->GetNumberOfKeys();
    const bool useLeft = c == m || c != 1;
    if (useLeft) {
        if (page->GetLeftNumber() == 0) cursor_.Raise(QDB_INDEXCORRUPT);
        TPage* left = FetchPage(page->GetLeftNumber());
        TPageHold holdLeft(cursor_, left);
        if (page->GetNumberOfKeys() + left->GetNumberOfKeys() < maximum) {
            MergeLeftPage(page, left);
            FreePage(page);
            parent->SetLowerKeyCount(c - 1, left->GetTotalLowerKeyCount());
            DeleteIndexKey(parent);
        } else {
            BalanceLeftPage(page, left);
            parent->UpdateKey(page->GetKey(1), c);
            parent->SetLowerKeyCount(c, page->GetTotalLowerKeyCount());
            parent->SetLowerKeyCount(c - 1, left->GetTotalLowerKeyCount());
        }
        return;
    }
    if (page->GetRightNumber() == 0) cursor_.Raise(QDB_INDEXCORRUPT);
    TPage* right = FetchPage(page->GetRightNumber());
    TPageHold holdRight(cursor_, right);
    if (page->GetNumberOfKeys() + right->GetNumberOfKeys() < maximum) {
        MergeRightPage(page, right);
        FreePage(page);
        parent->UpdateKey(right->GetKey(1), c + 1);
        parent->SetLowerKeyCount(c + 1, right->GetTotalLowerKeyCount());
        DeleteIndexKey(parent);
    } else {
        BalanceRightPage(page, right);
        parent->SetLowerKeyCount(c, page->GetTotalLowerKeyCount());
        parent->UpdateKey(right->GetKey(1), c + 1);
        parent->SetLowerKeyCount(c + 1, right->GetTotalLowerKeyCount());
    }
}

void TIndexTreeWriter::BalanceLeftPage(TPage* page, TPage* left) {
    std::vector<uint8_t> all = EntriesOf(*left);
    const std::vector<uint8_t> own = EntriesOf(*page);
    all.insert(all.end(), own.begin(), own.end());
    const int32_t total = left->GetNumberOfKeys() + page->GetNumberOfKeys();
    const int32_t toLeft = total - total / 2;
    SetEntries(*left, all.data(), toLeft);
    SetEntries(*page, all.data() + size_t(toLeft) * size_t(page->EntrySize()), total - toLeft);
}

void TIndexTreeWriter::BalanceRightPage(TPage* page, TPage* right) {
    std::vector<uint8_t> all = EntriesOf(*page);
    const std::vector<uint8_t> theirs = EntriesOf(*right);
    all.insert(all.end(), theirs.begin(), theirs.end());
    const int32_t total = page->GetNumberOfKeys() + right->GetNumberOfKeys();
    const int32_t toPage = total / 2;
    SetEntries(*page, all.data(), toPage);
    SetEntries(*right, all.data() + size_t(toPage) * size_t(page->EntrySize()), total - toPage);
}

void TIndexTreeWriter::MergeLeftPage(TPage* page, TPage* left) {
    std::vector<uint8_t> all = EntriesOf(*left);
    const std::vector<uint8_t> own = EntriesOf(*page);
    all.insert(all.end(), own.begin(), own.end());
    SetEntries(*left, all.data(), left->GetNumberOfKeys() + page->GetNumberOfKeys());
    SetEntries(*page, nullptr, 0);
    left->SetRightNumber(page->GetRightNumber());
    if (page->GetRightNumber() != 0) {
        TPage* neighbour = FetchPage(page->GetRightNumber());
        neighbour->SetLeftNumber(left->Number());
        cursor_.PutPage(neighbour);
    }
    page->SetLeftNumber(0);
    page->SetRightNumber(0);
}

void TIndexTreeWriter::MergeRightPage(TPage* page, TPage* right) {
    std::vector<uint8_t> all = EntriesOf(*page);
    const std::vector<uint8_t> theirs = EntriesOf(*right);
    all.insert(all.end(), theirs.begin(), theirs.end());
    SetEntries(*right, all.data(), page->GetNumberOfKeys() + right->GetNumberOfKeys());
    SetEntries(*page, nullptr, 0);
    right->SetLeftNumber(page->GetLeftNumber());
    if (page->GetLeftNumber() != 0) {
        TPage* neighbour = FetchPage(page->GetLeftNumber());
        neighbour->SetRightNumber(right->Number());
        cursor_.PutPage(neighbour);
    }
    page->SetLeftNumber(0);
    page->SetRightNumber(0);
}

}  // namespace qdb
