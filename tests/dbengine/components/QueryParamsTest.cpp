#include <gtest/gtest.h>

#include "dbengine/components/TQDBParams.h"

namespace qdb {
namespace {

struct ParseCase {
    const char* sql;
    const char* statement;
    std::vector<std::string> params;
};

class ParseSQLCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSQLCases, FindsTheParametersAndProducesTheText) {
    const ParseCase& c = GetParam();
    TQDBParams params;
    EXPECT_EQ(params.ParseSQL(c.sql, true), c.statement);
    std::vector<std::string> names;
    for (int i = 0; i < params.Count(); ++i) names.push_back(params.Items(i)->Name());
    EXPECT_EQ(names, c.params);

    TQDBParams untouched;
    untouched.CreateParam(vcl::ftInteger, "KEEP", vcl::ptInput);
    EXPECT_EQ(untouched.ParseSQL(c.sql, false), c.statement);
    EXPECT_EQ(untouched.Count(), 1) << "without creating, the list stays";
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ParseSQLCases,
    ::testing::Values(
        ParseCase{"SELECT * FROM T WHERE A = :A AND B = 'x:y';", "SELECT * FROM T WHERE A = ? AND B = 'x:y'", {"A"}},
        ParseCase{"SELECT * FROM T WHERE A=:A OR B=:A", "SELECT * FROM T WHERE A=? OR B=?", {"A", "A"}},
        ParseCase{"UPDATE T SET N = :\"New \"\"Name\"\"\" WHERE K = :[Key Field]",
                  "UPDATE T SET N = ? WHERE K = ?", {"New \"Name\"", "Key Field"}},
        ParseCase{"SELECT \"Col:1\", [A:B] FROM T WHERE X = 'it''s :no'",
                  "SELECT \"Col:1\", [A:B] FROM T WHERE X = 'it''s :no'", {}},
        ParseCase{"SELECT A -- :notparam\nFROM T /* :nor\n this */ WHERE B = :B_2",
                  "SELECT A -- :notparam\nFROM T /* :nor\n this */ WHERE B = ?", {"B_2"}},
        ParseCase{"SELECT :P1+:P2 FROM T", "SELECT ?+? FROM T", {"P1", "P2"}},
        ParseCase{"INSERT INTO T VALUES (:A); DELETE FROM T WHERE B = :B", "INSERT INTO T VALUES (?) ", {"A"}},
        ParseCase{"SELECT 1 : FROM T", "SELECT 1 ? FROM T", {}},
        ParseCase{"", "", {}}));

TEST(ParseSQL, WalksAScriptStatementByStatementWithPositions) {
    const std::string script = "SELECT :A FROM T;\r\n-- next\r\nDELETE FROM T\nWHERE B = :B;";
    TQDBParams params;
    size_t position = 0;
    int32_t line = 1, column = 1, startLine = 0, startColumn = 0;
    EXPECT_EQ(params.ParseSQL(script, position, line, column, startLine, startColumn, true),
              "SELECT ? FROM T\r\n-- next\r\n");
    EXPECT_EQ(startLine, 1);
    EXPECT_EQ(startColumn, 1);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(params.ParseSQL(script, position, line, column, startLine, startColumn, true),
              "DELETE FROM T\nWHERE B = ?");
    EXPECT_EQ(startLine, 3);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 14) << "just past the ';'";
    EXPECT_EQ(position, script.size());
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.Items(0)->Name(), "B");
}

}  // namespace
}  // namespace qdb
