// B-tree insertion: the descent that counts the new key into every branch
// entry on its path, the append along the remembered rightmost path, the
// leaf insert, page splits and the new root.
//
// Runs under the table's write lock (or inside its transaction), so pages
// are read without the restart rule. The path stack (level, entry position
// and parent page per level) is valid for one insertion only.
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexTreeWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TWriteJournal.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

TPage* TIndexTreeWriter::FetchPage(int32_t number) {
    TPage* page = nullptr;
    // A refused read emptied the caches; the next read succeeds.
    while (!cursor_.GetPage(number, page)) {
    }
    return page;
}

TPage* TIndexTreeWriter::TakeFreePage() {
    TPage* page = nullptr;
    while (!cursor_.FreeChains().GetNextFreePage(page)) {
    }
    return page;
}

void TIndexTreeWriter::FreePage(TPage* page) {
    page->SetLeftNumber(0);
    page->SetRightNumber(0);
    cursor_.FreeChains().SetNextFreePage(page);
}

void TIndexTreeWriter::AddIndexKey(const uint8_t* key, int32_t recordNumber) {
    BeginIndexKeyInsert(key, recordNumber);
}

void TIndexTreeWriter::RaiseKeyViolationError() {
    cursor_.Engine().RaiseError(
        QDB_KEYVIOL, {}, {}, cursor_.GetProperDataDirectoryName(), cursor_.GetProperTableName(), {},
        cursor_.GetIndexName().empty() ? std::string("Primary") : cursor_.GetIndexName());
}

