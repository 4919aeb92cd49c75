// WHERE and HAVING: the WHERE tree split into conditions on one table (cursor
// filters), join conditions (inner joins) and the rest (the scan expression); ON
// conditions split likewise; HAVING aggregates rewritten to the result columns
// that compute them; the verification of these trees and the WHERE plan lines.
#include <algorithm>

#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/sql/SqlPlanTexts.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TSourceAliasStringList.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

// The range test relies on the comparison operators standing together in the enumeration, from
// eoEQ to eoLE. A new operator placed between them would count as a comparison here.
bool IsWhereComparison(const TExpToken* token) {
    return token != nullptr && token->TokenType == etBINARY && token->TokenOperator >= eoEQ &&
           token->TokenOperator <= eoLE;
}

bool BothSidesHaveFields(const TExpToken* token) {
    return ContainsFields(token->LeftToken.get()) && ContainsFields(token->RightToken.get());
}

// Ownership of tree passes to root. The root is taken out of its owner while AddTokens works on
// the raw pointer, and whatever r then holds is owned again.
void AndInto(TExpTree& root, TExpToken* tree) {
    TExpToken* r = root.release();
    AddTokens(r, tree);
    root.reset(r);
}

TSourceAliasStringList SplitAliases(const std::string& set) {
    TSourceAliasStringList list;
    size_t start = 0;
    // Empty parts are dropped, so "b;;a" gives a and b, and an empty set gives an empty list. The
    // list is sorted before ContainsAll searches it with Find.
    while (start <= set.size()) {
        const size_t end = set.find(';', start);
        const std::string part =
            set.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) list.Add(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    list.Sort();
    return list;
}

// An empty small list is contained in any big one.
bool ContainsAll(const TSourceAliasStringList& big, const TSourceAliasStringList& small) {
    int32_t index = 0;
    for (const std::string& name : small.Strings)
        if (!big.Find(name, index)) return false;
    return true;
}

constexpr TNativeTypeSet kBooleanType = MakeTypeSet({4});

}  // namespace

// The tree belongs to WhereTokens from here on. The flag must follow the tree, and
// ReduceWhereExpression clears it again when nothing is left.
void TDataQuery::AddWhereExpressionTokens(TExpToken* tree) {
    AndInto(WhereTokens, tree);
    Where = true;
}

void TDataQuery::AddScanTokens(TExpToken* tree) {
    AndInto(ScanTokens, tree);
    ScanExpression = true;
}

// This tree is filled at execution with conditions tested on each row. ScanTokens, by contrast,
// receives the tokens that the split takes out of WHERE.
void TDataQuery::AddTempScanTokens(TExpToken* tree) {
    AndInto(TempScanTokens, tree);
    TempScanExpression = true;
}

// --- Alias sets ----------------------------------------------------------------------------------

bool TDataQuery::EvaluateAliases(const std::string& a, const std::string& b, std::string& result,
                                 size_t maxLength) {
    // True means that neither set contains the other. "a" with "" gives "a" and false; "a;b" with
    // "b" gives "a;b" and false; "a" with "b" gives "a;b" and true. "a;b" with "b;c" gives true
    // and leaves the result empty, so callers cannot count on a merged name then.
    result.clear();
    if (a.empty() || b.empty()) {
        result = a.empty() ? b : a;
        return false;
    }
    if (a.find(';') == std::string::npos && b.find(';') == std::string::npos) {
        if (OSCompareFileNames(a, b) == 0) {
            result = a;
            return false;
        }
        result = (a + ";" + b).substr(0, maxLength);
        return true;
    }
    const TSourceAliasStringList left = SplitAliases(a);
    const TSourceAliasStringList right = SplitAliases(b);
    if (ContainsAll(left, right)) {
        result = a;
        return false;
    }
    if (ContainsAll(right, left)) {
        result = b;
        return false;
    }
    return true;
}

