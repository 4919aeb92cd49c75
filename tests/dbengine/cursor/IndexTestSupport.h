// Tables with indexes for the index engine's tests, and a verifier that
// walks one index's tree and checks what every other operation relies on.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb::cursortest {

// A header repair's faults into the cursor's log, as the table repair hands them on.
inline THeaderFaultLog CursorLog(TDataCursor& cursor) {
    // The returned log holds the cursor by reference, so it must not outlive that cursor.
    return [&cursor](std::string_view fault) { cursor.Callbacks().DoLog(fault); };
}

// The downcast is unchecked: it holds only while the table's files really are TTableFiles, as the
// caller must ensure.
inline TTableFiles& FilesOf(TDataCursor& cursor) {
    return static_cast<TTableFiles&>(cursor.GetDataTable()->Files());
}

// Gives back the read locks the cache takes for reads outside the cursor's
// own operations, which would keep every writer out.
class ReadLockRelease {
  public:
    // The count held on entry is the baseline. With 1 lock held on entry and 3 at the end, two are
    // released and the caller's own one stays.
    explicit ReadLockRelease(TDataCursor& cursor) : cursor_(cursor), held_(cursor.HeldReadLocks()) {}
    // Running in the destructor covers early returns too, so a check that stops at its first fault
    // leaves no extra read locks behind.
    ~ReadLockRelease() {
        while (cursor_.HeldReadLocks() > held_) cursor_.ReadUnlockTable();
    }

  private:
    TDataCursor& cursor_;
    int32_t held_;
};

// An index over the fields (field numbers of the table), its key size
// computed as the engine does.
inline TIndexDefinition MakeIndex(const std::vector<TFieldDefinition>& fields, std::string name,
                                  std::vector<uint16_t> keyFields, bool unique,
                                  TIndexCompression compression = icNone, bool caseInsensitive = false) {
    TIndexDefinition index;
    index.Name = std::move(name);
    index.Unique = unique;
    index.CaseInsensitive = caseInsensitive;
    index.Compression = compression;
    index.FieldCount = uint8_t(keyFields.size());
    uint16_t size = 0;
    for (size_t k = 0; k < keyFields.size(); ++k) {
        index.FieldNumbers[k] = keyFields[k];
        // Each key field adds its indexed size plus one flag byte: a unique index over one
        // 20-character text gives 21. A number missing from the fields would add nothing here and
        // leave KeySize too small, so every key field must be among them.
        for (const TFieldDefinition& field : fields)
            if (field.FieldNo == keyFields[k]) size = uint16_t(size + GetIndexedSize(field) + 1);
    }
    // Keys of a non-unique index carry a suffix after the fields, which has to be counted in the
    // key size as well.
    index.KeySize = uint16_t(size + (unique ? 0 : NonUniqueKeySuffixSize));
    return index;
}

// indexes[0] is the primary index (the automatic one when empty).
inline void CreateIndexedTable(TDataDirectory& directory, const std::string& name,
                               std::vector<TFieldDefinition> fields, std::vector<TIndexDefinition> indexes,
                               int32_t pageSize = 4096, int32_t localeID = 0) {
    RegisterTableFiles();
    // The fields were taken by value, so the offsets are set in this copy and the caller's list
    // stays as it was.
    AssignFieldOffsets(fields);
    // There are 32 slots and no bounds check on the copy below, so at most 32 definitions may be
    // passed.
    std::vector<TIndexDefinition> slots(32);
    slots[0] = TIndexDefinition::DefaultPrimary();
    // A key size of 0 marks an empty definition. Passing an empty one first and a real one second
    // thus keeps the default primary in slot 0 and puts the secondary index in slot 1.
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i].KeySize != 0) slots[i] = indexes[i];
    // This is the position of the last slot used, not a count: two definitions give 1, and both
    // one and none give 0.
    const uint8_t last = uint8_t(indexes.empty() ? 0 : indexes.size() - 1);
    TDataTable* table =
        directory.CreateDataTable(name, localeID, 0, 0, false, "", "", pageSize, 512, 0,
                                  uint16_t(fields.size()), fields.data(), last, slots.data(), false, false);
    // The table is closed again at once; a test opens it by name through its own cursor.
    directory.CloseDataTable(table, false, false, false, false);
}

