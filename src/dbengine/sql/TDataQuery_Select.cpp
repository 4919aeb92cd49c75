// SELECT: the select list, INTO, FROM with joins, WHERE, GROUP BY, HAVING,
// ORDER BY, the extensions and the parts after UNION, INTERSECT and EXCEPT. The
// FROM and join readers serve UPDATE and DELETE too.
#include <cstring>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

// Reads the text of a SELECT into the query object: result fields, source tables, join, WHERE and
// HAVING trees, grouping and ordering items, extensions and merge parts. The readers of optional
// clauses look for their leading word and return untouched when it is absent, so ParseSelectQuery
// fixes the order of clauses by the order of its calls. Columns are classified as they are read,
// and those marks later steer which run method fills them. The queries after UNION, INTERSECT and
// EXCEPT become child query objects, and an ORDER BY behind the last of them belongs to the owner.
constexpr TParseModifiers kSelectColumnModifiers{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates,
                                                 pmAllowTableQualifier};
constexpr TParseModifiers kAliasModifiers{pmAllowTableQualifier};
// Of the modifier sets here, this one alone admits sub-selects. Aggregates are left out, because
// WHERE is applied to source rows before they are grouped.
constexpr TParseModifiers kWhereModifiers{pmAllowExtPredicates, pmAllowParameters, pmAllowSubSelects,
                                          pmAllowTableQualifier};
constexpr TParseModifiers kOnModifiers{pmAllowExtPredicates, pmAllowParameters, pmAllowTableQualifier};
// HAVING admits aggregates but neither parameters nor sub-selects; its tree is evaluated against
// finished group rows.
constexpr TParseModifiers kHavingModifiers{pmAllowAggregates, pmAllowExtPredicates, pmAllowTableQualifier};
constexpr TParseModifiers kItemModifiers{pmAllowTableQualifier};

// Words after a FROM table that are no correlation name.
constexpr std::string_view kSelectStops[] = {
    "EXCLUSIVE", "LEFT",  "RIGHT",     "INNER",  "JOIN",           "WHERE", "ORDER",     "GROUP", "HAVING",
    "TOP",       "RANGE", "ENCRYPTED", "LOCALE", "NOJOINOPTIMIZE", "UNION", "INTERSECT", "EXCEPT"};
// The same words plus COMMIT, which may follow the SELECT that feeds an INSERT and would otherwise
// be taken as the correlation name of the last table.
constexpr std::string_view kInsertSelectStops[] = {
    "EXCLUSIVE", "LEFT",  "RIGHT",     "INNER",  "JOIN",           "WHERE", "ORDER",     "GROUP",  "HAVING",
    "TOP",       "RANGE", "ENCRYPTED", "LOCALE", "NOJOINOPTIMIZE", "UNION", "INTERSECT", "EXCEPT", "COMMIT"};
// Only these two words stop a name after a joined table, so "JOIN Orders Top ON" gives the
// correlation name Top, while in a plain FROM item TOP ends the name.
constexpr std::string_view kJoinStops[] = {"EXCLUSIVE", "ON"};

// An operator that is no aggregate gives rcNone, which the run methods take as a column copied or
// evaluated without folding.
TResultCalculation CalculationOf(TExpOperator op) {
    switch (op) {
        case eoSUM:
            return rcSum;
        case eoRUNSUM:
            return rcRunSum;
        case eoCOUNT:
            return rcCount;
        case eoMIN:
            return rcMin;
        case eoMAX:
            return rcMax;
        case eoAVG:
            return rcAvg;
        case eoSTDDEV:
            return rcStdDev;
        case eoLIST:
            return rcList;
        default:
            return rcNone;
    }
}

// A column number given in ORDER BY or GROUP BY; 0 (which no column has) for a
// number outside the 16-bit range.
uint16_t ColumnNumberOf(const TExpToken& token) {
    int64_t value = 0;
    if (token.DataType == NativeType::LargeInt) {
        std::memcpy(&value, token.ValueBuffer.get(), sizeof value);
    } else {
        value = ConvertToInteger(token.DataType, token.ValueBuffer.get());
    }
    // The range is tested on the 64-bit value before narrowing; 65537 cast directly would become 1
    // and name the first column.
    return value >= 1 && value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

}  // namespace

