#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterTestSupport.h"

using namespace qdb;
using namespace qdb::filtertest;

namespace {

TIndexDefinition Index(std::string name, uint16_t field, uint16_t keySize, bool caseInsensitive = false) {
    TIndexDefinition index;
    index.Name = std::move(name);
    index.FieldCount = 1;
    index.FieldNumbers[0] = field;
    index.KeySize = keySize;
    index.CaseInsensitive = caseInsensitive;
    return index;
}

// A and B indexed (A twice, the second with the shorter key), C not, NIMI
// only case-insensitively.
class FilterOptimizer : public ::testing::Test, protected FilterFixture {
  protected:
    void SetUp() override {
        Create("tuote",
               {Field(1, "A", NativeType::Integer), Field(2, "B", NativeType::Integer),
                Field(3, "C", NativeType::Integer), Field(4, "NIMI", NativeType::String, 20)},
               {Index("A_pitka", 1, 20), Index("B", 2, 9), Index("A", 1, 8), Index("NIMI_ci", 4, 26, true)});
        cursor = Open("tuote");
    }
    TOptimizeLevel Rate(const std::string& text, bool caseInsensitive) {
        TFilter* filter =
            cursor->AddFilter(0, text.c_str(), nullptr, true, nullptr, false, false, caseInsensitive, false);
        const TOptimizeLevel level = filter->OptimizeLevel;
        cursor->DropFilter(filter);
        return level;
    }
    std::unique_ptr<TDataCursor> cursor;
};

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

TEST_F(FilterOptimizer, CombinesLevels) {
    const TOptimizeLevel n = olNone, p = olPartial, f = olFull;
    struct Case {
        TOptimizeLevel left, right, andLevel, orLevel;
    } cases[] = {
        {n, n, n, n}, {n, p, p, n}, {n, f, p, n}, {p, n, p, n}, {p, p, p, p},
        {p, f, p, p}, {f, n, p, n}, {f, p, p, p}, {f, f, f, f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TDataCursor::EvaluateAndOptimizeLevels(c.left, c.right), c.andLevel);
        EXPECT_EQ(TDataCursor::EvaluateOrOptimizeLevels(c.left, c.right), c.orLevel);
    }
}

TEST_F(FilterOptimizer, ShortestKeyWinsAndRatingRestoresTheIndex) {
    const uint8_t before = cursor->GetIndexPos();
    Rate("A = 1", false);
    EXPECT_EQ(cursor->GetIndexPos(), before);
    ASSERT_TRUE(cursor->ChangeToIndexForFields(1, false, false));
    EXPECT_EQ(cursor->GetIndexPos(), 3);
    EXPECT_FALSE(cursor->ChangeToIndexForFields(3, false, false));
    EXPECT_EQ(cursor->GetIndexPos(), 3);
    EXPECT_FALSE(cursor->ChangeToIndexForFields(4, false, false));
    ASSERT_TRUE(cursor->ChangeToIndexForFields(4, false, true));
    EXPECT_EQ(cursor->GetIndexPos(), 4);
}

TEST_F(FilterOptimizer, CallbackFilterMakesTheCursorPartial) {
    cursor->AddFilter(0, "A = 1", nullptr, true, nullptr, false, false, false, false);
    EXPECT_EQ(cursor->GetFilterOptimizeLevel(), olFull);
    cursor->AddFilter(
        0, nullptr, nullptr, false, [](int32_t, int32_t, const uint8_t*, int32_t) { return true; }, true,
        true, false, false);
    EXPECT_EQ(cursor->GetFilterOptimizeLevel(), olPartial);
}

TEST_F(FilterOptimizer, CheapestConditionOfAnAndChainMovesFirst) {
    TFilter* filter =
        cursor->AddFilter(0, "C = 1 AND C = 2 AND A = 3", nullptr, true, nullptr, false, false, false, false);
    EXPECT_TRUE(filter->Rewritten);
    EXPECT_EQ(filter->OptimizeLevel, olPartial);
    // The indexed condition leads the chain.
    const TExpToken* first = filter->Expression;
    while (first->TokenOperator == eoAND) first = first->LeftToken;
    EXPECT_EQ(first->LeftToken->FieldName, "A");
}

}  // namespace
