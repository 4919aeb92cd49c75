#include <gtest/gtest.h>

#include <span>
#include <string>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/expr/ExpVerifierTestSupport.h"
#include "dbengine/util/expr/ExpressionTreeText.h"

namespace qdb {
namespace {

using testing::ExpressionFixture;
using testing::Tree;
using testing::TreeText;

const std::string kNumeric =
    "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD expression";
const std::string kNumericOrBoolean =
    "NULL, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD expression";
const std::string kIntegral = "NULL, SmallInt, Word, AutoInc, Integer, or LargeInt expression";
const std::string kDateTime = "NULL, Date, Time, or Timestamp expression";
const std::string kStorable =
    "NULL, FixedChar, GUID, String, Bytes, VarBytes, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, "
    "Currency, Float, BCD, Date, Time, Timestamp, Memo, Graphic, or BLOB expression";
const std::string kStringOrBlob = "NULL, FixedChar, GUID, String, Memo, or BLOB expression";

class ExpressionVerifier : public ::testing::Test {
  protected:
    struct Failure {
        uint16_t code = 0;
        std::string message;
        std::string database;
        std::string table;
        int32_t line = 0;
        int32_t column = 0;
    };

    // The error of verifying text; code 0 when it verifies.
    static Failure Fail(ExpressionFixture& f, const std::string& text, bool transformBooleans,
                        bool allowNull) {
        Tree tree = f.Parse(text);
        try {
            f.verifier.VerifyExpression(tree.get(), transformBooleans, allowNull);
        } catch (const EQDBEngineError& e) {
            return {e.ErrorCode(),      e.ErrorMessage(), e.ErrorDatabaseName(),
                    e.ErrorTableName(), e.ErrorLine(),    e.ErrorColumn()};
        }
        return {};
    }

