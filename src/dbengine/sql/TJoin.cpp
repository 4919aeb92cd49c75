/*
 * Runs one join of a statement in two stages. First ReduceJoinExpression splits the ON condition,
 * moving parts that need no join filter to the WHERE clause or to the target's join scan. Then, on
 * each InitializeJoin, BuildJoinFilter turns what is left in JoinTokens into a filter on the
 * target's cursor, where fields of other tables stand as constants. The first call builds that
 * filter and later calls only rebind its constants, so JoinTokens has to stay in place while
 * FilterHandle is set. The filter is answered either by the cursor or by the seek state, which
 * StartSeek sets up and StopSeek clears.
 */
#include "dbengine/sql/TJoin.h"

#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/sql/SqlPlanTexts.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TSourceTable.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// This relies on the comparison operators being contiguous in the enum from eoEQ to eoLE. AND and
// OR are also etBINARY but must fall outside that range, because callers recurse into whatever
// this rejects.
bool IsJoinComparison(const TExpToken* token) {
    return token->TokenType == etBINARY && token->TokenOperator >= eoEQ && token->TokenOperator <= eoLE;
}

// The table a field-bearing expression belongs to: that of its first field.
TSourceTable* TableOf(TDataQuery& query, TExpToken* expression) {
    // Without a field the result is null, which equals no real table when callers compare it. In
    // an expression that mixes tables, only the first field counts.
    TExpToken* field = GetFieldToken(expression);
    return field != nullptr ? query.FindSourceTable(field->TableName) : nullptr;
}

// Copies a single node without its subtree, so that converted children can be put in its place.
// The original keeps its own children, since JoinTokens is read again for plan texts and
// rebinding.
TExpToken* NewNode(const TExpToken* token) {
    auto* copy = new TExpToken();
    copy->Copy(*token);
    copy->Parent = nullptr;
    copy->LeftToken.reset();
    copy->RightToken.reset();
    copy->ArgumentTokens.clear();
    return copy;
}

void SetLeft(TExpToken* parent, TExpToken* child) {
    // The slot is overwritten, not freed: its old child lives on elsewhere.
    (void)parent->LeftToken.release();
    parent->LeftToken.reset(child);
    if (child) child->Parent = parent;
}

void SetRight(TExpToken* parent, TExpToken* child) {
    (void)parent->RightToken.release();
    parent->RightToken.reset(child);
    if (child) child->Parent = parent;
}

}  // namespace

TJoin::TJoin(TSourceTable& source, TJoinType joinType, TExpTree condition, TSourceTable* target)
    : SourceTable(source), JoinType(joinType), TargetTable(target), JoinTokens(std::move(condition)) {}

TJoin::~TJoin() {
    // The filter has to go before the members do: its bound constants point into JoinTokens. When
    // a filter is held, the target table must still exist here.
    FreeJoinFilterHandle();
}

TDataQuery& TJoin::Query() const {
    return SourceTable.DataQuery;
}

void TJoin::AddJoinTokens(TJoinType joinType, TExpTree tree) {
    JoinType = joinType;
    if (!tree) return;
    // Ownership is given up while AddTokens works on the raw root, and whatever root it leaves is
    // owned again afterwards. With no condition yet, root starts as null.
    TExpToken* root = JoinTokens.release();
    AddTokens(root, tree.release());
    JoinTokens.reset(root);
}

namespace {

// Only comparisons change; NOT, AND and OR are just walked through. For example, a.x < b.y becomes
// b.y > a.x, which is equally true but now has the other table on the right, where
// BuildNextJoinFilter looks for the target.
void FlipNextJoinToken(TExpToken* token) {
    if (token == nullptr) return;
    if (IsJoinComparison(token)) {
        ReverseBinaryTokenOperator(token);
    } else if (token->TokenOperator == eoNOT) {
        FlipNextJoinToken(token->LeftToken.get());
    } else if (token->TokenOperator == eoAND || token->TokenOperator == eoOR) {
        FlipNextJoinToken(token->LeftToken.get());
        FlipNextJoinToken(token->RightToken.get());
    }
}

}  // namespace

