// Join planning: default joins along the FROM list, JOIN clauses attached to the
// table they lead from, right outer joins turned around, the join order kept so
// that a condition only names tables before its target, and at execution a
// smaller inner-join target made the driver unless NOJOINOPTIMIZE forbids it.
#include <algorithm>

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

// Works by range, so it relies on the comparison operators standing together in the enumeration
// from eoEQ to eoLE. An operator inserted between the two would count as a comparison here and in
// GetJoinExpressionSourceTable.
bool IsComparison(const TExpToken* token) {
    return token->TokenType == etBINARY && token->TokenOperator >= eoEQ && token->TokenOperator <= eoLE;
}

// Raised when the join graph contradicts itself: a climb to the driver that does not end, or a
// join or table that a flip expects and cannot find.
constexpr const char* kJoinOptimizationError = "Internal error: join optimization error";
constexpr const char* kJoinsCrLf = "\r\n";

}  // namespace

// --- Relations --------------------------------------------------------------------------------

TSourceTable* TDataQuery::GetParentTable(TJoinType joinType, const TSourceTable* table) const {
    // Parents are not stored, so they are found by scanning the tables in list order; the first
    // with a join of this type to the table wins. The pointer returned stays owned by
    // SourceTables.
    for (const auto& source : SourceTables)
        if (source->IsJoinedTo(joinType, table)) return source.get();
    return nullptr;
}

// Climbs from parent to parent until a table has none. With a inner-joined to b and b left-joined
// to c, asking for c goes to b, then to a, and returns a. Default joins are not followed, so a
// table reached solely through jtNone is its own driver.
TSourceTable* TDataQuery::GetDriverTable(TSourceTable* table) const {
    // Bounded by the table count: a cycle would be a planning fault.
    for (size_t step = 0; step <= SourceTables.size(); ++step) {
        TSourceTable* parent = GetParentTable(jtInner, table);
        if (parent == nullptr) parent = GetParentTable(jtLeftOuter, table);
        if (parent == nullptr) parent = GetParentTable(jtRightOuter, table);
        if (parent == nullptr) return table;
        table = parent;
    }
    // An acyclic chain of n tables needs at most n - 1 moves and one more look to find no parent,
    // so n + 1 steps without an answer mean a cycle. No value follows, so ExecuteError must not
    // return.
    ExecuteError(kJoinOptimizationError);
}

// Looks at direct parents only, unlike IsTargetOfOuterJoin, which also climbs.
bool TDataQuery::IsTargetOfInnerJoin(const TSourceTable* table) const {
    return GetParentTable(jtInner, table) != nullptr;
}

// A table also counts when one of its inner-join ancestors is the target. In a LEFT b INNER c, c
// has no left parent itself, but the climb to b finds a, so the answer for c is true. A null table
// gives false, which lets callers pass the result of GetParentTable directly.
bool TDataQuery::IsTargetOfOuterJoin(TJoinType joinType, const TSourceTable* table) const {
    for (size_t step = 0; table != nullptr && step <= SourceTables.size(); ++step) {
        if (GetParentTable(joinType, table) != nullptr) return true;
        table = GetParentTable(jtInner, table);
    }
    return false;
}

// Tells whether a join other than the given one leads to the table. Default joins are ignored, so
// they never count as competition for a real condition.
bool TDataQuery::IsTargetOfJoin(const TJoin* join, const TSourceTable* table) const {
    for (const auto& source : SourceTables)
        for (const auto& other : source->Joins)
            if (other.get() != join && other->JoinType != jtNone && other->TargetTable == table) return true;
    return false;
}

