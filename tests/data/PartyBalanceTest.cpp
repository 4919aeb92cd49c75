// Two workstation processes add to one customer's balance at the same time:
// the balance ends exact. Full size (500 each): bench/data_party_balance.
#include <gtest/gtest.h>

#include "PartyBalance.h"

namespace datatest {
namespace {

TEST(PartyBalance, TwoWorkstationsAddingToOneBalanceLoseNothing) {
    EXPECT_EQ(RunTwoWorkstationsOnBalance(100), "");
}

}  // namespace
}  // namespace datatest