// True means the expression mixes tables in a way no single table can answer, and aliases
// otherwise names the tables it uses. The walk also binds each of the query's own fields it meets,
// so calling it changes the tokens.
bool TDataQuery::ContainsMultipleDataSources(std::string& aliases, size_t maxLength, TExpToken* token) {
    aliases.clear();
    if (token == nullptr) return false;
    switch (token->TokenType) {
        case etFIELD:
            // A column of the outer query adds no alias, so it does not tie the condition to a
            // second table of this query.
            if (IsOuterQueryField(token)) return false;
            if (BindSourceField(token)) aliases = token->TableName;
            return false;
        case etCONST:
            aliases = token->TableName;
            return false;
        case etUNARY:
            return ContainsMultipleDataSources(aliases, maxLength, token->LeftToken.get());
        case etBINARY: {
            std::string left, right;
            if (ContainsMultipleDataSources(left, maxLength, token->LeftToken.get())) return true;
            if (ContainsMultipleDataSources(right, maxLength, token->RightToken.get())) return true;
            // A comparison with columns on both sides may become a join, so two tables are no
            // conflict here: a.k = b.k answers false with the aliases "a;b". Elsewhere, as in a.x
            // + b.y, the same two tables are a conflict.
            if (IsWhereComparison(token) && BothSidesHaveFields(token)) {
                EvaluateAliases(left, right, aliases, maxLength);
                // EvaluateAliases leaves its result empty for sets that only overlap, so the names
                // are strung together here to keep the comparison from looking as if it used no
                // table.
                if (aliases.empty() && !left.empty()) aliases = (left + ";" + right).substr(0, maxLength);
                return false;
            }
            return EvaluateAliases(left, right, aliases, maxLength);
        }
        case etEXTBINARY:
        case etFUNC: {
            // IN with a sub-select always counts as a conflict, which makes the split send it to
            // the scan expression instead of a table filter.
            if (token->TokenOperator == eoSUBIN || token->TokenOperator == eoNOTSUBIN) return true;
            std::string first, last;
            for (TExpToken* argument : token->Arguments()) {
                std::string set;
                if (ContainsMultipleDataSources(set, maxLength, argument)) return true;
                std::string combined;
                // Each argument is held against the first one that names a table. Arguments
                // without a table, such as constants, never conflict.
                if (!first.empty() && !set.empty() && EvaluateAliases(first, set, combined, maxLength))
                    return true;
                if (first.empty()) first = set;
                last = set;
            }
            EvaluateAliases(first, last, aliases, maxLength);
            return false;
        }
        default:
            return false;
    }
}

// Looks through NOT, AND and OR for a comparison between two different tables: a.k = b.k counts,
// a.x = a.y does not.
bool TDataQuery::ContainsJoins(TExpToken* token) {
    if (token == nullptr) return false;
    if (token->TokenOperator == eoNOT) return ContainsJoins(token->LeftToken.get());
    if (token->TokenOperator == eoAND || token->TokenOperator == eoOR)
        return ContainsJoins(token->LeftToken.get()) || ContainsJoins(token->RightToken.get());
    if (!IsWhereComparison(token) || !BothSidesHaveFields(token)) return false;
    std::string left, right, combined;
    // A side that mixes tables by itself cannot be one end of a join.
    if (ContainsMultipleDataSources(left, 255, token->LeftToken.get())) return false;
    if (ContainsMultipleDataSources(right, 255, token->RightToken.get())) return false;
    return EvaluateAliases(left, right, combined, 255);
}

// --- Splitting the WHERE tree ----------------------------------------------------------------------