void TJoin::FlipJoinTokens() {
    FlipNextJoinToken(JoinTokens.get());
}

bool TJoin::DependsUponNextJoinToken(const TExpToken* token, const TSourceTable& table) const {
    if (token == nullptr) return false;
    if (token->TokenOperator == eoNOT) return DependsUponNextJoinToken(token->LeftToken.get(), table);
    if (token->TokenOperator == eoAND || token->TokenOperator == eoOR)
        return DependsUponNextJoinToken(token->LeftToken.get(), table) ||
               DependsUponNextJoinToken(token->RightToken.get(), table);
    if (!IsJoinComparison(token)) return false;
    // The sides are judged separately, so a.x = b.y depends on both a and b. Conditions that are
    // not comparisons, such as function calls, never count as a dependency.
    for (TExpToken* side : {token->LeftToken.get(), token->RightToken.get()}) {
        if (!ContainsFields(side)) continue;
        if (TableOf(Query(), side) == &table) return true;
    }
    return false;
}

bool TJoin::DependsUpon(const TSourceTable& table) const {
    if (DependsUponNextJoinToken(JoinTokens.get(), table)) return true;
    // The search goes on through the joins below the target, so the recursion ends only if the
    // joins form no cycle.
    for (const auto& join : TargetTable->Joins)
        if (join->DependsUpon(table)) return true;
    return false;
}

void TJoin::FreeJoinFilterHandle() {
    // Seeking stops first because its key and check lists point into the tree of the filter about
    // to be dropped.
    StopSeek();
    if (FilterHandle == nullptr) return;
    // Without a cursor there is nothing to drop, as the cursor owned the filter; the handle is
    // then just forgotten.
    if (TargetTable->Cursor) TargetTable->Cursor->Filters().DropFilter(FilterHandle, false);
    FilterHandle = nullptr;
}

