/*
 * Checks where a cursor stands, and what it counts, after key searches, ranges, field searches and
 * bookmarks on a small indexed table. The fixture computes the values of a row from its number, so
 * expected records, positions and counts can be worked out by hand. Row builds both the records to
 * append and the search keys and range bounds, Current reads the row under the cursor, and Walk
 * reads the active set from its start. The active index, the range and the position carry over
 * from one step to the next, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TCursorFinder.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Row n gets the name at n % 7, so row 1 is "Maksa" and row 7 "makkara". The expected numbers
// depend on this order. With case respected only "Maksa" and "Makaroni" begin with "Mak".
const std::vector<std::string> kNames = {"makkara", "Maksa", "Mansikka", "kahvi", "Makaroni", "leipa", "tee"};

// NRO 1 to 100 (primary), NIMI (non-unique, case-sensitive), RYHMA = NRO
// modulo 10 (non-unique), HINTA without an index.
class FindRange : public ::testing::Test, protected IndexFixture {
  protected:
    void SetUp() override {
        std::vector<TFieldDefinition> fields = {
            Field(1, "NRO", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20),
            Field(3, "RYHMA", NativeType::Integer), Field(4, "HINTA", NativeType::Integer)};
        AssignFieldOffsets(fields);
        // The order of the indexes here gives the positions the tests pass to SetIndexPos: 0 the
        // primary one, 1 by name, 2 by group.
        CreateIndexedTable(directory_, "tuote", fields,
                           {MakeIndex(fields, "", {1}, true), MakeIndex(fields, "Nimi", {2}, false, icFull),
                            MakeIndex(fields, "Ryhma", {3}, false)},
                           1024);
        // Must come before the first Row call, which takes the record size from this cursor.
        cursor_ = Open("tuote");
        for (int32_t n = 1; n <= 100; ++n) {
            auto record = Row(n, kNames[size_t(n) % kNames.size()], n % 10, n * 3);
            cursor_->AppendRecord(record.data());
        }
    }
    // A zero NRO, an empty name or a negative group or price leaves that field unset, so a search
    // key fills just the fields it needs. Group 0 is a real value, hence -1 for "not given".
    std::vector<uint8_t> Row(int32_t nro, const std::string& nimi, int32_t ryhma, int32_t hinta) {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        if (nro) SetInt(*cursor_, record.data(), 1, nro);
        if (!nimi.empty()) SetText(*cursor_, record.data(), 2, nimi);
        if (ryhma >= 0) SetInt(*cursor_, record.data(), 3, ryhma);
        if (hinta >= 0) SetInt(*cursor_, record.data(), 4, hinta);
        return record;
    }
    // Returns 0 when the cursor has no current record; stored NROs start at 1, so 0 cannot be
    // mistaken for a row.
    int32_t Current(uint16_t field = 1) {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        if (cursor_->GetCurrentRecord(record.data(), false) != 0) return 0;
        return GetInt(*cursor_, record.data(), field);
    }
    // Moves the cursor to the end of the set, so a check of the current record has to place it
    // again first.
    std::vector<int32_t> Walk() {
        std::vector<int32_t> numbers;
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        cursor_->SetToBegin();
        while (cursor_->GetNextRecord(record.data()) == 0)
            numbers.push_back(GetInt(*cursor_, record.data(), 1));
        return numbers;
    }

    std::unique_ptr<TDataCursor> cursor_;
};

TEST_F(FindRange, FindExactNearestAndPartial) {
    cursor_->SetIndexPos(2);
    // Equal values of a non-unique index: the smallest record ID comes first.
    auto search = Row(0, "", 3, -1);
    EXPECT_TRUE(cursor_->Finder().Find(false, search.data(), 0, true, 0, nullptr));
    EXPECT_EQ(Current(), 3);
    // Groups 0, 1 and 2 hold ten rows each, so the first row of group 3 is number 31 in index
    // order.
    EXPECT_EQ(cursor_->GetRecordNumber(), 31);

    cursor_->SetIndexPos(0);
    struct Case {
        int32_t nro;
        bool nearest;
        bool found;
        int32_t standsOn;
    };
    for (const Case& c : {Case{50, false, true, 50}, Case{0, true, false, 1}, Case{1000, true, false, 100}}) {
        search = Row(c.nro, "", -1, -1);
        // Row leaves NRO unset for 0, so the key below every row is written here as -5.
        if (c.nro == 0) SetInt(*cursor_, search.data(), 1, -5);
        EXPECT_EQ(cursor_->Finder().Find(false, search.data(), 0, c.nearest, 0, nullptr), c.found) << c.nro;
        EXPECT_EQ(Current(), c.standsOn) << c.nro;
    }

    // The first three characters of the name.
    cursor_->SetIndexPos(1);
    search = Row(0, "Mak", -1, -1);
    std::vector<uint8_t> result(cursor_->GetRecordSize());
    // Case counts in this index, so "makkara" does not match; "Makaroni" comes before "Maksa"
    // because "a" sorts before "s".
    EXPECT_TRUE(cursor_->Finder().Find(false, search.data(), 0, false, 3, result.data()));
    EXPECT_EQ(GetText(*cursor_, result.data(), 2), "Makaroni");
    search = Row(0, "Mx", -1, -1);
    EXPECT_FALSE(cursor_->Finder().Find(false, search.data(), 0, false, 2, nullptr));
}

TEST_F(FindRange, CompareFindStandsOnTheNearestKeyAndSaysWhetherItIsEqual) {
    cursor_->SetIndexPos(0);
    struct Case {
        int32_t nro;
        bool equal;
        int32_t standsOn;
    };
    // Past the last key it comes back onto the last record.
    for (const Case& c : {Case{50, true, 50}, Case{-5, false, 1}, Case{1000, false, 100}}) {
        auto search = Row(c.nro, "", -1, -1);
        // The result only tells whether the key is equal; the cursor moves in either case.
        EXPECT_EQ(cursor_->Finder().CompareFind(search.data(), 0), c.equal) << c.nro;
        EXPECT_EQ(Current(), c.standsOn) << c.nro;
    }
}

TEST_F(FindRange, RangesCountAndBoundTheSet) {
    cursor_->SetIndexPos(2);
    auto five = Row(0, "", 5, -1);
    // The same key as both bounds selects every row with that value, so both ends are inclusive.
    cursor_->SetRange(false, five.data(), 0, five.data(), 0);
    EXPECT_EQ(cursor_->GetRecordCount(), 10);
    EXPECT_EQ(Walk(), (std::vector<int32_t>{5, 15, 25, 35, 45, 55, 65, 75, 85, 95}));
    // Positions count from the start of the range: 5, 15, 25, 35, so the fourth is 35.
    EXPECT_TRUE(cursor_->SetToRecordNumber(4));
    EXPECT_EQ(Current(), 35);
    EXPECT_EQ(cursor_->GetRecordNumber(), 4);
    // A search below the range stands on its first record, not found.
    auto one = Row(0, "", 1, -1);
    EXPECT_FALSE(cursor_->Finder().Find(false, one.data(), 0, false, 0, nullptr));
    EXPECT_EQ(Current(), 5);

    auto three = Row(0, "", 3, -1);
    auto seven = Row(0, "", 7, -1);
    cursor_->SetRange(false, three.data(), 0, seven.data(), 0);
    // Groups 3 to 7 with both ends included: five groups of ten rows.
    EXPECT_EQ(cursor_->GetRecordCount(), 50);
    // A low bound above the high one gives an empty set, with the cursor at both its beginning and
    // its end.
    cursor_->SetRange(false, seven.data(), 0, three.data(), 0);
    EXPECT_EQ(cursor_->GetRecordCount(), 0);
    EXPECT_TRUE(Walk().empty());
    EXPECT_TRUE(cursor_->GetIsBOF() && cursor_->GetIsEOF());

    // An append inside the range is counted; one outside is not.
    cursor_->SetRange(false, three.data(), 0, seven.data(), 0);
    auto inside = Row(101, "uusi", 4, 1);
    auto outside = Row(102, "uusi", 9, 1);
    cursor_->AppendRecord(inside.data());
    cursor_->AppendRecord(outside.data());
    EXPECT_EQ(cursor_->GetRecordCount(), 51);
    cursor_->ResetRange();
    // Both appended rows are in the table, the 100 from SetUp plus 2, though the range counted one
    // of them.
    EXPECT_EQ(cursor_->GetRecordCount(), 102);
    EXPECT_EQ(Walk().size(), 102u);
}

// A new range keeps the record the cursor stands on when the range holds it,
// moves a cursor below the range to its first row and leaves one above the
// range or before the first record without a current record; the record
// number and the count are the new range's, also where some of its rows are
// deleted.
TEST_F(FindRange, ANewRangePlacesTheCurrentRecordInIt) {
    struct Case {
        int32_t standOn;  // 0: the cursor stands before the first record
        int32_t low, high;
        bool deleteInside;  // rows 44 to 46 deleted before the range is set
        int32_t current;    // 0: no current record
        int32_t recordNumber;
        int32_t count;
    };
    // Without deletions, 50 in 40..60 is number 50 - 40 + 1 = 11 of 21. With 44 to 46 gone, 48
    // follows 40, 41, 42, 43 and 47, so it is number 6 of 18. From 43, the first row left in
    // 44..60 is 47, number 1 of 14.
    const std::vector<Case> cases = {
        {50, 40, 60, false, 50, 11, 21}, {40, 40, 60, false, 40, 1, 21}, {60, 40, 60, false, 60, 21, 21},
        {10, 40, 60, false, 40, 1, 21},  {90, 40, 60, false, 0, 0, 21},  {0, 40, 60, false, 0, 0, 21},
        {50, 50, 50, false, 50, 1, 1},   {50, 70, 60, false, 0, 0, 0},   {48, 40, 60, true, 48, 6, 18},
        {43, 44, 60, true, 47, 1, 14},   {50, 44, 46, true, 0, 0, 0},
    };
    cursor_->SetIndexPos(0);
    // The cases with deleted rows come last: the rows go once, before the first of them.
    bool deleted = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.standOn) + " in " + std::to_string(c.low) + ".." +
                     std::to_string(c.high));
        // The range of the previous case would otherwise confine the searches below, and a row
        // outside it could not be found.
        cursor_->ResetRange();
        if (c.deleteInside && !deleted) {
            // A second pass would fail, as the search for a deleted row finds nothing.
            deleted = true;
            for (int32_t nro = 44; nro <= 46; ++nro) {
                auto key = Row(nro, "", -1, -1);
                ASSERT_TRUE(cursor_->Finder().Find(false, key.data(), 0, false, 0, nullptr));
                std::vector<uint8_t> row(cursor_->GetRecordSize());
                cursor_->GetCurrentRecord(row.data(), false);
                cursor_->DeleteRecord(row.data());
            }
        }
        if (c.standOn == 0) {
            cursor_->SetToBegin();
        } else {
            auto key = Row(c.standOn, "", -1, -1);
            ASSERT_TRUE(cursor_->Finder().Find(false, key.data(), 0, false, 0, nullptr));
        }
        auto low = Row(c.low, "", -1, -1);
        auto high = Row(c.high, "", -1, -1);
        cursor_->SetRange(false, low.data(), 0, high.data(), 0);
        EXPECT_EQ(cursor_->GetRecordCount(), c.count);
        EXPECT_EQ(Current(), c.current);
        // Without a current record the position is not compared; the 0 in those cases is a filler.
        if (c.current != 0) EXPECT_EQ(cursor_->GetRecordNumber(), c.recordNumber);
    }
}

TEST_F(FindRange, LocateUsesAFittingIndexOrScansAndStaysPutWhenNothingMatches) {
    cursor_->SetIndexPos(0);
    // Field numbers, not index positions: 2 is NIMI and 4 is HINTA.
    const uint16_t byName[] = {2};
    const uint16_t byPrice[] = {4};
    std::vector<uint8_t> result(cursor_->GetRecordSize());
    struct Case {
        const char* what;
        const uint16_t* fields;
        std::vector<uint8_t> search;
        bool caseInsensitive;
        uint16_t partial;
        bool found;
        int32_t nro;
    };
    const std::vector<Case> cases = {
        {"name through its index", byName, Row(0, "kahvi", -1, -1), false, 0, true, 3},
        {"name without case: no case-sensitive index serves", byName, Row(0, "KAHVI", -1, -1), true, 0, true,
         3},
        {"name prefix", byName, Row(0, "Mans", -1, -1), false, 4, true, 2},
        {"price without an index", byPrice, Row(0, "", -1, 60), false, 0, true, 20},
    };
    // Each case starts where the one before left the cursor. "Mans" is found at row 2 while the
    // cursor stands on row 3, so the search is not limited to rows ahead.
    for (const Case& c : cases) {
        EXPECT_EQ(cursor_->Finder().Locate(1, c.fields, c.search.data(), c.caseInsensitive, c.partial,
                                           result.data()),
                  c.found)
            << c.what;
        EXPECT_EQ(GetInt(*cursor_, result.data(), 1), c.nro) << c.what;
        EXPECT_EQ(Current(), c.nro) << c.what;
        // The active order stays the primary one.
        EXPECT_EQ(cursor_->GetIndexPos(), 0) << c.what;
    }
    // Prices are multiples of 3, so 61 matches no row and the cursor stays on row 20, where the
    // last case left it.
    auto none = Row(0, "", -1, 61);
    EXPECT_FALSE(cursor_->Finder().Locate(1, byPrice, none.data(), false, 0, nullptr));
    EXPECT_EQ(Current(), 20);

    // With a range on another index the scan serves, inside the range.
    cursor_->SetIndexPos(2);
    auto two = Row(0, "", 2, -1);
    cursor_->SetRange(false, two.data(), 0, two.data(), 0);
    auto tea = Row(0, "tee", -1, -1);
    // The first "tee" is row 6, in group 6 and so outside the range. Row 62 is the one that has
    // both the name (62 % 7 = 6) and group 2.
    EXPECT_TRUE(cursor_->Finder().Locate(1, byName, tea.data(), false, 0, result.data()));
    EXPECT_EQ(GetInt(*cursor_, result.data(), 3), 2);
    EXPECT_EQ(GetText(*cursor_, result.data(), 2), "tee");
}

TEST_F(FindRange, BookmarksInIndexOrderAreKeys) {
    cursor_->SetIndexPos(1);
    EXPECT_EQ(cursor_->GetBookmarkSize(), cursor_->GetKeySize());
    // Each name occurs 14 or 15 times, so the bookmark has to tell rows with the same name apart
    // to lead back to the same NRO.
    ASSERT_TRUE(cursor_->SetToRecordNumber(37));
    const int32_t nro = Current();
    std::vector<uint8_t> mark(cursor_->GetBookmarkSize());
    cursor_->GetBookmark(mark.data());
    // Leaves the marked row, so that only the bookmark can bring the cursor back.
    cursor_->SetToBegin();
    EXPECT_TRUE(cursor_->SetToBookmark(mark.data(), false));
    EXPECT_EQ(Current(), nro);
    EXPECT_EQ(cursor_->GetRecordNumber(), 37);
    // A deleted record's bookmark is not found; the nearest one is accepted.
    std::vector<uint8_t> record(cursor_->GetRecordSize());
    cursor_->GetCurrentRecord(record.data(), false);
    cursor_->DeleteRecord(record.data());
    EXPECT_FALSE(cursor_->SetToBookmark(mark.data(), false));
    EXPECT_TRUE(cursor_->SetToBookmark(mark.data(), true));
    // The 36 rows before it are untouched, so the row that followed the deleted one is now number
    // 37.
    EXPECT_EQ(cursor_->GetRecordNumber(), 37);
    EXPECT_NE(Current(), nro);
}

}  // namespace
