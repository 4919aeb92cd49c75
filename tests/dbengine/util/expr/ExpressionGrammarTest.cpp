#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/ExpressionTreeText.h"
#include "dbengine/util/expr/TExpressionParser.h"

namespace qdb {
namespace {

using testing::TreeText;

// The modifier sets of the constructs that parse expressions.
const TParseModifiers kNone{};
const TParseModifiers kFilter{pmAllowExtPredicates};
const TParseModifiers kSelect{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates,
                              pmAllowTableQualifier};
const TParseModifiers kWhere{pmAllowExtPredicates, pmAllowParameters, pmAllowTableQualifier,
                             pmAllowSubSelects};
const TParseModifiers kHaving{pmAllowAggregates, pmAllowExtPredicates, pmAllowTableQualifier};

struct GrammarTreeDeleter {
    void operator()(TExpToken* t) const { FreeExpressionTokens(t); }
};
using GrammarTree = std::unique_ptr<TExpToken, GrammarTreeDeleter>;

// A query whose SELECT reads every token up to the closing parenthesis.
class FakeQuery : public TSqlQueryServices {
  public:
    explicit FakeQuery(TExpressionParser*& parser) : parser_(parser) {}
    void AddSubQuery(std::unique_ptr<TSqlQueryServices> query) override {
        subQueries.push_back(std::move(query));
    }
    void SetSubSelectType(TSubSelectType type) override { subSelectType = type; }
    void SetNestedQuery(bool nested) override { nestedQuery = nested; }
    void ParseQuery(TSqlQueryServices* parentQuery) override {
        parent = parentQuery;
        ownerWhileParsing = parser_->TokenOwner;
        parser_->MarkStatement();
        while (!parser_->CheckToken(')')) {
            if (parser_->CheckToken(tkEnd)) parser_->ExpectedTokenError(')');
            parser_->NextToken();
        }
        text = parser_->StatementAsString();
    }
    std::string GetStatementText() const override { return text; }

    std::vector<std::unique_ptr<TSqlQueryServices>> subQueries;
    TSubSelectType subSelectType = stNone;
    bool nestedQuery = false;
    TSqlQueryServices* parent = nullptr;
    void* ownerWhileParsing = nullptr;
    std::string text;

  private:
    TExpressionParser*& parser_;
};

class FakeStatement : public TSqlStatementServices {
  public:
    void AddParameterToken(TExpToken* token) override { parameters.push_back(token); }
    std::unique_ptr<TSqlQueryServices> CreateQuery() override { return std::make_unique<FakeQuery>(parser); }

    std::vector<TExpToken*> parameters;
    TExpressionParser* parser = nullptr;
};

void ClearTableNames(TExpToken* t) {
    if (t == nullptr) return;
    t->TableName.clear();
    ClearTableNames(t->LeftToken.get());
    ClearTableNames(t->RightToken.get());
    for (TExpToken* argument : t->Arguments()) ClearTableNames(argument);
}

class ExpressionGrammar : public ::testing::Test {
  protected:
    ExpressionGrammar() : query(statement.parser) {
        statement.parser = &parser;
        parser.ErrorCode = QDB_SQLPARSE;
        parser.ContextName = kSqlStatementContext;
        parser.TokenOwner = static_cast<TSqlQueryServices*>(&query);
        TExpressionParser::SetCustomFunctionLookup(
            [](std::string_view name, TCustomFunctionSignature& signature) {
                if (name == "TWOARGS" || name == "twoargs") {
                    signature = {NativeType::Integer, 0, 2};
                    return true;
                }
                if (name == "NOARGS") {
                    signature = {NativeType::String, NativeSubType::Guid, 0};
                    return true;
                }
                return false;
            });
    }
    ~ExpressionGrammar() override { TExpressionParser::SetCustomFunctionLookup(nullptr); }

    GrammarTree Parse(const std::string& text, TParseModifiers modifiers, int line = 1, int column = 1) {
        parser.SetExpression(text, line, column);
        parser.NextToken();
        return GrammarTree(parser.ParseExpression1(modifiers));
    }