// Walks the condition and returns a separate tree in which the target's fields stay fields and
// those of other tables become constants. Apart from turning some comparisons round in place, it
// leaves token as it was.
TExpToken* TJoin::BuildNextJoinFilter(TExpToken* token) {
    TDataQuery& query = Query();
    auto convert = [&](TExpToken* t) {
        return BuildNextFilterExpression(t, &query, TDataQuery::EvaluateResetFieldData, query.LocaleID, false,
                                         true);
    };
    // A constant bound to expression: every reset takes its value anew.
    auto bound = [&](const TExpToken& model, TExpToken* expression) {
        TExpToken* constant = EvaluateConstant(model, expression, nullptr, &query,
                                               TDataQuery::EvaluateResetFieldData, query.LocaleID);
        // The source points into JoinTokens rather than to a copy. A rebind reads the other
        // table's current value through it, so the filter tree need not be rebuilt for each row.
        constant->SourceExpression = expression;
        return constant;
    };
    if (token == nullptr) return nullptr;
    if (!ContainsFields(token)) return convert(token);
    switch (token->TokenType) {
        case etUNARY: {
            TExpToken* copy = NewNode(token);
            SetLeft(copy, BuildNextJoinFilter(token->LeftToken.get()));
            return copy;
        }
        case etBINARY: {
            if (!IsJoinComparison(token)) {
                TExpToken* copy = NewNode(token);
                SetLeft(copy, BuildNextJoinFilter(token->LeftToken.get()));
                SetRight(copy, BuildNextJoinFilter(token->RightToken.get()));
                return copy;
            }
            const bool leftFields = ContainsFields(token->LeftToken.get());
            const bool rightFields = ContainsFields(token->RightToken.get());
            if (leftFields && rightFields) {
                TSourceTable* left = TableOf(query, token->LeftToken.get());
                TSourceTable* right = TableOf(query, token->RightToken.get());
                if (left == right) {
                    // Both sides come from one table. On the target this is an ordinary condition;
                    // on another table, such as a.x = a.y with target b, both sides become
                    // constants and the result is the same for every target row of a binding.
                    if (left == TargetTable) return convert(token);
                    TExpToken* copy = NewNode(token);
                    SetLeft(copy, bound(*token->LeftToken.get(), token->LeftToken.get()));
                    SetRight(copy, bound(*token->RightToken.get(), token->RightToken.get()));
                    return copy;
                }
                TExpToken* copy = NewNode(token);
                // The right side is taken to be the target's. With target b, a.x < b.y becomes b.y
                // > constant(a.x): the operands are swapped here by hand, so afterwards only the
                // operator has to be mirrored.
                SetLeft(copy, convert(token->RightToken.get()));
                SetRight(copy, bound(*token->RightToken.get(), token->LeftToken.get()));
                ReverseBinaryOperator(copy);
                // The flag is set only if both sides ignore case through the same operator. It
                // matters for seeking too, where SelectSeekIndex passes a term's CaseInsensitive
                // on when it picks the index.
                if (IsCaseInsensitiveToken(token->LeftToken.get()) &&
                    IsCaseInsensitiveToken(token->RightToken.get()) &&
                    token->LeftToken->TokenOperator == token->RightToken->TokenOperator)
                    copy->CaseInsensitive = true;
                return copy;
            }
            // Changes the condition itself, putting the field on the left: 5 < b.y becomes b.y >
            // 5. Later passes find the field already there and do not turn it again.
            if (!leftFields) ReverseBinaryTokenOperator(token);
            if (TableOf(query, token->LeftToken.get()) == TargetTable) return convert(token);
            TExpToken* copy = NewNode(token);
            SetLeft(copy, bound(*token->LeftToken.get(), token->LeftToken.get()));
            // This side holds no field, so it gets no SourceExpression: no row can change it.
            SetRight(copy, EvaluateConstant(*token->LeftToken.get(), token->RightToken.get(), nullptr, &query,
                                            TDataQuery::EvaluateResetFieldData, query.LocaleID));
            return copy;
        }
        case etEXTBINARY: {
            TExpToken* first = token->GetArgumentExpToken(0);
            // The first argument decides whose condition this is. If it is not the target's, every
            // argument present becomes a constant, bound to its source where it contains fields.
            if (first == nullptr || TableOf(query, first) == TargetTable) return convert(token);
            TExpToken* copy = NewNode(token);
            for (int32_t i = 0; i < token->GetArgumentCount(); ++i) {
                TExpToken* argument = token->GetArgumentExpToken(i);
                if (argument == nullptr) continue;
                TExpToken* constant =
                    ContainsFields(argument)
                        ? bound(*argument, argument)
                        : EvaluateConstant(*argument, argument, nullptr, &query,
                                           TDataQuery::EvaluateResetFieldData, query.LocaleID);
                copy->SetArgumentExpToken(i, constant);
                constant->Parent = copy;
            }
            return copy;
        }
        default:
            return convert(token);
    }
}

TOptimizeLevel TJoin::GetLeftOuterJoinTokenOptimizeLevel(TExpToken* token) {
    // The tree is built only to be rated and is freed again. The token still belongs to the
    // caller, who can move or keep it afterwards. The target's cursor must already be open.
    TExpToken* tree = BuildNextJoinFilter(token);
    const TOptimizeLevel level =
        TFilterOptimizer(*TargetTable->Cursor).GetExpressionOptimizeLevel(tree, false);
    FreeExpressionTokens(tree);
    return level;
}

