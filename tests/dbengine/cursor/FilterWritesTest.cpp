// Records written while a filter is active, through the record writer, by
// this cursor and by another session; the table has an index on the filtered
// field, so the filter is answered from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// N is the record's own number, A the filtered value (NULL where given so).
class FilterWrites : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("rivit", {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)},
               {IndexOn("A", 2, 9)});
        cursor = Open("rivit");
        for (int32_t n = 1; n <= 10; ++n) Append(*cursor, n, n % 4 == 0 ? -1 : n % 3);
    }
    std::vector<uint8_t> Image(TDataCursor& c, int32_t n, int32_t a) {
        std::vector<uint8_t> image(c.GetRecordSize());
        c.PutField(1, image.data(), &n);
        c.PutField(2, image.data(), a < 0 ? nullptr : &a);
        return image;
    }
    void Append(TDataCursor& c, int32_t n, int32_t a) {
        std::vector<uint8_t> image = Image(c, n, a);
        c.AppendRecord(image.data());
    }
    // Stands on record n (in physical order) and changes its A, or deletes it.
    void Change(TDataCursor& c, int32_t n, int32_t a, bool remove = false) {
        const uint8_t index = c.GetIndexPos();
        c.Filters().DropFilter(nullptr);
        c.SetIndexPos(kPhysicalIndexPos);
        std::vector<uint8_t> record(c.GetRecordSize());
        c.SetToBegin();
        while (c.GetNextRecord(record.data()) == 0) {
            int32_t value = 0;
            bool isNull;
            c.GetField(1, record.data(), &value, isNull);
            if (value != n) continue;
            // A delete locks the record itself; an edit locks it when it starts.
            c.GetCurrentRecord(record.data(), !remove);
            if (remove) {
                c.DeleteRecord(record.data());
            } else {
                std::vector<uint8_t> image = Image(c, n, a);
                c.ModifyRecord(image.data());
            }
            break;
        }
        c.SetIndexPos(index);
    }
    void CheckOwnWrites(uint8_t index);
    std::unique_ptr<TDataCursor> cursor;
};

TEST_F(FilterWrites, ComplementsIncludeBlankValuesWithAndWithoutTheIndex) {
    // A: 1 2 0 - 2 0 1 - 0 1 (records 4 and 8 blank).
    struct Case {
        std::string text;
        std::vector<int32_t> expected;
    } cases[] = {
        {"A <> 1", {2, 3, 4, 5, 6, 8, 9}},
        {"NOT (A = 1)", {2, 3, 4, 5, 6, 8, 9}},
        {"A > 0", {1, 2, 5, 7, 10}},
        {"NOT (A > 0)", {3, 4, 6, 8, 9}},
        {"A = NULL", {4, 8}},
        {"A <> NULL", {1, 2, 3, 5, 6, 7, 9, 10}},
        {"A NOT BETWEEN 1 AND 2", {3, 4, 6, 8, 9}},
        {"A NOT IN (0, 2)", {1, 4, 7, 8, 10}},
        {"A BETWEEN 1 AND NULL", {}},
        {"A > NULL", {}},
        {"A >= NULL", {}},
        {"A <= NULL", {}},
    };
    // The same rows without an index: every record is evaluated.
    Create("ilman", {Field(1, "N", NativeType::Integer), Field(2, "A", NativeType::Integer)});
    auto plain = Open("ilman");
    for (int32_t n = 1; n <= 10; ++n) Append(*plain, n, n % 4 == 0 ? -1 : n % 3);
    for (const Case& c : cases) {
        TFilter* indexed =
            cursor->Filters().AddFilter(0, c.text.c_str(), nullptr, true, nullptr, false, true, false, false);
        EXPECT_NE(indexed->OptimizeLevel, olNone) << c.text;
        cursor->Filters().ActivateFilter(indexed);
        EXPECT_EQ(Values(*cursor, true), c.expected) << c.text;
        cursor->Filters().DropFilter(indexed);
        TFilter* scanned =
            plain->Filters().AddFilter(0, c.text.c_str(), nullptr, true, nullptr, false, true, false, false);
        EXPECT_EQ(scanned->OptimizeLevel, olNone) << c.text;
        plain->Filters().ActivateFilter(scanned);
        EXPECT_EQ(Values(*plain, true), c.expected) << c.text << " record by record";
        plain->Filters().DropFilter(scanned);
    }
}