// An empty tree is reported as zeros with an empty Error, so a caller that expects keys must
// compare Keys itself.
struct TreeReport {
    std::string Error;  // empty when the tree is sound
    int32_t Keys = 0;
    int32_t Pages = 0;
    int32_t Levels = 0;
    std::set<int32_t> PageNumbers;
};

// Walks the active index of the cursor: order inside and across pages,
// branch keys equal to the first key below them, lower-key counts equal to
// the keys below, sibling chains per level, page types, and every leaf
// packed and unpacked again to the same entries within the page size.
class TreeVerifier {
  public:
    explicit TreeVerifier(TDataCursor& cursor) : cursor_(cursor) {}

    // Clears what the last run gathered, then descends depth first from left to right. That order
    // lets the two checks at the end take each level's pages and all leaf keys as already lined
    // up, so they must come after the walk.
    TreeReport Verify() {
        report_ = {};
        levels_.clear();
        leafKeys_.clear();
        records_.clear();
        const int32_t root = cursor_.Header().GetRootPageNumber();
        if (root == 0) return report_;
        std::vector<uint8_t> first;
        int32_t keys = 0;
        Walk(root, 1, true, first, keys);
        report_.Keys = keys;
        report_.Levels = int32_t(levels_.size());
        CheckChains();
        CheckLeafOrder();
        return report_;
    }

  private:
    void Fail(const std::string& what, int32_t page) {
        // Only the first fault is kept. The walk goes on after most faults, and those that follow
        // are often just its consequences, such as a parent disagreeing with a broken child.
        if (report_.Error.empty()) report_.Error = what + " (page " + std::to_string(page) + ")";
    }

    // Tries until the page is given, with no limit. The caller must hand the page back with
    // PutPage.
    TPage* Page(int32_t number) {
        TPage* page = nullptr;
        while (!cursor_.GetPage(number, page)) {
        }
        return page;
    }

    void CheckPacking(TPage& page) {
        TIndexFile& file = FilesOf(cursor_).Index();
        std::vector<uint8_t> block(size_t(file.GetPageSize()));
        // The flag is put back after the trial write, so that verifying does not change whether
        // the page counts as modified.
        const bool dirty = page.Dirty;
        page.Write(block.data());
        page.Dirty = dirty;
        TPage copy(file);
        copy.Initialize(cursor_.GetIndexPos());
        copy.Read(block.data());
        if (copy.GetNumberOfKeys() != page.GetNumberOfKeys())
            return Fail("key count after packing", page.Number());
        for (int32_t i = 1; i <= page.GetNumberOfKeys(); ++i) {
            // Compared byte for byte rather than with CompareKeys, so that even a change the
            // index's ordering would ignore is found.
            if (std::memcmp(copy.GetKey(i), page.GetKey(i), page.KeySize()) != 0 ||
                copy.GetRecordNumber(i) != page.GetRecordNumber(i))
                return Fail("entry changed by packing", page.Number());
        }
        if (page.PageDataOverflowed()) Fail("page overflows", page.Number());
        if (page.IsLeaf() && page.Compression() != icNone) {
            // The page's own compressed size must equal the sum of the entry sizes worked out
            // afresh from the unpacked copy; a drift between them would mislead whatever relies on
            // that size.
            int32_t total = 0;
            for (int32_t i = 1; i <= page.GetNumberOfKeys(); ++i) total += copy.PackedEntrySize(i);
            if (total != page.GetCompressedSize()) Fail("compressed size", page.Number());
        }
    }