void TJoin::BuildJoinFilter() {
    // Without a condition no filter is made, and the join puts no limit on the target's rows.
    if (!JoinTokens) return;
    TDataQuery& query = Query();
    TDataCursor& cursor = *TargetTable->Cursor;
    if (FilterHandle != nullptr) {
        if (seeking_) {
            // The short way copies field values straight into the constants. It is refused when
            // some constant is bound to more than a plain field or a table has no record buffer
            // yet; the filter's own reset then evaluates them.
            const bool rebound = RebindSeekConstants();
            if (!rebound)
                FilterHandle->ResetFilterExpression(nullptr, &query, TDataQuery::EvaluateResetFieldData,
                                                    query.LocaleID);
            // The constants must be bound before this call, because it builds its index keys from
            // them.
            if (SeekMatches()) return;
            // The index went away under the statement: the filter answers from
            // here on, its evaluation reset to this binding.
            if (rebound)
                FilterHandle->ResetFilterExpression(nullptr, &query, TDataQuery::EvaluateResetFieldData,
                                                    query.LocaleID);
            // Seeking has to end before the filter is activated, so that the target reads through
            // its cursor again.
            StopSeek();
            cursor.Filters().ActivateFilter(FilterHandle);
            return;
        }
        cursor.Filters().ResetFilter(FilterHandle, nullptr, &query, TDataQuery::EvaluateResetFieldData,
                                     query.LocaleID);
        return;
    }
    TExpToken* tree = BuildNextJoinFilter(JoinTokens.get());
    FilterHandle = cursor.Filters().AddFilter(0, nullptr, tree, true, nullptr, true, query.JoinOptimizeCosts,
                                              false, false);
    // Plan text is written only when the filter is built, as the rebinding calls have returned
    // above.
    if (query.GetGeneratePlan()) {
        if (ContainsTextSearch(JoinTokens.get())) {
            query.Plan(kPlanTextSearchNote);
            query.Plan("");
        }
        if (ContainsNots(JoinTokens.get())) {
            query.Plan(kPlanNotNote);
            query.Plan("");
        }
        query.Plan("The expression:");
        query.Plan("");
        query.Plan(BuildExpressionLiteral(JoinTokens.get()));
        query.Plan("");
        std::string line = std::string(FilterHandle->Rewritten ? "has been rewritten and is " : "is ") +
                           GetOptimizeLevelText(FilterHandle->OptimizeLevel);
        if (query.JoinOptimizeCosts)
            line += " and is estimated to cost " + std::to_string(FilterHandle->Expression->CostBytes) +
                    " bytes per candidate row";
        query.Plan(line);
        query.Plan("");
    }
    // The filter is activated only if seeking is refused; otherwise it stays inactive and just
    // holds the constants and the terms.
    if (StartSeek()) return;
    cursor.Filters().ActivateFilter(FilterHandle);
}

void TJoin::GenerateJoinScanTokensPlan() {
    if (ScanPlanGenerated) return;
    // Set before the checks, so the text is considered once however often InitializeJoin runs.
    ScanPlanGenerated = true;
    TDataQuery& query = Query();
    if (!TargetTable->JoinScanTokens || !query.GetGeneratePlan()) return;
    query.Plan("The expression:");
    query.Plan("");
    query.Plan(BuildExpressionLiteral(TargetTable->JoinScanTokens.get()));
    query.Plan("");
    query.Plan("is UN-OPTIMIZED");
    query.Plan("");
}

bool TJoin::InitializeJoin() {
    // The filter must be bound to the current source rows before the target is positioned, or the
    // read would find the matches of the previous binding.
    BuildJoinFilter();
    GenerateJoinScanTokensPlan();
    const bool found = TargetTable->FirstRecordRead();
    // A left outer join reports success even with no match, so that the source row is still
    // produced.
    return found || JoinType == jtLeftOuter;
}

// --- Splitting the ON condition -------------------------------------------------------------

void TJoin::ReduceJoinExpression() {
    if (!JoinTokens) return;
    // True means that the whole tree now belongs to its receiver, so it is released here; a reset
    // would free it under the new owner.
    if (ReduceNextJoinToken(JoinTokens.get(), nullptr, false)) JoinTokens.release();
}

bool TJoin::SendToJoinScan(TExpToken* token) {
    TargetTable->AddJoinScanTokens(token);
    return true;
}