// Depth-first search over the real joins. The destination is compared with join targets and not
// with the start, so asking for a path from a table to itself is true only when a cycle leads back
// to it. The seen list keeps such a cycle from looping forever.
bool TDataQuery::ValidPathExists(const TSourceTable* from, const TSourceTable* to) const {
    std::vector<const TSourceTable*> pending{from};
    std::vector<const TSourceTable*> seen;
    while (!pending.empty()) {
        const TSourceTable* table = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), table) != seen.end()) continue;
        seen.push_back(table);
        for (const auto& join : table->Joins) {
            if (join->JoinType == jtNone) continue;
            if (join->TargetTable == to) return true;
            pending.push_back(join->TargetTable);
        }
    }
    return false;
}

// The table pointers are references, so the caller's variables change places together with the
// comparison and keep matching its sides.
void TDataQuery::ReverseJoin(TExpToken* condition, TSourceTable*& a, TSourceTable*& b) const {
    ReverseBinaryTokenOperator(condition);
    std::swap(a, b);
}

// --- Default joins and JOIN clauses -------------------------------------------------------------

void TDataQuery::SetupDefaultJoins() {
    // Written as i + 1 < size because size - 1 would wrap around on an empty list. For a, b, c
    // this gives a to b and b to c; ReduceDefaultJoins later removes those that a real join makes
    // redundant.
    for (size_t i = 0; i + 1 < SourceTables.size(); ++i)
        SourceTables[i]->AddJoin(jtNone, nullptr, SourceTables[i + 1].get());
}