    EQDBEngineError ParseError(const std::string& text, TParseModifiers modifiers, int line = 1,
                               int column = 1) {
        try {
            Parse(text, modifiers, line, column);
        } catch (const EQDBEngineError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << text;
        return EQDBEngineError(QDB_NONE);
    }

    FakeStatement statement;
    TExpressionParser parser{&statement, &statement};
    FakeQuery query;
};

TEST_F(ExpressionGrammar, ParsesToTheDescribedTreeThatSurvivesPacking) {
    struct Case {
        std::string text;
        TParseModifiers modifiers;
        std::string tree;
    } cases[] = {
        // Precedence and associativity.
        {"a OR b AND c", kFilter, "OR(a,AND(b,c))"},
        {"a AND b OR c", kFilter, "OR(AND(a,b),c)"},
        {"NOT a = b", kFilter, "NOT(EQ(a,b))"},
        {"-a * b", kFilter, "MUL(MINUS(a),b)"},
        {"a - b - c", kFilter, "SUB(SUB(a,b),c)"},
        {"a + b * c / d MOD e", kFilter, "ADD(a,MOD(DIV(MUL(b,c),d),e))"},
        {"(a + b) * +c", kFilter, "MUL(ADD(a,b),PLUS(c))"},
        {"a || 'x'", kFilter, "ADD(a,'x')"},
        // Comparisons.
        {"a <> b", kFilter, "NE(a,b)"},
        {"a >< b", kFilter, "NE(a,b)"},
        {"a <= b", kFilter, "LE(a,b)"},
        {"a >= b", kFilter, "GE(a,b)"},
        {"a < b", kFilter, "LT(a,b)"},
        {"a > -1", kFilter, "GT(a,MINUS(1))"},
        // Predicates.
        {"x IS NULL", kFilter, "EQ(x,NULL)"},
        {"x IS NOT NULL", kFilter, "NE(x,NULL)"},
        {"x BETWEEN 1 AND 5 AND y", kFilter, "AND(BETWEEN(x,1,5),y)"},
        {"x NOT BETWEEN 1 AND 5", kFilter, "NOTBETWEEN(x,1,5)"},
        {"x LIKE 'a%' ESCAPE '\\'", kFilter, "LIKE(x,'a%','\\')"},
        {"x NOT LIKE 'a%'", kFilter, "NOTLIKE(x,'a%')"},
        {"x IN (1, 2, 3)", kFilter, "IN(x,1,2,3)"},
        {"x NOT IN ('a')", kFilter, "NOTIN(x,'a')"},
        {"x IN (SELECT a FROM t)", kWhere, "SUBIN(x,SUB[SELECT a FROM t])"},
        {"x NOT IN (SELECT a FROM t)", kWhere, "NOTSUBIN(x,SUB[SELECT a FROM t])"},
        // Constants.
        {"2147483647", kFilter, "2147483647"},
        {"2147483648", kFilter, "L2147483648"},
        {"99999999999999999999", kFilter, "F1e+20"},
        {"1.5e2", kFilter, "F150"},
        {".25", kFilter, "F0.25"},
        {"#65", kFilter, "'A'"},
        {"'It''s'", kFilter, "'It's'"},
        {"''", kFilter, "NULL"},
        {"TRUE AND false", kFilter, "AND(TRUE,FALSE)"},
        {"null", kFilter, "NULL"},
        {"?", kWhere, "NULL"},
        // Column references.
        {"[Order Date] = \"x\"", kFilter, "EQ(Order Date,x)"},
        {"T.Name", kSelect, "T.Name"},
        {"[data/t.dat].[a b]", kSelect, "t.a b"},
        {"*", kSelect, "*"},
        {"T.*", kSelect, "T.*"},
        // Functions.
        {"COUNT(*)", kSelect, "COUNT(*)"},
        {"SUM(a) + LIST(b, ';')", kHaving, "ADD(SUM(a),LIST(b,';'))"},
        {"UPPER (x) = LCASE(y)", kFilter, "EQ(UPPER(x),LOWER(y))"},
        {"LEFT(x FOR 2) || RIGHT(x, 1)", kFilter, "ADD(LEFT(x,2),RIGHT(x,1))"},
        {"REPEAT(x, 3)", kFilter, "REPEAT(x,3)"},
        {"CONCAT(x WITH y)", kFilter, "CONCAT(x,y)"},
        {"LENGTH(x)", kFilter, "LENGTH(x)"},
        {"SUBSTRING(x FROM 2 FOR 3)", kFilter, "SUBSTRING(x,2,3)"},
        {"SUBSTRING(x, 2)", kFilter, "SUBSTRING(x,2)"},
        {"REPLACE('a' WITH 'b' IN x)", kFilter, "REPLACE('a','b',x)"},
        {"POSITION('a' IN x) + POS('b', x) + OCCURS('c' IN x)", kFilter,
         "ADD(ADD(POS('a',x),POS('b',x)),OCCURS('c',x))"},
        {"CAST(x AS VARCHAR(20))", kFilter, "CAST(x,20)"},
        {"CAST(x AS DECIMAL(10, 2))", kFilter, "CAST(x,10,2)"},
        {"TRIM(LEADING '0' FROM x)", kFilter, "TRIMLEADING('0',x)"},
        {"TRIM(BOTH ' ', x)", kFilter, "TRIMBOTH(' ',x)"},
        {"RTRIM(x)", kFilter, "TRIMTRAILING(' ',x)"},
        {"ALLTRIM(x)", kFilter, "TRIMBOTH(' ',x)"},
        {"EXTRACT(DAYOFWEEK FROM d)", kFilter, "EXTRACTDAYOFWEEK(d)"},
        {"EXTRACT(MSECOND, d)", kFilter, "EXTRACTMSECOND(d)"},
        {"YEARSFROMMSECS(x) + MSECSFROMMSECS(y)", kFilter, "ADD(MSECSYEARS(x),MSECSMSECS(y))"},
        {"ABS(ROUND(x TO 2))", kFilter, "ABS(ROUND(x,2))"},
        {"TRUNC(x) + TRUNCATE(x, 1)", kFilter, "ADD(TRUNCATE(x),TRUNCATE(x,1))"},
        {"MOD(a, b)", kFilter, "MOD(a,b)"},
        {"ATAN2(a, b) + LOG10(c)", kFilter, "ADD(ATAN2(a,b),LOG10(c))"},
        {"CEIL(x) + FLOOR(x)", kFilter, "ADD(CEILING(x),FLOOR(x))"},
        {"PI * PI()", kFilter, "MUL(PI(),PI())"},
        {"POWER(2 TO 10)", kFilter, "POWER(2,10)"},
        {"RAND + RAND() + RAND(RANGE 10) + RAND(5)", kFilter,
         "ADD(ADD(ADD(RAND(),RAND()),RAND(10)),RAND(5))"},
        {"SIGN(x)", kFilter, "SIGN(x)"},
        {"IF(x LIKE 'a' THEN 1 ELSE 2)", kNone, "IF(LIKE(x,'a'),1,2)"},
        {"IFNULL(x, 0, x)", kFilter, "IFNULL(x,0,x)"},
        {"NULLIF(a, b)", kFilter, "NULLIF(a,b)"},
        {"COALESCE(a, b, c)", kFilter, "COALESCE(a,b,c)"},
        {"TEXTSEARCH('w' IN memo) AND TEXTOCCURS('w', memo) > 1", kFilter,
         "AND(TEXTSEARCH('w',memo),GT(TEXTOCCURS('w',memo),1))"},
        {"LASTAUTOINC(t) = IDENT_CURRENT('t')", kFilter, "EQ(LASTAUTOINC(t),IDENTCURRENT('t'))"},
        {"CURRENT_DATE + CURRENT_TIME() + CURRENT_TIMESTAMP + CURRENT_GUID", kFilter,
         "ADD(ADD(ADD(CURDATE(),CURTIME()),CURTIMESTAMP()),CURGUID())"},
        {"TWOARGS(1, x = 2) + NOARGS()", kFilter, "ADD(CUSTOMFUNC(1,EQ(x,2)),CUSTOMFUNC())"},
        // CASE.
        {"CASE x WHEN 1 THEN 'a' END", kFilter, "CASE(CASEOPTION(EQ(x,1)),CASERESULT('a',NULL))"},
        {"CASE WHEN a > 1 THEN 'a' WHEN b THEN 'b' ELSE 'c' END", kFilter,
         "CASE(CASEOPTION(GT(a,1),b),CASERESULT('a','b','c'))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        statement.parameters.clear();
        GrammarTree tree = Parse(c.text, c.modifiers);
        EXPECT_EQ(parser.Token(), tkEnd);
        EXPECT_EQ(TreeText(tree.get()), c.tree);

        std::vector<uint8_t> packed;
        ASSERT_GT(PackExpressionTokens(tree.get(), packed), 0);
        TExpToken* unpacked = nullptr;
        EXPECT_EQ(UnpackExpressionTokens(packed.data(), packed.size(), unpacked), int32_t(packed.size()));
        GrammarTree copy(unpacked);
        // Table qualifiers are not sent.
        ClearTableNames(tree.get());
        EXPECT_TRUE(CompareExpressionTokens(tree.get(), copy.get()));
        EXPECT_EQ(TreeText(copy.get()), TreeText(tree.get()));
    }
}

TEST_F(ExpressionGrammar, TokensKeepTheirTextAndPosition) {
    GrammarTree tree = Parse("a NOT  BETWEEN 1 AND 2 OR\n  -b <>  T.c OR x IS  NOT NULL", kWhere, 3, 5);
    struct Expected {
        const TExpToken* token;
        std::string text;
        int line, column;
    };
    const TExpToken* outer = tree.get();
    const TExpToken* between = outer->LeftToken->LeftToken.get();
    const TExpToken* notEqual = outer->LeftToken->RightToken.get();
    const TExpToken* isNotNull = outer->RightToken.get();
    const Expected expected[] = {
        {outer, "OR", 4, 14},
        {outer->LeftToken.get(), "OR", 3, 28},
        {between, "NOT  BETWEEN", 3, 7},
        {between->ArgumentTokens[0].get(), "a", 3, 5},
        {notEqual, "<>", 4, 6},
        {notEqual->LeftToken.get(), "-b", 4, 3},
        {notEqual->RightToken.get(), "T.c", 4, 10},
        {isNotNull, "IS  NOT NULL", 4, 19},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.token->TokenText, e.text);
        EXPECT_EQ(e.token->Line, e.line) << e.text;
        EXPECT_EQ(e.token->Column, e.column) << e.text;
        EXPECT_EQ(e.token->Owner, static_cast<void*>(static_cast<TSqlQueryServices*>(&query)));
    }
}

TEST_F(ExpressionGrammar, SetsTypesAtParseTime) {
    struct Case {
        std::string text;
        uint8_t dataType, subType;
        int32_t dataSize;
    } cases[] = {
        {"a = 1", NativeType::Boolean, 0, 0},
        {"1 + a", NativeType::Integer, 0, 0},
        {"-1.5", NativeType::Float, 0, 0},
        {"UPPER(a)", NativeType::String, 0, 0},
        {"LENGTH(a)", NativeType::Integer, 0, 4},
        {"SQRT(a)", NativeType::Float, 0, 8},
        {"FLOOR(a)", NativeType::LargeInt, 0, 8},
        {"TEXTSEARCH('a' IN b)", NativeType::Boolean, 0, 0},
        {"TEXTOCCURS('a' IN b)", NativeType::Word, 0, 0},
        {"CURRENT_TIMESTAMP", NativeType::Timestamp, 0, 8},
        {"CURRENT_GUID", NativeType::String, 0, 39},
        {"'abc'", NativeType::String, 0, 4},
        {"TRUE", NativeType::Boolean, 0, 2},
        {"NOARGS()", NativeType::String, NativeSubType::Guid,
         GetDefaultDataSize(NativeType::String, NativeSubType::Guid)},
        {"CAST(a AS INTEGER IDENTITY)", NativeType::Integer, NativeSubType::AutoInc, 0},
        {"CAST(a AS MONEY)", NativeType::Float, NativeSubType::Money, 0},
        {"CAST(a AS CHAR(3))", NativeType::String, NativeSubType::FixedChar, 0},
        {"CAST(a AS MEMO)", NativeType::Blob, NativeSubType::Memo, 0},
        {"CAST(a, GRAPHIC)", NativeType::Blob, NativeSubType::Graphic, 0},
        {"CAST(a AS VARBINARY(8))", NativeType::VarBytes, 0, 0},
    };
    for (const Case& c : cases) {
        GrammarTree tree = Parse(c.text, kFilter);
        EXPECT_EQ(tree->DataType, c.dataType) << c.text;
        EXPECT_EQ(tree->SubType, c.subType) << c.text;
        EXPECT_EQ(tree->DataSize, c.dataSize) << c.text;
    }
}

TEST_F(ExpressionGrammar, ReadsTypeNamesQuietlyOrLoudly) {
    parser.SetExpression("NUMERIC(12, 4) next", 1, 1);
    parser.NextToken();
    GrammarTree target(new TExpToken);
    ASSERT_TRUE(parser.ParseDataTypeExpression(target.get(), kNone, true));
    EXPECT_EQ(target->DataType, NativeType::BCD);
    ASSERT_EQ(target->GetArgumentCount(), 3);
    EXPECT_EQ(target->ArgumentTokens[0].get(), nullptr);
    EXPECT_EQ(TreeText(target->ArgumentTokens[1].get()), "12");
    EXPECT_EQ(TreeText(target->ArgumentTokens[2].get()), "4");
    EXPECT_TRUE(parser.CheckTokenSymbol("next"));
    EXPECT_FALSE(parser.ParseDataTypeExpression(target.get(), kNone, true));
    EXPECT_TRUE(parser.CheckTokenSymbol("next"));
}

// A symbol is a keyword only when all of it is one, in any letter case; a
// keyword's prefix or extension, or a quoted keyword, names a field.
TEST_F(ExpressionGrammar, KeywordsAreFoundWholeInAnyCase) {
    struct Case {
        std::string text;
        TExpTokenType type;
    } cases[] = {
        {"UPPER(a)", etFUNC}, {"upper(a)", etFUNC},       {"uPpEr(a)", etFUNC},   {"UPPE", etFIELD},
        {"UPPERS", etFIELD},  {"NULL", etCONST},          {"nUlL", etCONST},      {"NUL", etFIELD},
        {"NULLS", etFIELD},   {"[NULL]", etFIELD},        {"true", etCONST},      {"TRUEX", etFIELD},
        {"TRU", etFIELD},     {"Coalesce(a, b)", etFUNC}, {"COALESCEX", etFIELD},
    };
    for (const Case& c : cases) {
        GrammarTree tree = Parse(c.text, kFilter);
        ASSERT_NE(tree, nullptr) << c.text;
        EXPECT_EQ(int(tree->TokenType), int(c.type)) << c.text;
    }
}

TEST_F(ExpressionGrammar, LeavesWhatFollowsToTheCaller) {
    struct Case {
        std::string text;
        std::string tree;
        std::string rest;
    } cases[] = {
        {"a = b = c", "EQ(a,b)", "="},
        {"NOT NOT a", "NOT(NOT)", "a"},
        {"a, b", "a", ","},
        {"x FROM t", "x", "FROM"},
    };
    for (const Case& c : cases) {
        GrammarTree tree = Parse(c.text, kFilter);
        EXPECT_EQ(TreeText(tree.get()), c.tree) << c.text;
        EXPECT_EQ(parser.TokenLiteralString(), c.rest) << c.text;
    }
}

TEST_F(ExpressionGrammar, NumbersParameterMarkersInOrder) {
    GrammarTree tree = Parse("a = ? AND b IN (?, ?)", kWhere);
    ASSERT_EQ(statement.parameters.size(), 3u);
    EXPECT_EQ(statement.parameters[0], tree->LeftToken->RightToken.get());
    EXPECT_EQ(statement.parameters[1], tree->RightToken->ArgumentTokens[1].get());
    EXPECT_EQ(statement.parameters[2], tree->RightToken->ArgumentTokens[2].get());
    EXPECT_EQ(statement.parameters[0]->DataType, 0);
}

TEST_F(ExpressionGrammar, SubSelectBelongsToItsOwnQuery) {
    GrammarTree tree = Parse("x IN (SELECT a\n FROM t WHERE b = 1) AND y", kWhere);
    ASSERT_EQ(query.subQueries.size(), 1u);
    auto* sub = static_cast<FakeQuery*>(query.subQueries[0].get());
    const TExpToken* subSelect = tree->LeftToken->ArgumentTokens[1].get();
    EXPECT_EQ(subSelect->Owner, static_cast<void*>(static_cast<TSqlQueryServices*>(sub)));
    EXPECT_EQ(subSelect->TokenText, "SELECT a\n FROM t WHERE b = 1");
    EXPECT_EQ(subSelect->Column, 7);
    EXPECT_EQ(sub->subSelectType, stSubSelect);
    EXPECT_TRUE(sub->nestedQuery);
    EXPECT_EQ(sub->parent, &query);
    EXPECT_EQ(sub->ownerWhileParsing, static_cast<void*>(static_cast<TSqlQueryServices*>(sub)));
    EXPECT_EQ(parser.TokenOwner, static_cast<void*>(static_cast<TSqlQueryServices*>(&query)));
}

TEST_F(ExpressionGrammar, FailedSubSelectStaysRegisteredAndRestoresTheOwner) {
    const EQDBEngineError e = ParseError("x IN (SELECT a", kWhere);
    EXPECT_EQ(e.ErrorMessage(), "Missing ) in SQL statement");
    EXPECT_EQ(query.subQueries.size(), 1u);
    EXPECT_EQ(parser.TokenOwner, static_cast<void*>(static_cast<TSqlQueryServices*>(&query)));
}

TEST_F(ExpressionGrammar, RejectsBadExpressionsWithMessageAndPosition) {
    struct Case {
        std::string text;
        TParseModifiers modifiers;
        std::string message;
        int line, column;
    } cases[] = {
        {"- -5", kFilter, "Expected expression but instead found - in SQL statement", 1, 3},
        {"", kFilter, "Missing expression in SQL statement", 1, 1},
        {"SUM(*)", kSelect, "Invalid expression * found  in SQL statement", 1, 5},
        {"SUM(a)", kWhere, "Invalid expression SUM found  in SQL statement", 1, 1},
        {"T.Name", kFilter, "Invalid expression . found  in SQL statement", 1, 2},
        {"T.'x'", kSelect, "Expected identifier but instead found 'x' in SQL statement", 1, 3},
        {"T.*", kWhere, "Invalid expression * found  in SQL statement", 1, 3},
        {"#300", kFilter, "Expected character constant but instead found #300 in SQL statement", 1, 1},
        {"12E + 1", kFilter, "Expected numeric expression but instead found 12E in SQL statement", 1, 1},
        {"LEFT = 1", kFilter, "Expected ( but instead found = in SQL statement", 1, 6},
        {"LEFT", kFilter, "Missing ( in SQL statement", 1, 5},
        {"TWOARGS(1)", kFilter, "Expected , but instead found ) in SQL statement", 1, 10},
        {"?", kSelect, "Invalid expression ? found  in SQL statement", 1, 1},
        {"* + 1", kSelect, "Invalid expression * + found  in SQL statement", 1, 1},
        {"T.* = 1", kSelect, "Invalid expression T.* = found  in SQL statement", 1, 1},
        {"(a + b", kFilter, "Missing ) in SQL statement", 1, 7},
        {"a | b", kFilter, "Expected | but instead found b in SQL statement", 1, 5},
        {"x NOT y", kFilter, "Expected expression but instead found y in SQL statement", 1, 7},
        {"x NOT  LIKE 'a'", kNone, "Invalid expression NOT  LIKE found  in SQL statement", 1, 3},
        {"x LIKE 'a'", kNone, "Invalid expression LIKE found  in SQL statement", 1, 3},
        {"x IS NULL", kNone, "Invalid expression IS NULL found  in SQL statement", 1, 3},
        {"x IS 5", kFilter, "Expected NULL or NOT but instead found 5 in SQL statement", 1, 6},
        {"x IS NOT 5", kFilter, "Expected NULL but instead found 5 in SQL statement", 1, 10},
        {"x BETWEEN 1 5", kFilter, "Expected AND but instead found 5 in SQL statement", 1, 13},
        {"x IN 1", kFilter, "Expected ( but instead found 1 in SQL statement", 1, 6},
        {"x IN (1, 2", kFilter, "Missing ) in SQL statement", 1, 11},
        {"x IN (SELECT a FROM t)", kFilter, "Invalid expression SELECT found  in SQL statement", 1, 7},
        {"LEFT(x 3)", kFilter, "Expected FOR or , but instead found 3 in SQL statement", 1, 8},
        {"REPLACE(a, b c)", kFilter, "Expected IN or , but instead found c in SQL statement", 1, 14},
        {"CAST(x TO INT)", kFilter, "Expected AS or , but instead found TO in SQL statement", 1, 8},
        {"CAST(x AS STRING)", kFilter, "Expected SQL data type but instead found STRING in SQL statement", 1,
         11},
        {"CAST(x AS CHAR)", kFilter, "Expected ( but instead found ) in SQL statement", 1, 15},
        {"CAST(x AS FLOAT(5))", kFilter, "Expected , but instead found ) in SQL statement", 1, 18},
        {"TRIM(x FROM y)", kFilter,
         "Expected LEADING, TRAILING, or BOTH but instead found x in SQL statement", 1, 6},
        {"EXTRACT(CENTURY FROM d)", kFilter,
         "Expected YEAR, MONTH, WEEK, DAY, DAYOFWEEK, DAYOFYEAR, HOUR, MINUTE, SECOND, or MSECOND but "
         "instead found "
         "CENTURY in SQL statement",
         1, 9},
        {"MOD(1 2)", kFilter, "Expected , but instead found 2 in SQL statement", 1, 7},
        {"NULLIF(a b)", kFilter, "Expected , but instead found b in SQL statement", 1, 10},
        {"IF(a THEN b)", kFilter, "Expected ELSE or , but instead found ) in SQL statement", 1, 12},
        {"CASE x 1", kFilter, "Expected WHEN but instead found 1 in SQL statement", 1, 8},
        {"CASE WHEN a 1 END", kFilter, "Expected THEN but instead found 1 in SQL statement", 1, 13},
        {"CASE WHEN a THEN 1", kFilter, "Missing END in SQL statement", 1, 19},
        {"a +\n  )", kFilter, "Expected expression but instead found ) in SQL statement", 2, 3},
        {"'abc", kFilter, "Expected ' but instead found 'ab in SQL statement", 1, 1},
        // Tokens already made are released when the next token fails.
        {"NULL \"x", kFilter, "Expected \" but instead found \" in SQL statement", 1, 6},
        {"* \"x", kSelect, "Expected \" but instead found \" in SQL statement", 1, 3},
    };
    for (const Case& c : cases) {
        const EQDBEngineError e = ParseError(c.text, c.modifiers);
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE) << c.text;
        EXPECT_EQ(e.ErrorMessage(), c.message) << c.text;
        EXPECT_EQ(e.ErrorLine(), c.line) << c.text;
        EXPECT_EQ(e.ErrorColumn(), c.column) << c.text;
    }
}

TEST_F(ExpressionGrammar, SavedPositionKeepsTheColumnBaseOfItsLine) {
    // IS stands on the first line, which starts at column 10; the error is found on the next.
    const EQDBEngineError e = ParseError("x IS\nNULL", kNone, 5, 10);
    EXPECT_EQ(e.ErrorMessage(), "Invalid expression IS\nNULL found  in SQL statement");
    EXPECT_EQ(e.ErrorLine(), 5);
    EXPECT_EQ(e.ErrorColumn(), 12);
}

TEST_F(ExpressionGrammar, FilterErrorsNameTheTable) {
    TExpressionParser filter(nullptr);
    filter.ErrorCode = QDB_INVALIDFILTER;
    filter.ContextName = kFilterExpressionContext;
    filter.TableName = "customer";
    filter.SetExpression("Name = ?", 1, 1);
    filter.NextToken();
    try {
        GrammarTree tree(filter.ParseExpression1(kFilter));
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_INVALIDFILTER);
        EXPECT_EQ(e.ErrorTableName(), "customer");
        EXPECT_EQ(e.ErrorMessage(), "Invalid expression ? found  in filter expression");
        EXPECT_EQ(e.ErrorColumn(), 8);
    }
}

TEST_F(ExpressionGrammar, RefusesNestingBeyondTheLimit) {
    const int depth = TExpressionParser::kMaxNestingDepth + 10;
    const std::string text = std::string(depth, '(') + "a" + std::string(depth, ')');
    const EQDBEngineError e = ParseError(text, kFilter);
    EXPECT_EQ(e.ErrorMessage(), "Expression nested too deeply in SQL statement");
    GrammarTree ok = Parse(std::string(50, '(') + "a" + std::string(50, ')'), kFilter);
    EXPECT_EQ(TreeText(ok.get()), "a");
}

}  // namespace
}  // namespace qdb
