// Date parts of values outside the platform's calendar: NULL, never a platform
// exception or an undefined conversion.
#include <gtest/gtest.h>

#include <string>

#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/ExpVerifierTestSupport.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {
namespace {

using testing::ExpressionFixture;
using testing::FakeRecord;
using testing::Tree;

// Evaluates "<left> = <right>" over a record whose Born is 1 January 2021 and
// returns the left side.
struct Evaluated {
    // Owns the evaluated tokens, so the reference from left() is valid as long as this object
    // lives.
    Tree tree;
    const TExpToken& left() const { return *tree->LeftToken; }
};
// EXTRACT stands as the left operand so that its value can be read from the tree afterwards; the
// outcome of the comparison itself is not looked at.
Evaluated EvaluateComparison(const std::string& text) {
    ExpressionFixture fixture(true);
    Evaluated e{fixture.Verify(text, true, true)};
    FakeRecord record;
    // Day numbers count 1 January of year 1 as day 1.
    record.integers[6] = 737791;  // Born
    EvaluateExpressionToken(e.tree.get(), record.Buffer(), nullptr, &FakeRecord::ReadField, 0);
    return e;
}

TEST(ExpDateRange, DatePartsPastTheCalendarAreNull) {
    const char* parts[] = {"YEAR", "MONTH", "WEEK", "DAY", "DAYOFWEEK", "DAYOFYEAR"};
    // Born plus 3,000,000 days is day 3,737,791, beyond the year 9999; the timestamps are moved by
    // 9 * 10^18 milliseconds either way.
    const char* sources[] = {"Born + 3000000", "CURRENT_TIMESTAMP + 9000000000000000000",
                             "CURRENT_TIMESTAMP - 9000000000000000000"};
    for (const char* source : sources) {
        for (const char* part : parts) {
            const std::string text = std::string("EXTRACT(") + part + " FROM " + source + ") = 1";
            Evaluated e = EvaluateComparison(text);
            EXPECT_TRUE(e.left().IsNull) << text;
        }
    }
}

// 1 January 2021 was a Friday and so belongs to ISO week 53 of the year before. The hour needs no
// calendar date, so it stays 0 even on a day past the calendar.
TEST(ExpDateRange, DatePartsWithinTheCalendarAreKept) {
    struct Case {
        std::string text;
        int32_t part;
    } cases[] = {
        {"EXTRACT(YEAR FROM Born) = 1", 2021},
        {"EXTRACT(WEEK FROM Born) = 1", 53},
        {"EXTRACT(DAYOFYEAR FROM Born + 364) = 1", 365},
        {"EXTRACT(HOUR FROM Born + 3000000) = 1", 0},
    };
    for (const Case& c : cases) {
        Evaluated e = EvaluateComparison(c.text);
        // Checked before the value is read, since a NULL with a zeroed buffer would pass for the
        // expected hour 0.
        ASSERT_FALSE(e.left().IsNull) << c.text;
        EXPECT_EQ(ReadInt32Value(e.left()), c.part) << c.text;
    }
}

}  // namespace
}  // namespace qdb