// In physical order and in the order of the index on A (ties in the order of
// the record IDs, so of the appends).
void FilterWrites::CheckOwnWrites(uint8_t index) {
    cursor->SetIndexPos(index);
    cursor->Filters().ActivateFilter(
        cursor->Filters().AddFilter(0, "A = 1", nullptr, true, nullptr, false, true, false, false));
    ASSERT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 7, 10}));
    Append(*cursor, 11, 1);
    Append(*cursor, 12, 2);
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 7, 10, 11}));
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 4);
    // Changed out of the set and deleted, through the filtered cursor.
    std::vector<uint8_t> record(cursor->GetRecordSize());
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
    cursor->GetCurrentRecord(record.data(), true);
    std::vector<uint8_t> image = Image(*cursor, 1, 2);
    cursor->ModifyRecord(image.data());
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{7, 10, 11}));
    cursor->SetToBegin();
    ASSERT_EQ(cursor->GetNextRecord(record.data()), 0);
    cursor->GetCurrentRecord(record.data(), false);
    cursor->DeleteRecord(record.data());
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{10, 11}));
    // Changed into the set from outside it.
    auto other = Open("rivit");
    Change(*other, 3, 1);
    cursor->Refresh();
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{3, 10, 11}));
    EXPECT_EQ(Values(*cursor, false), (std::vector<int32_t>{3, 10, 11}));
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 3);
}

TEST_F(FilterWrites, OwnWritesInPhysicalOrder) {
    CheckOwnWrites(kPhysicalIndexPos);
}

TEST_F(FilterWrites, OwnWritesInIndexOrder) {
    CheckOwnWrites(1);
}

TEST_F(FilterWrites, AnotherSessionsWritesAreSeenAfterChangeDetection) {
    TFilter* filter = cursor->Filters().AddFilter(0, "A >= 2 OR A = NULL", nullptr, true, nullptr, false,
                                                  true, false, false);
    cursor->Filters().ActivateFilter(filter);
    ASSERT_EQ(Values(*cursor, true), (std::vector<int32_t>{2, 4, 5, 8}));
    TDataSession otherSession{engine};
    TDataDirectory otherDirectory{otherSession, "Tests", dir_.Path() + "/"};
    {
        TDataCursor other(otherDirectory);
        other.SetTableName("rivit");
        other.OpenCursor();
        Append(other, 20, 5);
        Append(other, 21, 0);
        Change(other, 1, 2);
        Change(other, 5, 0);
        Change(other, 8, 0, true);
    }
    cursor->Refresh();
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 2, 4, 20}));
    cursor->SetIndexPos(1);
    // In the order of A: the blank first, then 2, 2, 5.
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{4, 1, 2, 20}));
    EXPECT_EQ(Values(*cursor, false), (std::vector<int32_t>{4, 1, 2, 20}));
}

}  // namespace

namespace {

TEST_F(FilterWrites, RangeAndFilterBothRestrictTheSet) {
    // A: 1 2 0 - 2 0 1 - 0 1; in the order of A the records with A from 1 to 2.
    cursor->SetIndexPos(1);
    std::vector<uint8_t> low = Image(*cursor, 0, 1), high = Image(*cursor, 0, 2);
    cursor->SetRange(false, low.data(), 1, high.data(), 1);
    ASSERT_EQ(Values(*cursor, true), (std::vector<int32_t>{1, 7, 10, 2, 5}));
    cursor->Filters().ActivateFilter(
        cursor->Filters().AddFilter(0, "N > 4", nullptr, true, nullptr, false, true, false, false));
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{7, 10, 5}));
    EXPECT_EQ(Values(*cursor, false), (std::vector<int32_t>{7, 10, 5}));
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 3);
    // A record written into the range and the filter, and one changed out of the range.
    Append(*cursor, 11, 2);
    auto other = Open("rivit");
    Change(*other, 7, 0);
    cursor->Refresh();
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{10, 5, 11}));
    // Without the range the filter alone decides.
    cursor->ResetRange();
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{8, 6, 7, 9, 10, 5, 11}));
    cursor->SetRange(false, low.data(), 1, high.data(), 1);
    cursor->SetIndexPos(kPhysicalIndexPos);
    EXPECT_EQ(Values(*cursor, true), (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11}));
}

}  // namespace