bool TDataQuery::ReduceNextWhereExpressionToken(TExpToken* token, TExpToken* parent) {
    if (token == nullptr) return false;
    // The parent is set afresh on the way down because ReplaceToken finds the slot to change
    // through it.
    token->Parent = parent;
    std::string aliases;
    const bool conflicts = ContainsMultipleDataSources(aliases, 255, token);
    auto toScan = [&] {
        // The scan tree now owns the token while the old slot still points at it. The answer true
        // obliges the caller to release that slot, or the token would be freed twice.
        AddScanTokens(token);
        return true;
    };
    if (token->TokenType == etUNARY) {
        if (token->TokenOperator != eoNOT) return false;
        // NOT applies to the whole condition below it, so a part of that condition cannot be taken
        // out on its own. The NOT moves to the scan expression as one piece.
        if (conflicts || ContainsJoins(token->LeftToken.get())) return toScan();
        ReduceNextWhereExpressionToken(token->LeftToken.get(), token);
        return false;
    }
    // An OR across tables has to stay together: for a.x = 1 OR b.y = 2, a filter on either table
    // would drop rows that the other side accepts. An OR within one table stays in WHERE.
    if (token->TokenOperator == eoOR &&
        (conflicts || ContainsJoins(token->LeftToken.get()) || ContainsJoins(token->RightToken.get())))
        return toScan();
    // For a.x = 1 AND a.k = b.k AND a.x + b.y = 3, the second term becomes a join, the third goes
    // to the scan expression, and the two AND nodes collapse until WhereTokens holds just a.x = 1.
    if (token->TokenOperator == eoAND || token->TokenOperator == eoOR) {
        const bool left = ReduceNextWhereExpressionToken(token->LeftToken.get(), token);
        const bool right = ReduceNextWhereExpressionToken(token->RightToken.get(), token);
        return CollapseReduced(WhereTokens, token, left, right);
    }
    if (IsWhereComparison(token) && BothSidesHaveFields(token)) return ReduceWhereJoin(token, conflicts);
    if (IsWhereComparison(token)) {
        if (!ContainsFields(token->LeftToken.get()) && !ContainsFields(token->RightToken.get())) return false;
        // A comparison written with the constant first is turned round so that the column stands
        // on the left, where TakeWhereKeyRange expects it.
        if (!ContainsFields(token->LeftToken.get())) ReverseBinaryTokenOperator(token);
        return conflicts ? toScan() : false;
    }
    if (token->TokenType == etEXTBINARY || token->TokenType == etFUNC) return conflicts ? toScan() : false;
    return false;
}

// A comparison with fields on both sides: a join between the two tables when one
// can be made, else a scan condition; false when it refers to one table.
bool TDataQuery::ReduceWhereJoin(TExpToken* token, bool conflicts) {
    auto toScan = [&] {
        AddScanTokens(token);
        return true;
    };
    if (conflicts) return toScan();
    std::string left, right;
    ContainsMultipleDataSources(left, 255, token->LeftToken.get());
    ContainsMultipleDataSources(right, 255, token->RightToken.get());
    // Both sides belong to one table, so the comparison stays in WHERE and can become a filter.
    if (OSCompareFileNames(left, right) == 0) return false;
    TSourceTable* a = FindSourceTable(left);
    TSourceTable* b = FindSourceTable(right);
    if (a == nullptr || b == nullptr)
        Verifier().GeneralError(token,
                                "Internal error: cannot validate table correlation names involved in join");
    // The table with the lower order becomes a, the side the join starts from, and b its target.
    if (a->JoinOrder > b->JoinOrder) ReverseJoin(token, a, b);
    if (!a->IsJoinedTo(jtInner, b)) {
        // An outer join already links the two tables. The WHERE condition must judge the joined
        // row, blank fields included, and not decide which rows match, so it goes to the scan.
        if (a->IsJoinedTo(jtLeftOuter, b) || b->IsJoinedTo(jtLeftOuter, a)) return toScan();
        // An inner join in the other direction exists, so the condition is turned to be added to
        // that one.
        if (b->IsJoinedTo(jtInner, a)) {
            ReverseJoin(token, a, b);
        } else if (IsTargetOfInnerJoin(b)) {
            // The target already hangs on another inner join. If the tables are linked by a path,
            // or a is a target as well, a further join is not made and the condition is tested on
            // the joined rows.
            if (ValidPathExists(a, b) || IsTargetOfInnerJoin(a)) return toScan();
            if (StatementType == skSelect || a != SourceTables.front().get()) {
                // Suppose b.k = c.k has made c a target and a SELECT then brings a.x = c.y. The
                // join is turned to run from c to a, and a moves from order 1 to 4, just behind c,
                // before the other orders are bumped.
                ReverseJoin(token, a, b);
                b->JoinOrder = uint16_t(a->JoinOrder + 1);
                b->BumpJoinOrders();
            } else {
                // In a statement other than SELECT the first table keeps its leading place, so the
                // inner joins around b are flipped instead and all orders set again.
                FlipJoins(jtInner, b);
                SetJoinOrders();
            }
        }
    }
    TExpToken* rightSide = token->RightToken.get();
    // The target side must be a lone constant or free of constants. With b.k + 1 on the right, the
    // comparison goes to the scan expression.
    if (!(rightSide->TokenType == etCONST || !ContainsConstants(rightSide))) return toScan();
    // The join takes ownership of the token, and the true answer makes the caller let go of it.
    a->AddJoin(jtInner, TExpTree(token), b);
    Joins = true;
    return true;
}