// Does not consume the word SELECT itself. The select list comes before FROM, so its columns are
// stored by name while the source tables are still unknown.
void TDataQuery::ParseSelectQuery() {
    TExpressionParser& parser = Parser();
    // @@IDENTITY is a whole statement without FROM, so nothing but the terminator is read after
    // it.
    if (parser.SkipToken('@')) {
        parser.ErrorIfNotSkipToken('@');
        RequireSymbol("IDENTITY");
        IdentityQuery = true;
        ParseTerm();
        return;
    }
    SkipSymbol("ALL");
    if (SkipSymbol("DISTINCT")) Distinct = true;
    do {
        ResultFields.push_back(std::make_unique<TResultField>(*this));
        ParseSelectColumnExpression(*ResultFields.back());
    } while (parser.SkipToken(','));
    // Only a lone star counts as select-all; "SELECT *, Name" makes two result fields and leaves
    // this false.
    SelectAll = ResultFields.size() == 1 && ResultFields.front()->SourceFieldName == "*";
    ParseInto();
    RequireSymbol("FROM");
    uint16_t outputOrder = 0;
    const TWordList stops =
        SubSelectType == stInsertSelect ? TWordList(kInsertSelectStops) : TWordList(kSelectStops);
    for (;;) {
        ParseFromItem(outputOrder, stops, true);
        if (!parser.SkipToken(',')) break;
        // Items parted by commas are joined too, though no join expression is stored for them. The
        // output order runs on across items: in "FROM a, b JOIN c ON ..." the tables get 1, 2 and
        // 3.
        Joins = true;
    }
    ParseWhere();
    ParseGroupBy();
    ParseHaving();
    // A merge part leaves ORDER BY unread, so that its owner finds it in ParseMerge and orders the
    // merged rows with it.
    const bool mergePart = MergeType != mtNone;
    if (!mergePart) ParseOrderBy();
    ParseSelectExtensions();
    // The parenthesis is closed before ParseMerge runs, so a UNION behind it still attaches to
    // this query.
    if (Parenthesised) parser.ErrorIfNotSkipToken(')');
    // Returning here leaves the next UNION word to the owner's loop, which makes the parts a flat
    // list and not a chain of nested queries.
    if (mergePart) return;
    // An ORDER BY of its own ends the query: a UNION after it is not read.
    if (!OrderBy || ImplicitOrderBy) ParseMerge();
    // A sub-select ends inside another statement, so what follows it is left to the enclosing
    // reader.
    if (SubSelectType == stNone) ParseTerm();
}

// Sorts a select column into one of four kinds: a plain column, a single aggregate, an expression
// around aggregates, or an expression without any. The run methods choose by the Expression,
// AggregateExpression and Calculation marks set here.
void TDataQuery::ParseSelectColumnExpression(TResultField& field) {
    TExpressionParser& parser = Parser();
    parser.MarkExpression();
    field.ExpressionTree.reset(parser.ParseExpression1(kSelectColumnModifiers));
    // Taken before the alias is read, so that the alias does not become part of the column's text.
    const std::string text = ToShortString(parser.ExpressionAsString());
    // AS is optional: in "SELECT Price Cost FROM" the word Cost is the alias. INTO and FROM must
    // be excluded, since they would otherwise be swallowed as names.
    if (SkipSymbol("AS") || (parser.TokenIsSymbol() && !CheckAnySymbol({"INTO", "FROM"}))) {
        field.AliasTree.reset(parser.ParseExpression8(kAliasModifiers));
    }
    TExpToken* expression = field.ExpressionTree.get();
    field.Text = text;
    if (expression->TokenType == etFIELD) {
        field.CorrelationName = expression->TableName;
        field.SetFieldName(expression->FieldName);
    } else if (ContainsAggregates(expression)) {
        // SUM(x) folds in its own column. SUM(x) * 2 takes the other branch: the sum gets a hidden
        // column and the product is worked out from the finished group.
        if (expression->TokenType == etFUNC && IsAggregateOperator(expression->TokenOperator)) {
            SetupAggregateResultField(field, text);
        } else {
            CreateAggregateResultFields(expression);
            field.Expression = field.AggregateExpression = true;
            CalculatedColumns = AggregateExpressions = true;
        }
    } else {
        field.Expression = true;
        CalculatedColumns = true;
    }
    // The alias comes last, because SetupAggregateResultField may have cleared the result name.
    if (field.AliasTree) {
        Verifier().CheckFieldTokenType(field.AliasTree.get());
        field.ResultName = field.AliasTree->FieldName;
        field.NameGenerated = false;
    }
}

