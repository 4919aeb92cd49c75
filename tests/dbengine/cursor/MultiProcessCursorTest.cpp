// Processes on one directory writing through cursors. The tables are made
// and closed before any child is forked, so no process inherits another's
// open files or locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorProcessSupport.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

TEST(MultiProcessCursors, EightProcessesAppendAndCountUnderRecordLocksAndLoseNothing) {
    constexpr int kProcesses = 8;
    constexpr int kRows = 25;
    TempDir dir;
    MakeCountingTables(dir.Path());
    std::vector<pid_t> children;
    for (int p = 1; p <= kProcesses; ++p)
        children.push_back(tabletest::StartChild([&, p] {
            AppendAndCountThroughCursors(dir.Path(), p, kRows, 25);
            return 0;
        }));
    for (pid_t child : children) EXPECT_EQ(tabletest::WaitChild(child), 0) << "an error escaped";
    EXPECT_EQ(CheckCountingTables(dir.Path(), kProcesses, kRows), "");
}

}  // namespace