void TDataQuery::ReduceWhereExpression() {
    if (!WhereTokens) return;
    // True means the whole tree has moved or been freed, so the pointer is released, not deleted.
    // If CollapseReduced has already emptied it, the release does nothing.
    if (ReduceNextWhereExpressionToken(WhereTokens.get(), nullptr)) WhereTokens.release();
    if (!WhereTokens) Where = false;
}

// --- HAVING ---------------------------------------------------------------------------------------

void TDataQuery::ReduceNextHavingExpressionToken(TExpToken* token, TExpToken* parent) {
    if (token == nullptr) return;
    token->Parent = parent;
    if (token->TokenType == etUNARY) return ReduceNextHavingExpressionToken(token->LeftToken.get(), token);
    if (token->TokenType == etBINARY) {
        ReduceNextHavingExpressionToken(token->LeftToken.get(), token);
        ReduceNextHavingExpressionToken(token->RightToken.get(), token);
        return;
    }
    if (token->TokenType != etFUNC || !IsAggregateOperator(token->TokenOperator)) return;
    const TResultField* found = nullptr;
    uint16_t number = 0;
    // Column numbers start at 1. With COUNT(*) as the third result column, HAVING COUNT(*) > 5
    // becomes a comparison of field 3 with 5. The first matching column is taken.
    for (size_t i = 0; i < ResultFields.size() && found == nullptr; ++i) {
        const TResultField& field = *ResultFields[i];
        if (field.Calculation == rcNone || !field.ExpressionTree) continue;
        // The same aggregate written the same way (names without regard to case).
        if (field.ExpressionTree->TokenOperator == token->TokenOperator &&
            AnsiSameText(BuildExpressionLiteral(field.ExpressionTree.get()), BuildExpressionLiteral(token))) {
            found = &field;
            number = uint16_t(i + 1);
        }
    }
    if (found == nullptr)
        Verifier().GeneralError(token, "Expression in HAVING clause not found in source columns");
    // The column computes this very aggregate; before the result columns are typed
    // the verified aggregate gives the type.
    const TExpToken& model = found->ExpressionTree->DataType != 0 ? *found->ExpressionTree : *token;
    // The model may be the token itself, so its type is read before the token is rewritten as a
    // field.
    const uint8_t dataType = model.DataType, subType = model.SubType, scale = model.Scale;
    const int32_t dataSize = model.DataSize;
    token->ArgumentTokens.clear();
    token->TokenType = etFIELD;
    token->TokenOperator = eoFIELD;
    token->FieldName = found->ResultName;
    token->FieldNo = number;
    token->DataType = dataType;
    token->SubType = subType;
    token->SetDataSize(dataSize);
    token->Scale = scale;
}

void TDataQuery::ReduceHavingExpression() {
    ReduceNextHavingExpressionToken(HavingTokens.get(), nullptr);
}

// --- Verification ---------------------------------------------------------------------------------

bool TDataQuery::VerifyExpressionFieldData(void* query, TExpToken* token) {
    // Columns are looked up among this query's own tables only.
    return static_cast<TDataQuery*>(query)->BindSourceField(token);
}