    // Hands the first key and the number of keys below this page back to the caller, which holds
    // them against its branch entry. On an early return the key stays empty and the count 0.
    void Walk(int32_t number, int32_t level, bool root, std::vector<uint8_t>& firstKey, int32_t& keys) {
        // Stops at a page already seen, so a child link that leads back up cannot loop. No page
        // has been fetched yet, so nothing has to be put back.
        if (!report_.PageNumbers.insert(number).second) return Fail("page reached twice", number);
        ++report_.Pages;
        if (level > 64) return Fail("too deep", number);
        TPage* page = Page(number);
        const uint16_t size = cursor_.GetKeySize();
        const int32_t count = page->GetNumberOfKeys();
        if (count == 0) Fail("page without keys", number);
        const uint8_t type = page->GetPageType();
        if (root && type != kPageRoot && type != kPageRootLeaf) Fail("root type", number);
        if (!root && type != kPageInterior && type != kPageLeaf) Fail("page type", number);
        if (int32_t(levels_.size()) < level) levels_.resize(size_t(level));
        // Since the walk goes left to right, each level's list ends up in the order its sibling
        // links should follow.
        levels_[size_t(level - 1)].push_back({number, page->GetLeftNumber(), page->GetRightNumber()});
        // Equal neighbours fail as well. The comparison spans the full key size, including the
        // suffix that a non-unique key carries.
        for (int32_t i = 2; i <= count; ++i)
            if (cursor_.CompareKeys(page->GetKey(i - 1), page->GetKey(i), size) >= 0)
                Fail("keys out of order", number);
        if (count > 0) firstKey.assign(page->GetKey(1), page->GetKey(1) + size);
        CheckPacking(*page);
        if (page->IsLeaf()) {
            keys = count;
            for (int32_t i = 1; i <= count; ++i) {
                leafKeys_.emplace_back(page->GetKey(i), page->GetKey(i) + size);
                records_.push_back(page->GetRecordNumber(i));
            }
            cursor_.PutPage(page);
            return;
        }
        // The entries are copied and the page is put back before descending, so no page is held
        // during the recursion and no key pointer is used after its page was returned.
        std::vector<std::vector<uint8_t>> entryKeys;
        std::vector<int32_t> children, counts;
        for (int32_t i = 1; i <= count; ++i) {
            entryKeys.emplace_back(page->GetKey(i), page->GetKey(i) + size);
            // In a branch page the record number of an entry is the page number of its child.
            children.push_back(page->GetRecordNumber(i));
            counts.push_back(page->GetLowerKeyCount(i));
        }
        const bool statistics = !page->NoKeyStatistics();
        cursor_.PutPage(page);
        keys = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            std::vector<uint8_t> childFirst;
            int32_t childKeys = 0;
            Walk(children[i], level + 1, false, childFirst, childKeys);
            if (childFirst != entryKeys[i]) Fail("branch key is not the child's first key", number);
            // Children with 10, 12 and 9 keys need the counts 10, 12 and 9 in their entries, and
            // this page then passes 31 upwards. Pages flagged as having no key statistics skip the
            // comparison.
            if (statistics && childKeys != counts[i]) Fail("lower-key count", number);
            keys += childKeys;
        }
    }

    void CheckChains() {
        for (const auto& level : levels_) {
            for (size_t i = 0; i < level.size(); ++i) {
                // The outer ends of a level must link to 0. If a level holds pages 4, 7 and 9 in
                // this order, page 7 needs left 4 and right 9, and page 4 needs left 0.
                const int32_t left = i == 0 ? 0 : level[i - 1].Number;
                const int32_t right = i + 1 == level.size() ? 0 : level[i + 1].Number;
                if (level[i].Left != left || level[i].Right != right) Fail("sibling links", level[i].Number);
            }
        }
        for (size_t l = 0; l + 1 < levels_.size(); ++l)
            if (levels_[l].empty()) Fail("empty level", 0);
    }

    // The walk compared neighbours only inside a page; this also covers the last key of one leaf
    // against the first of the next. Page 0 in the message stands for no particular page.
    void CheckLeafOrder() {
        for (size_t i = 1; i < leafKeys_.size(); ++i)
            if (cursor_.CompareKeys(leafKeys_[i - 1].data(), leafKeys_[i].data(), cursor_.GetKeySize()) >= 0)
                return Fail("leaf chain out of order", 0);
    }

    struct Node {
        int32_t Number;
        int32_t Left;
        int32_t Right;
    };
    TDataCursor& cursor_;
    TreeReport report_;
    // Entry 0 is the root's level, and the last one is the deepest level reached.
    std::vector<std::vector<Node>> levels_;
    // Runs parallel to records_: position i in both belongs to the same leaf entry.
    std::vector<std::vector<uint8_t>> leafKeys_;
    std::vector<int32_t> records_;

  public:
    // Record numbers and keys of the leaves in key order, from the last Verify.
    const std::vector<int32_t>& Records() const { return records_; }
    const std::vector<std::vector<uint8_t>>& LeafKeys() const { return leafKeys_; }
};