// Leaf: keys smaller than the new key (the insertion point); branch: the
// last entry not above it (1 when none). Keys that compare byte by byte
// (plain) are compared here without a call per probe.
static int32_t InsertPosition(const TDataCursor& cursor, const TPage& page, const uint8_t* key,
                              uint16_t keySize, bool plain) {
    int32_t low = 1, high = page.GetNumberOfKeys(), smaller = 0;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int c = plain ? std::memcmp(page.GetKey(middle), key, keySize)
                            : cursor.CompareKeys(page.GetKey(middle), key, keySize);
        if (c == 0) return middle;
        if (c < 0) {
            smaller = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return page.IsLeaf() ? smaller : std::max(smaller, 1);
}

void TIndexTreeWriter::BeginIndexKeyInsert(const uint8_t* key, int32_t recordNumber) {
    const int32_t root = cursor_.Header().GetRootPageNumber();
    if (root == 0) {
        TPage* page = TakeFreePage();
        page->SetPageType(kPageRootLeaf);
        int32_t position = 0;
        page->InsertKey(key, position);
        page->SetRecordNumber(position, recordNumber);
        page->CalculateCompressedSize(position, true);
        cursor_.Header().SetRootPageNumber(page->Number());
        cursor_.PutPage(page);
        ForgetAppendPath();
        return;
    }
    if (AppendIndexKey(key, recordNumber)) return;
    curIndexLevel_ = 1;
    // The descent sets every level it passes; as after an append, nothing
    // reads the stack below the leaf, and the root has no parent.
    parentNumbers_[0] = 0;
    std::array<int32_t, kMaxIndexLevels> path;
    uint8_t levels = 0;
    bool rightmost = true;
    const bool plain = cursor_.plainKeyCompare_ && cursor_.indexPos_ != kTextIndexNumber;
    TPage* page = FetchPage(root);
    while (!page->IsLeaf()) {
        if (page->GetNumberOfKeys() == 0) {
            cursor_.PutPage(page);
            cursor_.Raise(QDB_INDEXCORRUPT);
        }
        const int32_t position = InsertPosition(cursor_, *page, key, cursor_.keySize_, plain);
        rightmost = rightmost && position == page->GetNumberOfKeys() && page->GetRightNumber() == 0;
        path[levels++] = page->Number();
        SetIndexKeyCounter(position);
        page->AddLowerKeyCount(position, 1);
        TPage* child = FetchPage(page->GetRecordNumber(position));
        if (curIndexLevel_ >= kMaxIndexLevels) {
            cursor_.PutPage(child);
            cursor_.PutPage(page);
            cursor_.Raise(QDB_INDEXCORRUPT);
        }
        IncCurIndexLevel();
        SetParentNumber(page->Number());
        cursor_.PutPage(page);
        page = child;
    }
    const int32_t position = InsertPosition(cursor_, *page, key, cursor_.keySize_, plain);
    rightmost = rightmost && position == page->GetNumberOfKeys() && page->GetRightNumber() == 0;
    path[levels++] = page->Number();
    SetIndexKeyCounter(position);
    try {
        InsertIndexKey(page, key, recordNumber, 0);
    } catch (...) {
        cursor_.PutPage(page);
        ForgetAppendPath();
        throw;
    }
    // A split moved the end of the index to a new page: the next append
    // descends once more and remembers the new path.
    if (rightmost && page->GetRightNumber() == 0 && cursor_.Header().GetRootPageNumber() == root)
        RememberAppendPath(path.data(), levels);
    else
        ForgetAppendPath();
    cursor_.PutPage(page);
}

void TIndexTreeWriter::RememberAppendPath(const int32_t* pages, uint8_t levels) {
    if (cursor_.indexPos_ > kTextIndexNumber) return;
    if (appendPaths_.empty()) appendPaths_.resize(size_t(kTextIndexNumber) + 1);
    TAppendPath& path = appendPaths_[cursor_.indexPos_];
    path.Levels = levels;
    std::copy(pages, pages + levels, path.Pages.begin());
    path.HeldFile = nullptr;
}

void TIndexTreeWriter::ForgetAppendPath() {
    if (cursor_.indexPos_ > kTextIndexNumber || appendPaths_.empty()) return;
    appendPaths_[cursor_.indexPos_].Levels = 0;
    appendPaths_[cursor_.indexPos_].HeldFile = nullptr;
}

// The buffers the previous append left the path in, taken again without a
// fetch while the index file has not moved on since (see TAppendPath::Held).
// Only changed pages qualify: one that a flush wrote would be changed again
// outside the cache's list of buffers to write.
bool TIndexTreeWriter::RetakeAppendPath(const uint8_t* key, std::array<TPage*, kMaxIndexLevels>& pages,
                                        uint8_t& levels) {
    const TAppendPath& path = appendPaths_[cursor_.indexPos_];
    if (path.HeldFile != &cursor_.IndexFile() || !AboveAppendEnd(key)) return false;
    for (uint8_t level = 0; level < path.Levels; ++level)
        if (!path.Held[level]->Dirty) return false;
    for (levels = 0; levels < path.Levels; ++levels) {
        TPage* page = pages[levels] = path.Held[levels];
        page->IncUseCount();
        if (cursor_.journal_) cursor_.journal_->NotePage(*page, cursor_.indexPos_);
    }
    return true;
}

// The remembered path is the rightmost one when, from the index's current
// root down, every page's last entry leads to the next page of the path and
// the path ends in a leaf with no right neighbour. With a key above that
// leaf's last key, the ordinary descent would take exactly this path.
bool TIndexTreeWriter::HoldAppendPath(const uint8_t* key, std::array<TPage*, kMaxIndexLevels>& pages,
                                      uint8_t& levels) {
    levels = 0;
    if (cursor_.indexPos_ > kTextIndexNumber || appendPaths_.empty()) return false;
    TAppendPath& path = appendPaths_[cursor_.indexPos_];
    if (path.Levels == 0 || path.Pages[0] != cursor_.Header().GetRootPageNumber()) return false;
    if (RetakeAppendPath(key, pages, levels)) return true;
    // The pages fetched now may lie in other buffers.
    path.HeldFile = nullptr;
    const uint8_t last = uint8_t(path.Levels - 1);
    bool valid = true;
    for (uint8_t level = 0; valid && level <= last; ++level) {
        const TPage* page = pages[levels++] = FetchPage(path.Pages[level]);
        const uint16_t count = page->GetNumberOfKeys();
        valid = count > 0 && page->GetRightNumber() == 0 && page->IsLeaf() == (level == last) &&
                page->IsRoot() == (level == 0);
        if (!valid) break;
        if (level < last)
            valid = page->GetRecordNumber(count) == path.Pages[level + 1];
        else
            valid = cursor_.CompareKeys(page->GetKey(count), key, cursor_.keySize_) < 0;
    }
    if (valid) return true;
    while (levels > 0) cursor_.PutPage(pages[--levels]);
    return false;
}

bool TIndexTreeWriter::AppendIndexKey(const uint8_t* key, int32_t recordNumber) {
    std::array<TPage*, kMaxIndexLevels> pages;
    uint8_t levels = 0;
    if (!HoldAppendPath(key, pages, levels)) {
        ForgetAppendPath();
        return false;
    }
    struct THoldAll {
        TDataCursor& cursor;
        std::array<TPage*, kMaxIndexLevels>& pages;
        uint8_t levels;
        ~THoldAll() {
            for (uint8_t i = levels; i > 0; --i) cursor.PutPage(pages[i - 1]);
        }
    } hold{cursor_, pages, levels};
    // The path stack and the counts as the ordinary descent leaves them: the
    // last entry of every page, each page's parent beside it. No insertion
    // reads the stack deeper than its leaf, so only the path's levels are set.
    parentNumbers_[0] = 0;
    for (uint8_t level = 0; level + 1 < levels; ++level) {
        TPage* page = pages[level];
        const int32_t position = page->GetNumberOfKeys();
        indexKeyCounters_[level] = position;
        page->AddLowerKeyCount(position, 1);
        parentNumbers_[level + 1] = page->Number();
    }
    curIndexLevel_ = levels;
    TPage* leaf = pages[levels - 1];
    indexKeyCounters_[levels - 1] = leaf->GetNumberOfKeys();
    try {
        InsertIndexKey(leaf, key, recordNumber, 0);
    } catch (...) {
        ForgetAppendPath();
        throw;
    }
    if (leaf->GetRightNumber() != 0 || cursor_.Header().GetRootPageNumber() != pages[0]->Number()) {
        ForgetAppendPath();
        return true;
    }
    TAppendPath& path = appendPaths_[cursor_.indexPos_];
    if (path.EndKey.size() == cursor_.keySize_)
        std::memcpy(path.EndKey.data(), key, cursor_.keySize_);
    else
        path.EndKey.assign(key, key + cursor_.keySize_);
    path.EndRoot = cursor_.Header().GetRootPageNumber();
    TIndexFile& file = cursor_.IndexFile();
    // Every fetch of the insertion is made; giving the pages back fetches nothing.
    path.EndMark = file.ChangeMark();
    if (path.HeldFile != &file) {
        std::copy(pages.begin(), pages.begin() + levels, path.Held.begin());
        path.HeldFile = &file;
    }
    return true;
}

// A record's appends to several indexes move the index file's mark past the
// mark each of them noted. A path its append noted since `since` whose pages
// are still cached and changed in the buffers it held is noted again: only
// this record's appends to other indexes came in between, and they change no
// page of another index. The cache is asked, as a refused read may have
// emptied it and freed the buffers.
void TIndexTreeWriter::NoteAppendPathsAfterRecord(uint64_t since) {
    if (appendPaths_.empty()) return;
    TIndexFile& file = cursor_.IndexFile();
    const uint64_t mark = file.ChangeMark();
    const uint8_t indexCount = cursor_.GetIndexCount();
    for (uint8_t index = 0; index <= indexCount && index < appendPaths_.size(); ++index) {
        TAppendPath& path = appendPaths_[index];
        if (path.HeldFile != &file || path.EndMark < since || path.EndMark == mark) continue;
        bool held = true;
        for (uint8_t level = 0; held && level < path.Levels; ++level) {
            const TBuffer* cached = file.CachedBuffer(path.Pages[level]);
            held = cached == path.Held[level] && cached->Dirty;
        }
        if (held)
            path.EndMark = mark;
        else
            path.HeldFile = nullptr;
    }
}

// The leaf is taken without a fetch: a fetch would move the index file's
// change mark and make the next append search its path again.
TPage* TIndexTreeWriter::HeldAppendLeaf(const TAppendPath& path) {
    const TIndexFile& file = cursor_.IndexFile();
    if (path.HeldFile != &file || path.Levels == 0 || path.EndMark != file.ChangeMark() ||
        path.EndRoot != cursor_.Header().GetRootPageNumber())
        return nullptr;
    TPage* leaf = path.Held[path.Levels - 1];
    leaf->IncUseCount();
    return leaf;
}

bool TIndexTreeWriter::AboveAppendEnd(const uint8_t* key) {
    if (cursor_.indexPos_ > kTextIndexNumber || appendPaths_.empty()) return false;
    const TAppendPath& path = appendPaths_[cursor_.indexPos_];
    if (path.EndKey.size() != cursor_.keySize_) return false;
    const TIndexFile& file = cursor_.IndexFile();
    return path.EndMark == file.ChangeMark() && path.EndRoot == file.GetRootPageNumber(cursor_.indexPos_) &&
           cursor_.CompareKeys(path.EndKey.data(), key, cursor_.keySize_) < 0;
}

bool TIndexTreeWriter::CheckForKeyViolation(const uint8_t* key) {
    return cursor_.SearchIndexKeys(key);
}

bool TIndexTreeWriter::CheckForKeyViolationAppending(const uint8_t* key) {
    if (AboveAppendEnd(key)) return false;
    std::array<TPage*, kMaxIndexLevels> pages;
    uint8_t levels = 0;
    if (HoldAppendPath(key, pages, levels)) {
        while (levels > 0) cursor_.PutPage(pages[--levels]);
        return false;
    }
    return cursor_.SearchIndexKeys(key);
}

void TIndexTreeWriter::InsertIndexKey(TPage* page, const uint8_t* key, int32_t number, int32_t lowerCount) {
    int32_t& counter = indexKeyCounters_[curIndexLevel_ - 1u];
    int32_t position = counter;
    const bool atEnd = position >= page->GetNumberOfKeys();
    const uint64_t before = page->ChangeCount();
    // A new last entry that fits moves no entry and changes no other's counts.
    if (atEnd && page->AppendEntry(key, number, lowerCount)) {
        counter = page->GetNumberOfKeys();
        if (counter == 1) UpdateUpperIndexKeys(page, page->GetKey(counter));
        page->NoteEntryAppended(before);
        return;
    }
    page->InsertEntry(key, number, lowerCount, position);
    counter = position;
    page->CalculateCompressedSize(position, true);
    // Only a new first entry changes the keys above.
    if (position == 1) UpdateUpperIndexKeys(page, page->GetKey(position));
    if (!page->PageDataOverflowed()) {
        // A cursor's copy of the page then takes only the new entry.
        if (atEnd) page->NoteEntryAppended(before);
        return;
    }

    TPage* newPage = TakeFreePage();
    struct THold {
        TDataCursor& cursor;
        TPage* page;
        ~THold() { cursor.PutPage(page); }
    } holdNew{cursor_, newPage};
    const bool wasRoot = page->IsRoot();
    SplitPage(page, newPage);
    if (wasRoot) {
        // The tree grows by one level.
        if (curIndexLevel_ != 1) cursor_.Raise(QDB_TABLEFULL);
        TPage* root = TakeFreePage();
        THold holdRoot{cursor_, root};
        root->SetPageType(kPageRoot);
        cursor_.Header().SetRootPageNumber(root->Number());
        int32_t entry = 0;
        root->InsertKey(page->GetKey(1), entry);
        root->SetRecordNumber(entry, page->Number());
        root->SetLowerKeyCount(entry, page->GetTotalLowerKeyCount());
        root->InsertKey(newPage->GetKey(1), entry);
        root->SetRecordNumber(entry, newPage->Number());
        root->SetLowerKeyCount(entry, newPage->GetTotalLowerKeyCount());
        SetIndexKeyCounter(entry);
        return;
    }
    const int32_t parentNumber = GetParentNumber();
    if (parentNumber == 0) cursor_.Raise(QDB_INDEXCORRUPT);
    const uint8_t level = curIndexLevel_;
    TPage* parent = FetchPage(parentNumber);
    THold holdParent{cursor_, parent};
    DecCurIndexLevel();
    parent->SetLowerKeyCount(GetIndexKeyCounter(), page->GetTotalLowerKeyCount());
    InsertIndexKey(parent, newPage->GetKey(1), newPage->Number(), newPage->GetTotalLowerKeyCount());
    curIndexLevel_ = level;
}

namespace {

// Entry by entry between compressed neighbours, keeping both sizes right.
void MoveFirstToEnd(TPage& from, TPage& to) {
    int32_t position = to.GetNumberOfKeys();
    const uint8_t* kept = std::as_const(from).Entry(1);
    const std::vector<uint8_t> entry(kept, kept + from.EntrySize());
    to.InsertWholeEntry(entry.data(), position);
    to.CalculateCompressedSize(position, true);
    from.CalculateCompressedSize(1, false);
    int32_t first = 1;
    from.DeleteKey(first);
}

void MoveLastToFront(TPage& from, TPage& to) {
    int32_t last = from.GetNumberOfKeys();
    const uint8_t* kept = std::as_const(from).Entry(last);
    const std::vector<uint8_t> entry(kept, kept + from.EntrySize());
    from.CalculateCompressedSize(last, false);
    from.DeleteKey(last);
    int32_t position = 0;
    to.InsertWholeEntry(entry.data(), position);
    to.CalculateCompressedSize(position, true);
}

bool Fits(const TPage& page) {
    return !page.PageDataOverflowed();
}

}  // namespace

void TIndexTreeWriter::SplitPage(TPage* page, TPage* newPage) {
    const int32_t count = page->GetNumberOfKeys();
    const int32_t moved = count / 2;
    const int32_t kept = count - moved;
    const uint8_t type = page->IsBranch() ? kPageInterior : kPageLeaf;
    page->SetPageType(type);
    newPage->SetPageType(type);
    newPage->SetNumberOfKeys(uint16_t(moved));
    if (moved > 0) {
        // Entry by entry: the page keeps its entries where they were put.
        const size_t width = size_t(page->EntrySize());
        uint8_t* row = newPage->Entry(1);
        for (int32_t k = 1; k <= moved; ++k)
            std::memcpy(row + size_t(k - 1) * width, std::as_const(*page).Entry(kept + k), width);
    }
    page->SetNumberOfKeys(uint16_t(kept));

    const int32_t right = page->GetRightNumber();
    newPage->SetRightNumber(right);
    if (right != 0) {
        TPage* neighbour = FetchPage(right);
        neighbour->SetLeftNumber(newPage->Number());
        cursor_.PutPage(neighbour);
    }
    page->SetRightNumber(newPage->Number());
    newPage->SetLeftNumber(page->Number());

    page->RecalculateTotalCompressedSize();
    newPage->RecalculateTotalCompressedSize();
    if (page->IsLeaf() && page->Compression() != icNone) {
        // Halves by count may still not fit by bytes: move keys across one at a time.
        if (Fits(*page) && !Fits(*newPage)) {
            while (!Fits(*newPage) && newPage->GetNumberOfKeys() > 1) MoveFirstToEnd(*newPage, *page);
        } else if (!Fits(*page)) {
            while (!Fits(*page) && page->GetNumberOfKeys() > 1) MoveLastToFront(*page, *newPage);
        }
        if (!Fits(*page) || !Fits(*newPage)) cursor_.Raise(QDB_INDEXCORRUPT);
    }
}

void TIndexTreeWriter::UpdateUpperIndexKeys(TPage* /*page*/, const uint8_t* key) {
    if (GetParentNumber() == 0 || GetIndexKeyCounter() != 1) return;
    const uint8_t level = curIndexLevel_;
    TPage* parent = FetchPage(GetParentNumber());
    DecCurIndexLevel();
    const int32_t entry = std::max(GetIndexKeyCounter(), 1);
    parent->UpdateKey(key, entry);
    try {
        UpdateUpperIndexKeys(parent, parent->GetKey(entry));
    } catch (...) {
        cursor_.PutPage(parent);
        curIndexLevel_ = level;
        throw;
    }
    cursor_.PutPage(parent);
    curIndexLevel_ = level;
}

}  // namespace qdb