// Serves visible aggregates and the hidden ones of CreateAggregateResultFields alike, so it works
// only from the tree already placed in the field.
void TDataQuery::SetupAggregateResultField(TResultField& field, std::string_view text) {
    TExpToken* aggregate = field.ExpressionTree.get();
    TExpToken* argument = aggregate->GetArgumentExpToken(0);
    // An aggregate inside another, as in SUM(MAX(x)), is refused: rows are folded in a single
    // level.
    if (argument != nullptr && ContainsAggregates(argument)) {
        Verifier().GeneralError(aggregate->Line, aggregate->Column, "Invalid nesting of aggregate functions");
    }
    field.Calculation = CalculationOf(aggregate->TokenOperator);
    if (field.Calculation == rcList) {
        const TExpToken* delimiter = aggregate->GetArgumentExpToken(1);
        field.ListDelimiter = delimiter == nullptr ? "," : EvaluateListDelimiter(delimiter);
    }
    if (argument == nullptr) return;
    field.Text = std::string(text);
    if (argument->TokenType == etFIELD) {
        // For SUM(Price) the field takes Price as its source column, so the row contribution is
        // copied from the record without evaluating a tree.
        field.Expression = false;
        field.CorrelationName = argument->TableName;
        field.SourceFieldName = argument->FieldName;
        field.ResultName.clear();
    } else {
        // For SUM(a * b) the argument is evaluated for a row first and its value is then folded.
        field.Expression = true;
        CalculatedColumns = true;
    }
}

// The delimiter of LIST is known when the statement is read, so it must not read
// a row.
std::string TDataQuery::EvaluateListDelimiter(const TExpToken* argument) {
    // Checked here: a copy does not keep the positions.
    if (const TExpToken* field = GetFieldToken(const_cast<TExpToken*>(argument))) {
        Verifier().CheckConstantTokenType(field);
    }
    // A copy is passed because EvaluateOptionText frees the tree it gets, while the argument still
    // belongs to its aggregate.
    return EvaluateOptionText(CopyExpressionTokens(argument));
}

// Walks an expression such as SUM(a) / COUNT(b) and gives both aggregates a hidden result column.
// A column met outside an aggregate is an error, since a group has no single value for it.
void TDataQuery::CreateAggregateResultFields(TExpToken* token) {
    if (token == nullptr) return;
    switch (token->TokenType) {
        case etFIELD:
            // GeneralError must not return here, or control would run on into the function case.
            Verifier().GeneralError(token, "Invalid use of non-aggregated column in expression");
        case etFUNC:
            if (IsAggregateOperator(token->TokenOperator)) {
                auto hidden = std::make_unique<TResultField>(*this);
                hidden->Hidden = true;
                hidden->ExpressionTree.reset(CopyExpressionTokens(token));
                SetupAggregateResultField(*hidden, ToShortString(BuildExpressionLiteral(token)));
                // The aggregate is later read from its hidden column.
                token->FieldSource = hidden.get();
                // FieldSource stays valid after the move, because moving the unique_ptr does not
                // move the field it owns.
                AggregateResultFields.push_back(std::move(hidden));
                // The arguments of the aggregate are not walked: a column is allowed there and
                // would raise the error above.
                return;
            }
            break;
        case etUNARY:
        case etBINARY:
        case etEXTBINARY:
        case etCOMPARE:
            CreateAggregateResultFields(token->LeftToken.get());
            CreateAggregateResultFields(token->RightToken.get());
            break;
        default:
            return;
    }
    // Reached by functions and operators alike, so in ROUND(SUM(x), 2) the inner sum is found
    // through the argument list.
    for (TExpToken* argument : token->Arguments()) CreateAggregateResultFields(argument);
}

void TDataQuery::ParseInto() {
    TExpressionParser& parser = Parser();
    if (!parser.CheckTokenSymbol("INTO")) return;
    // INTO is accepted only in the outermost query, as a nested one has no table of its own to
    // create.
    if (!IsTopQuery()) parser.InvalidExpressionError(false);
    parser.NextToken();
    RequestLive = false;
    TargetTableName = ParseTableName();
}

// --- FROM and joins ----------------------------------------------------------------------------

