// INSERT, UPDATE and DELETE: the target table, its columns and values, the
// further tables and joins of UPDATE and DELETE, WHERE and COMMIT INTERVAL.
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

// A target column may be written with its table name, but neither parameters nor extended
// predicates are enabled here, since the expression has to name a column and not compute a value.
constexpr TParseModifiers kColumnModifiers{pmAllowTableQualifier};
// Table qualifiers are enabled for SET values but not here: in UPDATE t SET a = t.b + 1 the value
// can read the row being changed, while a VALUES list has no such row.
constexpr TParseModifiers kInsertValueModifiers{pmAllowExtPredicates, pmAllowParameters};
constexpr TParseModifiers kSetValueModifiers{pmAllowExtPredicates, pmAllowParameters, pmAllowTableQualifier};

// DEFAULT too, so that INSERT INTO t DEFAULT VALUES is refused at DEFAULT.
constexpr std::string_view kInsertTargetStops[] = {"EXCLUSIVE", "VALUES", "SELECT", "DEFAULT"};
// Without SET in this list, the SET of UPDATE t SET a = 1 would be taken for the correlation name
// of t.
constexpr std::string_view kUpdateTargetStops[] = {"EXCLUSIVE", "SET"};
// Words after a further UPDATE or DELETE table that are no correlation name.
constexpr std::string_view kModifyStops[] = {"EXCLUSIVE", "LEFT",  "RIGHT",  "INNER",
                                             "JOIN",      "WHERE", "COMMIT", "NOJOINOPTIMIZE"};

}  // namespace

// Columns go into UpdateFields and the VALUES expressions into UpdateValues, matched by position.
// Their counts are not compared here. With a SELECT as the source, UpdateValues stays empty until
// preparation, and the SELECT waits as an entry of SubQueries.
void TDataQuery::ParseInsertQuery() {
    TExpressionParser& parser = Parser();
    RequestLive = true;
    RequireSymbol("INTO");
    TSourceTable& target = AddSourceTable(1, CurrentPlace());
    target.SetTableName(ParseTableName());
    ParseCorrelationName(target, kInsertTargetStops);
    ParseExclusive(target);

    // "(" directly before SELECT opens the SELECT; its ")" is required after it.
    bool selectInParentheses = false;
    // A parenthesis after the table can open a column list or a SELECT, and only the next word
    // tells which. INSERT INTO t (a, b) takes the loop below; INSERT INTO t (SELECT a FROM s) only
    // sets the flag.
    if (parser.SkipToken('(')) {
        if (parser.CheckTokenSymbol("SELECT")) {
            selectInParentheses = true;
        } else {
            do {
                UpdateFields.push_back(std::make_unique<TUpdateField>(*this));
                ParseUpdateColumnExpression(*UpdateFields.back());
            } while (parser.SkipToken(','));
            parser.ErrorIfNotSkipToken(')');
        }
    }
    // Reached with an empty list both by INSERT INTO t VALUES (...) and by a parenthesised SELECT.
    // No text was parsed for the star, so its token is built by hand.
    if (UpdateFields.empty()) {
        // Every column of the table.
        auto all = std::make_unique<TUpdateField>(*this);
        all->FieldName = all->Text = "*";
        all->ColumnToken.reset(NewToken());
        all->ColumnToken->TokenType = etFIELD;
        all->ColumnToken->FieldName = all->ColumnToken->TokenText = "*";
        UpdateFields.push_back(std::move(all));
    }

    if (SkipSymbol("VALUES")) {
        parser.ErrorIfNotSkipToken('(');
        do {
            UpdateValues.push_back(std::make_unique<TUpdateValue>(*this));
            ParseUpdateValueExpression(*UpdateValues.back(), kInsertValueModifiers);
        } while (parser.SkipToken(','));
        parser.ErrorIfNotSkipToken(')');
    } else if (parser.CheckTokenSymbol("SELECT")) {
        auto select = std::make_unique<TDataQuery>(Owner());
        // Taken before the move, which leaves the pointer empty. The query object itself stays
        // where it is, so the reference remains valid.
        TDataQuery& selectRef = *select;
        SubQueries.push_back(std::move(select));
        selectRef.RequestLive = true;
        // Has to be set before preparation: PrepareSelectQuery tests it and creates no result
        // table for this SELECT.
        selectRef.SubSelectType = stInsertSelect;
        selectRef.NestedQuery = true;
        ParseChildQuery(selectRef);
        if (selectInParentheses) parser.ErrorIfNotSkipToken(')');
    } else {
        parser.ExpectedExpressionError("VALUES or SELECT", false);
    }
    ParseInsertExtensions();
    ParseTerm();
}

