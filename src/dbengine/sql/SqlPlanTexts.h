// Fixed lines of the plan text that the join and WHERE planning write.
#pragma once

namespace qdb {

constexpr const char* kPlanTextSearchNote =
    "NOTE: Optimized TEXTSEARCH() conditions do not use statistics and will show zero (0) for any I/O costs";
constexpr const char* kPlanNotNote =
    "NOTE: Using a NOT operator will force an optimized condition to be partially-optimized due to the need "
    "for an additional record scan to remove deleted records";

}  // namespace qdb