// Pages on the index file's free chain.
inline std::set<int32_t> FreePages(TDataCursor& cursor) {
    ReadLockRelease release(cursor);
    std::set<int32_t> pages;
    int32_t next = int32_t(FilesOf(cursor).Index().GetHeader().NextFree());
    // Page number 0 ends the chain. A failed insert ends it too, so a chain that runs in a circle
    // still terminates.
    while (next != 0 && pages.insert(next).second) {
        TPage* page = nullptr;
        while (!cursor.GetPage(next, page)) {
        }
        // Free pages are linked through their right number, which must be read before the page is
        // put back.
        next = page->GetRightNumber();
        cursor.PutPage(page);
    }
    return pages;
}

// Data and every index agree: each index is a sound tree holding exactly
// one key per live record, the key the record makes. Empty when so.
inline std::string CheckTableConsistent(TDataCursor& cursor) {
    ReadLockRelease release(cursor);
    std::set<int32_t> live;
    // Record numbers start at 1, and deleted records still occupy theirs, so the loop runs over
    // the physical count and filters by status.
    for (int32_t n = 1; n <= cursor.Header().GetPhysicalRecordsUsed(); ++n) {
        TRecord* record = nullptr;
        while (!cursor.GetRecord(n, false, kDirectionNone, record, false)) {
        }
        if (record->GetStatus() != kRecordDeleted) live.insert(n);
        cursor.PutRecord(record);
    }
    if (int32_t(live.size()) != FilesOf(cursor).Data().GetRecordCount())
        return "record count " + std::to_string(FilesOf(cursor).Data().GetRecordCount()) + " but " +
               std::to_string(live.size()) + " live records";
    // Each round below switches the active index. Faults leave the loop by break instead of
    // returning, so that the caller's index is always set again at the end.
    const uint8_t active = cursor.GetIndexPos();
    std::string error;
    std::vector<uint8_t> key(kMaxKeySize);
    // The upper bound is included because index 0 is the primary: a count of 2 means checking 0, 1
    // and 2.
    for (uint8_t index = 0; index <= cursor.GetIndexCount() && error.empty(); ++index) {
        cursor.InternalSetIndexPos(index);
        TreeVerifier verifier(cursor);
        const TreeReport report = verifier.Verify();
        const std::string name = "index " + std::to_string(index) + ": ";
        if (!report.Error.empty()) {
            error = name + report.Error;
            break;
        }
        if (report.Keys != int32_t(live.size())) {
            error =
                name + std::to_string(report.Keys) + " keys for " + std::to_string(live.size()) + " records";
            break;
        }
        std::set<int32_t> seen;
        for (size_t i = 0; i < verifier.Records().size() && error.empty(); ++i) {
            const int32_t number = verifier.Records()[i];
            // With the key count already equal to the number of live records, entries that are all
            // live and all different must cover every record exactly once.
            if (!live.count(number) || !seen.insert(number).second) {
                error = name + "key of record " + std::to_string(number) + " that is not live or twice";
                break;
            }
            TRecord* record = nullptr;
            while (!cursor.GetRecord(number, false, kDirectionNone, record, false)) {
            }
            // The key is made from the record's bytes while the record is still held, then
            // compared with the leaf key at the same position.
            cursor.GetKeyValues(record->Data(), key.data());
            cursor.PutRecord(record);
            if (std::memcmp(key.data(), verifier.LeafKeys()[i].data(), cursor.GetKeySize()) != 0)
                error = name + "key differs from record " + std::to_string(number);
        }
    }
    cursor.InternalSetIndexPos(active);
    return error;
}

