/*
 * Runs the import tokenizer over short texts and compares the class and text of each token, then
 * checks the wording, code and position of its errors. Scan sets the delimiter before the text and
 * calls NextToken until it gives 0. The error tests fill in ErrorCode and ContextName first,
 * because the exceptions carry them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/TImportParser.h"

namespace qdb {
namespace {

struct Tok {
    int cls;
    std::string value;
    bool operator==(const Tok&) const = default;
};

std::vector<Tok> Scan(const char* text, char delimiter = ',') {
    TImportParser p(nullptr);
    p.Delimiter = delimiter;
    p.SetExpression(text);
    std::vector<Tok> out;
    for (;;) {
        // A delimiter or line break comes back as its own character code, so a comma is ',' and a
        // carriage return 13, while values and quoted texts have classes of their own. 0 marks the
        // end.
        const char t = p.NextToken();
        if (t == 0) break;
        if (t == itValue || t == itSingleQuoted || t == itDoubleQuoted) {
            out.push_back({t, p.TokenAsString()});
        } else {
            out.push_back({t, {}});
        }
    }
    return out;
}

TEST(ImportParser, TokensOfALine) {
    // Leading blanks are dropped but trailing ones kept, so " b " gives "b ", and a leading tab
    // stays. Doubled quotes become one, even inside an unquoted value, where a single quote is an
    // ordinary character.
    struct Case {
        const char* text;
        char delimiter;
        std::vector<Tok> expected;
    } cases[] = {
        {"a,, b ,'x,y'", ',', {{1, "a"}, {',', ""}, {',', ""}, {1, "b "}, {',', ""}, {3, "x,y"}}},
        {"'It''s'", ',', {{3, "It's"}}},
        {"\"say \"\"hi\"\"\"", ',', {{4, "say \"hi\""}}},
        {"5'10", ',', {{1, "5'10"}}},
        {"5''10", ',', {{1, "5'10"}}},
        {"\tx;y", ';', {{1, "\tx"}, {';', ""}, {1, "y"}}},
        {"", ',', {}},
        {"a\r\nb", ',', {{1, "a"}, {13, ""}, {10, ""}, {1, "b"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(c.text, c.delimiter), c.expected) << c.text;
    }
}

TEST(ImportParser, UnterminatedQuoteStopsOneShortOfTheLineEnd) {
    TImportParser p(nullptr);
    p.ErrorCode = 11309;
    p.TableName = "t";
    p.ContextName = "Import data";
    p.SetExpression("a,'abc\r\n");
    // The first two calls consume the a and the comma, so the third meets the open quote.
    p.NextToken();
    p.NextToken();
    try {
        p.NextToken();
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), 11309);
        EXPECT_EQ(e.ErrorMessage(), "Expected ' but instead found 'ab in Import data");
        EXPECT_EQ(e.ErrorLine(), 1);
        // Column 3 is where the opening quote stands, not where scanning gave up.
        EXPECT_EQ(e.ErrorColumn(), 3);
    }
}

TEST(ImportParser, ErrorTexts) {
    TImportParser p(nullptr);
    p.ErrorCode = 11309;
    p.ContextName = "Import data";
    p.SetExpression("abc\r");
    p.NextToken();
    try {
        p.InvalidExpressionError();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorMessage(), "Invalid expression abc found  in Import data");
    }
    try {
        p.InvalidError("No fields specified");
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorMessage(), "No fields specified in Import data");
    }
    p.NextToken();  // CR
    p.NextToken();  // end
    try {
        // At the end there is no token to quote, so the message says "Missing" instead of
        // "Expected ... but instead found".
        p.ExpectedTokenError('\n');
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorMessage(), "Missing \n in Import data");
    }
    // Raising the error has not moved the parser off the end.
    EXPECT_TRUE(p.CheckToken(0));
}

}  // namespace
}  // namespace qdb
