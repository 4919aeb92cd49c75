// Two workstation processes take ids and document numbers at the same time:
// every value is handed out exactly once. Full size: bench/data_two_workstations.
#include <gtest/gtest.h>

#include "TwoWorkstations.h"

namespace datatest {
namespace {

TEST(TwoWorkstations, TakeEveryIdAndEveryNumberExactlyOnce) {
    EXPECT_EQ(RunTwoWorkstations(200), "");
}

TEST(TwoWorkstations, BlocksOfIdsTakenBetweenSingleIdsAreNeverShared) {
    EXPECT_EQ(RunTwoWorkstations(150, 7), "");
}

}  // namespace
}  // namespace datatest