// An engine, a session and a directory in a temporary directory.
class IndexFixture : protected EngineFixture {
  protected:
    std::unique_ptr<TDataCursor> Open(const std::string& name, bool exclusive = false) {
        auto cursor = std::make_unique<TDataCursor>(directory_);
        cursor->SetTableName(name);
        cursor->Exclusive = exclusive;
        cursor->OpenCursor();
        return cursor;
    }

    // Must stay declared before directory_, whose initializer uses its path; destruction runs in
    // reverse, so the directory object goes before the temporary directory.
    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
};

// Field values of a record image.
inline void SetInt(TDataCursor& cursor, uint8_t* record, uint16_t field, int32_t value) {
    cursor.PutField(field, record, &value);
}
inline void SetText(TDataCursor& cursor, uint8_t* record, uint16_t field, const std::string& text) {
    std::vector<char> value(text.begin(), text.end());
    // The zero padding ends the text and leaves room for a field write that reads beyond the
    // text's own length.
    value.resize(text.size() + 256, '\0');
    cursor.PutField(field, record, value.data());
}
inline int32_t GetInt(TDataCursor& cursor, const uint8_t* record, uint16_t field) {
    int32_t value = 0;
    bool isNull = false;
    cursor.GetField(field, record, &value, isNull);
    // Null comes back as -1 and so cannot be told from a stored -1.
    return isNull ? -1 : value;
}
inline std::string GetText(TDataCursor& cursor, const uint8_t* record, uint16_t field) {
    // The value and its ending zero must fit in 512 bytes. Null and empty text both come back as
    // an empty string.
    std::vector<char> value(512, '\0');
    bool isNull = false;
    cursor.GetField(field, record, value.data(), isNull);
    return isNull ? std::string() : std::string(value.data());
}

// KOODI ascending text, primary; NRO ascending number; SEKA scattered, which
// never appends. Small pages, so the tree splits often and grows deep.
inline void CreateCodeNumberScatterTable(TDataDirectory& directory, const std::string& name) {
    std::vector<TFieldDefinition> fields = {Field(1, "KOODI", NativeType::String, 20),
                                            Field(2, "NRO", NativeType::Integer),
                                            Field(3, "SEKA", NativeType::Integer)};
    AssignFieldOffsets(fields);
    CreateIndexedTable(directory, name, fields,
                       {MakeIndex(fields, "", {1}, true, icNone), MakeIndex(fields, "Nro", {2}, false, icFull),
                        MakeIndex(fields, "Seka", {3}, false, icDuplicateByte)},
                       512);
}

// Row i of that table: code "k" and i in seven digits, NRO i, SEKA scattered.
inline std::vector<uint8_t> CodeNumberScatterRow(TDataCursor& cursor, int32_t i) {
    std::vector<uint8_t> row(cursor.GetRecordSize());
    char code[16];
    // The zero padding makes text order match number order up to 9,999,999; eight characters and
    // the ending zero fit the buffer easily.
    std::snprintf(code, sizeof code, "k%07d", i);
    SetText(cursor, row.data(), 1, code);
    SetInt(cursor, row.data(), 2, i);
    // Unsigned arithmetic makes the overflow wrap in a defined way. Rows 1, 2 and 3 give 56132,
    // 73812 and 29941, so inserts land all over the index. Values lie between 0 and 100002 and
    // repeat once there are more rows than that, which the non-unique index allows.
    SetInt(cursor, row.data(), 3, int32_t(uint32_t(i) * 2654435761u % 100003u));
    return row;
}

}  // namespace qdb::cursortest