bool TDataQuery::VerifyWhereExpressionFieldData(void* query, TExpToken* token) {
    auto& self = *static_cast<TDataQuery*>(query);
    // The column of IN (SELECT ...): the sub-select's first result column.
    for (auto& sub : self.SubQueries) {
        // The token's owner tells which sub-select it stands for. The pointer is cast to
        // TSqlQueryServices first because the two must be compared as the same base type.
        if (token->Owner != static_cast<TSqlQueryServices*>(sub.get()) || sub->SubSelectType != stSubSelect)
            continue;
        for (auto& column : sub->ResultFields) {
            // Hidden columns are passed over, so the first visible one gives the type. A
            // sub-select with none fails the check.
            if (column->Hidden) continue;
            token->FieldNo = column->ResultFieldNo;
            token->DataType = column->ResultType;
            token->SubType = column->ResultSubType;
            token->SetDataSize(column->ResultSize);
            token->Scale = column->ResultScale;
            return true;
        }
        return false;
    }
    // A column that only the parent query has is bound to the parent's table; one found in both
    // stays with this query.
    if (self.IsOuterQueryField(token)) return self.ParentQuery->BindSourceField(token);
    return self.BindSourceField(token);
}

bool TDataQuery::VerifyHavingExpressionFieldData(void* query, TExpToken* token) {
    auto& self = *static_cast<TDataQuery*>(query);
    const TExpToken* parent = token->Parent;
    // Only a field directly below an aggregate is bound to a source table here. Other names are
    // accepted unbound, to be looked up among the result columns by
    // VerifyHavingExpressionResultFieldData.
    if (parent != nullptr && parent->TokenType == etFUNC && IsAggregateOperator(parent->TokenOperator))
        return self.BindSourceField(token);
    return true;
}

bool TDataQuery::VerifyHavingExpressionResultFieldData(void* query, TExpToken* token) {
    auto& self = *static_cast<TDataQuery*>(query);
    for (size_t i = 0; i < self.ResultFields.size(); ++i) {
        const TResultField& field = *self.ResultFields[i];
        // A column still without a name is known by its number.
        const bool named = !token->FieldName.empty() && AnsiSameText(field.ResultName, token->FieldName);
        if (!named && !(token->FieldName.empty() && token->FieldNo == i + 1)) continue;
        token->FieldNo = uint16_t(i + 1);
        // A column whose expression has no type yet still matches, and the token then keeps the
        // type it had.
        if (field.ExpressionTree && field.ExpressionTree->DataType != 0) {
            token->DataType = field.ExpressionTree->DataType;
            token->SubType = field.ExpressionTree->SubType;
            token->SetDataSize(field.ExpressionTree->DataSize);
            token->Scale = field.ExpressionTree->Scale;
        }
        return true;
    }
    return false;
}

namespace {

void VerifyBoolean(TExpressionVerifier& verifier, TExpToken* tree, void* query, TVerifyFieldCallback callback,
                   bool final) {
    if (tree == nullptr) return;
    // The callback decides where column names are looked up. The verifier is used for several
    // trees in turn, so it is set again before each one.
    verifier.SetFieldCallback(query, callback);
    // IS NULL compares with a NULL constant, so NULL stays allowed in the final pass.
    verifier.VerifyExpression(tree, true, true);
    verifier.CheckTypes(tree, kBooleanType, TypeSets::NoSubType, !final);
}

}  // namespace

void TDataQuery::VerifyWhereExpression(bool final) {
    VerifyBoolean(Verifier(), WhereTokens.get(), this, VerifyWhereExpressionFieldData, final);
}

// Scan and join conditions use the WHERE callback because they were split off from the same kind
// of tree and can hold the same outer columns.
void TDataQuery::VerifyScanExpression(bool final) {
    VerifyBoolean(Verifier(), ScanTokens.get(), this, VerifyWhereExpressionFieldData, final);
}

void TDataQuery::VerifyJoinExpression(TExpToken* tree, bool final) {
    VerifyBoolean(Verifier(), tree, this, VerifyWhereExpressionFieldData, final);
}

// False binds the arguments of the aggregates to source columns; true looks names up among the
// result columns. The second form suits the tree after ReduceHavingExpression has replaced its
// aggregates with fields.
void TDataQuery::VerifyHavingExpression(bool resultColumns) {
    VerifyBoolean(Verifier(), HavingTokens.get(), this,
                  resultColumns ? VerifyHavingExpressionResultFieldData : VerifyHavingExpressionFieldData,
                  true);
}

