// The filter optimizer of a cursor: how much of a condition the table's
// indexes answer (none, part, all), what answering it costs, and AND chains
// reordered so that the cheapest condition runs first. It lives for the call
// and keeps nothing of its own.
//
// Costs come from key counts of the cursor's index walks, which release the
// read locks they take. Rating switches the current index while it works and
// restores it, also when an engine error (EQDBEngineError) leaves it.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataCursor;

class TFilterOptimizer {
  public:
    explicit TFilterOptimizer(TDataCursor& cursor) : cursor_(cursor) {}
    TFilterOptimizer(const TFilterOptimizer&) = delete;
    TFilterOptimizer& operator=(const TFilterOptimizer&) = delete;

    // Rates the tree and each of its tokens (OptimizeLevel, with useCosts also
    // CostRecords and CostBytes); olNone on a closed cursor.
    TOptimizeLevel GetExpressionOptimizeLevel(TExpToken* token, bool useCosts);
    static TOptimizeLevel EvaluateAndOptimizeLevels(TOptimizeLevel left, TOptimizeLevel right);
    static TOptimizeLevel EvaluateOrOptimizeLevels(TOptimizeLevel left, TOptimizeLevel right);
    // Moves the cheapest conditions of AND chains first; whether it moved any.
    bool RewriteExpression(TExpToken* token, bool useCosts);
    // Makes the index with the field first (the shortest key wins) current.
    bool ChangeToIndexForFields(uint16_t fieldNumber, bool caseInsensitive, bool anyCase);
    // One comparison; leaves the index that answers it current, the caller restores.
    TOptimizeLevel RateComparison(TExpToken* token, bool useCosts);
    int32_t GetOptimizationCount(TExpOperator op, TExpToken* field, uint16_t partialLength,
                                 TExpToken* constant);
    int32_t GetTextSearchOptimizationCount(uint16_t fieldNumber, std::string_view fieldName, const char* text,
                                           int32_t length);

  private:
    TOptimizeLevel RateExtended(TExpToken* token, bool useCosts);
    void RateAnd(TExpToken* token, bool useCosts);
    void SetIndexCost(TExpToken* token, int32_t count);
    void SetScanCost(TExpToken* token, bool useCosts);
    TExpToken* GetSmallestCost(TExpToken* parent, TExpToken* token, bool useCosts);
    static TExpToken* CompareCosts(TExpToken* a, TExpToken* b, bool useCosts);

    TDataCursor& cursor_;
};

}  // namespace qdb
