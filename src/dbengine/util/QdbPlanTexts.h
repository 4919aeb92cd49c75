// The fixed texts that query plans print for optimisation levels, joins and
// set operations, with the enumerations they describe.
#pragma once

#include <cstdint>
#include <string>

// TOptimizeLevel, how far a condition can be answered from indexes, is the
// expression token's.
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

enum TJoinType : uint8_t { jtNone = 0, jtInner = 1, jtLeftOuter = 2, jtRightOuter = 3, jtFullOuter = 4 };

enum TMergeType : uint8_t {
    mtNone = 0,
    mtUnion = 1,
    mtUnionAll = 2,
    mtIntersect = 3,
    mtIntersectAll = 4,
    mtExcept = 5,
    mtExceptAll = 6,
};

std::string GetOptimizeLevelText(TOptimizeLevel level);
// Empty for the join types the planner never executes (right and full outer).
std::string GetJoinTypeText(TJoinType joinType);
// Empty for mtNone and for values beyond mtExceptAll.
std::string GetMergeTypeText(TMergeType mergeType);

}  // namespace qdb
