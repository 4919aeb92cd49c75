// One join of a statement: it leads from a source table to a target table, holds
// the condition, and the filter that the condition becomes on the target's
// cursor while rows are produced. The source table owns its joins; the target is
// owned by the query's source table list.
//
// Names and condition texts are Windows-1252.
#pragma once

#include <cstdint>

#include "dbengine/sql/ParseTrees.h"
#include "dbengine/util/QdbPlanTexts.h"

namespace qdb {

class TDataQuery;
class TFilter;
class TSourceTable;

class TJoin {
  public:
    TJoin(TSourceTable& source, TJoinType joinType, TExpTree condition, TSourceTable* target);
    ~TJoin();
    TJoin(const TJoin&) = delete;
    TJoin& operator=(const TJoin&) = delete;

    TExpToken* GetJoinTokens() const { return JoinTokens.get(); }
    // Sets the type and ANDs the tree into the condition; nothing for a nil tree.
    void AddJoinTokens(TJoinType joinType, TExpTree tree);
    // Mirrors every comparison of the condition, for a join that changes direction.
    void FlipJoinTokens();
    // Whether the condition compares a field of table, or a join of the target does.
    bool DependsUpon(const TSourceTable& table) const;
    void FreeJoinFilterHandle();
    // Creates the filter on the target on first use, else rebinds it to the other
    // tables' current records.
    void BuildJoinFilter();
    // A new filter tree of the target made from token; the caller owns it.
    TExpToken* BuildNextJoinFilter(TExpToken* token);
    TOptimizeLevel GetLeftOuterJoinTokenOptimizeLevel(TExpToken* token);
    // Positions the target on its first match; a left outer join always succeeds.
    bool InitializeJoin();
    void GenerateJoinScanTokensPlan();
    // Splits the ON condition: conditions on the target alone go to the WHERE
    // clause or to the target's join scan; empties the condition when all moved.
    void ReduceJoinExpression();
    bool ReduceNextJoinToken(TExpToken* token, TExpToken* parent, bool insideOr);

    TSourceTable& SourceTable;
    TJoinType JoinType;
    TSourceTable* TargetTable;
    TExpTree JoinTokens;
    TFilter* FilterHandle = nullptr;  // owned by the target's cursor
    TOptimizeLevel OptimizeLevel = olNone;
    bool ScanPlanGenerated = false;

  private:
    TDataQuery& Query() const;
    bool DependsUponNextJoinToken(const TExpToken* token, const TSourceTable& table) const;
    bool SendToJoinScan(TExpToken* token);
    bool SendToWhere(TExpToken* token, bool insideOr);
    bool ReduceOneSided(TExpToken* token, TExpToken* parent, bool insideOr);
};

}  // namespace qdb