int TDataQuery::ParseJoinLeftParens() {
    // Counts the parentheses before the first table. "((a JOIN b ON ...) JOIN c ON ...)" gives 2,
    // and ParseJoins takes them off as they close.
    int parens = 0;
    while (Parser().SkipToken('(')) ++parens;
    return parens;
}

void TDataQuery::ParseCorrelationName(TSourceTable& table, TWordList stopWords) {
    TExpressionParser& parser = Parser();
    // After AS a name is required and the stop words are not consulted, so "Staff AS Left" is
    // valid. Without AS a stop word means that there is no correlation name.
    if (SkipSymbol("AS")) {
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("table correlation name", false);
    } else if (!parser.TokenIsSymbol() || CheckAnySymbol(stopWords)) {
        return;
    }
    table.SetAliasName(parser.TokenAsString());
    parser.NextToken();
}

// Read behind the correlation name; the word stands in all three stop lists so that it is not
// taken for that name.
void TDataQuery::ParseExclusive(TSourceTable& table) {
    if (SkipSymbol("EXCLUSIVE")) table.Exclusive = true;
}

void TDataQuery::ParseFromItem(uint16_t& outputOrder, TWordList stopWords, bool withPlaces) {
    int parens = ParseJoinLeftParens();
    TSourceTable& table = AddSourceTable(++outputOrder, withPlaces ? CurrentPlace() : TTablePlace{});
    table.SetTableName(ParseTableName());
    ParseCorrelationName(table, stopWords);
    ParseExclusive(table);
    // Checked only after the correlation name is known, because that name is what tells two uses
    // of one table apart.
    CheckForDuplicateSourceTable(table);
    ParseJoins(outputOrder, parens);
}

// Reads joins from left to right until no join word follows. The count of open parentheses is
// passed in by reference and reduced after a join's condition.
void TDataQuery::ParseJoins(uint16_t& outputOrder, int& parens) {
    TExpressionParser& parser = Parser();
    if (!CheckAnySymbol({"JOIN", "INNER", "RIGHT", "LEFT"})) return;
    for (;;) {
        TJoinType joinType;
        if (SkipSymbol("JOIN")) {
            joinType = jtInner;
        } else if (SkipSymbol("INNER")) {
            RequireSymbol("JOIN");
            joinType = jtInner;
        } else if (SkipSymbol("LEFT")) {
            SkipSymbol("OUTER");
            RequireSymbol("JOIN");
            joinType = jtLeftOuter;
        } else if (SkipSymbol("RIGHT")) {
            SkipSymbol("OUTER");
            RequireSymbol("JOIN");
            joinType = jtRightOuter;
        } else if (parser.CheckTokenSymbol("FULL")) {
            parser.InvalidExpressionError(false);
        } else {
            break;
        }
        Joins = true;
        TSourceTable& table = AddSourceTable(++outputOrder, CurrentPlace());
        table.SetTableName(ParseTableName());
        ParseCorrelationName(table, kJoinStops);
        ParseExclusive(table);
        CheckForDuplicateSourceTable(table);
        RequireSymbol("ON");
        TExpTree condition = ParseJoinExpression();
        // The condition is stored with the table it introduces and its join type, and the join
        // expression takes over the tree.
        JoinExpressions.push_back(
            std::make_unique<TJoinExpression>(*this, &table, std::move(condition), joinType));
        while (parens > 0 && parser.SkipToken(')')) --parens;
    }
    // With two parentheses opened and one closed the count is still 1 here, which is an error.
    if (parens != 0) parser.ExpectedTokenError(')');
}

TExpTree TDataQuery::ParseJoinExpression() {
    return TExpTree(Parser().ParseExpression1(kOnModifiers));
}

// --- WHERE, GROUP BY, HAVING, ORDER BY -------------------------------------------------------

void TDataQuery::ParseWhere() {
    if (!SkipSymbol("WHERE")) return;
    Where = true;
    WhereTokens = ParseWhereExpression();
}

TExpTree TDataQuery::ParseWhereExpression() {
    return TExpTree(Parser().ParseExpression1(kWhereModifiers));
}

void TDataQuery::ParseGroupBy() {
    if (!SkipSymbol("GROUP")) return;
    RequireSymbol("BY");
    Grouped = true;
    do {
        GroupByFields.push_back(std::make_unique<TGroupByField>(*this));
        ParseGroupByFieldExpression(*GroupByFields.back());
    } while (Parser().SkipToken(','));
}

