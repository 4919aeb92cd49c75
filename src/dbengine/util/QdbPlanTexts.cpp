#include "dbengine/util/QdbPlanTexts.h"

namespace qdb {

std::string GetOptimizeLevelText(TOptimizeLevel level) {
    switch (level) {
        case olNone:
            return "UN-OPTIMIZED";
        case olPartial:
            return "PARTIALLY-OPTIMIZED";
        case olFull:
            return "OPTIMIZED";
    }
    return {};
}

std::string GetJoinTypeText(TJoinType joinType) {
    switch (joinType) {
        case jtNone:
            return "CARTESIAN JOIN";
        case jtInner:
            return "INNER JOIN";
        case jtLeftOuter:
            return "LEFT OUTER JOIN";
        case jtRightOuter:
        case jtFullOuter:
            break;
    }
    return {};
}

std::string GetMergeTypeText(TMergeType mergeType) {
    switch (mergeType) {
        case mtNone:
            return {};
        case mtUnion:
            return "UNION";
        case mtUnionAll:
            return "UNION ALL";
        case mtIntersect:
            return "INTERSECT";
        case mtIntersectAll:
            return "INTERSECT ALL";
        case mtExcept:
            return "EXCEPT";
        case mtExceptAll:
            return "EXCEPT ALL";
    }
    return {};
}

}  // namespace qdb
