#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dbengine/util/TRecordsBitmap.h"

using namespace qdb;

namespace {

void SetAll(TRecordsBitmap& bitmap, std::initializer_list<int32_t> records) {
    for (int32_t n : records) bitmap.SetBit(n);
}

// Every set record, walked forwards one at a time.
std::vector<int32_t> SetRecords(const TRecordsBitmap& bitmap) {
    std::vector<int32_t> records;
    for (int32_t n = 0; bitmap.GetNextBitsSet(n, 1);) records.push_back(n);
    return records;
}

// The bits of the storage past NumOfBits, which must stay 0.
bool BitsAboveRangeClear(const TRecordsBitmap& bitmap) {
    for (int32_t n = bitmap.NumOfBits() + 1; n <= bitmap.BufferSize() * 8; ++n)
        if (bitmap.IsBitSet(n)) return false;
    return true;
}

}  // namespace

TEST(TRecordsBitmap, StartsEmptyWithoutStorage) {
    TRecordsBitmap bitmap;
    EXPECT_EQ(bitmap.Bits(), nullptr);
    EXPECT_EQ(bitmap.BufferSize(), 0);
    EXPECT_EQ(bitmap.NumOfBits(), 0);
    EXPECT_EQ(bitmap.GetTotalBitsSet(), 0);
    int32_t n = 0;
    EXPECT_FALSE(bitmap.GetNextBitsSet(n, 1));
    EXPECT_FALSE(bitmap.GetPreviousBitsSet(n, 1));
}

TEST(TRecordsBitmap, SizesFollowTheRecordCount) {
    struct Case {
        int32_t bits, rounded, tail, words, bytes;
    };
    const Case cases[] = {
        {1, 32, 1, 1, 4}, {31, 32, 31, 1, 4}, {32, 32, 0, 1, 4}, {33, 64, 1, 2, 8}, {100, 128, 4, 4, 16},
    };
    for (const Case& c : cases) {
        TRecordsBitmap bitmap;
        bitmap.SetNumOfBits(c.bits);
        EXPECT_EQ(bitmap.RoundedBits(), c.rounded) << c.bits;
        EXPECT_EQ(bitmap.TailBits(), c.tail) << c.bits;
        EXPECT_EQ(bitmap.NumOfWords(), c.words) << c.bits;
        EXPECT_EQ(bitmap.BufferSize(), c.bytes) << c.bits;
        EXPECT_EQ(bitmap.GetTotalBitsSet(), 0) << c.bits;
    }
}

TEST(TRecordsBitmap, RecordNumbersMapToLowBitFirstWords) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(64);
    SetAll(bitmap, {1, 32, 33});
    EXPECT_EQ(bitmap.Bits()[0], 0x80000001u);
    EXPECT_EQ(bitmap.Bits()[1], 0x00000001u);
    EXPECT_TRUE(bitmap.IsBitSet(32));
    bitmap.ClearBit(32);
    EXPECT_FALSE(bitmap.IsBitSet(32));
    EXPECT_EQ(bitmap.Bits()[0], 0x00000001u);
}

TEST(TRecordsBitmap, ResizeOnlyGrowsAndZeroesNewBytes) {
    TRecordsBitmap bitmap;
    bitmap.ResizeBitmap(16);
    EXPECT_EQ(bitmap.BufferSize(), 16);
    bitmap.ResizeBitmap(8);
    EXPECT_EQ(bitmap.BufferSize(), 16);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bitmap.Bits()[i], 0u);
}

TEST(TRecordsBitmap, ShrinkingClearsRecordsAboveButKeepsStorage) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(100);
    bitmap.SetBits();
    bitmap.SetNumOfBits(40);
    EXPECT_EQ(bitmap.BufferSize(), 16);
    EXPECT_EQ(bitmap.GetTotalBitsSet(), 40);
    EXPECT_TRUE(BitsAboveRangeClear(bitmap));
    bitmap.SetNumOfBits(100);
    EXPECT_EQ(bitmap.GetTotalBitsSet(), 40);
    EXPECT_FALSE(bitmap.IsBitSet(41));
    EXPECT_FALSE(bitmap.IsBitSet(100));
}

TEST(TRecordsBitmap, WholeSetOperationsKeepBitsAboveTheRangeClear) {
    for (int32_t bits : {1, 31, 32, 33, 63, 64, 65}) {
        TRecordsBitmap bitmap;
        bitmap.SetNumOfBits(bits);
        bitmap.NotBits();
        EXPECT_EQ(bitmap.GetTotalBitsSet(), bits) << bits;
        EXPECT_TRUE(BitsAboveRangeClear(bitmap)) << bits;
        bitmap.NotBits();
        EXPECT_EQ(bitmap.GetTotalBitsSet(), 0) << bits;
        bitmap.SetBits();
        EXPECT_EQ(bitmap.GetTotalBitsSet(), bits) << bits;
        EXPECT_TRUE(BitsAboveRangeClear(bitmap)) << bits;
        bitmap.ClearBits();
        EXPECT_EQ(bitmap.GetTotalBitsSet(), 0) << bits;
    }
}

