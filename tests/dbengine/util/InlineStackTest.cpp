#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dbengine/util/InlineStack.h"

namespace qdb {
namespace inlinestacktest {

// Entries come back last first across the boundary between the ones kept in
// place and the ones on the heap, however pushes and pops interleave, and
// move-only entries are moved, never copied.
TEST(InlineStack, GivesEntriesBackLastFirstOnBothSidesOfItsPlace) {
    struct Case {
        const char* what;
        std::vector<int> steps;  // n > 0 pushes n entries, n < 0 pops -n
    };
    const Case cases[] = {
        {"within its place", {3, -3}},
        {"exactly its place", {4, -4}},
        {"past its place", {9, -9}},
        {"back and forth across the boundary", {3, -1, 4, -2, 5, -6, 2, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InlineStack<std::unique_ptr<int>, 4> stack;
        std::vector<int> expected;
        int next = 0;
        for (int step : c.steps) {
            for (int i = 0; i < step; ++i) {
                stack.Push(std::make_unique<int>(next));
                expected.push_back(next++);
            }
            for (int i = 0; i < -step; ++i) {
                ASSERT_FALSE(stack.Empty());
                std::unique_ptr<int> entry = stack.Pop();
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(*entry, expected.back());
                expected.pop_back();
            }
        }
        EXPECT_TRUE(stack.Empty());
        EXPECT_TRUE(expected.empty());
    }
}

}  // namespace inlinestacktest
}  // namespace qdb