    ExpressionFixture sql{false};
    ExpressionFixture filter{true};
};

TEST_F(ExpressionVerifier, RejectsBadExpressionsWithTheExactMessageAtTheToken) {
    struct Case {
        std::string text;
        bool allowNull;
        std::string message;
        int32_t column;
    } cases[] = {
        {"1 = 'a'", true, "Expected " + kNumericOrBoolean + " but instead found 'a' in SQL statement", 5},
        {"Born = 'not a date'", true,
         "Expected " + kDateTime + " but instead found 'not a date' in SQL statement", 8},
        {"Nosuch = 1", true, "Expected column name but instead found Nosuch in SQL statement", 1},
        {"Id + Nosuch", true, "Expected column name but instead found Nosuch in SQL statement", 6},
        {"COALESCE(NULL, NULL)", true,
         "At least one of the COALESCE expression arguments must be a non-NULL value in SQL statement", 10},
        {"IF(Flag THEN NULL ELSE NULL)", true,
         "At least one of the IF expression arguments must be a non-NULL value in SQL statement", 14},
        {"CAST(Name AS VARCHAR(0))", true,
         "Length argument must be greater than 0 and less than or equal to 512 in SQL statement", 1},
        {"CAST(Name AS VARCHAR(513))", true,
         "Length argument must be greater than 0 and less than or equal to 512 in SQL statement", 1},
        {"CAST(Name AS BYTES(600))", true,
         "Length argument must be greater than 0 and less than or equal to 512 in SQL statement", 1},
        {"CAST(Price AS DECIMAL(10, 5))", true,
         "Scale argument must be an integer less than or equal to 4 but greater than or equal to 0 in SQL "
         "statement",
         27},
        {"CAST(Name AS WIDECHAR(10))", true,
         "Expected " + kStorable + " but instead found CAST in SQL statement", 1},
        {"CAST(Born AS TIME)", true,
         "Expected NULL, FixedChar, String, Bytes, VarBytes, Time, or Timestamp "
         "expression but instead found Born in SQL statement",
         6},
        {"TEXTSEARCH('x' IN 'y')", true, "Expected column name but instead found 'y' in SQL statement", 19},
        {"TEXTSEARCH(Id IN Name)", true,
         "Expected NULL, Memo expression but instead found Id in SQL statement", 12},
        {"LASTAUTOINC(Name)", true, "Expected constant value but instead found Name in SQL statement", 13},
        {"Pic = Pic", true, "Expected NULL expression but instead found Pic in SQL statement", 7},
        {"Notes < 1", true, "Expected " + kStringOrBlob + " but instead found 1 in SQL statement", 9},
        {"NOT (Id + 1)", true, "Expected NULL, Boolean expression but instead found + in SQL statement", 9},
        {"-Name", true, "Expected " + kNumeric + " but instead found Name in SQL statement", 2},
        {"Id = NULL", false, "Expected " + kNumericOrBoolean + " but instead found NULL in SQL statement", 6},
        {"SUM(Name)", true, "Expected " + kNumeric + " but instead found Name in SQL statement", 5},
        {"MOD(Price, 2)", true, "Expected " + kIntegral + " but instead found Price in SQL statement", 5},
        {"UPPER(Id)", true, "Expected NULL, Memo expression but instead found Id in SQL statement", 7},
        {"Name LIKE 5", true, "Expected NULL, Memo expression but instead found 5 in SQL statement", 11},
        {"EXTRACT(YEAR FROM 'xyz')", true,
         "Expected " + kDateTime + " but instead found 'xyz' in SQL statement", 19},
        {"EXTRACT(YEAR FROM Name)", true,
         "Expected " + kDateTime + " but instead found Name in SQL statement", 19},
        {"IF(Flag THEN 'a' ELSE 1)", true,
         "Expected " + kStringOrBlob + " but instead found 1 in SQL statement", 23},
        {"Id IN (1, 'b')", true, "Expected " + kNumericOrBoolean + " but instead found 'b' in SQL statement",
         11},
        {"Id BETWEEN 1 AND 'z'", true,
         "Expected " + kNumericOrBoolean + " but instead found 'z' in SQL statement", 18},
        {"Flag AND Id > 'x'", true, "Expected " + kNumeric + " but instead found 'x' in SQL statement", 15},
        {"ROUND(Price, 1.5)", true, "Expected " + kIntegral + " but instead found 1.5 in SQL statement", 14},
        {"Born - 'x'", true, "Expected " + kDateTime + " but instead found 'x' in SQL statement", 8},
        {"Data = 1", true,
         "Expected NULL, Bytes, or VarBytes expression but instead found 1 in SQL statement", 8},
        // Texts that would take gigabytes are refused before anything is allocated.
        {"REPEAT('ab', 2000000000) = 'x'", true,
         "Text result would be longer than the maximum of 67108863 characters in SQL statement", 1},
        {"CONCAT(REPEAT('ab', 30000000), REPEAT('cd', 30000000))", true,
         "Text result would be longer than the maximum of 67108863 characters in SQL statement", 1},
        {"REPEAT('ab', 30000000) + REPEAT('cd', 30000000)", true,
         "Text result would be longer than the maximum of 67108863 characters in SQL statement", 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Failure failure = Fail(sql, c.text, false, c.allowNull);
        EXPECT_EQ(failure.code, QDB_SQLPARSE);
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(failure.database, "Sales");
        EXPECT_EQ(failure.line, 1);
        EXPECT_EQ(failure.column, c.column);
    }
}

TEST_F(ExpressionVerifier, FilterErrorsCarryTheFilterCodeTableAndContext) {
    const Failure failure = Fail(filter, "Flag AND\n  Nosuch", true, true);
    EXPECT_EQ(failure.code, QDB_INVALIDFILTER);
    EXPECT_EQ(failure.message, "Expected column name but instead found Nosuch in filter expression");
    EXPECT_EQ(failure.database, "Sales");
    EXPECT_EQ(failure.table, "Customer");
    EXPECT_EQ(failure.line, 2);
    EXPECT_EQ(failure.column, 3);
}

// The filter builder's compare tokens also arrive in packed trees from peers, with
// any operator, operands and length in them: they are verified as comparisons.
TEST_F(ExpressionVerifier, CompareTokensAreVerifiedAsComparisons) {
    auto verifyAsCompare = [&](const std::string& text, int32_t length) {
        Tree tree = filter.Parse(text);
        tree->TokenType = etCOMPARE;
        tree->CompareLength = length;
        Failure failure;
        try {
            filter.verifier.VerifyExpression(tree.get(), true, true);
        } catch (const EQDBEngineError& e) {
            failure = {e.ErrorCode(), e.ErrorMessage(), {}, {}, e.ErrorLine(), e.ErrorColumn()};
        }
        return std::make_pair(std::move(tree), failure);
    };

    auto [good, none] = verifyAsCompare("Name = 'Oulu'", 4);
    EXPECT_EQ(none.code, 0) << none.message;
    EXPECT_EQ(good->DataType, NativeType::Boolean);
    EXPECT_EQ(good->DataSize, kBooleanValueSize);
    EXPECT_EQ(good->LeftToken->FieldNo, 1);
    EXPECT_EQ(good->LeftToken->DataType, NativeType::String);

    struct Case {
        std::string text;
        int32_t length;
        std::string message;
    } cases[] = {
        {"Flag AND Flag", 0, "Expected comparison operator but instead found AND in filter expression"},
        {"Name + 'x'", 0, "Expected comparison operator but instead found + in filter expression"},
        {"Nosuch = 'x'", 0, "Expected column name but instead found Nosuch in filter expression"},
        {"(Id > 1) = 'x'", 0,
         "Expected NULL, Boolean, SmallInt, Word, AutoInc, Integer, or LargeInt expression but instead found "
         "'x' "
         "in filter expression"},
        {"Name = 'Oulu'", -1, "Invalid length of a partial comparison in filter expression"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Failure failure = verifyAsCompare(c.text, c.length).second;
        EXPECT_EQ(failure.code, QDB_INVALIDFILTER);
        EXPECT_EQ(failure.message, c.message);
    }
}

TEST_F(ExpressionVerifier, GivesEveryTokenItsResultType) {
    struct Case {
        std::string text;
        uint8_t dataType;
        uint8_t subType;
        int32_t size;
        uint8_t scale;
    } cases[] = {
        // Aggregates.
        {"SUM(Id)", NativeType::LargeInt, 0, 8, 0},
        {"AVG(Id)", NativeType::LargeInt, 0, 8, 0},
        {"SUM(Counter)", NativeType::LargeInt, 0, 8, 0},
        {"SUM(Small)", NativeType::Integer, 0, 4, 0},
        {"SUM(NULL)", NativeType::Float, 0, 8, 0},
        {"SUM(Amount)", NativeType::BCD, 0, BCDSize, 2},
        {"AVG(Born)", NativeType::Date, 0, 4, 0},
        {"MIN(Counter)", NativeType::Integer, 0, 4, 0},
        {"MAX(Name)", NativeType::String, 0, 31, 0},
        {"MAX(NULL)", NativeType::Float, 0, 8, 0},
        {"COUNT(*)", NativeType::Integer, 0, 4, 0},
        {"STDDEV(Small)", NativeType::Float, 0, 8, 0},
        {"LIST(Name, ';')", NativeType::Blob, NativeSubType::Memo, -1, 0},
        // Operators.
        {"'a' + Notes", NativeType::Blob, NativeSubType::Memo, (2 - 1) + (8 - 1) + 1, 0},
        {"Name + 'xy'", NativeType::String, 0, 33, 0},
        {"1 / 2", NativeType::Float, 0, 8, 0},
        {"Born - Born", NativeType::Integer, 0, 4, 0},
        {"Born + 1", NativeType::Date, 0, 4, 0},
        {"Stamp - Born", NativeType::Float, 0, 8, 0},
        {"Amount * 3", NativeType::BCD, 0, BCDSize, 2},
        {"Money + 1", NativeType::Float, NativeSubType::Money, 8, 0},
        {"Big MOD 3", NativeType::LargeInt, 0, 8, 0},
        {"-Small", NativeType::SmallInt, 0, 2, 0},
        {"Id > 1", NativeType::Boolean, 0, 2, 0},
        {"Id BETWEEN 1 AND 5", NativeType::Boolean, 0, 2, 0},
        {"Name LIKE 'a%'", NativeType::Boolean, 0, 2, 0},
        // Text functions.
        {"UPPER(Name)", NativeType::String, 0, 31, 0},
        {"LOWER(Notes)", NativeType::Blob, NativeSubType::Memo, 8, 0},
        {"LEFT(Name, 2)", NativeType::String, 0, 31, 0},
        {"SUBSTRING(Name FROM 2 FOR 3)", NativeType::String, 0, 31, 0},
        {"REPEAT('ab', 3)", NativeType::String, 0, 7, 0},
        {"REPEAT('ab', Id)", NativeType::String, 0, 3, 0},
        {"CONCAT(Name, 'xy')", NativeType::String, 0, 33, 0},
        {"LENGTH(Name)", NativeType::Integer, 0, 4, 0},
        {"POS('a' IN Name)", NativeType::Integer, 0, 4, 0},
        {"TRIM(BOTH '.' FROM Notes)", NativeType::Blob, NativeSubType::Memo, 8, 0},
        {"REPLACE('a' WITH 'bb' IN Name)", NativeType::String, 0, 31, 0},
        // Numbers and dates.
        {"ABS(Small)", NativeType::SmallInt, 0, 2, 0},
        {"ROUND(Amount, 1)", NativeType::BCD, 0, BCDSize, 2},
        {"MOD(Big, 3)", NativeType::LargeInt, 0, 8, 0},
        {"MOD(Small, 3)", NativeType::Integer, 0, 4, 0},
        {"CEILING(Price)", NativeType::LargeInt, 0, 8, 0},
        {"SIGN(Price)", NativeType::Integer, 0, 4, 0},
        {"POWER(2, 3)", NativeType::Float, 0, 8, 0},
        {"RAND(10)", NativeType::Float, 0, 8, 0},
        {"EXTRACT(YEAR FROM Born)", NativeType::Integer, 0, 4, 0},
        {"DAYSFROMMSECS(Big)", NativeType::Integer, 0, 4, 0},
        // Casts.
        {"CAST(Id AS VARCHAR(20))", NativeType::String, 0, 21, 0},
        {"CAST(Id AS CHAR(5))", NativeType::String, NativeSubType::FixedChar, 6, 0},
        {"CAST(Name AS GUID)", NativeType::String, NativeSubType::Guid, 39, 0},
        {"CAST(Price AS DECIMAL(10, 4))", NativeType::BCD, 0, BCDSize, 4},
        {"CAST(Name AS BYTES(16))", NativeType::Bytes, 0, 16, 0},
        {"CAST(Name AS MEMO)", NativeType::Blob, NativeSubType::Memo, 31, 0},
        {"CAST(Name AS TIMESTAMP)", NativeType::Timestamp, 0, 8, 0},
        {"CAST(NULL AS INTEGER)", NativeType::Integer, 0, 4, 0},
        // Several result values: the larger size wins, ties keep the first.
        {"COALESCE(Id, Price)", NativeType::Float, 0, 8, 0},
        {"COALESCE(NULL, Id)", NativeType::Integer, 0, 4, 0},
        {"COALESCE(Big, Price)", NativeType::LargeInt, 0, 8, 0},
        {"IF(Flag THEN Id ELSE Big)", NativeType::LargeInt, 0, 8, 0},
        {"IFNULL(Name THEN 'x' ELSE Name)", NativeType::String, 0, 31, 0},
        {"NULLIF(Id, 3)", NativeType::Integer, 0, 4, 0},
        {"CASE Id WHEN 1 THEN 'a' ELSE 'bcd' END", NativeType::String, 0, 4, 0},
        {"TEXTSEARCH('x' IN Name)", NativeType::Boolean, 0, 2, 0},
        {"TEXTOCCURS('x' IN Name)", NativeType::Integer, 0, 4, 0},
        {"LASTAUTOINC('Orders')", NativeType::Integer, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = sql.Verify(c.text, false, true);
        EXPECT_EQ(tree->DataType, c.dataType);
        EXPECT_EQ(tree->SubType, c.subType);
        if (c.size >= 0) {
            EXPECT_EQ(tree->DataSize, c.size);
        }
        EXPECT_EQ(tree->Scale, c.scale);
        EXPECT_NE(tree->ValueBuffer, nullptr);
    }
}

TEST_F(ExpressionVerifier, ConvertsStringLiteralsNextToDateTimeValues) {
    struct Case {
        std::string text;
        std::string literal;
        uint8_t dataType;
    } cases[] = {
        {"Born = '2024-03-05'", "2024-03-05", NativeType::Date},
        {"'2024-03-05' < Born", "2024-03-05", NativeType::Date},
        {"Stamp >= '2024-03-05 10:30'", "2024-03-05 10:30", NativeType::Timestamp},
        {"At BETWEEN '08:00' AND '16:00'", "16:00", NativeType::Time},
        {"Born IN ('2024-01-01', '2024-03-05')", "2024-03-05", NativeType::Date},
        {"COALESCE(Born, '2024-03-05')", "2024-03-05", NativeType::Date},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = sql.Verify(c.text, false, true);
        // The converted literal stands last or first in each case.
        TExpToken* literal = tree->RightToken.get();
        if (tree->TokenType == etBINARY && tree->LeftToken->TokenType == etCONST)
            literal = tree->LeftToken.get();
        if (tree->TokenType != etBINARY) literal = tree->ArgumentTokens.back().get();
        ASSERT_EQ(literal->TokenType, etCONST);
        EXPECT_EQ(literal->DataType, c.dataType);
        EXPECT_EQ(literal->DataSize, c.dataType == NativeType::Timestamp ? 8 : 4);

        std::vector<uint8_t> expected(64, 0);
        std::copy(c.literal.begin(), c.literal.end(), expected.begin());
        ASSERT_TRUE(ConvertStringToDateTime(std::span<uint8_t>(expected), c.dataType));
        EXPECT_TRUE(
            std::equal(expected.begin(), expected.begin() + literal->DataSize, literal->ValueBuffer.get()));
    }
}

TEST_F(ExpressionVerifier, ExtractReadsAStringAsDateThenTimeThenTimestamp) {
    struct Case {
        std::string text;
        uint8_t dataType;
    } cases[] = {
        {"EXTRACT(YEAR FROM '2024-03-05')", NativeType::Date},
        {"EXTRACT(HOUR FROM '10:30')", NativeType::Time},
        {"EXTRACT(MINUTE FROM '2024-03-05 10:30')", NativeType::Timestamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = sql.Verify(c.text, false, true);
        EXPECT_EQ(tree->ArgumentTokens[0]->DataType, c.dataType);
        EXPECT_EQ(tree->ArgumentTokens[0]->DataSize, c.dataType == NativeType::Timestamp ? 8 : 4);
    }
}

TEST_F(ExpressionVerifier, RewritesBareBooleanOperandsOnlyWhereAConditionIsExpected) {
    struct Case {
        std::string text;
        bool transformBooleans;
        std::string tree;
    } cases[] = {
        {"Flag", true, "EQ(Flag,TRUE)"},
        {"Flag", false, "Flag"},
        {"NOT Flag", true, "NOT(EQ(Flag,TRUE))"},
        {"Flag AND Id OR Counter", true, "OR(AND(EQ(Flag,TRUE),EQ(Id,TRUE)),EQ(Counter,TRUE))"},
        {"Flag = FALSE", true, "EQ(Flag,FALSE)"},
        {"Name = 'a' AND TRUE", true, "AND(EQ(Name,'a'),EQ(TRUE,TRUE))"},
        {"IF(Flag THEN Id ELSE 0)", true, "EQ(IF(Flag,Id,0),TRUE)"},
        {"CAST(Name AS BOOLEAN)", true, "EQ(CAST(Name),TRUE)"},
        {"TEXTSEARCH('x' IN Name)", true, "EQ(TEXTSEARCH('x',Name),TRUE)"},
        {"LENGTH(Name)", true, "LENGTH(Name)"},
        {"Id + 1", true, "ADD(Id,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tree tree = filter.Verify(c.text, c.transformBooleans, true);
        EXPECT_EQ(TreeText(tree.get()), c.tree);
    }
}

void ExpectParentsMatch(const TExpToken* token, const TExpToken* parent) {
    if (token == nullptr) return;
    EXPECT_EQ(token->Parent, parent) << token->TokenText;
    ExpectParentsMatch(token->LeftToken.get(), token);
    ExpectParentsMatch(token->RightToken.get(), token);
    for (const TExpToken* argument : token->Arguments()) ExpectParentsMatch(argument, token);
}

TEST_F(ExpressionVerifier, TheRewrittenComparisonKeepsTheOperandAndEveryParent) {
    Tree tree = filter.Verify("NOT Counter OR NULLIF(Flag, Id)", true, true);
    EXPECT_EQ(TreeText(tree.get()), "OR(NOT(EQ(Counter,TRUE)),EQ(NULLIF(Flag,Id,NOTDEFINED()),TRUE))");
    ExpectParentsMatch(tree.get(), nullptr);

    // The comparison is a Boolean of sub-type 0 even over an AutoInc column.
    const TExpToken* comparison = tree->LeftToken->LeftToken.get();
    EXPECT_EQ(comparison->DataType, NativeType::Boolean);
    EXPECT_EQ(comparison->SubType, 0);
    EXPECT_EQ(comparison->TokenText, "=");
    const TExpToken* column = comparison->LeftToken.get();
    EXPECT_EQ(column->FieldName, "Counter");
    EXPECT_EQ(column->SubType, NativeSubType::AutoInc);
    EXPECT_EQ(column->Column, 5);
    EXPECT_EQ(comparison->RightToken->TokenText, "TRUE");
    EXPECT_EQ(comparison->RightToken->DataSize, 2);
    EXPECT_EQ(ReadUInt16LE(comparison->RightToken->ValueBuffer.get()), 1);

    // NULLIF's Boolean work argument sits on the function, not on the comparison.
    const TExpToken* nullIf = tree->RightToken->LeftToken.get();
    ASSERT_EQ(nullIf->GetArgumentCount(), 3);
    EXPECT_EQ(nullIf->ArgumentTokens[2]->DataType, NativeType::Boolean);
    EXPECT_EQ(nullIf->ArgumentTokens[2]->DataSize, 2);
}

TEST_F(ExpressionVerifier, VerifyingTwiceKeepsOneNullIfWorkArgument) {
    Tree tree = sql.Verify("NULLIF(Id, 3)", false, true);
    sql.verifier.VerifyExpression(tree.get(), false, true);
    EXPECT_EQ(tree->GetArgumentCount(), 3);
    EXPECT_EQ(tree->DataType, NativeType::Integer);
}

TEST_F(ExpressionVerifier, ColumnsGoThroughTheFieldCallbackWithItsData) {
    Tree tree = sql.Verify("COUNT(*) + Id + id", false, true);
    EXPECT_EQ(sql.table.calls, 2);  // "*" is not looked up
    const TExpToken* id = tree->LeftToken->RightToken.get();
    EXPECT_EQ(id->FieldNo, 2);
    EXPECT_EQ(id->DataType, NativeType::Integer);
    EXPECT_EQ(id->DataSize, 4);

    // Without a callback columns are not checked and stay untyped.
    sql.verifier.SetFieldCallback(nullptr, nullptr);
    Tree unchecked = sql.Verify("Nosuch = 1", false, true);
    EXPECT_EQ(unchecked->LeftToken->DataType, 0);
    EXPECT_EQ(unchecked->DataType, NativeType::Boolean);
}

TEST_F(ExpressionVerifier, LastAutoIncGetsOneSourceTableOfTheNamedTable) {
    sql.verifier.SetExtraTableCallback(&testing::FakeTable::AddExtraTable);
    Tree tree = sql.Verify("LASTAUTOINC('Orders') + IDENT_CURRENT('Lines') + Id", false, true);
    EXPECT_EQ(sql.table.extraTables, (std::vector<std::string>{"Orders", "Lines"}));
    EXPECT_EQ(tree->LeftToken->LeftToken->FieldSource, &sql.table.extraTableSource);

    // A token that has its source keeps it.
    sql.verifier.VerifyExpression(tree.get(), false, true);
    EXPECT_EQ(sql.table.extraTables.size(), 2u);

    // A cursor's verifier has no extra tables.
    Tree filterTree = filter.Verify("LASTAUTOINC('Orders') > 0", true, true);
    EXPECT_EQ(filterTree->LeftToken->FieldSource, nullptr);
}

class CustomFunctionVerifier : public ExpressionVerifier {
  protected:
    static void Declare(uint32_t, uint16_t& count, TFunctionDefinition** definitions, uint16_t) {
        auto* addDays = new TFunctionDefinition();
        addDays->Name = "ADDDAYS";
        addDays->ResultType = NativeType::Date;
        addDays->ParamCount = 2;
        addDays->ParamTypes[0] = {NativeType::Date, 0};
        addDays->ParamTypes[1] = {NativeType::Integer, 0};
        definitions[0] = addDays;
        count = 1;
    }

    void SetUp() override {
        DataEngine().SetGetCustomFunctionsCallback(0, &Declare);
        DataEngine().GetFunctions();
        TExpressionParser::SetCustomFunctionLookup([](std::string_view name, TCustomFunctionSignature& s) {
            const TFunctionDefinition* d = DataEngine().GetFunctionDefinitionByName(name);
            if (d == nullptr) return false;
            s = {d->ResultType, d->ResultSubType, d->ParamCount};
            return true;
        });
    }
    void TearDown() override {
        TExpressionParser::SetCustomFunctionLookup(nullptr);
        DataEngine().FreeFunctions();
        DataEngine().SetGetCustomFunctionsCallback(0, nullptr);
    }
};

TEST_F(CustomFunctionVerifier, ChecksEachArgumentAgainstTheDeclaredParameter) {
    Tree tree = filter.Verify("AddDays(Born, Small) > Born", true, true);
    EXPECT_EQ(tree->LeftToken->DataType, NativeType::Date);

    const Failure failure = Fail(sql, "ADDDAYS(Born, 'x')", false, true);
    EXPECT_EQ(failure.message, "Expected " + kNumericOrBoolean + " but instead found 'x' in SQL statement");
    EXPECT_EQ(failure.column, 15);
    EXPECT_EQ(Fail(sql, "ADDDAYS(Id, 1)", false, true).message,
              "Expected NULL, Date, or Timestamp expression but instead found Id in SQL statement");
}

}  // namespace
}  // namespace qdb
