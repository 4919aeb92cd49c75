// Checks, text dumps and space figures of an index's B-tree, for table
// verification and repair and for callers that want to see inside an index.
#include "dbengine/cursor/TIndexDiagnostics.h"

#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"

namespace qdb {

namespace {

// Walks the B-tree of the cursor's active index page by page and reports on it in three ways:
// true-or-false checks, a text listing, and totals of used or free bytes. Each walk reads through
// CopyPage, which copies a page's entries and hands the page back before a child is visited. The
// methods that take an index number lock the table, switch the cursor to that index, walk from its
// root, then put back the old position and release the lock. The others work on whichever index is
// active and take no lock, so their caller must have arranged both.
constexpr const char* kCrLf = "\r\n";

// A damaged tree may point back at its own pages; no index is deeper.
thread_local int walkDepth = 0;

// Counts one level of recursion for as long as it lives. The destructor also runs when a page
// further down raises, so a failed walk leaves the thread's count as it found it.
class DepthGuard {
  public:
    DepthGuard() { ++walkDepth; }
    ~DepthGuard() { --walkDepth; }
    // The count includes the current page: the root of a walk sees 1, and page level
    // kMaxIndexLevels + 1 is the first to be refused.
    bool TooDeep() const { return walkDepth > kMaxIndexLevels; }
};

}  // namespace

namespace {

// The page's entries copied out, so that the page can go back to the cache
// before the children are read.
struct PageCopy {
    uint8_t Type = 0;
    int32_t Keys = 0;
    int32_t CompressedSize = 0;
    bool Compressed = false;
    int32_t MaximumKeys = 0;
    // The three vectors run in parallel and count from 0, while the page counts its entries from
    // 1: entry i of the page is element i - 1 here.
    std::vector<std::vector<uint8_t>> KeyBytes;
    std::vector<int32_t> Numbers;      // record or child page number
    std::vector<int32_t> LowerCounts;  // branches
    bool IsBranch() const { return Type == kPageRoot || Type == kPageInterior; }
};

}  // namespace

// Reads the page into a copy; false when it cannot be read.
template <typename Get, typename Put>
static bool CopyPage(int32_t number, uint16_t keySize, PageCopy& copy, Get get, Put put) {
    TPage* page = nullptr;
    // A refused read (the cache was emptied) is tried again; the second try holds the lock.
    for (int attempt = 0; attempt < 3 && !get(number, page); ++attempt) page = nullptr;
    // A refused attempt clears the pointer, so a page that is not null here came from a successful
    // read and has to go back through put.
    if (page == nullptr) return false;
    copy.Type = page->GetPageType();
    copy.Keys = page->GetNumberOfKeys();
    copy.CompressedSize = page->GetCompressedSize();
    copy.Compressed = page->Compression() != icNone;
    copy.MaximumKeys = page->GetMaximumKeys();
    for (int32_t i = 1; i <= copy.Keys; ++i) {
        copy.KeyBytes.emplace_back(page->GetKey(i), page->GetKey(i) + keySize);
        copy.Numbers.push_back(page->GetRecordNumber(i));
        // Leaves get a 0 so that the three vectors keep the same length.
        copy.LowerCounts.push_back(page->IsBranch() ? page->GetLowerKeyCount(i) : 0);
    }
    put(page);
    return true;
}

// Follows one path from the root of the active index down to a leaf and answers true only if the
// leaf holds exactly this key with this record number. On the way each branch entry is compared
// with the child it leads to, so a true answer also vouches for the entries on that path, but not
// for the rest of the tree.
bool TIndexDiagnostics::VerifyIndexKey(const uint8_t* key, int32_t recordNumber) {
    int32_t number = cursor_.Header().GetRootPageNumber();
    if (number == 0) return false;
    // The bound on levels ends the descent when damaged pages lead back to each other; such a walk
    // falls out of the loop and answers false.
    for (int32_t level = 0; level <= kMaxIndexLevels; ++level) {
        PageCopy page;
        try {
            if (number < 1 || number > cursor_.Header().GetPhysicalPagesUsed()) return false;
            if (!CopyPage(
                    number, cursor_.keySize_, page,
                    [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
                    [this](TPage* p) { cursor_.PutPage(p); }))
                return false;
        } catch (const std::exception&) {
            return false;
        }
        if (page.Keys == 0) return false;
        // Binary search for the last entry not above the key.
        int32_t low = 1, high = page.Keys, position = 0;
        bool equal = false;
        // With keys 10, 20, 30, 40 and a search for 25, middle is 2 (20 is lower, position becomes
        // 2), then 3 (30 is higher, high becomes 2), and the loop ends at position 2.
        while (low <= high) {
            const int32_t middle = (low + high) / 2;
            const int c =
                cursor_.CompareKeys(page.KeyBytes[size_t(middle - 1)].data(), key, cursor_.keySize_);
            if (c == 0) {
                equal = true;
                position = middle;
                break;
            }
            if (c < 0) {
                position = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // A key below the first entry leaves position at 0; the first child is then the one to
        // follow. In a leaf, equal is still false, so the answer is false.
        if (position == 0) position = 1;
        if (!page.IsBranch()) return equal && page.Numbers[size_t(position - 1)] == recordNumber;
        const int32_t child = page.Numbers[size_t(position - 1)];
        PageCopy childPage;
        try {
            if (child < 1 || child > cursor_.Header().GetPhysicalPagesUsed()) return false;
            if (!CopyPage(
                    child, cursor_.keySize_, childPage,
                    [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
                    [this](TPage* p) { cursor_.PutPage(p); }))
                return false;
        } catch (const std::exception&) {
            return false;
        }
        // A branch entry must carry the first key of its child. An empty child has no first key
        // and counts as damage, which also keeps KeyBytes[0] from being read on an empty vector.
        if (childPage.Keys == 0 || cursor_.CompareKeys(page.KeyBytes[size_t(position - 1)].data(),
                                                       childPage.KeyBytes[0].data(), cursor_.keySize_) != 0)
            return false;
        number = child;
    }
    return false;
}

// Checks the whole subtree under the page: expectedCount is the number of leaf keys that the
// parent, or the caller for the root, says lie beneath it. An empty page fails, so a table without
// keys must not be checked through here.
bool TIndexDiagnostics::VerifyNextIndexPage(int32_t number, const uint8_t* expectedFirstKey,
                                            int32_t expectedCount) {
    DepthGuard depth;
    if (depth.TooDeep()) return false;
    PageCopy page;
    try {
        if (number < 1 || number > cursor_.Header().GetPhysicalPagesUsed()) return false;
        if (!CopyPage(
                number, cursor_.keySize_, page,
                [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
                [this](TPage* p) { cursor_.PutPage(p); }))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (page.Keys == 0) return false;
    if (expectedFirstKey != nullptr &&
        cursor_.CompareKeys(expectedFirstKey, page.KeyBytes[0].data(), cursor_.keySize_) != 0)
        return false;
    if (page.IsBranch()) {
        // Summed in 64 bits, because damaged 32-bit counts could overflow when added.
        int64_t sum = 0;
        for (int32_t i = 0; i < page.Keys; ++i) {
            // Each child has to prove its own count before it enters the sum. A branch with lower
            // counts 3 and 4 passes only if its children hold 3 and 4 keys and the branch itself
            // was expected to hold 7.
            if (!VerifyNextIndexPage(page.Numbers[size_t(i)], page.KeyBytes[size_t(i)].data(),
                                     page.LowerCounts[size_t(i)]))
                return false;
            sum += page.LowerCounts[size_t(i)];
        }
        return sum == expectedCount;
    }
    // Leaf entries point to records, which are numbered from 1 to the physical records used.
    const int32_t used = cursor_.Header().GetPhysicalRecordsUsed();
    for (int32_t record : page.Numbers)
        if (record < 1 || record > used) return false;
    return page.Keys == expectedCount;
}

// Gives an empty string for an index without a root page. Damage raises QDB_INDEXCORRUPT from the
// page walk, after the position and the lock are put back.
std::string TIndexDiagnostics::DumpIndex(uint8_t index) {
    cursor_.ReadLockTable();
    const uint8_t previous = cursor_.indexPos_;
    std::string text;
    try {
        cursor_.InternalSetIndexPos(index);
        const int32_t root = cursor_.Header().GetRootPageNumber();
        if (root != 0) text = DumpNextIndexPage(root, true);
    } catch (...) {
        // The old position goes back while the table is still locked, in the same order as on the
        // normal way out.
        cursor_.InternalSetIndexPos(previous);
        cursor_.ReadUnlockTable();
        throw;
    }
    cursor_.InternalSetIndexPos(previous);
    cursor_.ReadUnlockTable();
    return text;
}

// Lists a page before its children, so the text follows the tree from the top down. With recurse
// false, only the page itself is listed.
std::string TIndexDiagnostics::DumpNextIndexPage(int32_t number, bool recurse) {
    DepthGuard depth;
    if (depth.TooDeep() || number < 1 || number > cursor_.Header().GetPhysicalPagesUsed())
        cursor_.Raise(QDB_INDEXCORRUPT);
    PageCopy page;
    if (!CopyPage(
            number, cursor_.keySize_, page, [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
            [this](TPage* p) { cursor_.PutPage(p); }))
        cursor_.Raise(QDB_INDEXCORRUPT);
    static const char* const kHeadings[] = {"Root Page # ", "Internal Page # ", "External Page # ",
                                            "Root/External Page # "};
    std::string text = std::string(kCrLf) + kCrLf;
    // Types 0 to 3 pick their own heading; a higher number gets the neutral one instead of reading
    // past the array.
    text += page.Type < 4 ? kHeadings[page.Type] : "Page # ";
    text += std::to_string(number);
    const std::string rule(30, '=');
    text += kCrLf + rule + kCrLf + "Key Count: " + std::to_string(page.Keys);
    // Appended piece by piece: GCC 12 warns wrongly on a temporary string plus literals.
    text += kCrLf;
    text += "Total Page Size: ";
    text += std::to_string(page.CompressedSize);
    text += kCrLf + rule + kCrLf;
    for (int32_t i = 0; i < page.Keys; ++i) {
        const std::vector<uint8_t>& key = page.KeyBytes[size_t(i)];
        // Prints the key up to its first zero byte, or whole if it has none: the bytes A, B, 0, C
        // print as AB, and a key that starts with a zero byte prints as an empty line.
        const void* zero = std::memchr(key.data(), 0, key.size());
        const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - key.data()) : key.size();
        text.append(reinterpret_cast<const char*>(key.data()), length);
        text += kCrLf;
        text += kCrLf;
        text += "Row/Page Pointer: ";
        text += std::to_string(page.Numbers[size_t(i)]);
        text += kCrLf;
        text += kCrLf;
    }
    if (recurse && page.IsBranch())
        for (int32_t child : page.Numbers) text += DumpNextIndexPage(child, true);
    return text;
}

void TIndexDiagnostics::GetIndexSpaceStats(uint8_t index, int32_t& branchPages, int32_t& branchBytes,
                                           int32_t& leafPages, int32_t& leafBytes, int32_t& leafKeys) {
    cursor_.ReadLockTable();
    // The page walk only adds to these totals, so they must start at 0; an index without a root
    // page leaves them there.
    branchPages = branchBytes = leafPages = leafBytes = leafKeys = 0;
    const uint8_t previous = cursor_.indexPos_;
    try {
        cursor_.InternalSetIndexPos(index);
        const int32_t root = cursor_.Header().GetRootPageNumber();
        if (root != 0)
            GetNextIndexPageSpaceStats(root, branchPages, branchBytes, leafPages, leafBytes, leafKeys);
    } catch (...) {
        cursor_.InternalSetIndexPos(previous);
        cursor_.ReadUnlockTable();
        throw;
    }
    cursor_.InternalSetIndexPos(previous);
    cursor_.ReadUnlockTable();
}

// Adds the figures of the page and its subtree to the caller's totals without clearing them. If a
// page raises, the totals keep what was added up to then.
void TIndexDiagnostics::GetNextIndexPageSpaceStats(int32_t number, int32_t& branchPages, int32_t& branchBytes,
                                                   int32_t& leafPages, int32_t& leafBytes,
                                                   int32_t& leafKeys) {
    DepthGuard depth;
    if (depth.TooDeep() || number < 1 || number > cursor_.Header().GetPhysicalPagesUsed())
        cursor_.Raise(QDB_INDEXCORRUPT);
    PageCopy page;
    if (!CopyPage(
            number, cursor_.keySize_, page, [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
            [this](TPage* p) { cursor_.PutPage(p); }))
        cursor_.Raise(QDB_INDEXCORRUPT);
    if (page.IsBranch()) {
        for (int32_t child : page.Numbers)
            GetNextIndexPageSpaceStats(child, branchPages, branchBytes, leafPages, leafBytes, leafKeys);
        branchPages += 1;
        // Branch bytes are reckoned from the key count: 10 entries with a key size of 20 make 10 *
        // (20 + 8) = 280.
        branchBytes += page.Keys * (cursor_.keySize_ + 8);
        return;
    }
    leafPages += 1;
    // A compressed leaf reports its stored size; a plain one with 10 keys of size 20 counts 10 *
    // (20 + 4) = 240.
    leafBytes += page.Compressed ? page.CompressedSize : page.Keys * (cursor_.keySize_ + 4);
    leafKeys += page.Keys;
}

void TIndexDiagnostics::GetIndexFreeSpaceStats(uint8_t index, int32_t& branchPages, int32_t& branchFreeBytes,
                                               int32_t& leafPages, int32_t& leafFreeBytes) {
    cursor_.ReadLockTable();
    branchPages = branchFreeBytes = leafPages = leafFreeBytes = 0;
    const uint8_t previous = cursor_.indexPos_;
    try {
        cursor_.InternalSetIndexPos(index);
        const int32_t root = cursor_.Header().GetRootPageNumber();
        if (root != 0)
            GetNextIndexPageFreeSpaceStats(root, branchPages, branchFreeBytes, leafPages, leafFreeBytes);
    } catch (...) {
        cursor_.InternalSetIndexPos(previous);
        cursor_.ReadUnlockTable();
        throw;
    }
    cursor_.InternalSetIndexPos(previous);
    cursor_.ReadUnlockTable();
}

// Adds to the caller's totals like the walk for used bytes, but measures each page against the
// index page buffer size.
void TIndexDiagnostics::GetNextIndexPageFreeSpaceStats(int32_t number, int32_t& branchPages,
                                                       int32_t& branchFreeBytes, int32_t& leafPages,
                                                       int32_t& leafFreeBytes) {
    DepthGuard depth;
    if (depth.TooDeep() || number < 1 || number > cursor_.Header().GetPhysicalPagesUsed())
        cursor_.Raise(QDB_INDEXCORRUPT);
    PageCopy page;
    if (!CopyPage(
            number, cursor_.keySize_, page, [this](int32_t n, TPage*& p) { return cursor_.GetPage(n, p); },
            [this](TPage* p) { cursor_.PutPage(p); }))
        cursor_.Raise(QDB_INDEXCORRUPT);
    const int32_t area = int32_t(cursor_.Header().GetIndexPageBufferSize());
    if (page.IsBranch()) {
        for (int32_t child : page.Numbers)
            GetNextIndexPageFreeSpaceStats(child, branchPages, branchFreeBytes, leafPages, leafFreeBytes);
        branchPages += 1;
        branchFreeBytes += area - page.Keys * (cursor_.keySize_ + 8);
        return;
    }
    leafPages += 1;
    // The compressed size counts only once a leaf holds more keys than MaximumKeys. With an area
    // of 4096, key size 20 and 200 keys compressed to 3000 bytes, 1096 are free, where the plain
    // formula would give 4096 - 4800 = -704.
    leafFreeBytes += page.Compressed && page.Keys > page.MaximumKeys
                         ? area - page.CompressedSize
                         : area - page.Keys * (cursor_.keySize_ + 4);
}

}  // namespace qdb