// Each turn of the SET loop adds one entry to UpdateFields and one to UpdateValues, so the two
// lists stay equally long and index i of one belongs to index i of the other.
void TDataQuery::ParseUpdateQuery() {
    TExpressionParser& parser = Parser();
    RequestLive = true;
    TSourceTable& target = AddSourceTable(1, CurrentPlace());
    target.SetTableName(ParseTableName());
    ParseCorrelationName(target, kUpdateTargetStops);
    ParseExclusive(target);
    RequireSymbol("SET");
    do {
        UpdateFields.push_back(std::make_unique<TUpdateField>(*this));
        ParseUpdateColumnExpression(*UpdateFields.back());
        parser.ErrorIfNotSkipToken('=');
        UpdateValues.push_back(std::make_unique<TUpdateValue>(*this));
        ParseUpdateValueExpression(*UpdateValues.back(), kSetValueModifiers);
    } while (parser.SkipToken(','));
    if (SkipSymbol("FROM")) {
        // Counting starts at 1 because the target was already added with that number. A FROM
        // clause repeats the target first and adds further tables after it.
        uint16_t outputOrder = 1;
        ParseUpdateFromItem(outputOrder);
        while (parser.SkipToken(',')) {
            // A comma joins tables just as JOIN does. The flag makes PrepareUpdateQuery verify and
            // reduce the joins.
            Joins = true;
            ParseFromItem(outputOrder, kModifyStops, true);
        }
    }
    ParseWhere();
    ParseUpdateExtensions();
    ParseTerm();
}

// The first FROM item of an UPDATE names the UPDATE table itself.
void TDataQuery::ParseUpdateFromItem(uint16_t& outputOrder) {
    // Adds no source table. The item is only compared with the target already in front of
    // SourceTables, after which the joins that follow it are parsed.
    TExpressionParser& parser = Parser();
    TSourceTable& target = *SourceTables.front();
    int parens = ParseJoinLeftParens();
    const TTablePlace place = CurrentPlace();
    // Kept before ParseTableName moves past the token, so that the message can show the name as it
    // was written.
    const std::string written = parser.TokenLiteralString();
    const std::string name = ParseTableName();
    // Only the bare names are compared: slashes are unified, then path and extension are removed
    // from the FROM name.
    if (OSCompareFileNames(StripFilePathAndExtension(ConvertSlashes(name), GetTableDataExtension()),
                           target.TableName) != 0) {
        Verifier().GeneralError(place.Line, place.Column,
                                "Expected UPDATE table name but instead found " + written);
    }
    bool aliased = false;
    if (SkipSymbol("AS")) {
        if (!parser.TokenIsSymbol()) parser.ExpectedExpressionError("table correlation name", false);
        aliased = true;
    } else {
        // Without AS, a symbol counts as a correlation name unless it is one of the words that can
        // follow the table.
        aliased = parser.TokenIsSymbol() && !CheckAnySymbol(kModifyStops);
    }
    if (aliased) {
        // The name must agree with the one the target is already known by. FROM cannot give the
        // target a new one.
        if (OSCompareFileNames(parser.TokenAsString(), target.KnownName()) != 0) {
            parser.ExpectedExpressionError("UPDATE table correlation name", false);
        }
        parser.NextToken();
    }
    ParseExclusive(target);
    ParseJoins(outputOrder, parens);
}

void TDataQuery::ParseDeleteQuery() {
    TExpressionParser& parser = Parser();
    RequestLive = true;
    RequireSymbol("FROM");
    // Starts at 0, unlike in UPDATE, because no target table was added before the loop.
    uint16_t outputOrder = 0;
    for (;;) {
        // Rows are deleted from the first table; the tables carry no place.
        ParseFromItem(outputOrder, kModifyStops, false);
        if (!parser.SkipToken(',')) break;
        Joins = true;
    }
    ParseWhere();
    ParseDeleteExtensions();
    ParseTerm();
}

void TDataQuery::ParseUpdateColumnExpression(TUpdateField& field) {
    TExpressionParser& parser = Parser();
    // The mark has to precede the parse: ExpressionAsString then gives the source text from here
    // on, which is kept for Text.
    parser.MarkExpression();
    field.ColumnToken.reset(parser.ParseExpression8(kColumnModifiers));
    Verifier().CheckFieldTokenType(field.ColumnToken.get());
    field.Text = ToShortString(parser.ExpressionAsString());
    field.TableName = field.ColumnToken->TableName;
    field.FieldName = field.ColumnToken->FieldName;
}

void TDataQuery::ParseUpdateValueExpression(TUpdateValue& value, TParseModifiers modifiers) {
    TExpressionParser& parser = Parser();
    parser.MarkExpression();
    value.ValueExpression.reset(parser.ParseExpression1(modifiers));
    value.Text = ToShortString(parser.ExpressionAsString());
}

// Optional: without COMMIT nothing is read. COMMIT INTERVAL 500 FLUSH sets the interval to 500 and
// both flags, while COMMIT FLUSH sets Flush alone and leaves CommitIntervalGiven as it was. COMMIT
// followed by any other word is an error.
void TDataQuery::ParseCommitInterval() {
    if (!SkipSymbol("COMMIT")) return;
    if (SkipSymbol("INTERVAL")) {
        CommitInterval = ParseInteger();
        CommitIntervalGiven = true;
        if (SkipSymbol("FLUSH")) Flush = true;
    } else if (SkipSymbol("FLUSH")) {
        Flush = true;
    } else {
        Parser().ExpectedExpressionError("INTERVAL and/or FLUSH", false);
    }
}

void TDataQuery::ParseInsertExtensions() {
    ParseCommitInterval();
}

// The clauses are accepted in this order only: COMMIT, then the join optimisation switch, then the
// cost clause. DELETE shares them.
void TDataQuery::ParseUpdateExtensions() {
    ParseCommitInterval();
    ParseNoJoinOptimize();
    ParseJoinOptimizeCosts();
}

void TDataQuery::ParseDeleteExtensions() {
    ParseUpdateExtensions();
}

}  // namespace qdb
