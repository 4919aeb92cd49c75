// Filters answered through the optimizer and the indexes give exactly the
// records a plain evaluation of every record gives (FilterPropertyCheck.h);
// the full-size run is the benchmark qdb_filter_property.
#include <gtest/gtest.h>

#include "FilterPropertyCheck.h"

using namespace qdb::filtertest;

namespace {

class FilterProperty : public ::testing::Test, protected FilterPropertyRun {};

TEST_F(FilterProperty, OptimisedFiltersGiveTheRecordsOfAPlainEvaluation) {
    for (int table = 0; table < 6; ++table) EXPECT_EQ(RunTable(table, 120, 40), "");
}

}  // namespace