TEST(TRecordsBitmap, CombiningWorksWordByWordAndMasksTheTail) {
    TRecordsBitmap a, b;
    a.SetNumOfBits(33);
    b.SetNumOfBits(33);
    SetAll(a, {1, 2, 32, 33});
    SetAll(b, {2, 3, 33});

    TRecordsBitmap x;
    x.Assign(a);
    x.AndBits(b);
    EXPECT_EQ(SetRecords(x), (std::vector<int32_t>{2, 33}));
    x.Assign(a);
    x.OrBits(b);
    EXPECT_EQ(SetRecords(x), (std::vector<int32_t>{1, 2, 3, 32, 33}));
    x.Assign(a);
    x.XorBits(b);
    EXPECT_EQ(SetRecords(x), (std::vector<int32_t>{1, 3, 32}));

    b.SetBits();
    x.Assign(a);
    x.XorBits(b);
    EXPECT_EQ(x.GetTotalBitsSet(), 29);
    EXPECT_TRUE(BitsAboveRangeClear(x));
}

TEST(TRecordsBitmap, AssignCopiesTheSetIntoAnyEarlierSize) {
    TRecordsBitmap source;
    source.SetNumOfBits(70);
    SetAll(source, {5, 64, 70});
    for (int32_t earlier : {0, 10, 70, 500}) {
        TRecordsBitmap target;
        target.SetNumOfBits(earlier);
        target.SetBits();
        target.Assign(source);
        EXPECT_EQ(target.NumOfBits(), 70) << earlier;
        EXPECT_EQ(SetRecords(target), (std::vector<int32_t>{5, 64, 70})) << earlier;
        EXPECT_TRUE(BitsAboveRangeClear(target)) << earlier;
    }
}

TEST(TRecordsBitmap, ForwardSearchFindsTheCountthSetRecordAfterN) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(200);
    SetAll(bitmap, {3, 31, 32, 33, 100, 200});
    struct Case {
        int32_t from, count;
        bool found;
        int32_t result;
    };
    const Case cases[] = {
        {0, 1, true, 3},     {3, 1, true, 31},  {0, 3, true, 32},   {31, 2, true, 33},
        {33, 1, true, 100},  {0, 6, true, 200}, {0, 7, false, 0},   {200, 1, false, 0},
        {199, 1, true, 200}, {-5, 1, true, 3},  {100, 2, false, 0}, {0, 0, false, 0},
    };
    for (const Case& c : cases) {
        int32_t n = c.from;
        EXPECT_EQ(bitmap.GetNextBitsSet(n, c.count), c.found) << c.from << "/" << c.count;
        EXPECT_EQ(n, c.found ? c.result : c.from) << c.from << "/" << c.count;
    }
}

TEST(TRecordsBitmap, BackwardSearchFindsTheCountthSetRecordBeforeN) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(200);
    SetAll(bitmap, {1, 3, 32, 33, 100, 200});
    struct Case {
        int32_t from, count;
        bool found;
        int32_t result;
    };
    const Case cases[] = {
        {1, 1, false, 0},    {2, 1, true, 1},   {33, 1, true, 32},  {34, 2, true, 32},
        {201, 1, true, 200}, {201, 6, true, 1}, {201, 7, false, 0}, {500, 1, true, 200},
        {100, 1, true, 33},  {3, 2, false, 0},  {0, 1, false, 0},
    };
    for (const Case& c : cases) {
        int32_t n = c.from;
        EXPECT_EQ(bitmap.GetPreviousBitsSet(n, c.count), c.found) << c.from << "/" << c.count;
        EXPECT_EQ(n, c.found ? c.result : c.from) << c.from << "/" << c.count;
    }
}

TEST(TRecordsBitmap, BackwardSearchFromAboveAWordFindsItsTopBit) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(40);
    bitmap.SetBit(32);
    int32_t n = 33;
    ASSERT_TRUE(bitmap.GetPreviousBitsSet(n, 1));
    EXPECT_EQ(n, 32);
}

TEST(TRecordsBitmap, SearchesSkipWholeWordsOfOnes) {
    TRecordsBitmap bitmap;
    bitmap.SetNumOfBits(200);
    for (int32_t n = 1; n <= 64; ++n) bitmap.SetBit(n);
    bitmap.SetBit(150);
    struct Case {
        int32_t from, count, result;
        bool forward;
    };
    const Case cases[] = {
        {0, 40, 40, true},   {0, 64, 64, true},   {0, 65, 150, true},
        {10, 40, 50, true},  {65, 1, 64, false},  {65, 40, 25, false},
        {151, 2, 64, false}, {151, 65, 1, false}, {201, 33, 33, false},
    };
    for (const Case& c : cases) {
        int32_t n = c.from;
        const bool found =
            c.forward ? bitmap.GetNextBitsSet(n, c.count) : bitmap.GetPreviousBitsSet(n, c.count);
        EXPECT_TRUE(found) << c.from << "/" << c.count;
        EXPECT_EQ(n, c.result) << c.from << "/" << c.count;
    }
}