// --- WHERE conditions at execution ----------------------------------------------------------------

void TDataQuery::GenerateWherePlan() {
    // Only general notes are written here. BuildWhereFilter adds the lines for each condition when
    // it decides how to apply it.
    if (!GetGeneratePlan()) return;
    Plan("WHERE Clause Execution");
    Plan("----------------------");
    Plan("");
    if (ContainsTextSearch(WhereTokens.get())) {
        Plan(kPlanTextSearchNote);
        Plan("");
    }
    if (ContainsNots(WhereTokens.get())) {
        Plan(kPlanNotNote);
        Plan("");
    }
}

void TDataQuery::EvaluateWhereExpression(bool optimizedPass) {
    const TSourceTable* master = GetMasterSourceTable();
    // With a key range taken, the remaining conditions are already in the temporary scan
    // expression, so neither pass may build filters for them again.
    if (master != nullptr && master->KeyRangeTaken) return;
    // The key range is tried before any filter is built, and only in the optimized pass.
    if (optimizedPass && TakeWhereKeyRange()) return;
    EvaluateNextWhereExpression(optimizedPass, WhereTokens.get());
}

namespace {

// Flattens nested ANDs into terms that must all hold; an OR stays one term. The pointers are
// borrowed, so the tree must outlive the list.
void CollectAndTerms(TExpToken* token, std::vector<TExpToken*>& terms) {
    if (token != nullptr && token->TokenType == etBINARY && token->TokenOperator == eoAND) {
        CollectAndTerms(token->LeftToken.get(), terms);
        CollectAndTerms(token->RightToken.get(), terms);
        return;
    }
    if (token != nullptr) terms.push_back(token);
}

}  // namespace

// Filtering builds bitmaps as large as the table, so a statement that picks
// one row by a key would cost what the table's size does. With at most one
// row in the range its order cannot differ from the filtered walk's.
bool TDataQuery::TakeWhereKeyRange() {
    auto returnAll = [&] {
        // A range tried now or left by an earlier run has changed the cursor's index. Every
        // refusal therefore gives the index back before the filters take over.
        for (auto& table : SourceTables) ReturnFromKeyRange(*table);
        return false;
    };
    // Only a plain SELECT or UPDATE on one table qualifies. A run that writes a plan is left to
    // the filters, whose plan lines come from BuildWhereFilter.
    if (SourceTables.size() != 1 || Joins || ScanExpression || !WhereTokens || SubSelectType != stNone ||
        MergeType != mtNone || !MergeQueries.empty() || !SubQueries.empty() || ResultIsLive ||
        SimpleFunctionResult || OrderBy || IdentityQuery || GetGeneratePlan() ||
        (StatementType != skSelect && StatementType != skUpdate))
        return returnAll();
    TSourceTable& table = *SourceTables.front();
    if (!table.Cursor || table.Cursor->GetIsRemote() || table.SeekingJoin || !table.Joins.empty() ||
        table.JoinScanTokens || ContainsTextSearch(WhereTokens.get()))
        return returnAll();
    TDataCursor& cursor = *table.Cursor;
    std::vector<TExpToken*> terms;
    CollectAndTerms(WhereTokens.get(), terms);
    keyRangeLow_.resize(TDataCursor::kMaxKeyBufferSize);
    keyRangeHigh_.resize(TDataCursor::kMaxKeyBufferSize);
    for (TExpToken* term : terms) {
        // Only an equality among the AND terms can pin down a key; ranges and OR terms are left to
        // be tested on the row.
        if (term->TokenType != etBINARY || term->TokenOperator != eoEQ) continue;
        const TExpToken* column = term->LeftToken.get();
        // A row whose key the statement changes would move inside the walk.
        if (StatementType == skUpdate &&
            (column == nullptr || column->TokenType != etFIELD ||
             std::any_of(UpdateFields.begin(), UpdateFields.end(),
                         [&](const auto& field) { return field->FieldNo == column->FieldNo; })))
            continue;
        // The converted tree is separate from the term and is freed straight after the probe. The
        // term stays in WhereTokens.
        TExpToken* tree = BuildNextFilterExpression(term, this, EvaluateExpressionFieldData,
                                                    uint32_t(LocaleID), false, true);
        uint8_t index = 0;
        const bool found =
            cursor.KeyRange().EqualityKeyRange(tree, index, keyRangeLow_.data(), keyRangeHigh_.data());
        FreeExpressionTokens(tree);
        if (!found) continue;
        // The index is remembered only the first time. When a second term is tried, the cursor
        // already stands on the first term's index, and saving that would lose the one to return
        // to.
        if (!table.KeyRangeHeld) table.KeyRangeReturnIndex = cursor.GetIndexPos();
        if (cursor.GetIndexPos() != index) cursor.SetIndexPos(index);
        table.KeyRangeHeld = true;
        cursor.SetRange(true, keyRangeLow_.data(), 0, keyRangeHigh_.data(), 0);
        // The row count decides, not whether the key is unique. With two or more rows the next
        // term is tried, and the index stays held until a term succeeds or returnAll gives it
        // back.
        if (cursor.GetRecordCount() > 1) continue;
        table.KeyRangeTaken = true;
        // For id = 7 AND name = 'x' with the range on id, the name condition is tested on the row
        // found. Copies are added because WhereTokens keeps the originals.
        for (TExpToken* other : terms)
            if (other != term) AddTempScanTokens(CopyExpressionTokens(other));
        return true;
    }
    return returnAll();
}

