// A writer killed at random moments: after each kill a repair leaves a table
// that verifies clean and holds every write the writer finished. The full
// hundred kills run as the kill benchmark.
#include <gtest/gtest.h>

#include "KillRepairSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

TEST(KillRepair, TenKilledWritersLeaveTablesThatRepairAndKeepTheirFinishedWrites) {
    TempDir dir;
    EXPECT_EQ(killrepair::KillRepairCycles(dir.Path(), 10, 2027), "");
}

}  // namespace