bool TJoin::SendToWhere(TExpToken* token, bool insideOr) {
    // WHERE terms are ANDed, so one arm of an OR cannot move alone: from a.x = 5 OR a.x = b.y,
    // moving a.x = 5 would reject rows that match through the other arm.
    if (insideOr) return false;
    Query().AddWhereExpressionTokens(token);
    return true;
}

bool TJoin::ReduceOneSided(TExpToken* token, TExpToken* parent, bool insideOr) {
    // For an inner join, filtering in WHERE gives the same rows. For a left outer join it would
    // remove source rows that should come out unmatched, so the term goes to the join scan, and
    // only if it is the whole condition and no index helps; otherwise it stays for the join
    // filter.
    if (JoinType == jtInner) return SendToWhere(token, insideOr);
    if (JoinType == jtLeftOuter && !insideOr && parent == nullptr &&
        GetLeftOuterJoinTokenOptimizeLevel(token) == olNone)
        return SendToJoinScan(token);
    return false;
}

// Returns true when token has been handed to another owner, in which case the caller must let go
// of it without freeing it. Parent links are set anew on the way down.
bool TJoin::ReduceNextJoinToken(TExpToken* token, TExpToken* parent, bool insideOr) {
    if (token == nullptr) return false;
    token->Parent = parent;
    TDataQuery& query = Query();
    std::string aliases;
    const bool conflicts = query.ContainsMultipleDataSources(aliases, 255, token);
    if (token->TokenOperator == eoNOT) {
        if (conflicts) return SendToJoinScan(token);
        if (JoinType == jtInner) return SendToWhere(token, insideOr);
        if (JoinType == jtLeftOuter) {
            if (insideOr || parent != nullptr || GetLeftOuterJoinTokenOptimizeLevel(token) > olNone)
                return false;
            return SendToJoinScan(token);
        }
        ReduceNextJoinToken(token->LeftToken.get(), token, insideOr);
        return false;
    }
    if (token->TokenOperator == eoAND || token->TokenOperator == eoOR) {
        const bool isOr = token->TokenOperator == eoOR;
        if (isOr && conflicts) return SendToJoinScan(token);
        // With no join on either side, the node can move as one piece, which keeps an OR intact.
        // In a left outer join it stays if an index can help it.
        if (!query.ContainsJoins(token->LeftToken.get()) && !query.ContainsJoins(token->RightToken.get())) {
            if (JoinType == jtInner) return SendToWhere(token, insideOr);
            if (JoinType == jtLeftOuter) {
                if (insideOr || GetLeftOuterJoinTokenOptimizeLevel(token) > olNone) return false;
                return SendToJoinScan(token);
            }
        }
        // Once below an OR, all deeper levels count as inside it, even the terms of an AND nested
        // there.
        const bool childOr = isOr || insideOr;
        const bool left = ReduceNextJoinToken(token->LeftToken.get(), token, childOr);
        const bool right = ReduceNextJoinToken(token->RightToken.get(), token, childOr);
        // The node may now have lost either child or both, so CollapseReduced is told which ones
        // moved. It also receives JoinTokens, since the node can be the root.
        return query.CollapseReduced(JoinTokens, token, left, right);
    }
    if (IsJoinComparison(token)) {
        const bool leftFields = ContainsFields(token->LeftToken.get());
        const bool rightFields = ContainsFields(token->RightToken.get());
        if (leftFields && rightFields) return conflicts ? SendToJoinScan(token) : false;
        // A comparison without fields, such as 1 = 1, stays in the condition.
        if (!leftFields && !rightFields) return false;
        // Puts the field on the left before the term is moved or rated, so its receivers see
        // field, operator, constant.
        if (!leftFields) ReverseBinaryTokenOperator(token);
        if (conflicts) return SendToJoinScan(token);
        return ReduceOneSided(token, parent, insideOr);
    }
    if (token->TokenType == etEXTBINARY || token->TokenType == etFUNC) {
        if (conflicts) return SendToJoinScan(token);
        return ReduceOneSided(token, parent, insideOr);
    }
    return false;
}

}  // namespace qdb