// A table that never held a range is left alone, so this can be called for every table and more
// than once. Both flags are cleared even if the cursor is closed by now.
void TDataQuery::ReturnFromKeyRange(TSourceTable& table) {
    table.KeyRangeTaken = false;
    if (!table.KeyRangeHeld) return;
    table.KeyRangeHeld = false;
    if (table.Cursor && table.Cursor->IsOpen()) table.Cursor->SetIndexPos(table.KeyRangeReturnIndex);
}

void TDataQuery::EvaluateNextWhereExpression(bool optimizedPass, TExpToken* token) {
    if (token == nullptr) return;
    const TExpTokenType type = token->TokenType;
    if (type != etUNARY && type != etBINARY && type != etEXTBINARY) return;
    std::string aliases;
    const bool conflicts = ContainsMultipleDataSources(aliases, 255, token);
    if (conflicts && type == etUNARY)
        return EvaluateNextWhereExpression(optimizedPass, token->LeftToken.get());
    // Different tables below an AND are handled one by one: a.x = 1 AND b.y = 2 ends as one
    // condition for a and one for b. Both on table a would go to BuildWhereFilter as a single
    // condition.
    if (conflicts && type == etBINARY) {
        EvaluateNextWhereExpression(optimizedPass, token->LeftToken.get());
        EvaluateNextWhereExpression(optimizedPass, token->RightToken.get());
        return;
    }
    if (conflicts) ExecuteError("Internal error: table filter error");
    // A condition without columns belongs to no table; the driver answers it.
    TSourceTable* table = aliases.empty() ? GetMasterSourceTable() : FindSourceTable(aliases);
    if (table == nullptr)
        ExecuteError("Internal error: table correlation name " + aliases +
                     " referenced in WHERE clause is not defined in the FROM clause");
    BuildWhereFilter(optimizedPass, token, *table);
}

namespace {

std::string TableText(const TSourceTable& table) {
    return table.TableName + " table (" + table.AliasName + ")";
}

}  // namespace