// Finds the table a condition leads from, which is a table other than the target, or null when the
// condition names none. It may also change the condition: a comparison with the target on its left
// is reversed so that the source stands there.
TSourceTable* TDataQuery::GetJoinExpressionSourceTable(TExpToken* condition, const TSourceTable* target) {
    if (condition == nullptr) return nullptr;
    // Null when the side holds no field token or the lookup finds no table. The field number is
    // needed for the lookup and then dropped.
    auto tableOf = [&](TExpToken* side) -> TSourceTable* {
        TExpToken* field = GetFieldToken(side);
        if (field == nullptr) return nullptr;
        uint16_t fieldNo = 0;
        return FindSourceTableForField(field->TableName, field->FieldName, fieldNo, false);
    };
    switch (condition->TokenType) {
        case etUNARY:
            return GetJoinExpressionSourceTable(condition->LeftToken.get(), target);
        case etBINARY: {
            if (condition->TokenOperator == eoAND || condition->TokenOperator == eoOR) {
                TSourceTable* left = GetJoinExpressionSourceTable(condition->LeftToken.get(), target);
                TSourceTable* right = GetJoinExpressionSourceTable(condition->RightToken.get(), target);
                // The later table wins, because the join can run only after both are positioned.
                // For a target c with a.x = c.x AND b.y = c.y, the sides give a (order 1) and b
                // (order 2), so the join hangs on b.
                if (left && right) return left->JoinOrder > right->JoinOrder ? left : right;
                return left ? left : right;
            }
            // Arithmetic and other non-comparison operators relate no tables, so they yield no
            // source.
            if (!IsComparison(condition)) return nullptr;
            const bool leftFields = ContainsFields(condition->LeftToken.get());
            const bool rightFields = ContainsFields(condition->RightToken.get());
            if (leftFields && rightFields) {
                TSourceTable* left = tableOf(condition->LeftToken.get());
                // The left side is preferred and needs no reversal, since the source already
                // stands there.
                if (left != nullptr && left != target) return left;
                TSourceTable* right = tableOf(condition->RightToken.get());
                if (right != nullptr && right != target) {
                    // With target b, the condition b.id = a.id arrives here: left is the target,
                    // right is a. The sides are turned and a is returned. When the left table was
                    // not resolved at all, the condition stays as written.
                    if (left == target) ReverseBinaryTokenOperator(condition);
                    return right;
                }
                return nullptr;
            }
            // With fields on one side alone, that side is searched for a comparison inside it. A
            // term such as a.x = 5 ends at a plain field, falls to the default case and gives
            // null, so in an AND the other term decides the source.
            if (leftFields) return GetJoinExpressionSourceTable(condition->LeftToken.get(), target);
            if (rightFields) return GetJoinExpressionSourceTable(condition->RightToken.get(), target);
            return nullptr;
        }
        case etEXTBINARY:
        case etFUNC: {
            TExpToken* first = condition->GetArgumentExpToken(0);
            // A function or extended operator relates tables only if its first argument and at
            // least one later argument contain fields; otherwise it is treated like a test on one
            // table.
            if (first == nullptr || !ContainsFields(first)) return nullptr;
            TSourceTable* firstTable = tableOf(first);
            for (int32_t i = 1; i < condition->GetArgumentCount(); ++i) {
                TExpToken* argument = condition->GetArgumentExpToken(i);
                if (argument == nullptr || !ContainsFields(argument)) continue;
                // The first argument's table is returned only now, once a second argument with
                // fields has shown that this is a relation and not a filter.
                if (firstTable != nullptr && firstTable != target) return firstTable;
                TSourceTable* table = tableOf(argument);
                if (table != nullptr && table != target) return table;
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

// True when no field in the tree belongs to a table placed after the given order. The limit is
// inclusive, so the target's own fields pass: with order 2, fields of tables 1 and 2 are accepted
// and one of table 3 is refused. An absent condition passes.
bool TDataQuery::CheckFieldsJoinOrder(TExpToken* token, uint16_t order) {
    if (token == nullptr) return true;
    switch (token->TokenType) {
        case etUNARY:
            return CheckFieldsJoinOrder(token->LeftToken.get(), order);
        case etBINARY:
            return CheckFieldsJoinOrder(token->LeftToken.get(), order) &&
                   CheckFieldsJoinOrder(token->RightToken.get(), order);
        case etEXTBINARY:
        case etFUNC:
            for (TExpToken* argument : token->Arguments())
                if (!CheckFieldsJoinOrder(argument, order)) return false;
            return true;
        case etCONST:
            return true;
        case etFIELD: {
            // A field of the enclosing query belongs to no table of this FROM list, so the order
            // of these tables cannot affect it.
            if (IsOuterQueryField(token)) return true;
            // A field that cannot be bound fails the whole check instead of being skipped.
            if (!BindSourceField(token)) return false;
            const TSourceTable* table = FindSourceTable(token->TableName);
            return table != nullptr && table->JoinOrder <= order;
        }
        // Token kinds not listed are refused, so a new kind must be added above before joins using
        // it can pass.
        default:
            return false;
    }
}

// Compares against the numbers in JoinOrder, so SetJoinOrders must have run since SourceTables
// last changed. ProcessJoins uses the result to accept or undo a new order.
bool TDataQuery::CheckJoinOrders() {
    for (auto& source : SourceTables)
        for (auto& join : source->Joins)
            if (join->JoinTokens &&
                !CheckFieldsJoinOrder(join->JoinTokens.get(), join->TargetTable->JoinOrder))
                return false;
    return true;
}

// Attaches each JOIN clause to the table its condition leads from. JoinOrder must already be
// numbered, because both the choice of source and the checks below compare it.
void TDataQuery::SetupJoinExpressions(bool final) {
    for (auto& expression : JoinExpressions) {
        TSourceTable* target = expression->TargetTable;
        VerifyJoinExpression(expression->JoinTokens.get(), final);
        // May reverse the comparison in place, so the tokens moved into the join below are already
        // in source-to-target form.
        TSourceTable* source = GetJoinExpressionSourceTable(expression->JoinTokens.get(), target);
        // Source is dereferenced right after this, so GeneralError has to leave the method.
        if (source == nullptr)
            Verifier().GeneralError(target->Line, target->Column,
                                    "JOIN clause expression for table " + target->AliasName + " is invalid");
        // Both tests are needed: the source must come before the target, and no other field may
        // belong to a later table. If b (order 2) is joined on b.x = c.x and c has order 3, the
        // source is c, 3 < 2 fails and the clause is rejected.
        if (source->JoinOrder < target->JoinOrder &&
            CheckFieldsJoinOrder(expression->JoinTokens.get(), target->JoinOrder)) {
            // Ownership of the condition passes to the new join; the entry in JoinExpressions
            // holds none afterwards.
            source->AddJoin(expression->JoinType, std::move(expression->JoinTokens), target);
        } else {
            Verifier().GeneralError(
                expression->JoinTokens.get(),
                "Table correlation name " + source->AliasName + " in JOIN clause expression is invalid");
        }
    }
}

// --- Turning joins around -----------------------------------------------------------------------

void TDataQuery::FlipRightOuterJoins() {
    // Each flip rearranges SourceTables, which would invalidate the running loop over it. The scan
    // therefore breaks off after one flip and starts again, until a full pass finds no right outer
    // target.
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto& source : SourceTables) {
            TSourceTable* table = source.get();
            if (!IsTargetOfOuterJoin(jtRightOuter, table)) continue;
            // A SELECT may start from any table. For other statements the first table has to stay
            // the driver, so a right outer join in the tree that starts there is an error, while
            // one in a separate tree may still be turned.
            if (StatementType == skSelect || GetDriverTable(table) != SourceTables.front().get()) {
                FlipJoins(jtRightOuter, table);
                // Renumbers at once, because the flip moved tables while their JoinOrder still
                // held the old positions.
                SetJoinOrders();
                changed = true;
                break;
            }
            Verifier().GeneralError(table->Line, table->Column,
                                    table->TableName + " table cannot be the target of a RIGHT OUTER JOIN");
        }
    }
}

// Makes the table the root of its join tree by turning each join on the path up to the old root.
// For a to b to c, flipping c first turns a to b into b to a, then b to c into c to b, leaving the
// list as c, b, a.
void TDataQuery::FlipJoins(TJoinType joinType, TSourceTable* table) {
    TSourceTable* parent = GetParentTable(joinType, table);
    // A right outer target may sit above or below inner joins, so the path continues through them.
    // Default joins are the last resort, and a table without a parent of these kinds ends the
    // recursion.
    if (parent == nullptr && joinType == jtRightOuter) parent = GetParentTable(jtInner, table);
    if (parent == nullptr) parent = GetParentTable(jtNone, table);
    if (parent == nullptr) return;
    // The ancestors go first, so that by the time this join is turned the parent is already the
    // root of what lies above it.
    FlipJoins(joinType, parent);
    // Counted after the recursion, which may have given the parent a join back to its own old
    // parent, and before the erase below, so the join being turned is included. More than one
    // means the parent leads to other tables as well.
    const bool parentHasOtherJoins = parent->Joins.size() > 1;
    auto found = std::find_if(parent->Joins.begin(), parent->Joins.end(),
                              [&](const auto& join) { return join->TargetTable == table; });
    if (found == parent->Joins.end()) ExecuteError(kJoinOptimizationError);
    // The join is moved out before the erase, which then destroys just an empty pointer and leaves
    // the condition available for the turned join.
    std::unique_ptr<TJoin> old = std::move(*found);
    parent->Joins.erase(found);
    // The old filter handle goes before the condition passes to a join with a different target.
    old->FreeJoinFilterHandle();
    // a RIGHT JOIN b returns the same rows as b LEFT JOIN a, so the type changes with the
    // direction. Inner and default joins are symmetric and keep theirs.
    const TJoinType newType = old->JoinType == jtRightOuter ? jtLeftOuter : old->JoinType;
    auto turned = std::make_unique<TJoin>(*table, newType, std::move(old->JoinTokens), parent);
    turned->FlipJoinTokens();
    // The position is asked for in a statement of its own because the insert moves the join away,
    // and the order in which arguments are evaluated is not fixed.
    const size_t position = table->GetJoinPosition(*turned);
    table->Joins.insert(table->Joins.begin() + std::ptrdiff_t(position), std::move(turned));
    FlipJoin(parent, table, parentHasOtherJoins);
}

// Brings the order of SourceTables in line with a join just turned, so that the table stands
// before its former parent. The joins themselves are already changed when this runs.
void TDataQuery::FlipJoin(TSourceTable* parent, TSourceTable* table, bool parentHasOtherJoins) {
    auto place = [&](const TSourceTable* t) {
        auto it = std::find_if(SourceTables.begin(), SourceTables.end(),
                               [&](const auto& s) { return s.get() == t; });
        if (it == SourceTables.end()) ExecuteError(kJoinOptimizationError);
        return size_t(it - SourceTables.begin());
    };
    const size_t p = place(parent);
    const size_t t = place(table);
    // With no other joins on the parent, changing the two places is enough: a, b becomes b, a.
    if (!parentHasOtherJoins) {
        std::swap(SourceTables[p], SourceTables[t]);
        return;
    }
    // Moves the table at from to the place at, the others shifting back.
    auto moveTo = [&](size_t from, size_t at) {
        if (from == at) return;
        std::unique_ptr<TSourceTable> moving = std::move(SourceTables[from]);
        // Because the entry is taken out before it is put back, it ends at index at in either
        // direction. Moving 1 to 3 in w, x, y, z gives w, y, z, x.
        SourceTables.erase(SourceTables.begin() + std::ptrdiff_t(from));
        SourceTables.insert(SourceTables.begin() + std::ptrdiff_t(at), std::move(moving));
    };
    moveTo(t, p);
    // The table's own targets follow it to places before the parent. With a leading to b and d,
    // and b to c, flipping b turns a, b, c, d into b, a, c, d and then into b, c, a, d. The places
    // are looked up anew for each move because the previous one shifted them.
    for (auto& join : table->Joins) {
        if (join->TargetTable == parent) continue;
        moveTo(place(join->TargetTable), place(parent));
    }
}

// --- Orders -----------------------------------------------------------------------------------------

void TDataQuery::SortJoinOrders() {
    // A stable sort, so tables that compare equal keep their present order. JoinOrder is not
    // renumbered here; SetJoinOrders does that.
    std::stable_sort(SourceTables.begin(), SourceTables.end(),
                     [](const auto& a, const auto& b) { return CompareJoinOrders(*a, *b) < 0; });
}

// Numbers start at 1, so JoinOrder 1 marks the driver, which ReduceDefaultJoins relies on.
void TDataQuery::SetJoinOrders() {
    uint16_t order = 0;
    for (auto& table : SourceTables) table->JoinOrder = ++order;
}

// Leaves each table the target of at most one real join. A default join gives way to a real one,
// while two real joins to the same table are an error.
void TDataQuery::ReduceDefaultJoins() {
    for (auto& source : SourceTables) {
        // Runs backwards so that erasing an entry does not shift those still to be visited.
        for (size_t i = source->Joins.size(); i-- > 0;) {
            TJoin* join = source->Joins[i].get();
            if (!IsTargetOfJoin(join, join->TargetTable)) {
                // Reading starts at the first table, so a default join leading to it has no use.
                // Other default joins without a competitor stay, since they are the sole link to
                // their target.
                if (join->JoinType == jtNone && join->TargetTable->JoinOrder == 1)
                    source->Joins.erase(source->Joins.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (join->JoinType == jtNone) {
                source->Joins.erase(source->Joins.begin() + std::ptrdiff_t(i));
                continue;
            }
            const std::string message =
                "Table correlation name " + join->TargetTable->AliasName +
                " is the target of multiple join conditions in the WHERE or JOIN clause";
            // The error points at the condition when the join has one, and otherwise at the target
            // table's place in the statement.
            if (join->JoinTokens) Verifier().GeneralError(join->JoinTokens.get(), message);
            Verifier().GeneralError(join->TargetTable->Line, join->TargetTable->Column, message);
        }
    }
}

void TDataQuery::ReduceJoins() {
    for (auto& source : SourceTables) source->ReduceJoins();
}

void TDataQuery::VerifyJoins(bool final) {
    for (auto& source : SourceTables) source->VerifyJoins(final);
}

// --- Choosing the driver at execution ----------------------------------------------------------------

TOptimizeLevel TDataQuery::CalculateJoinOptimizeLevels() {
    TOptimizeLevel level = olFull;
    for (auto& source : SourceTables) {
        for (auto& join : source->Joins) {
            if (!join->JoinTokens) continue;
            // The filter tree is a temporary made for the estimate; this method owns it and frees
            // it once the level is known.
            TExpToken* tree = join->BuildNextJoinFilter(join->JoinTokens.get());
            join->OptimizeLevel =
                TFilterOptimizer(*join->TargetTable->Cursor).GetExpressionOptimizeLevel(tree, false);
            FreeExpressionTokens(tree);
            level = TFilterOptimizer::EvaluateAndOptimizeLevels(level, join->OptimizeLevel);
        }
    }
    return level;
}

namespace {

// The candidate with the fewest records, the first of equals; nil when none.
TSourceTable* FindDriverCandidate(TDataQuery& query) {
    TSourceTable* best = nullptr;
    int32_t bestCount = 0;
    TSourceTable* first = query.SourceTables.front().get();
    for (auto& source : query.SourceTables) {
        TSourceTable* table = source.get();
        if (!query.IsTargetOfInnerJoin(table)) continue;
        // In a LEFT b INNER c, driving from c would turn the inner join but leave b a left outer
        // target, so such a table is passed over.
        if (query.IsTargetOfOuterJoin(jtLeftOuter, query.GetParentTable(jtInner, table))) continue;
        // Outside a SELECT, the first table and the whole tree it drives are left in place, the
        // same limit that FlipRightOuterJoins keeps.
        if (query.StatementType != skSelect && (table == first || query.GetDriverTable(table) == first))
            continue;
        // Tables already tried in this run are skipped; otherwise a rejected smallest table would
        // win again on the next attempt.
        if (std::find(query.JoinWorkList.begin(), query.JoinWorkList.end(), table) !=
            query.JoinWorkList.end())
            continue;
        const int32_t count = table->Cursor->GetRecordCount();
        if (best == nullptr || count < bestCount) {
            best = table;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

bool TDataQuery::CanOptimizeJoins() {
    // The empty test has to come before FindDriverCandidate, which reads the front of the list.
    if (NoJoinOptimize || SourceTables.empty()) return false;
    for (auto& source : SourceTables)
        if (source->JoinScanTokens) return false;
    TSourceTable* winner = FindDriverCandidate(*this);
    TSourceTable* first = SourceTables.front().get();
    // The winner must be strictly smaller than the present driver. With 40 records against 100 a
    // flip is worth trying; with 100 against 100 the declared order stays.
    return winner != nullptr && winner != first &&
           winner->Cursor->GetRecordCount() < first->Cursor->GetRecordCount();
}

// Returns the driver from before the flip, which is what UnOptimizeJoins needs to turn the joins
// back. The pointer survives the reordering because the list moves the owning pointers and not the
// tables.
TSourceTable* TDataQuery::OptimizeJoins() {
    TSourceTable* previous = SourceTables.front().get();
    TSourceTable* winner = FindDriverCandidate(*this);
    if (winner != nullptr && winner != previous &&
        winner->Cursor->GetRecordCount() < previous->Cursor->GetRecordCount()) {
        FlipJoins(jtInner, winner);
        SetJoinOrders();
    }
    return previous;
}

// Undoes an attempt by flipping toward the old driver again, then renumbers. No copy of the
// earlier joins is kept, so previousFirst must be the value that OptimizeJoins returned.
void TDataQuery::UnOptimizeJoins(TSourceTable* previousFirst) {
    FlipJoins(jtInner, previousFirst);
    SetJoinOrders();
}

// Tries smaller inner-join targets as the driver, smallest first, and keeps the first whose order
// is valid and costs no filter optimization. Rejected attempts are turned back before the next
// one.
void TDataQuery::ProcessJoins() {
    // Measured before any flip, as the baseline for all attempts.
    const TOptimizeLevel before = CalculateJoinOptimizeLevels();
    const bool plan = GetGeneratePlan();
    if (plan) {
        Plan("Join Ordering");
        Plan("-------------");
        Plan("");
        Plan(GetJoinsPlan());
        Plan("");
        if (!NoJoinOptimize) {
            Plan("Optimizer will attempt to re-order the joins to a more optimal order");
            Plan(
                "Use the NOJOINOPTIMIZE clause at the end of the SQL statement to force the optimizer to "
                "leave the joins in their declared order");
            Plan("");
        }
    }
    // Tables tried in an earlier execution would otherwise be left out of this one.
    JoinWorkList.clear();
    bool attempted = false;
    bool kept = false;
    // One attempt per table at most. CanOptimizeJoins is asked again each time, since the work
    // list has grown and another candidate may now win.
    for (size_t i = 0; i < SourceTables.size() && CanOptimizeJoins(); ++i) {
        attempted = true;
        TSourceTable* previous = OptimizeJoins();
        // The front is the table just made driver, so it is marked as tried whether or not the
        // attempt is kept.
        JoinWorkList.push_back(SourceTables.front().get());
        const TOptimizeLevel after = CalculateJoinOptimizeLevels();
        // From olFull any drop is a loss; from olPartial only a fall to olNone is. Starting at
        // olNone, nothing can be lost and the order check alone decides.
        const bool loses = (before == olFull && after < olFull) || (before == olPartial && after == olNone);
        // A good level is not enough: after the turn, a condition may name a table that now comes
        // after its target.
        if (!loses && CheckJoinOrders()) {
            kept = true;
            break;
        }
        UnOptimizeJoins(previous);
    }
    if (!plan) return;
    if (kept) {
        Plan("Optimized Join Ordering");
        Plan("-----------------------");
        Plan("");
        Plan(GetJoinsPlan());
    } else if (!attempted && NoJoinOptimize) {
        Plan(
            "The joins have not been attempted to be optimized due to the inclusion of the NOJOINOPTIMIZE "
            "clause");
    } else {
        Plan("The joins are already in optimal order and cannot be optimized any further");
    }
    Plan("");
}

// Lists the joins in the order the tables now have, so ProcessJoins can call it before and after
// reordering. An empty table list gives an empty text.
std::string TDataQuery::GetJoinsPlan() const {
    if (SourceTables.empty()) return {};
    const TSourceTable& first = *SourceTables.front();
    std::string text = "The driver table is the " + first.TableName + " table (" + first.AliasName + ")";
    for (const auto& source : SourceTables) {
        for (const auto& join : source->Joins) {
            const TSourceTable& target = *join->TargetTable;
            const std::string head = "The " + source->TableName + " table (" + source->AliasName +
                                     ") is joined to the " + target.TableName + " table (" +
                                     target.AliasName + ")";
            const std::string typeText = GetJoinTypeText(join->JoinType);
            if (join->JoinType == jtNone) {
                text += std::string(kJoinsCrLf) + kJoinsCrLf + head + " with a " + typeText;
            } else if (join->JoinTokens || target.JoinScanTokens) {
                std::string condition =
                    join->JoinTokens ? BuildExpressionLiteral(join->JoinTokens.get()) : "";
                if (target.JoinScanTokens) {
                    const std::string scan = BuildExpressionLiteral(target.JoinScanTokens.get());
                    // Both conditions restrict the target, so they are shown as one, for example
                    // a.id = b.id AND b.size > 5.
                    condition = condition.empty() ? scan : condition + " AND " + scan;
                }
                text += std::string(kJoinsCrLf) + kJoinsCrLf + head + " with the " + typeText +
                        " expression:" + kJoinsCrLf + kJoinsCrLf + condition;
            }
        }
    }
    return text;
}

}  // namespace qdb
