/*
 * Builds index pages in memory and checks their entries, packed sizes and written blocks. A page
 * takes its key size, uniqueness and compression from slot 1 of the index file, which the
 * fixture's Page helper fills before it makes the page. Tests then add or remove entries, keep the
 * running packed size in step, and write the page to a block of 1,024 bytes. The block is either
 * compared with literal bytes, read into a second page, or matched against a page built another
 * way. Entries are numbered from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/util/LittleEndian.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Pages of 1,024 bytes read for index definitions set by each test.
class IndexPage : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        CreateIndexedTable(directory_, "sivut", {Field(1, "N", NativeType::Integer)}, {}, 1024);
        cursor_ = Open("sivut", true);
    }
    TIndexFile& File() { return FilesOf(*cursor_).Index(); }
    // Slot 1 with the key size and flags; its fields do not matter to a page.
    std::unique_ptr<TPage> Page(uint16_t keySize, bool unique, TIndexCompression compression,
                                bool noStatistics = false) {
        TIndexDefinition definition;
        definition.Name = "Testi";
        definition.KeySize = keySize;
        definition.Unique = unique;
        definition.Compression = compression;
        definition.NoKeyStatistics = noStatistics;
        // The slot is shared by all pages of a test, so a later call with other values changes the
        // definition behind number 1. Tests that hold several pages at once therefore ask for the
        // same values each time.
        File().SetIndexDefinition(1, definition);
        auto page = std::make_unique<TPage>(File());
        page->Initialize(1);
        return page;
    }
    // InsertKey puts the key after the entry numbered by position and moves position on to the new
    // entry. With two keys on the page, position goes in as 2 and comes out as 3, the number that
    // the next two calls need. The last call adds the entry to the packed size, which inserting a
    // key does not do by itself.
    static void Append(TPage& page, std::vector<uint8_t> key, int32_t record) {
        int32_t position = page.GetNumberOfKeys();
        page.InsertKey(key.data(), position);
        page.SetRecordNumber(position, record);
        page.CalculateCompressedSize(position, true);
    }
    std::vector<uint8_t> Block(TPage& page) {
        std::vector<uint8_t> block(1024);
        page.Write(block.data());
        return block;
    }

    std::unique_ptr<TDataCursor> cursor_;
};

TEST_F(IndexPage, FullCompressionStoresSharedAndTrailingBytesOnce) {
    auto owned = Page(10, true, icFull);
    TPage& page = *owned;
    page.SetPageType(kPageRootLeaf);
    Append(page, {65, 66, 0, 0, 0, 0, 0, 0, 0, 0}, 7);
    Append(page, {65, 67, 0, 0, 0, 0, 0, 0, 0, 0}, 9);
    // The second key shares 65 with the first, and 67 is followed by eight zeros. One key byte is
    // left to store, which with two count bytes and a four-byte record number makes 7. The first
    // key shares nothing and stores 65 and 66, so it takes 8.
    EXPECT_EQ(page.GetDuplicateByteCount(2), 1);
    EXPECT_EQ(page.GetTrailingByteCount(2), 8);
    EXPECT_EQ(page.PackedEntrySize(2), 7);
    EXPECT_EQ(page.GetCompressedSize(), 8 + 7);
    const std::vector<uint8_t> block = Block(page);
    // Entries start at byte 13 of the block, after the page header. Each one is the shared count,
    // the trailing count, the remaining key bytes and the record number, lowest byte first.
    const std::vector<uint8_t> packed(block.begin() + 13, block.begin() + 13 + 15);
    EXPECT_EQ(packed, (std::vector<uint8_t>{0, 8, 65, 66, 7, 0, 0, 0, 1, 8, 67, 9, 0, 0, 0}));
    // Bytes 11 and 12 of the header hold the packed length, low byte first.
    EXPECT_EQ(block[11] | block[12] << 8, 15);

    TPage copy(File());
    copy.Initialize(1);
    // Reading has to rebuild the second key from both sides: its 65 comes from the entry before,
    // its zeros from the trailing count.
    copy.Read(block.data());
    ASSERT_EQ(copy.GetNumberOfKeys(), 2);
    EXPECT_EQ(std::vector<uint8_t>(copy.GetKey(2), copy.GetKey(2) + 10),
              (std::vector<uint8_t>{65, 67, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(copy.GetRecordNumber(2), 9);
    EXPECT_EQ(copy.GetCompressedSize(), 15);
}

TEST_F(IndexPage, TrailingZerosNeverComeFromTheRecordIDSuffix) {
    // In an index that is not unique the last four bytes of a key are the record-ID suffix, so
    // nine bytes leave five for the field.
    auto owned = Page(9, false, icFull);
    TPage& page = *owned;
    page.SetPageType(kPageRootLeaf);
    // A zero record-ID suffix after zero field bytes.
    Append(page, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 3);
    // The key ends in eight zeros, but counting starts in front of the suffix and finds four.
    EXPECT_EQ(page.GetTrailingByteCount(1), 4);
    Append(page, {1, 0, 0, 0, 0, 0, 0, 0, 5}, 4);
    // Sharing 8 bytes leaves fewer than 5: nothing trails.
    EXPECT_EQ(page.GetDuplicateByteCount(2), 8);
    EXPECT_EQ(page.GetTrailingByteCount(2), 0);
    const std::vector<uint8_t> block = Block(page);
    TPage copy(File());
    copy.Initialize(1);
    copy.Read(block.data());
    for (int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(std::memcmp(copy.GetKey(i), page.GetKey(i), 9), 0) << "entry " << i;
}

TEST_F(IndexPage, RemovingTheFirstEntryStoresTheNextOneWhole) {
    auto owned = Page(6, true, icDuplicateByte);
    TPage& page = *owned;
    page.SetPageType(kPageRootLeaf);
    Append(page, {9, 9, 9, 1, 0, 0}, 1);
    Append(page, {9, 9, 9, 2, 0, 0}, 2);
    Append(page, {9, 9, 9, 3, 0, 0}, 3);
    EXPECT_EQ(page.GetDuplicateByteCount(2), 3);
    int32_t first = 1;
    // Must run before the deletion, while the entry and its successor are both still there to be
    // measured.
    page.CalculateCompressedSize(first, false);
    page.DeleteKey(first);
    EXPECT_EQ(page.GetDuplicateByteCount(1), 0);
    // The three entries took 11, 8 and 8 bytes, 27 in all. The second shared three bytes with the
    // first; now it has no entry before it and grows from 8 to 11. The total falls by 8, to 19.
    // Compression of duplicates alone uses one count byte per entry.
    EXPECT_EQ(page.GetCompressedSize(), (6 + 1 + 4) + (6 - 3 + 1 + 4));
    TPage copy(File());
    copy.Initialize(1);
    std::vector<uint8_t> block = Block(page);
    copy.Read(block.data());
    EXPECT_EQ(copy.GetKey(1)[3], 2);
    EXPECT_EQ(copy.GetKey(2)[3], 3);
}

TEST_F(IndexPage, BranchCapacityDependsOnKeyStatistics) {
    struct Case {
        bool noStatistics;
        uint16_t maximum;
        int32_t entryBytes;
    };
    // An entry is a ten-byte key with a four-byte number and, if statistics are kept, a four-byte
    // count of lower keys. The 1,011 bytes after the header hold 56 entries of 18 bytes or 72 of
    // 14.
    for (const Case& c : {Case{false, 1011 / 18, 18}, Case{true, 1011 / 14, 14}}) {
        auto owned = Page(10, true, icFull, c.noStatistics);
        TPage& page = *owned;
        page.SetPageType(kPageRoot);
        EXPECT_EQ(page.GetMaximumKeys(), c.maximum);
        Append(page, std::vector<uint8_t>(10, 1), 5);
        Append(page, std::vector<uint8_t>(10, 2), 6);
        page.SetLowerKeyCount(1, 40);
        // Without statistics the count set above is not kept and reads as 0.
        EXPECT_EQ(page.GetLowerKeyCount(1), c.noStatistics ? 0 : 40);
        // Branch pages are never compressed.
        EXPECT_EQ(page.GetCompressedSize(), 0);
        const std::vector<uint8_t> block = Block(page);
        // The last four bytes of the first entry hold a small number, so one of its two end bytes
        // is not zero. This shows that the entry really ends here, at 18 or 14 bytes.
        EXPECT_NE(block[13 + c.entryBytes - 1] | block[13 + c.entryBytes - 4], 0);
        EXPECT_TRUE(std::all_of(block.begin() + 13 + 2 * c.entryBytes, block.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(IndexPage, DataPageIsItsRawBuffer) {
    TPage page(File());
    page.Initialize(kTextIndexNumber);
    page.SetPageType(kPageData);
    // The buffer is allocated before Data is used. A page that reads a block needs no such call,
    // as the copy below shows.
    page.AllocateBuffer();
    for (int32_t i = 0; i < page.Size(); ++i) page.Data()[i] = uint8_t(i * 7);
    const std::vector<uint8_t> block = Block(page);
    TPage copy(File());
    copy.Initialize(kTextIndexNumber);
    copy.Read(block.data());
    EXPECT_EQ(copy.GetNumberOfKeys(), 0);
    EXPECT_EQ(copy.GetPageType(), kPageData);
    // Must hold before the comparison, which reads 1,011 bytes from the copy's buffer.
    ASSERT_EQ(copy.Size(), 1011);
    EXPECT_EQ(std::memcmp(copy.Data(), page.Data(), 1011), 0);
}

TEST_F(IndexPage, DamagedCountsAreIndexCorruption) {
    struct Case {
        const char* what;
        TIndexCompression compression;
        std::vector<uint8_t> entries;
        uint16_t keys;
    };
    // A sound first entry with one count byte: 0 shared, the ten key bytes 1 to 10, and record
    // number 1. The damaged entry that follows it claims to share 11 bytes of a ten-byte key.
    const std::vector<uint8_t> whole = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0, 0, 0};
    auto two = [&](std::vector<uint8_t> second) {
        std::vector<uint8_t> all = whole;
        all.insert(all.end(), second.begin(), second.end());
        return all;
    };
    // In the last case 200 keys of ten bytes would need 2,000 bytes, about twice what follows the
    // header.
    const std::vector<Case> cases = {
        {"duplicate count above the key size", icDuplicateByte, two({11, 1, 2, 0, 0, 0}), 2},
        {"trailing count above the key size", icTrailingByte, {11, 1, 1, 0, 0, 0}, 1},
        {"more keys than the page holds", icNone, std::vector<uint8_t>(20, 1), 200},
    };
    for (const Case& c : cases) {
        // Called for its effect on slot 1; the page it returns is dropped. The page below is
        // initialised for the same number and so reads the block by this definition.
        Page(10, true, c.compression);
        std::vector<uint8_t> block(1024, 0);
        block[0] = kPageRootLeaf;
        // Each count here fits into one byte, so the rest of the block's header can stay zero.
        block[1] = uint8_t(c.keys);
        std::copy(c.entries.begin(), c.entries.end(), block.begin() + 13);
        TPage page(File());
        page.Initialize(1);
        EXPECT_EQ(ErrorOf([&] { page.Read(block.data()); }), QDB_INDEXCORRUPT) << c.what;
    }
}

// Appending at the end in one step leaves the page, its packed size and its
// written bytes as insertion with the size's upkeep does, and a refused entry
// leaves the page as it was: for every compression, unique or not, leaves and
// branches, until the page is full.
TEST_F(IndexPage, AppendedEntriesMatchInsertedOnesUntilThePageIsFull) {
    struct Case {
        TIndexCompression compression;
        bool unique;
        uint8_t type;
    };
    const Case cases[] = {{icNone, true, kPageLeaf},          {icDuplicateByte, true, kPageLeaf},
                          {icTrailingByte, false, kPageLeaf}, {icFull, true, kPageLeaf},
                          {icFull, false, kPageLeaf},         {icFull, true, kPageInterior}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.compression) * 10 + int(c.unique) + 100 * int(c.type));
        auto appended = Page(9, c.unique, c.compression);
        auto inserted = Page(9, c.unique, c.compression);
        appended->SetPageType(c.type);
        inserted->SetPageType(c.type);
        int32_t count = 0;
        // More entries than the 1,011 bytes could take at one byte each, so the loop has to end
        // with a refusal. The number n is spread over the second and third key bytes, which makes
        // every key greater than the one before.
        for (int32_t n = 0; n < 2000; ++n) {
            // Shared leading bytes, trailing zeros of varying length, and the suffix.
            std::vector<uint8_t> key = {
                1, uint8_t(n / 256), uint8_t(n % 256), uint8_t(n % 3 ? 0 : n % 7 + 1), 0, 0, uint8_t(n % 5),
                0, uint8_t(n % 2)};
            // Taken before each try, because it is not known in advance which entry will be
            // refused.
            const std::vector<uint8_t> before = Block(*appended);
            const bool fits = appended->AppendEntry(key.data(), n + 1, n + 100);
            int32_t position = inserted->GetNumberOfKeys();
            // Insertion takes the entry even when it no longer fits, and the overflow shows
            // afterwards, once the size has been brought up to date. AppendEntry instead refuses
            // beforehand. Both must reach the limit at the same entry.
            inserted->InsertEntry(key.data(), n + 1, n + 100, position);
            inserted->CalculateCompressedSize(position, true);
            if (!fits) {
                ASSERT_TRUE(inserted->PageDataOverflowed());
                EXPECT_EQ(Block(*appended), before);
                break;
            }
            ASSERT_FALSE(inserted->PageDataOverflowed()) << n;
            ++count;
        }
        // Guards against a loop that proves nothing: the page must have filled up, and not at
        // once.
        EXPECT_GT(count, 10);
        EXPECT_LT(count, 2000);
        ASSERT_EQ(appended->GetNumberOfKeys(), count);
        // The inserted page still carries the entry that did not fit, so its packed size is taken
        // off for the comparison. Uncompressed pages and branches keep no packed size and give 0.
        EXPECT_EQ(appended->GetCompressedSize(),
                  c.compression == icNone || c.type != kPageLeaf
                      ? 0
                      : inserted->GetCompressedSize() - inserted->PackedEntrySize(count + 1));
        int32_t last = count + 1;
        inserted->DeleteKey(last);
        // The deletion was made without the size's upkeep, so the total is counted anew from the
        // entries left.
        inserted->RecalculateTotalCompressedSize();
        EXPECT_EQ(appended->GetCompressedSize(), inserted->GetCompressedSize());
        EXPECT_EQ(Block(*appended), Block(*inserted));
        for (int32_t i = 1; i <= count; ++i) {
            ASSERT_EQ(std::memcmp(appended->GetKey(i), inserted->GetKey(i), 9 + TPage::kEntryExtra), 0) << i;
        }
    }
}

// The shared leading bytes and trailing zeros of every entry are those a byte
// by byte count gives, for runs of every length around the word size, up to
// the cap of one count byte, unique or with a record-ID suffix.
TEST_F(IndexPage, CompressionCountsMatchAByteByByteCount) {
    auto shared = [](const uint8_t* x, const uint8_t* y, int32_t keySize) {
        int32_t n = 0;
        while (n < std::min<int32_t>(keySize, kMaxCompressionCount) && x[n] == y[n]) ++n;
        return n;
    };
    auto trailing = [](const uint8_t* key, int32_t d, int32_t keySize, bool unique) {
        const int32_t suffix = unique ? 0 : 4;
        // The suffix takes four of the bytes not shared, so with fewer than five left there is no
        // field byte that could trail.
        if (!unique && keySize - d < 5) return 0;
        // Bytes already counted as shared are left out, so no byte is counted from both ends. With
        // nine bytes, four of them shared, and a suffix, at most 9 - 4 - 4 = 1 byte can trail.
        const int32_t limit = std::min<int32_t>(keySize - d - suffix, kMaxCompressionCount);
        int32_t n = 0;
        while (n < limit && key[keySize - suffix - 1 - n] == 0) ++n;
        return n;
    };
    for (const uint16_t keySize : {5, 8, 9, 16, 17, 45, 270}) {
        for (const bool unique : {true, false}) {
            SCOPED_TRACE(keySize * 10 + int(unique));
            auto owned = Page(keySize, unique, icFull);
            TPage& page = *owned;
            page.SetPageType(kPageRootLeaf);
            std::vector<std::vector<uint8_t>> keys;
            // Key k shares k % (keySize + 1) bytes with key k - 1 and ends in zeros of varying length.
            std::vector<uint8_t> key(keySize, 7);
            for (int32_t k = 0; k < 3 * keySize && k < 200; ++k) {
                const int32_t keep = std::min<int32_t>(k % (keySize + 1), keySize);
                // Raising the byte just after the shared ones makes the key part from its
                // predecessor exactly there. For five-byte keys, k = 0 gives 8 1 2 3 4, k = 1
                // gives 8 2 0 0 0, and k = 2 gives 8 2 1 0 0.
                if (keep < keySize) key[size_t(keep)] = uint8_t(key[size_t(keep)] + 1);
                const int32_t zeros = (k * 5) % (keySize + 1);
                // Zeros start after the raised byte at the earliest; otherwise they could wipe out
                // the difference just made.
                for (int32_t i = std::max(keep + 1, keySize - zeros); i < keySize; ++i) key[size_t(i)] = 0;
                for (int32_t i = keep + 1; i < keySize - zeros; ++i) key[size_t(i)] = uint8_t(k + i);
                keys.push_back(key);
            }
            std::sort(keys.begin(), keys.end());
            // When k leaves the whole key shared, no byte changes and the key repeats the one
            // before, as with k = 5 for five-byte keys. Such repeats go, since the index may be
            // unique.
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            // The page may take more entries here than a block holds. That does no harm to the
            // test, which asks for counts and does not write the page.
            for (size_t k = 0; k < keys.size(); ++k) Append(page, keys[k], int32_t(k + 1));
            for (int32_t i = 1; i <= page.GetNumberOfKeys(); ++i) {
                const uint8_t* entry = page.GetKey(i);
                // Worked out from the neighbours on the page and not from k, because sorting may
                // have given a key another predecessor. The first entry has none and shares
                // nothing.
                const int32_t d = i == 1 ? 0 : shared(page.GetKey(i - 1), entry, keySize);
                ASSERT_EQ(page.GetDuplicateByteCount(i), d) << i;
                ASSERT_EQ(page.GetTrailingByteCount(i), trailing(entry, d, keySize, unique)) << i;
            }
        }
    }
}

// A cursor's copy of a page takes only the entries appended since it copied
// the page, and ends as a whole copy would; any other change since, or another
// page, leaves the copy to be made whole.
TEST_F(IndexPage, ACopyTakesOnlyAppendedEntriesAndOnlyAfterAppends) {
    auto appendAtEnd = [](TPage& page, uint8_t byte) {
        const std::vector<uint8_t> key = {3, byte, 0, 0, 0, 0};
        // Read before the insertion and handed back after it, so that the page can tell this
        // append from other changes. A change that is not noted this way makes CopyAppended
        // refuse.
        const uint64_t before = page.ChangeCount();
        int32_t position = page.GetNumberOfKeys();
        page.InsertEntry(key.data(), byte, 0, position);
        page.CalculateCompressedSize(position, true);
        page.NoteEntryAppended(before);
    };
    enum Change {
        kAppendsOnly,
        kEarlierEntry,
        kMiddleInsert,
        kChangeBetweenAppends,
        kOtherPage,
        kMiddleBeforeCopy
    };
    struct Case {
        Change change;
        bool appended;
    };
    // Changes in the middle matter when they come after the copy. Those made before it are already
    // part of the copy, so the last case still takes the appended entries.
    const Case cases[] = {{kAppendsOnly, true},           {kEarlierEntry, false}, {kMiddleInsert, false},
                          {kChangeBetweenAppends, false}, {kOtherPage, false},    {kMiddleBeforeCopy, true}};
    for (const TIndexCompression compression : {icNone, icFull}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.change) * 10 + int(compression));
            auto source = Page(6, true, compression);
            auto other = Page(6, true, compression);
            source->SetPageType(kPageRootLeaf);
            other->SetPageType(kPageRootLeaf);
            for (uint8_t b = 10; b < 20; ++b) {
                appendAtEnd(*source, b);
                appendAtEnd(*other, b);
            }
            if (c.change == kMiddleBeforeCopy) {
                // Entries not kept in key order when the copy is made.
                for (const uint8_t b : {12, 17, 10}) {
                    const std::vector<uint8_t> key = {3, b, 1, 0, 0, 0};
                    int32_t position = b - 10 + 1;
                    source->InsertEntry(key.data(), 60 + b, 0, position);
                    source->CalculateCompressedSize(position, true);
                }
            }
            auto copy = Page(6, true, compression);
            // Both pages hold the same ten entries at this point. A refusal in the other page's
            // case therefore rests on which page was copied and not on what it holds.
            copy->Copy(c.change == kOtherPage ? *other : *source);
            appendAtEnd(*source, 30);
            if (c.change == kEarlierEntry) source->SetRecordNumber(2, 99);
            if (c.change == kMiddleInsert) {
                const std::vector<uint8_t> key = {3, 15, 1, 0, 0, 0};
                // Inserts after the sixth entry, whose second byte is 15, so the new key keeps the
                // page in order.
                int32_t position = 6;
                source->InsertEntry(key.data(), 77, 0, position);
                source->CalculateCompressedSize(position, true);
            }
            // Entry 11 is the one with byte 30, appended just after the copy was made. Changing it
            // between two appends spoils the row of pure appends.
            if (c.change == kChangeBetweenAppends) source->SetRecordNumber(11, 98);
            appendAtEnd(*source, 31);
            const std::vector<uint8_t> before = Block(*copy);
            ASSERT_EQ(copy->CopyAppended(*source), c.appended);
            if (!c.appended) {
                // A refused call must not leave part of the new entries behind.
                EXPECT_EQ(Block(*copy), before);
                continue;
            }
            EXPECT_TRUE(copy->HoldsCopyOf(*source));
            auto whole = Page(6, true, compression);
            whole->Copy(*source);
            ASSERT_EQ(copy->GetNumberOfKeys(), whole->GetNumberOfKeys());
            EXPECT_EQ(copy->GetCompressedSize(), whole->GetCompressedSize());
            EXPECT_EQ(Block(*copy), Block(*whole));
            for (int32_t i = 1; i <= whole->GetNumberOfKeys(); ++i)
                ASSERT_EQ(std::memcmp(copy->GetKey(i), whole->GetKey(i), 6 + TPage::kEntryExtra), 0) << i;
            // Once more without changes between: nothing new, still the same.
            appendAtEnd(*source, 32);
            // The first call must also have brought the copy's record of the source up to date, or
            // this one would refuse or take entries twice.
            ASSERT_TRUE(copy->CopyAppended(*source));
            whole->Copy(*source);
            EXPECT_EQ(Block(*copy), Block(*whole));
        }
    }
}

// Entries inserted and deleted anywhere on a page, leaf or branch, give the
// same bytes written, the same entries and the same counts as the entries
// appended in key order to an empty page; so do a copy, an image taken and
// restored, the whole entries in a row and a page cut to its first entries.
TEST_F(IndexPage, EntriesPutAnywhereWriteAsThoseAppendedInKeyOrder) {
    struct Case {
        TIndexCompression compression;
        bool unique;
        uint8_t type;
        bool noStatistics;
    };
    const Case cases[] = {
        {icNone, true, kPageLeaf, false},         {icDuplicateByte, false, kPageLeaf, false},
        {icTrailingByte, true, kPageLeaf, false}, {icFull, false, kPageRootLeaf, false},
        {icNone, true, kPageInterior, false},     {icNone, true, kPageRoot, true}};
    const uint16_t keySize = 9;
    const int32_t width = keySize + TPage::kEntryExtra;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.compression) * 10 + int(c.unique) + 100 * int(c.type) +
                     1000 * int(c.noStatistics));
        auto page = Page(keySize, c.unique, c.compression, c.noStatistics);
        page->SetPageType(c.type);
        // The model: entries in key order, each key with its number and count.
        std::vector<std::vector<uint8_t>> model;
        // A fixed seed for each case, so a failing sequence of steps comes back on the next run.
        std::mt19937 random(uint32_t(c.compression) * 7 + c.type);
        // Both bytes of n are in the key, so different numbers below 5,000 give different keys.
        // The remainder by 7 stands in front of them and scatters neighbouring numbers over the
        // page: 300 becomes 2 6 1 44 0 0 0 0 0.
        auto keyOf = [](uint32_t n) {
            return std::vector<uint8_t>{2, uint8_t(n % 7), uint8_t(n >> 8), uint8_t(n), 0, uint8_t(n % 3), 0,
                                        0, uint8_t(n % 2)};
        };
        // Builds the reference page from the first entries of the model, each one put at the end.
        // The record number and the lower-key count are read from the eight bytes behind the key.
        auto rebuilt = [&](size_t count) {
            auto inOrder = Page(keySize, c.unique, c.compression, c.noStatistics);
            inOrder->SetPageType(c.type);
            for (size_t k = 0; k < count; ++k) {
                int32_t position = inOrder->GetNumberOfKeys();
                inOrder->InsertEntry(model[k].data(), ReadInt32LE(model[k].data() + keySize),
                                     ReadInt32LE(model[k].data() + keySize + 4), position);
                inOrder->CalculateCompressedSize(position, true);
            }
            return inOrder;
        };
        auto same = [&](TPage& actual, size_t count, const char* what) {
            SCOPED_TRACE(what);
            auto expected = rebuilt(count);
            ASSERT_EQ(actual.GetNumberOfKeys(), int32_t(count));
            EXPECT_EQ(actual.GetCompressedSize(), expected->GetCompressedSize());
            EXPECT_EQ(Block(actual), Block(*expected));
            for (int32_t i = 1; i <= int32_t(count); ++i)
                ASSERT_EQ(
                    std::memcmp(std::as_const(actual).Entry(i), std::as_const(*expected).Entry(i), width), 0)
                    << i;
        };
        // The numbers now in the model. An insertion draws until it finds a free one, so no key
        // occurs twice.
        std::set<uint32_t> used;
        for (int32_t step = 0; step < 400; ++step) {
            const bool remove = !model.empty() && random() % 3 == 0;
            if (remove) {
                int32_t position = int32_t(random() % model.size()) + 1;
                // The number is read out of the model's entry, so this has to come before the
                // entry is erased.
                used.erase(uint32_t(ReadInt32LE(model[size_t(position - 1)].data() + keySize)));
                model.erase(model.begin() + (position - 1));
                // As with every removal that keeps the running size, the entry is taken off the
                // total while it is still on the page.
                page->CalculateCompressedSize(position, false);
                page->DeleteKey(position);
                continue;
            }
            uint32_t n = random() % 5000;
            while (!used.insert(n).second) n = random() % 5000;
            std::vector<uint8_t> entry = keyOf(n);
            const auto at =
                std::lower_bound(model.begin(), model.end(), entry,
                                 [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
                                     // Compares the key bytes alone: the new entry has no number
                                     // or count behind its key yet, while those in the model do.
                                     return std::memcmp(a.data(), b.data(), keySize) < 0;
                                 });
            // The number of smaller keys is also the number of the entry to insert after; 0 puts
            // the new one first.
            int32_t position = int32_t(at - model.begin());
            const int32_t count = c.type == kPageInterior || c.type == kPageRoot ? int32_t(n % 100) : 0;
            page->InsertEntry(entry.data(), int32_t(n), c.noStatistics ? 0 : count, position);
            page->CalculateCompressedSize(position, true);
            // Model entries carry the number and the count behind the key, in the places where the
            // reference page's builder reads them. Without statistics the count is 0 on both
            // sides.
            entry.resize(size_t(keySize) + 8);
            WriteInt32LE(entry.data() + keySize, int32_t(n));
            WriteInt32LE(entry.data() + keySize + 4, c.noStatistics ? 0 : count);
            model.insert(at, entry);
            // On overflow the last entry goes from both page and model. It has the greatest key
            // and need not be the one just inserted, so the insertion itself may stay.
            if (page->PageDataOverflowed()) {
                int32_t last = page->GetNumberOfKeys();
                used.erase(ReadInt32LE(model.back().data() + keySize));
                model.pop_back();
                page->CalculateCompressedSize(last, false);
                page->DeleteKey(last);
            }
            // Steps that remove an entry have already gone on to the next round, so this check
            // follows insertions.
            if (step % 50 == 0) same(*page, model.size(), "inserted");
        }
        ASSERT_GT(model.size(), 10u);
        same(*page, model.size(), "after all");
        auto copy = Page(keySize, c.unique, c.compression, c.noStatistics);
        // No page type was set on the new page. It has to come over with the entries, since the
        // type is part of the block compared next; the same goes for the restored image.
        copy->Copy(*page);
        same(*copy, model.size(), "copy");
        TPage::TImage image;
        page->TakeImage(image);
        auto restored = Page(keySize, c.unique, c.compression, c.noStatistics);
        restored->RestoreImage(image);
        same(*restored, model.size(), "restored");
        // In a row, as balancing moves them.
        const uint8_t* row = copy->Entry(1);
        auto expected = rebuilt(model.size());
        EXPECT_EQ(std::memcmp(row, expected->Entry(1), model.size() * size_t(width)), 0);
        // Cut to its first half, as a split leaves it.
        const size_t half = model.size() / 2;
        // Lowering the number drops the entries behind it but leaves the packed size alone, so the
        // total has to be counted again before the page matches a reference of that length.
        page->SetNumberOfKeys(uint16_t(half));
        page->RecalculateTotalCompressedSize();
        same(*page, half, "cut");
    }
}

}  // namespace