void TDataQuery::ParseGroupByFieldExpression(TGroupByField& field) {
    TExpressionParser& parser = Parser();
    parser.MarkExpression();
    field.Token.reset(parser.ParseExpression8(kItemModifiers));
    field.Text = ToShortString(parser.ExpressionAsString());
    FinishOrderItem(field);
}

void TDataQuery::ParseHaving() {
    if (!SkipSymbol("HAVING")) return;
    Having = HavingGiven = true;
    HavingTokens = ParseHavingExpression();
}

TExpTree TDataQuery::ParseHavingExpression() {
    return TExpTree(Parser().ParseExpression1(kHavingModifiers));
}

void TDataQuery::ParseOrderBy() {
    if (SkipSymbol("ORDER")) {
        RequireSymbol("BY");
        OrderBy = true;
        do {
            OrderByFields.push_back(std::make_unique<TOrderByField>(*this));
            ParseOrderByFieldExpression(*OrderByFields.back());
        } while (Parser().SkipToken(','));
        // NOCASE stands once behind the whole list and applies to the ordering as such, not to one
        // item.
        if (SkipSymbol("NOCASE")) OrderByNoCase = true;
        return;
    }
    // A sub-select is read in the order of its one column.
    if (SubSelectType != stSubSelect || ImplicitOrderBy) return;
    // Builds "ORDER BY 1" by hand. ImplicitOrderBy keeps a second call, made from ParseMerge, from
    // adding the item again, and tells ParseSelectQuery that no ORDER BY stood in the text.
    OrderBy = ImplicitOrderBy = true;
    OrderByNoCase = false;
    auto item = std::make_unique<TOrderByField>(*this);
    item->Text = "1";
    item->ColumnNo = 1;
    item->Token.reset(NewToken());
    item->Token->TokenType = etCONST;
    item->Token->TokenText = "1";
    item->Token->DataType = NativeType::Integer;
    // The size is set before the value is written into the token's buffer, the same order as in
    // PopulateResultRecord.
    item->Token->SetDataSize(4);
    const int32_t one = 1;
    std::memcpy(item->Token->ValueBuffer.get(), &one, sizeof one);
    OrderByFields.push_back(std::move(item));
}

void TDataQuery::ParseOrderByFieldExpression(TOrderByField& field) {
    TExpressionParser& parser = Parser();
    parser.MarkExpression();
    field.Token.reset(parser.ParseExpression8(kItemModifiers));
    if (SkipSymbol("ASC") || SkipSymbol("ASCENDING")) {
        field.Descending = false;
    } else if (SkipSymbol("DESC") || SkipSymbol("DESCENDING")) {
        field.Descending = true;
    }
    field.Text = ToShortString(parser.ExpressionAsString());
    FinishOrderItem(field);
}

// An item is a column reference or the number of a select column.
void TDataQuery::FinishOrderItem(TOrderByField& field) {
    // "ORDER BY Name" stores the table and field name, "ORDER BY 2" stores column number 2. The
    // run works by ColumnNo, so for a name the number must be set before the query is executed.
    const TExpToken* token = field.Token.get();
    Verifier().CheckFieldConstantTokenType(token);
    if (token->TokenType == etFIELD) {
        field.TableName = token->TableName;
        field.FieldName = token->FieldName;
        return;
    }
    Verifier().CheckIntegerTypes(token, false);
    field.ColumnNo = ColumnNumberOf(*token);
}

// --- Extensions ----------------------------------------------------------------------------

void TDataQuery::ParseSelectExtensions() {
    // The order of these calls is the order the text must keep: a TOP written after LOCALE is not
    // read here.
    ParseTop();
    ParseLocale();
    ParseEncrypted();
    ParseNoJoinOptimize();
    ParseJoinOptimizeCosts();
}

void TDataQuery::ParseTop() {
    // The run takes a negative Top as no limit, so TOP 0 is a real limit that lets no row through.
    if (SkipSymbol("TOP")) Top = ParseInteger();
}

