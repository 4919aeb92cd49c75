/*
 * Checks how filter text is rated against a table's indexes, and how many records each condition
 * is expected to cost. Both fixtures build a real table and open one cursor; the tests add a
 * filter through the cursor's Filters() and read the level, cost and expression tree left on the
 * returned TFilter. The first fixture's table stays empty, so its ratings rest on the index
 * definitions. The second holds 1000 rows with known counts and has AddFilter work out costs too,
 * which can change both the order and the level of conditions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TFilterOptimizer.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

// A and B indexed (A twice, the second with the shorter key), C not, NIMI
// only case-insensitively.
class FilterOptimizer : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        // Position 0 belongs to the primary index, so these four take positions 1 to 4 in the
        // order listed. The tests below expect 3 for A and 4 for NIMI_ci, so reordering the list
        // breaks them.
        Create("tuote",
               {Field(1, "A", NativeType::Integer), Field(2, "B", NativeType::Integer),
                Field(3, "C", NativeType::Integer), Field(4, "NIMI", NativeType::String, 20)},
               {IndexOn("A_pitka", 1, 20), IndexOn("B", 2, 9), IndexOn("A", 1, 8),
                IndexOn("NIMI_ci", 4, 26, true)});
        cursor = Open("tuote");
    }
    // The level is copied out before DropFilter, so the filter pointer is not used afterwards, and
    // each text is rated on a cursor without earlier filters.
    TOptimizeLevel Rate(const std::string& text, bool caseInsensitive) {
        TFilter* filter = cursor->Filters().AddFilter(0, text.c_str(), nullptr, true, nullptr, false, false,
                                                      caseInsensitive, false);
        const TOptimizeLevel level = filter->OptimizeLevel;
        cursor->Filters().DropFilter(filter);
        return level;
    }
    std::unique_ptr<TDataCursor> cursor;
};

// An indexed condition beside an unindexed one gives partial under AND, as the index narrows the
// records to test. Under OR it gives none, since a record with C = 2 may lie anywhere. So (A = 1
// AND C = 1) OR B = 2 is partial OR full, which is partial.
TEST_F(FilterOptimizer, RatesConditionsAgainstTheIndexes) {
    struct Case {
        std::string text;
        bool caseInsensitive;
        TOptimizeLevel level;
    } cases[] = {
        {"A = 1 AND B = 2", false, olFull},
        {"A = 1 AND C = 2", false, olPartial},
        {"C = 1 AND C = 2", false, olNone},
        {"A = 1 OR C = 2", false, olNone},
        {"A = 1 OR B = 2", false, olFull},
        {"(A = 1 AND C = 1) OR B = 2", false, olPartial},
        {"NOT (A = 1)", false, olPartial},
        {"A <> 1", false, olFull},
        {"A = B", false, olNone},
        {"A + 1 = 2", false, olNone},
        {"C > 5", false, olNone},
        {"1 = 1", false, olFull},
        {"A IN (1, 2, 3)", false, olFull},
        {"C IN (1, 2)", false, olNone},
        {"A BETWEEN 1 AND 3", false, olFull},
        {"A NOT BETWEEN 1 AND 3", false, olFull},
        // Text: only a case-insensitive comparison finds the case-insensitive index.
        {"NIMI = 'Äyräs'", false, olNone},
        {"NIMI = 'Äyräs'", true, olFull},
        {"UPPER(NIMI) = UPPER('äyräs')", false, olFull},
        // LIKE keeps its case, so the case-insensitive index cannot serve it.
        {"NIMI LIKE 'Äy%'", true, olNone},
        {"NIMI = 'Äy*'", true, olFull},
        {"NIMI LIKE '%y%'", true, olNone},
        {"NIMI <> 'Äy*'", true, olPartial},
        {"NIMI >= 'M'", true, olNone},
    };
    for (const Case& c : cases) EXPECT_EQ(Rate(c.text, c.caseInsensitive), c.level) << c.text;
}

// Covers all nine ordered pairs. AND keeps a level both sides share and turns every mixture into
// partial; OR takes the lower of the two, so full OR none is none.
TEST_F(FilterOptimizer, CombinesLevels) {
    const TOptimizeLevel n = olNone, p = olPartial, f = olFull;
    struct Case {
        TOptimizeLevel left, right, andLevel, orLevel;
    } cases[] = {
        {n, n, n, n}, {n, p, p, n}, {n, f, p, n}, {p, n, p, n}, {p, p, p, p},
        {p, f, p, p}, {f, n, p, n}, {f, p, p, p}, {f, f, f, f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFilterOptimizer::EvaluateAndOptimizeLevels(c.left, c.right), c.andLevel);
        EXPECT_EQ(TFilterOptimizer::EvaluateOrOptimizeLevels(c.left, c.right), c.orLevel);
    }
}

TEST_F(FilterOptimizer, ShortestKeyWinsAndRatingRestoresTheIndex) {
    const uint8_t before = cursor->GetIndexPos();
    Rate("A = 1", false);
    // Rating has to leave the cursor in the index order it was in.
    EXPECT_EQ(cursor->GetIndexPos(), before);
    // Unlike rating, this call leaves the cursor on the index it finds. Field 1 has keys of 20 and
    // 8 bytes at positions 1 and 3, and the shorter one is taken.
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(1, false, false));
    EXPECT_EQ(cursor->GetIndexPos(), 3);
    // C has no index: the call returns false and the position stays at 3.
    EXPECT_FALSE(TFilterOptimizer(*cursor).ChangeToIndexForFields(3, false, false));
    EXPECT_EQ(cursor->GetIndexPos(), 3);
    // The last argument asks for a case-insensitive index, the only kind NIMI has, so the same
    // field fails with false and succeeds with true.
    EXPECT_FALSE(TFilterOptimizer(*cursor).ChangeToIndexForFields(4, false, false));
    ASSERT_TRUE(TFilterOptimizer(*cursor).ChangeToIndexForFields(4, false, true));
    EXPECT_EQ(cursor->GetIndexPos(), 4);
}

// A callback cannot be looked up in an index. Next to a fully indexed filter it lowers the cursor
// to partial, the same result as full AND none.
TEST_F(FilterOptimizer, CallbackFilterMakesTheCursorPartial) {
    cursor->Filters().AddFilter(0, "A = 1", nullptr, true, nullptr, false, false, false, false);
    EXPECT_EQ(cursor->Filters().GetFilterOptimizeLevel(), olFull);
    cursor->Filters().AddFilter(
        0, nullptr, nullptr, false, [](int32_t, int32_t, const uint8_t*, int32_t) { return true; }, true,
        true, false, false);
    EXPECT_EQ(cursor->Filters().GetFilterOptimizeLevel(), olPartial);
}

// AND groups to the left, so the text reads as (C = 1 AND C = 2) AND A = 3, with C = 1 as the
// leftmost leaf until the rewrite. The level stays partial because the C conditions still need the
// records.
TEST_F(FilterOptimizer, CheapestConditionOfAnAndChainMovesFirst) {
    TFilter* filter = cursor->Filters().AddFilter(0, "C = 1 AND C = 2 AND A = 3", nullptr, true, nullptr,
                                                  false, false, false, false);
    EXPECT_TRUE(filter->Rewritten);
    EXPECT_EQ(filter->OptimizeLevel, olPartial);
    // The indexed condition leads the chain.
    const TExpToken* first = filter->Expression;
    while (first->TokenOperator == eoAND) first = first->LeftToken.get();
    // The loop has stopped at a comparison, whose own left side is the field.
    EXPECT_EQ(first->LeftToken->FieldName, "A");
}

}  // namespace

namespace {

// 1000 records of about 100 bytes: A = 1 on five of them, B > 0 on all but five.
class FilterCosts : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("kulut",
               {Field(1, "A", NativeType::Integer), Field(2, "B", NativeType::Integer),
                Field(3, "TEKSTI", NativeType::String, 60)},
               {IndexOn("A", 1, 9), IndexOn("B", 2, 9)});
        cursor = Open("kulut");
        std::vector<uint8_t> image(cursor->GetRecordSize());
        for (int32_t n = 0; n < 1000; ++n) {
            // A is 1 for n = 7, 207, 407, 607 and 807. The other rows spread over 2 to 51, so A =
            // 3 falls on the 20 rows where n % 50 is 1.
            const int32_t a = n % 200 == 7 ? 1 : 2 + n % 50;
            // B is 0 on the first five rows and n after that, so B < 10 counts five zeros and 5 to
            // 9, ten in all.
            const int32_t b = n < 5 ? 0 : n;
            cursor->ClearRecord(image.data());
            cursor->PutField(1, image.data(), &a);
            cursor->PutField(2, image.data(), &b);
            cursor->PutField(3, image.data(), "Rivi");
            cursor->AppendRecord(image.data());
        }
    }
    std::unique_ptr<TDataCursor> cursor;
};

// The seventh AddFilter argument is true here, which fills in CostRecords. For B BETWEEN 5 AND 14
// the one-sided counts are 995 and 15, so the estimate is 15 although ten rows match.
TEST_F(FilterCosts, CountsComeFromTheIndex) {
    struct Case {
        std::string text;
        int32_t count;
    } cases[] = {
        {"A = 1", 5},
        {"B > 0", 995},
        {"B >= 0", 1000},
        {"B < 10", 10},
        {"A <> 1", 995},
        {"A IN (1, 2)", 25},
        {"B <= -1", 0},
        {"A = 3", 20},
        // Between is estimated by the smaller of its two one-sided counts.
        {"B BETWEEN 5 AND 14", 15},
        {"B NOT BETWEEN 0 AND 989", 990},
    };
    for (const Case& c : cases) {
        TFilter* filter =
            cursor->Filters().AddFilter(0, c.text.c_str(), nullptr, true, nullptr, false, true, false, false);
        EXPECT_EQ(filter->OptimizeLevel, olFull) << c.text;
        EXPECT_EQ(filter->Expression->CostRecords, c.count) << c.text;
        cursor->Filters().DropFilter(filter);
    }
}

// B > 0 would fetch 995 records through its index to confirm the five that A = 1 already gives.
// Testing B on those five is cheaper, so full AND none makes the filter partial.
TEST_F(FilterCosts, ExpensiveIndexSideIsTestedOnTheCheapSidesRecords) {
    TFilter* filter =
        cursor->Filters().AddFilter(0, "B > 0 AND A = 1", nullptr, true, nullptr, false, true, false, false);
    EXPECT_EQ(filter->OptimizeLevel, olPartial);
    TExpToken* root = filter->Expression;
    // The cheap side leads after rewriting; the other is demoted to a scan.
    EXPECT_EQ(root->LeftToken->LeftToken->FieldName, "A");
    EXPECT_EQ(root->LeftToken->OptimizeLevel, olFull);
    EXPECT_EQ(root->RightToken->OptimizeLevel, olNone);
    // The demoted side is charged for the five records it is tested on, no longer for its own 995.
    EXPECT_EQ(root->RightToken->CostRecords, 5);
    EXPECT_EQ(root->RightToken->CostBytes, 5 * int64_t(cursor->GetPhysicalRecordSize()));
    cursor->Filters().ActivateFilter(filter);
    EXPECT_EQ(cursor->GetFilteredRecordCount(), 5);
    // Without costs both sides keep their index.
    TFilter* blind =
        cursor->Filters().AddFilter(0, "B > 0 AND A = 1", nullptr, true, nullptr, false, false, false, false);
    EXPECT_EQ(blind->OptimizeLevel, olFull);
}

}  // namespace