// Every count from every start agrees with a plain walk over the records.
TEST(TRecordsBitmap, SearchesAgreeWithAPlainWalk) {
    TRecordsBitmap bitmap;
    const int32_t bits = 161;
    bitmap.SetNumOfBits(bits);
    for (int32_t n = 1; n <= bits; ++n)
        if (n % 7 == 0 || (n > 64 && n <= 96) || n == bits) bitmap.SetBit(n);
    std::vector<int32_t> set = SetRecords(bitmap);
    ASSERT_EQ(int32_t(set.size()), bitmap.GetTotalBitsSet());
    for (int32_t from = 0; from <= bits + 1; ++from) {
        std::vector<int32_t> after, before;
        for (int32_t r : set) {
            if (r > from) after.push_back(r);
            if (r < from) before.insert(before.begin(), r);
        }
        for (int32_t count = 1; count <= int32_t(set.size()) + 1; ++count) {
            int32_t n = from;
            const bool nextFound = bitmap.GetNextBitsSet(n, count);
            ASSERT_EQ(nextFound, count <= int32_t(after.size())) << from << "/" << count;
            if (nextFound) {
                ASSERT_EQ(n, after[count - 1]) << from << "/" << count;
            }
            n = from;
            const bool prevFound = bitmap.GetPreviousBitsSet(n, count);
            ASSERT_EQ(prevFound, count <= int32_t(before.size())) << from << "/" << count;
            if (prevFound) {
                ASSERT_EQ(n, before[count - 1]) << from << "/" << count;
            }
        }
    }
}

// The kept count follows every change: a model set of records receives the
// same operations, and after each one the count, the set and the bits above
// the range agree with it. Setting a set bit or clearing a clear one counts
// nothing; shrinking drops the records above; growing adds clear ones.
TEST(TRecordsBitmap, KeptCountFollowsEveryChange) {
    TRecordsBitmap bitmap, other;
    std::vector<bool> model;  // model[n - 1] for record n
    const auto size = [&](int32_t n) {
        bitmap.SetNumOfBits(n);
        model.resize(size_t(n), false);
    };
    const auto check = [&](const char* step) {
        std::vector<int32_t> expected;
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i]) expected.push_back(int32_t(i) + 1);
        ASSERT_EQ(bitmap.GetTotalBitsSet(), int32_t(expected.size())) << step;
        ASSERT_EQ(SetRecords(bitmap), expected) << step;
        ASSERT_TRUE(BitsAboveRangeClear(bitmap)) << step;
    };
    size(100);
    check("empty");
    for (int32_t n : {1, 5, 5, 32, 33, 64, 100, 100}) {
        bitmap.SetBit(n);
        model[size_t(n) - 1] = true;
    }
    check("set, twice for some");
    for (int32_t n : {5, 6, 100, 100}) {
        bitmap.ClearBit(n);
        model[size_t(n) - 1] = false;
    }
    check("cleared, twice and never set for some");
    size(40);
    check("shrunk inside a word");
    size(32);
    check("shrunk to a word edge");
    size(70);
    check("grown");
    bitmap.SetBit(70);
    model[69] = true;
    check("set past the old end");
    bitmap.NotBits();
    model.flip();
    check("inverted");
    other.SetNumOfBits(70);
    SetAll(other, {2, 3, 40, 69, 70});
    bitmap.AndBits(other);
    for (size_t i = 0; i < model.size(); ++i) model[i] = model[i] && other.IsBitSet(int32_t(i) + 1);
    check("and");
    bitmap.OrBits(other);
    for (size_t i = 0; i < model.size(); ++i) model[i] = model[i] || other.IsBitSet(int32_t(i) + 1);
    check("or");
    bitmap.XorBits(other);
    for (size_t i = 0; i < model.size(); ++i) model[i] = model[i] != other.IsBitSet(int32_t(i) + 1);
    check("xor");
    bitmap.SetBits();
    model.assign(model.size(), true);
    check("all set");
    bitmap.ClearBits();
    model.assign(model.size(), false);
    check("all clear");
    other.SetBit(1);
    bitmap.Assign(other);
    model.assign(70, false);
    for (int32_t n : {1, 2, 3, 40, 69, 70}) model[size_t(n) - 1] = true;
    check("assigned");
    size(0);
    check("emptied");
}
