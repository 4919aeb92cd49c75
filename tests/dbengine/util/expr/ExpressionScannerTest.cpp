/*
 * Feeds short texts to the expression parser and checks the tokens, positions, marked texts and
 * errors that come back. GoogleTest builds a new fixture, and so a new parser, for each test, and
 * the set-up gives that parser the error code and context name that its errors carry. A test loads
 * a text together with its starting line and column, then has to read a token before asking about
 * the current one. Table-driven tests reload the same parser for each row, so they also rely on
 * loading to reset its position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/Win1252.h"
#include "dbengine/util/expr/TExpressionParser.h"

namespace qdb {
namespace {

struct Lexeme {
    int type;
    std::string value;
    // The defaulted comparison covers both members, which lets EXPECT_EQ compare whole vectors of
    // lexemes.
    bool operator==(const Lexeme&) const = default;
};

// GoogleTest finds this operator through the namespace of Lexeme and uses it to print readable
// tokens when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Lexeme& l) {
    return os << "{" << l.type << ", \"" << l.value << "\"}";
}

class ExpressionScanner : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both values surface in the thrown errors: the code through ErrorCode(), the context as
        // the "in SQL statement" ending of the message.
        parser.ErrorCode = QDB_SQLPARSE;
        parser.ContextName = kSqlStatementContext;
    }

    // Every token up to the end as class and value.
    std::vector<Lexeme> Scan(const std::string& text) {
        parser.SetExpression(text, 1, 1);
        std::vector<Lexeme> result;
        while (parser.NextToken() != tkEnd) result.push_back({parser.Token(), parser.TokenAsString()});
        return result;
    }

    // Returns a copy of the error that scanning raises. ADD_FAILURE stands here because FAIL
    // returns without a value and would not compile in this function; the placeholder error then
    // lets the caller carry on with its row.
    EQDBEngineError ScanError(const std::string& text) {
        try {
            Scan(text);
        } catch (const EQDBEngineError& e) {
            return e;
        }
        ADD_FAILURE() << "no error for " << text;
        return EQDBEngineError(QDB_NONE);
    }

    TExpressionParser parser{nullptr};
};

TEST_F(ExpressionScanner, CutsTextIntoClassesAndValues) {
    const char quote = '"';
    struct Case {
        std::string text;
        // A single-character token has the character itself as its class, while the longer kinds
        // use tk constants. The sign in 1e-3 belongs to the number but the one in 12-3 is a token,
        // and 5--3 stops after 5 because two dashes open a comment. A doubled quote inside quotes
        // stands for one, whereas in [x]] the first ] closes the name and the second is a token.
        // The cast of 0xFF keeps the expected class equal to the platform's char value, negative
        // where char is signed.
        std::vector<Lexeme> tokens;
    } cases[] = {
        {"", {}},
        {"  -- only a comment\r\n /* and a block */ ", {}},
        {"'It''s'", {{tkString, "It's"}}},
        {"''", {{tkString, ""}}},
        {std::string{quote} + "a" + quote + quote + "b" + quote, {{tkQuotedSymbol, "a\"b"}}},
        {"[a''b]", {{tkBracketSymbol, "a'b"}}},
        {"[x]]", {{tkBracketSymbol, "x"}, {']', "]"}}},
        {"#65 #", {{tkCharCode, "#65"}, {tkCharCode, "#"}}},
        {"x$1 x@y $x", {{tkSymbol, "x$1"}, {tkSymbol, "x@y"}, {'$', "$"}, {tkSymbol, "x"}}},
        {"\xC8t \xFF", {{tkSymbol, "\xC8t"}, {char(0xFF), "\xFF"}}},
        {"12 12.5 1e-3 1.2.3 12E",
         {{tkInteger, "12"}, {tkFloat, "12.5"}, {tkFloat, "1e-3"}, {tkFloat, "1.2.3"}, {tkFloat, "12E"}}},
        {"12-3", {{tkInteger, "12"}, {'-', "-"}, {tkInteger, "3"}}},
        {"1.5+2", {{tkFloat, "1.5"}, {'+', "+"}, {tkInteger, "2"}}},
        {".5 .5.5", {{tkFloat, ".5"}, {tkFloat, ".5"}, {tkFloat, ".5"}}},
        {"a.b", {{tkSymbol, "a"}, {'.', "."}, {tkSymbol, "b"}}},
        {"5--3", {{tkInteger, "5"}}},
        {"a/*x*/b", {{tkSymbol, "a"}, {tkSymbol, "b"}}},
        {"<>=(", {{'<', "<"}, {'>', ">"}, {'=', "="}, {'(', "("}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST_F(ExpressionScanner, EndOfTextIsSticky) {
    Scan("a");
    // Scan has already met the end once, so these are the second and third reads past it.
    EXPECT_EQ(parser.NextToken(), tkEnd);
    EXPECT_EQ(parser.NextToken(), tkEnd);
    EXPECT_EQ(parser.TokenLiteralString(), "");
}

TEST_F(ExpressionScanner, CountsLinesAndColumnsFromTheGivenStart) {
    struct Case {
        std::string text;
        int line, column;
        std::vector<std::pair<int, int>> positions;
    } cases[] = {
        {"SELECT\r\n  a", 1, 1, {{1, 1}, {2, 3}}},
        {"SELECT x\nb", 5, 10, {{5, 10}, {5, 17}, {6, 1}}},
        // LF CR is two breaks, CR LF one; a tab counts as one column.
        {"a\n\rb\r\n\tc", 1, 1, {{1, 1}, {3, 1}, {4, 2}}},
        {"/* one\ntwo */ x", 1, 1, {{2, 8}}},
    };
    for (const Case& c : cases) {
        parser.SetExpression(c.text, c.line, c.column);
        std::vector<std::pair<int, int>> found;
        while (parser.NextToken() != tkEnd) found.emplace_back(parser.Line(), parser.GetCurColumn());
        EXPECT_EQ(found, c.positions) << c.text;
    }
}

TEST_F(ExpressionScanner, KeywordsMatchPlainIdentifiersOnly) {
    struct Case {
        std::string text;
        bool matches;
    } cases[] = {
        {"select", true}, {"SeLeCt", true}, {"[select]", false}, {"\"select\"", false}, {"'select'", false}};
    for (const Case& c : cases) {
        parser.SetExpression(c.text, 1, 1);
        parser.NextToken();
        // The comparison ignores letter case but also needs the plain symbol class, so quoting or
        // bracketing a keyword turns it into an ordinary name.
        EXPECT_EQ(parser.CheckTokenSymbol("SELECT"), c.matches) << c.text;
    }
    parser.SetExpression("'Abc'", 1, 1);
    parser.NextToken();
    EXPECT_TRUE(parser.CheckTokenString("aBC"));
    EXPECT_TRUE(parser.TokenIsString());
    EXPECT_FALSE(parser.TokenIsSymbol());
}

TEST_F(ExpressionScanner, MarksGiveStatementAndExpressionTexts) {
    parser.SetExpression("SELECT a +\r\nb  , c", 1, 1);
    parser.NextToken();
    // A mark takes the current token as its start, so each one is set right after the token that
    // should open the text has been read.
    parser.MarkStatement();
    parser.NextToken();
    parser.MarkExpression();
    parser.MarkSaveToken();
    parser.NextToken();  // +
    parser.NextToken();  // b
    // The saved text runs through the current token, b, and keeps the line break.
    EXPECT_EQ(parser.SaveTokenLiteralString(), "a +\r\nb");
    parser.NextToken();  // ,
    // With the comma current, both texts end before it and before the blanks in front of it. The
    // expression text also drops the line break, while the statement text keeps it.
    EXPECT_EQ(parser.ExpressionAsString(), "a +b");
    EXPECT_EQ(parser.StatementAsString(), "SELECT a +\r\nb");
    EXPECT_EQ(parser.TokenLiteralString(), ",");
    EXPECT_EQ(parser.GetExpression(), "SELECT a +\r\nb  , c");
}

TEST_F(ExpressionScanner, SkipAndRequireTokens) {
    parser.SetExpression("( x", 1, 1);
    parser.NextToken();
    // A failed skip leaves the current token in place, which is why the next call can still take
    // the parenthesis.
    EXPECT_FALSE(parser.SkipToken(')'));
    EXPECT_TRUE(parser.SkipToken('('));
    EXPECT_TRUE(parser.CheckTokenSymbol("x"));
    parser.ErrorIfNotSymbol("X");
    try {
        parser.ErrorIfNotSkipToken(')');
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorMessage(), "Expected ) but instead found x in SQL statement");
    }
}

TEST_F(ExpressionScanner, ErrorsCarryCodeContextAndPosition) {
    parser.DatabaseName = "Db";
    parser.SetExpression("SELECT x\n  FROM", 3, 4);
    parser.NextToken();
    parser.NextToken();
    parser.NextToken();
    try {
        parser.ErrorIfNotSkipToken(')');
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
        EXPECT_EQ(e.ErrorMessage(), "Expected ) but instead found FROM in SQL statement");
        EXPECT_EQ(e.ErrorDatabaseName(), "Db");
        EXPECT_EQ(e.ErrorLine(), 4);
        EXPECT_EQ(e.ErrorColumn(), 3);
        EXPECT_NE(e.Message().find(
                      "SQL parsing error - Expected ) but instead found FROM in SQL statement at line 4, "
                      "column 3"),
                  std::string::npos)
            << e.Message();
    }
}

TEST_F(ExpressionScanner, UnterminatedTextsFailAtTheirOpening) {
    struct Case {
        std::string text;
        std::string message;
        // The position is that of the opening mark, not of the place where scanning gave up. A
        // line break ends the search for a closing quote or bracket, so [abc fails although a ]
        // follows on the next line.
        int line, column;
    } cases[] = {
        {"x 'abc", "Expected ' but instead found 'ab in SQL statement", 1, 3},
        {"x +\n 'abc\ny", "Expected ' but instead found 'ab in SQL statement", 2, 2},
        {"\"ab", "Expected \" but instead found \"a in SQL statement", 1, 1},
        {"[abc\r\n]", "Expected ] but instead found [ab in SQL statement", 1, 1},
        // An unclosed comment: the found text runs from the token before it.
        {"a /* never\nclosed", "Expected / but instead found a /* never\nclosed in SQL statement", 1, 3},
        {"\n/* x", "Missing / in SQL statement", 2, 1},
    };
    for (const Case& c : cases) {
        const EQDBEngineError e = ScanError(c.text);
        EXPECT_EQ(e.ErrorMessage(), c.message) << c.text;
        EXPECT_EQ(e.ErrorLine(), c.line) << c.text;
        EXPECT_EQ(e.ErrorColumn(), c.column) << c.text;
    }
}

TEST_F(ExpressionScanner, TakesUtf8AtTheBoundary) {
    parser.SetExpressionUtf8("'Äiti' Ö", 1, 1);
    parser.NextToken();
    EXPECT_EQ(parser.TokenAsString(), "\xC4iti");
    EXPECT_EQ(parser.NextToken(), tkSymbol);
    // Columns count converted characters, not UTF-8 bytes: the quoted word takes 6 and the blank
    // 1, so the symbol is at 8.
    EXPECT_EQ(parser.GetCurColumn(), 8);
    // The euro sign has a Windows-1252 code but the check mark after it has none, so the
    // conversion throws.
    EXPECT_THROW(parser.SetExpressionUtf8("'\xE2\x82\xAC\xE2\x9C\x93'", 1, 1), EEncodingError);
}

TEST_F(ExpressionScanner, FreedParserReadsNothing) {
    parser.SetExpression("abc", 1, 1);
    parser.FreeExpression();
    EXPECT_EQ(parser.NextToken(), tkEnd);
    EXPECT_EQ(parser.GetExpression(), "");
    // The explicit length keeps the zero byte and the letters after it in the string; the parser
    // takes the text only up to that byte.
    parser.SetExpression(std::string("ab\0cd", 5), 1, 1);
    EXPECT_EQ(parser.GetExpression(), "ab");
}

}  // namespace
}  // namespace qdb