void TDataQuery::BuildWhereFilter(bool optimizedPass, TExpToken* condition, TSourceTable& table) {
    TDataCursor& cursor = *table.Cursor;
    // A new tree is built for each call because a tree handed to a filter goes with it, while
    // condition remains in WhereTokens.
    auto convert = [&] {
        return BuildNextFilterExpression(condition, this, EvaluateExpressionFieldData, uint32_t(LocaleID),
                                         false, true);
    };
    auto planTempScan = [&](const std::string& line) {
        if (!GetGeneratePlan()) return;
        Plan("The expression:");
        Plan("");
        Plan(BuildExpressionLiteral(condition));
        Plan("");
        Plan(line);
        Plan("");
    };
    const std::string outerLine =
        "will be applied to each candidate row in the result set as the result set is "
        "generated due to the " +
        TableText(table) + " being the target of an OUTER join";
    const std::string unoptimizedLine = "is UN-OPTIMIZED and will be applied to each candidate row in the " +
                                        TableText(table) + " as the result set is generated";
    auto addFilter = [&](TExpToken* tree) {
        TFilter* filter =
            cursor.Filters().AddFilter(0, nullptr, tree, true, nullptr, false, true, false, true);
        // The running cost is what a later unoptimized condition is weighed against, so each
        // filter that stays must be added through this helper.
        WhereFiltersApplied = true;
        WhereFilterCosts += filter->Expression->CostBytes;
        if (GetGeneratePlan()) {
            Plan("The expression:");
            Plan("");
            Plan(BuildExpressionLiteral(condition));
            Plan("");
            Plan(std::string(filter->Rewritten ? "has been rewritten and is " : "is ") +
                 GetOptimizeLevelText(filter->OptimizeLevel) + ", covers " +
                 std::to_string(filter->Expression->CostRecords) + " rows or index keys, costs " +
                 std::to_string(filter->Expression->CostBytes) + " bytes, and will be applied to the " +
                 TableText(table) + " before any joins");
            Plan("");
        }
        return filter;
    };

    // A live result or a simple function result always uses a filter, whatever the optimization
    // level, and never a test on each row. For the simple function, the optimized pass alone does
    // the work.
    if (ResultIsLive || SimpleFunctionResult) {
        if (SimpleFunctionResult && !optimizedPass) return;
        cursor.Filters().ActivateFilter(addFilter(convert()));
        return;
    }
    TExpToken* tree = convert();
    const TOptimizeLevel level = TFilterOptimizer(cursor).GetExpressionOptimizeLevel(tree, false);
    const bool outerTarget = IsTargetOfOuterJoin(jtLeftOuter, &table);
    if (level > olNone) {
        // Each pass takes its own share: conditions an index can help go in the optimized one, the
        // rest in the other. A tree that belongs to the other pass is freed here.
        if (!optimizedPass) return FreeExpressionTokens(tree);
        // Filtering the target before a left outer join would change its meaning. With a LEFT JOIN
        // b and b.y = 1, hiding a b row with y = 2 would turn the pair into an a row with blanks
        // instead of removing it, so the test waits for the joined row.
        if (SourceTables.size() > 1 && outerTarget) {
            FreeExpressionTokens(tree);
            AddTempScanTokens(CopyExpressionTokens(condition));
            return planTempScan(outerLine);
        }
        cursor.Filters().ActivateFilter(addFilter(tree));
        return;
    }
    if (optimizedPass) return FreeExpressionTokens(tree);
    // With one table the rows are read anyway, so testing each one replaces a separate filtering
    // pass.
    if (SourceTables.size() == 1 || outerTarget) {
        FreeExpressionTokens(tree);
        AddTempScanTokens(CopyExpressionTokens(condition));
        return planTempScan(SourceTables.size() == 1 ? unoptimizedLine : outerLine);
    }
    const bool earlierFilters = WhereFiltersApplied;
    const int64_t earlierCosts = WhereFilterCosts;
    // This filter is a trial to learn its cost, added directly so that neither the running cost
    // nor the plan changes yet.
    TFilter* filter = cursor.Filters().AddFilter(0, nullptr, tree, true, nullptr, false, true, false, true);
    // If the earlier filters cost 4000 bytes and this one 9000, the condition is tested on each
    // row instead. Without an earlier filter it is applied whatever it costs. The optimized pass
    // must therefore come first, so that its costs are already counted.
    if (earlierFilters && filter->Expression->CostBytes > earlierCosts) {
        cursor.Filters().DropFilter(filter, true);
        AddTempScanTokens(convert());
        return planTempScan(unoptimizedLine);
    }
    // The trial takes its tree with it, so the condition is converted again and added through the
    // helper, which counts the cost and writes the plan.
    cursor.Filters().DropFilter(filter, true);
    cursor.Filters().ActivateFilter(addFilter(convert()));
}

}  // namespace qdb