namespace {

// Several hundred records, so that the filter's set spans many words, walked
// in the order of the index on A while records come, change and go and the
// filters change; a model of the table says what each walk must show.
TEST_F(FilterWrites, IndexOrderWalkFollowsWritesAndFilterChanges) {
    struct Row {
        int32_t n, a, appended;
    };
    std::vector<Row> rows;
    for (int32_t n = 1; n <= 10; ++n) rows.push_back({n, n % 4 == 0 ? -1 : n % 3, n});
    int32_t appends = 10;
    const auto append = [&](TDataCursor& c, int32_t n, int32_t a) {
        Append(c, n, a);
        rows.push_back({n, a, ++appends});
    };
    const auto find = [&](int32_t n) {
        return std::find_if(rows.begin(), rows.end(), [n](const Row& r) { return r.n == n; });
    };
    // The model's answer: the rows that pass, blanks first, ties in the order of the appends.
    const auto expected = [&](const std::function<bool(const Row&)>& passes) {
        std::vector<Row> set;
        for (const Row& r : rows)
            if (passes(r)) set.push_back(r);
        std::sort(set.begin(), set.end(), [](const Row& x, const Row& y) {
            return x.a != y.a ? x.a < y.a : x.appended < y.appended;
        });
        std::vector<int32_t> numbers;
        for (const Row& r : set) numbers.push_back(r.n);
        return numbers;
    };
    const auto check = [&](const char* step, const std::function<bool(const Row&)>& passes) {
        const std::vector<int32_t> want = expected(passes);
        ASSERT_EQ(Values(*cursor, true), want) << step;
        ASSERT_EQ(Values(*cursor, false), want) << step;
        ASSERT_EQ(cursor->GetFilteredRecordCount(), int32_t(want.size())) << step;
    };
    for (int32_t n = 11; n <= 400; ++n) append(*cursor, n, (n * 37) % 11);
    cursor->SetIndexPos(1);
    TFilter* byValue =
        cursor->Filters().AddFilter(0, "A < 4", nullptr, true, nullptr, false, true, false, false);
    cursor->Filters().ActivateFilter(byValue);
    // A blank is not below anything.
    const auto lowValue = [](const Row& r) { return r.a >= 0 && r.a < 4; };
    check("first walk", lowValue);

    // Own appends, some into the set.
    for (int32_t n = 401; n <= 430; ++n) append(*cursor, n, n % 7);
    check("after own appends", lowValue);

    // Another cursor changes records into and out of the set and deletes some.
    auto other = Open("rivit");
    for (int32_t n : {3, 50, 77, 120, 260, 405}) {
        const int32_t a = find(n)->a < 4 ? 9 : 1;
        Change(*other, n, a);
        find(n)->a = a;
    }
    for (int32_t n : {1, 12, 99, 300, 399, 430}) {
        Change(*other, n, 0, true);
        rows.erase(find(n));
    }
    cursor->Refresh();
    check("after another cursor's changes and deletes", lowValue);

    // A filter decided record by record instead, then both at once.
    cursor->Filters().DropFilter(byValue);
    TFilter* byNumber =
        cursor->Filters().AddFilter(0, "N > 350", nullptr, true, nullptr, false, true, false, false);
    cursor->Filters().ActivateFilter(byNumber);
    const auto highNumber = [](const Row& r) { return r.n > 350; };
    check("other filter", highNumber);
    append(*cursor, 431, 2);
    append(*cursor, 5, 2);
    check("other filter after appends", highNumber);
    cursor->Filters().ActivateFilter(
        cursor->Filters().AddFilter(0, "A < 4", nullptr, true, nullptr, false, true, false, false));
    check("both filters", [&](const Row& r) { return lowValue(r) && highNumber(r); });

    // Every record leaves the set, then one comes back.
    for (const Row& r : std::vector<Row>(rows))
        if (r.n > 350 && r.a < 4) {
            Change(*other, r.n, 10);
            find(r.n)->a = 10;
        }
    cursor->Refresh();
    check("nothing passes", [&](const Row& r) { return lowValue(r) && highNumber(r); });
    Change(*other, 360, 3);
    find(360)->a = 3;
    cursor->Refresh();
    check("one passes again", [&](const Row& r) { return lowValue(r) && highNumber(r); });
}

}  // namespace