void TDataQuery::ParseLocale() {
    if (!SkipSymbol("LOCALE")) return;
    TExpressionParser& parser = Parser();
    const TDataEngine& engine = *GetEngine();
    // Kept before SkipSymbol moves on, because in the branch without CODE this token is the locale
    // constant itself.
    const std::string text = parser.TokenAsString();
    if (SkipSymbol("CODE")) {
        const std::string code = parser.TokenAsString();
        // The tests run from left to right, so StrToInteger sees only text that IsAnInteger has
        // accepted.
        if (!parser.CheckToken(tkInteger) || !IsAnInteger(code) ||
            !engine.IsValidLocale(StrToInteger(code))) {
            parser.ExpectedExpressionError("locale code", false);
        }
        LocaleID = StrToInteger(code);
    } else {
        if (!parser.TokenIsSymbol() || !engine.IsValidLocaleConstant(text)) {
            parser.ExpectedExpressionError("locale constant", false);
        }
        LocaleID = engine.ConvertLocaleConstantToID(text);
    }
    // Both branches stop on the last token of the clause, and this single step moves past it.
    parser.NextToken();
    LocaleGiven = true;
}

void TDataQuery::ParseEncrypted() {
    if (!SkipSymbol("ENCRYPTED")) return;
    TExpressionParser& parser = Parser();
    RequireSymbol("WITH");
    if (!parser.TokenIsString()) parser.ExpectedExpressionError("String", false);
    Password = ToShortString(parser.TokenAsString());
    // A blank password leaves the result unencrypted, while EncryptedGiven still records that the
    // clause was present.
    Encrypted = !Password.empty();
    EncryptedGiven = true;
    parser.NextToken();
}

void TDataQuery::ParseNoJoinOptimize() {
    if (SkipSymbol("NOJOINOPTIMIZE")) NoJoinOptimize = true;
}

void TDataQuery::ParseJoinOptimizeCosts() {
    if (SkipSymbol("JOINOPTIMIZECOSTS")) JoinOptimizeCosts = true;
}

// --- UNION, INTERSECT, EXCEPT ---------------------------------------------------------------

void TDataQuery::ParseMerge() {
    bool merged = false;
    while (CheckAnySymbol({"UNION", "INTERSECT", "EXCEPT"})) {
        TMergeType mergeType;
        if (SkipSymbol("UNION")) {
            mergeType = mtUnion;
        } else if (SkipSymbol("INTERSECT")) {
            mergeType = mtIntersect;
        } else {
            RequireSymbol("EXCEPT");
            mergeType = mtExcept;
        }
        // The ALL form of each kind is the next value.
        if (SkipSymbol("ALL")) {
            mergeType = static_cast<TMergeType>(mergeType + 1);
        } else {
            // DISTINCT is the default for the three kinds, so the word is accepted without
            // changing anything.
            SkipSymbol("DISTINCT");
        }
        auto part = std::make_unique<TDataQuery>(Owner());
        TDataQuery& partRef = *part;
        AddMergeQuery(std::move(part));
        partRef.RequestLive = true;
        // Must be set before the child is parsed: ParseSelectQuery looks at it to leave ORDER BY
        // and further UNION words to this loop.
        partRef.MergeType = mergeType;
        partRef.NestedQuery = true;
        ParseChildQuery(partRef);
        merged = true;
    }
    // Without a merge part the caller has already read ORDER BY and the extensions, and they must
    // not be read twice.
    if (!merged) return;
    // They order and limit the merged result.
    ParseOrderBy();
    ParseSelectExtensions();
}

// --- Text of an option ---------------------------------------------------------------------

// Verifies and evaluates a tree that may read no column, frees it, and answers its
// string value up to its first NUL, 255 characters at most.
std::string TDataQuery::EvaluateOptionText(TExpToken* tree) {
    // Ownership is taken first, so the tree is freed even when one of the checks below throws.
    TExpTree owned(tree);
    TExpressionVerifier& verifier = Verifier();
    if (const TExpToken* field = GetFieldToken(owned.get())) verifier.CheckConstantTokenType(field);
    verifier.SetFieldCallback(nullptr, nullptr);
    verifier.VerifyExpression(owned.get(), false, true);
    verifier.CheckTypes(owned.get(), TypeSets::StringTypes, TypeSets::StringSubTypes, true);
    EvaluateExpressionToken(owned.get(), nullptr, nullptr, nullptr, 0);
    if (owned->IsNull || !owned->ValueBuffer || owned->DataSize <= 0) return {};
    const char* value = reinterpret_cast<const char*>(owned->ValueBuffer.get());
    const size_t limit = std::min<size_t>(static_cast<size_t>(owned->DataSize), kMaxOptionTextLength);
    // The value need not hold a NUL within the limit, so the search for it is bounded.
    return std::string(value, strnlen(value, limit));
}

}  // namespace qdb
