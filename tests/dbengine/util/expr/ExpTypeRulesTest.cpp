/*
 * Pins down the typing of expressions: which operand, cast and argument types are accepted, which
 * result type an operator yields, and how the error for a refused type is worded and placed. The
 * tests are mostly tables of cases. For the checks, Token turns a type pair into a token, the
 * check runs on the shared rules object, and Detail turns a thrown error into text that is
 * compared with the full expected sentence. Result types and type lists come from static functions
 * instead, which need neither tokens nor the context that SetUp fills in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/expr/TExpressionTypeRules.h"

using namespace qdb;

namespace {

// A data type with its sub-type. The sub-type separates types that share a data type: Str,
// FixedChar and Wide are all 1, while Blob, Memo and Graphic are all 3. Rules that look at the
// data type alone cannot tell these apart.
struct Type {
    uint8_t dataType;
    uint8_t subType;
};

constexpr Type Null{0, 0};
constexpr Type Str{1, 0};
constexpr Type FixedChar{1, 31};
constexpr Type Wide{1, 32};
constexpr Type Date{2, 0};
constexpr Type Blob{3, 0};
constexpr Type Memo{3, 22};
constexpr Type Graphic{3, 26};
constexpr Type Bool{4, 0};
constexpr Type Small{5, 0};
constexpr Type Int{6, 0};
constexpr Type AutoInc{6, 29};
constexpr Type Flt{7, 0};
constexpr Type Money{7, 21};
constexpr Type Bcd{8, 0};
constexpr Type Bytes{9, 0};
constexpr Type Time{10, 0};
constexpr Type Stamp{11, 0};
constexpr Type Word{12, 0};
constexpr Type VarBytes{15, 0};
constexpr Type Large{18, 0};

// Makes a token without children. The text is what an error message quotes as found, so tests give
// each operand its own text to see which one was blamed. Line and column matter only where a test
// reads the error position.
std::unique_ptr<TExpToken> Token(Type type, const std::string& text, int32_t line = 1, int32_t column = 1,
                                 TExpTokenType kind = etCONST) {
    auto t = std::make_unique<TExpToken>();
    t->TokenType = kind;
    t->DataType = type.dataType;
    t->SubType = type.subType;
    t->TokenText = text;
    t->Line = line;
    t->Column = column;
    return t;
}

// Googletest builds a new fixture for each test, so a test may change the error code, table or
// context name in rules without affecting the others.
class ExpressionTypeRules : public ::testing::Test {
  protected:
    void SetUp() override {
        rules.ErrorCode = QDB_SQLPARSE;
        rules.DatabaseName = "Sales";
        rules.ContextName = "SQL statement";
    }

    // The error detail of a failing check, empty when it passes.
    static std::string Detail(const std::function<void()>& check) {
        // Only engine errors become text. An exception of another type passes through and fails
        // the test, so it cannot be mistaken for a refused type.
        try {
            check();
        } catch (const EQDBEngineError& e) {
            return e.ErrorMessage();
        }
        return {};
    }

    TExpressionTypeRules rules;
};

// The expected lists are written out rather than built from the type sets, so a changed name,
// order or set shows up as a failing comparison.
const std::string kNumeric =
    "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD expression";
const std::string kNumericOrBoolean =
    "NULL, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD expression";
const std::string kIntegral = "NULL, SmallInt, Word, AutoInc, Integer, or LargeInt expression";
const std::string kStorable =
    "NULL, FixedChar, GUID, String, Bytes, VarBytes, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, "
    "Currency, Float, BCD, Date, Time, Timestamp, Memo, Graphic, or BLOB expression";
const std::string kStringOnly = "NULL, FixedChar, GUID, or String expression";
const std::string kStringOrBlob = "NULL, FixedChar, GUID, String, Memo, or BLOB expression";
const std::string kNumericDateTime =
    "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, BCD, Date, Time, or Timestamp "
    "expression";

// A list starts with NULL, even for the empty set, and ends with "expression". The word "or"
// appears once at least two names follow NULL: Boolean alone gives "NULL, Boolean expression",
// while Date, Time and Timestamp give "NULL, Date, Time, or Timestamp expression".
TEST_F(ExpressionTypeRules, TypeLiteralsListNamesInFixedOrder) {
    using namespace TypeSets;
    struct Case {
        TNativeTypeSet types, subTypes;
        std::string text;
    };
    const Case cases[] = {
        {NumericTypes, NumericSubTypes, kNumeric},
        {IntegralTypes, IntegralSubTypes, kIntegral},
        {StorableTypes, StorableSubTypes, kStorable},
        {BooleanTypes, NoSubType, "NULL, Boolean expression"},
        {Empty, Empty, "NULL expression"},
        {DateTimeTypes, DateTimeSubTypes, "NULL, Date, Time, or Timestamp expression"},
        {BlobTypes, BlobSubTypes, "NULL, Memo, Graphic, or BLOB expression"},
        {BooleanCompatibleTypes, BooleanCompatibleSubTypes,
         "NULL, Boolean, SmallInt, Word, AutoInc, Integer, or LargeInt expression"},
        {StringNumericDateTimeTypes, StringNumericDateTimeSubTypes,
         "NULL, FixedChar, GUID, String, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, BCD, "
         "Date, "
         "Time, or Timestamp expression"},
    };
    for (const Case& c : cases) EXPECT_EQ(TExpressionTypeRules::GetTypeLiterals(c.types, c.subTypes), c.text);
}

// The order of the names is fixed and does not follow the order in which the kinds are given:
// {etCONST, etFIELD} still reads "column name, or constant value". Unlike the type lists there is
// no leading NULL and no closing word, and an empty set gives an empty string.
TEST_F(ExpressionTypeRules, TokenTypeLiteralsPutOrBeforeTheLastGroup) {
    struct Case {
        TExpTokenTypeSet kinds;
        std::string text;
    };
    const Case cases[] = {
        {MakeTokenTypeSet({etFIELD}), "column name"},
        {MakeTokenTypeSet({etCONST, etFIELD}), "column name, or constant value"},
        {MakeTokenTypeSet({etFUNC, etUNARY, etBINARY, etCOMPARE, etEXTBINARY, etFIELD, etCONST}),
         "unary operator, binary operator, compare operator, extended binary operator, column name, constant "
         "value, or function name"},
        {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TExpressionTypeRules::GetTokenTypeLiterals(c.kinds), c.text);
    // AddLiteral puts a comma only between entries, so an empty list gets no leading separator. It
    // adds no "or" by itself.
    EXPECT_EQ(TExpressionTypeRules::AddLiteral("", "a"), "a");
    EXPECT_EQ(TExpressionTypeRules::AddLiteral("a", "b"), "a, b");
}

// Result 0 means that the operator yields no type for this pair, as with a string plus an integer.
// It is the same code as the data type of NULL.
TEST_F(ExpressionTypeRules, BinaryResultDataTypes) {
    struct Case {
        TExpOperator op;
        Type left, right;
        uint8_t result;
    };
    // A few rows differ from plain widening. Small plus Word becomes Int (6). Float wins over BCD,
    // and BCD over the integers. Division of two integers gives Float (7), though their product
    // stays Int. Date minus Date is an Int (6), but as soon as a timestamp is subtracted from, or
    // by, another date or time value the result is Float (7).
    const Case cases[] = {
        // Comparisons and logic: Boolean for any operands.
        {eoEQ, Str, Int, 4},
        {eoLE, Null, Null, 4},
        {eoAND, Bool, Bool, 4},
        {eoOR, Int, Str, 4},
        // +
        {eoADD, Str, Str, 1},
        {eoADD, Str, Memo, 3},
        {eoADD, Memo, Str, 3},
        {eoADD, Blob, Blob, 3},
        {eoADD, Date, Int, 2},
        {eoADD, Small, Date, 2},
        {eoADD, Time, Large, 10},
        {eoADD, Word, Time, 10},
        {eoADD, Stamp, Int, 11},
        {eoADD, Large, Stamp, 11},
        {eoADD, Int, Int, 6},
        {eoADD, Small, Word, 6},
        {eoADD, Int, Flt, 7},
        {eoADD, Bcd, Flt, 7},
        {eoADD, Bcd, Int, 8},
        {eoADD, Int, Bcd, 8},
        {eoADD, Large, Bcd, 8},
        {eoADD, Large, Int, 18},
        {eoADD, Int, Large, 18},
        {eoADD, Str, Int, 0},
        {eoADD, Date, Flt, 0},
        // -
        {eoSUB, Date, Date, 6},
        {eoSUB, Date, Int, 2},
        {eoSUB, Date, Stamp, 7},
        {eoSUB, Stamp, Date, 7},
        {eoSUB, Stamp, Stamp, 7},
        {eoSUB, Time, Stamp, 7},
        {eoSUB, Stamp, Time, 7},
        {eoSUB, Time, Time, 6},
        {eoSUB, Time, Small, 10},
        {eoSUB, Stamp, Large, 11},
        {eoSUB, Int, Int, 6},
        {eoSUB, Flt, Large, 7},
        {eoSUB, Str, Str, 0},
        // * and /
        {eoMUL, Int, Int, 6},
        {eoMUL, Large, Small, 18},
        {eoMUL, Bcd, Bcd, 8},
        {eoMUL, Money, Int, 7},
        {eoDIV, Int, Int, 7},
        {eoDIV, Large, Word, 7},
        {eoDIV, Bcd, Int, 8},
        {eoDIV, Flt, Int, 7},
        {eoDIV, Date, Int, 0},
        // MOD
        {eoMOD, Int, Int, 6},
        {eoMOD, Small, Word, 6},
        {eoMOD, Small, Large, 18},
        {eoMOD, Large, Int, 18},
        // Not binary operators.
        {eoLIKE, Str, Str, 0},
        {eoUPPER, Str, Null, 0},
    };
    // The function sees only the data types, so sub-types such as Money's 21 play no part here;
    // the next test covers them.
    for (const Case& c : cases)
        EXPECT_EQ(TExpressionTypeRules::GetBinaryResultDataType(c.op, c.left.dataType, c.right.dataType),
                  c.result)
            << "op " << int(c.op) << " (" << int(c.left.dataType) << ", " << int(c.right.dataType) << ")";
}

TEST_F(ExpressionTypeRules, BinaryResultSubTypes) {
    struct Case {
        TExpOperator op;
        Type left, right;
        uint8_t result;
    };
    // A sum that gives a BLOB takes the Memo sub-type (22), even for two plain Blobs. Money's 21
    // carries over from either side in arithmetic, but not through MOD or a comparison. Other
    // sub-types are dropped: AutoInc plus Int is a plain integer with sub-type 0.
    const Case cases[] = {
        {eoADD, Str, Memo, 22},  {eoADD, Memo, Str, 22},     {eoADD, Blob, Blob, 22},
        {eoADD, Str, Str, 0},    {eoADD, FixedChar, Str, 0}, {eoADD, Money, Int, 21},
        {eoSUB, Flt, Money, 21}, {eoMUL, Int, Money, 21},    {eoDIV, Money, Money, 21},
        {eoMOD, Money, Int, 0},  {eoEQ, Money, Money, 0},    {eoADD, AutoInc, Int, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TExpressionTypeRules::GetBinaryResultSubType(c.op, c.left.dataType, c.left.subType,
                                                               c.right.dataType, c.right.subType),
                  c.result)
            << "op " << int(c.op);
}

// NOT gives Boolean whatever the operand is, and the signs keep both type and sub-type, so
// +AutoInc stays AutoInc although AutoInc + Int does not. Other operators give 0 for both, which
// the table writes as Null.
TEST_F(ExpressionTypeRules, UnaryResultTypes) {
    struct Case {
        TExpOperator op;
        Type operand;
        Type result;
    };
    const Case cases[] = {
        {eoNOT, Int, Bool},  {eoNOT, Bool, Bool},  {eoMINUS, Money, Money}, {eoPLUS, AutoInc, AutoInc},
        {eoMINUS, Bcd, Bcd}, {eoUPPER, Str, Null}, {eoISBLANK, Int, Null},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TExpressionTypeRules::GetUnaryResultDataType(c.op, c.operand.dataType), c.result.dataType);
        EXPECT_EQ(TExpressionTypeRules::GetUnaryResultSubType(c.op, c.operand.dataType, c.operand.subType),
                  c.result.subType);
    }
}

// The left operand is checked first, against what the operator takes at all. The right one is then
// checked against a list that depends on the left type. For Date - Time the left passes, and the
// right must be an integer or a Date, so the error names the right operand. When both are
// unsuitable, as in Str - Str, the left one is reported.
TEST_F(ExpressionTypeRules, OperandChecksAndTheirMessages) {
    struct Case {
        TExpOperator op;
        Type left, right;
        bool allowNull;
        std::string expected;  // empty: passes; else "left"/"right" and the list
        // Comes last and defaults to false, so rows that pass or fail at the right operand can
        // leave it out.
        bool atLeft = false;
    };
    // Order matters for some pairs: Memo = Blob passes but Blob = Blob does not, and Flt = Bool
    // fails where Int = Bool passes. "NULL expression" means that no type fits beside this left
    // operand, as with Graphic. A right operand such as Wide, with the string data type but an
    // unsuitable sub-type, gets only the string names. The lists start with NULL whether or not
    // allowNull is set, so it is the flag that decides if a NULL operand passes.
    const Case cases[] = {
        // AND, OR
        {eoAND, Bool, Bool, false, ""},
        {eoAND, Bool, Int, false, "NULL, Boolean expression"},
        {eoAND, Null, Wide, true, ""},  // b AND x with b NULL: x is not checked
        {eoOR, Int, Bool, false, "NULL, Boolean expression", true},
        // = and <>
        {eoEQ, Int, Str, false, kNumericOrBoolean},
        {eoEQ, Int, Bool, false, ""},
        {eoNE, Large, Money, false, ""},
        {eoEQ, Str, FixedChar, false, ""},
        {eoEQ, Str, Memo, false, ""},
        {eoEQ, Memo, Blob, false, ""},
        {eoEQ, Str, Wide, false, kStringOnly},
        {eoEQ, Str, Graphic, false, kStringOrBlob},
        {eoEQ, Str, Int, false, kStringOrBlob},
        {eoEQ, Graphic, Str, false, "NULL expression"},
        {eoEQ, Blob, Blob, false, "NULL expression"},
        {eoEQ, Graphic, Null, true, ""},
        {eoEQ, Graphic, Null, false, "NULL expression"},
        {eoEQ, Int, Null, true, ""},
        {eoEQ, Int, Null, false, kNumericOrBoolean},
        {eoEQ, Null, Wide, true, ""},  // the right side of a NULL is not checked
        {eoEQ, Null, Int, false, kStorable, true},
        {eoEQ, Wide, Wide, false, kStorable, true},
        {eoEQ, Date, Stamp, false, ""},
        {eoEQ, Stamp, Time, false, "NULL, Date, or Timestamp expression"},
        {eoEQ, Time, Time, false, ""},
        {eoEQ, Time, Date, false, "NULL, Time expression"},
        {eoEQ, Bool, Large, false, ""},
        {eoEQ, Bool, Flt, false, "NULL, Boolean, SmallInt, Word, AutoInc, Integer, or LargeInt expression"},
        {eoEQ, Flt, Bool, false, kNumeric},
        {eoEQ, Bcd, AutoInc, false, ""},
        {eoEQ, Bytes, VarBytes, false, ""},
        {eoEQ, VarBytes, Str, false, "NULL, Bytes, or VarBytes expression"},
        // <, >, <=, >=
        {eoLT, Int, Flt, false, ""},
        {eoLT, Int, Date, false, kNumeric},
        {eoGT, Bool, Bool, false,
         "NULL, FixedChar, GUID, String, Bytes, VarBytes, SmallInt, Word, AutoInc, Integer, LargeInt, "
         "Currency, "
         "Float, BCD, Date, Time, Timestamp, Memo, or BLOB expression",
         true},
        {eoGE, Blob, Blob, false, "NULL expression"},
        {eoLE, Memo, Str, false, ""},
        {eoLE, Stamp, Date, false, ""},
        {eoGE, Time, Stamp, false, "NULL, Time expression"},
        {eoLT, Bytes, Bytes, false, ""},
        // +
        {eoADD, Date, Int, false, ""},
        {eoADD, Date, Flt, false, kIntegral},
        {eoADD, Int, Stamp, false, ""},
        {eoADD, Int, Str, false, kNumericDateTime},
        {eoADD, Str, Memo, false, ""},
        {eoADD, Blob, Str, false, "NULL expression"},
        {eoADD, Flt, Date, false, kNumeric},
        {eoADD, Bool, Bool, false,
         "NULL, FixedChar, GUID, String, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, BCD, "
         "Date, "
         "Time, Timestamp, Memo, or BLOB expression",
         true},
        // -
        {eoSUB, Date, Date, false, ""},
        {eoSUB, Date, Time, false, "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, or Date expression"},
        {eoSUB, Time, Time, false, ""},
        {eoSUB, Time, Stamp, false, "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, or Time expression"},
        {eoSUB, Stamp, Time, false, ""},
        {eoSUB, Stamp, Flt, false,
         "NULL, SmallInt, Word, AutoInc, Integer, LargeInt, Date, Time, or Timestamp expression"},
        {eoSUB, Int, Date, false, kNumeric},
        {eoSUB, Str, Str, false, kNumericDateTime, true},
        // *, /, MOD
        {eoMUL, Int, Money, false, ""},
        {eoDIV, Date, Int, false, kNumeric, true},
        {eoMOD, Int, Large, false, ""},
        {eoMOD, Flt, Int, false, kIntegral, true},
        {eoMOD, Int, Money, false, kIntegral},
    };
    for (const Case& c : cases) {
        // The texts L and R are what the message quotes, so comparing the sentence also proves
        // which side was refused.
        auto left = Token(c.left, "L", 1, 3);
        auto right = Token(c.right, "R", 2, 7);
        const std::string detail =
            Detail([&] { rules.CheckBinaryTypes(c.op, left.get(), right.get(), c.allowNull); });
        // An empty expectation must stay an empty string, since that is what Detail returns for a
        // passing check. Otherwise the case's list goes into the full sentence, ending with the
        // context name from SetUp.
        const std::string expected = c.expected.empty() ? ""
                                                        : "Expected " + c.expected + " but instead found " +
                                                              (c.atLeft ? "L" : "R") + " in SQL statement";
        EXPECT_EQ(detail, expected) << "op " << int(c.op) << " (" << int(c.left.dataType) << "/"
                                    << int(c.left.subType) << ", " << int(c.right.dataType) << "/"
                                    << int(c.right.subType) << ")";
    }
}

// Follows one error through all its fields for 1 = 'a', with the number at column 8 and the text
// at column 12. The number is acceptable on the left, so the error points at the text, column 12,
// and not at the start of the comparison.
TEST_F(ExpressionTypeRules, NumberEqualsTextFailsAtTheLiteral) {
    auto one = Token(Int, "1", 1, 8);
    auto text = Token(Str, "'a'", 1, 12);
    try {
        rules.CheckBinaryTypes(eoEQ, one.get(), text.get(), true);
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
        EXPECT_EQ(
            e.ErrorMessage(),
            "Expected NULL, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD "
            "expression but instead found 'a' in SQL statement");
        EXPECT_EQ(e.ErrorDatabaseName(), "Sales");
        // SetUp names a database but no table, and the error passes that on as an empty string.
        EXPECT_EQ(e.ErrorTableName(), "");
        EXPECT_EQ(e.ErrorLine(), 1);
        EXPECT_EQ(e.ErrorColumn(), 12);
    }
}

// NOT takes a Boolean and the signs take numbers, while an operator outside these, such as
// eoUPPER, is let through unchecked. NOT on an Int is refused here although the result-type
// function still answers Boolean for it, so a result type is no proof that the operand was
// accepted.
TEST_F(ExpressionTypeRules, UnaryChecks) {
    struct Case {
        TExpOperator op;
        Type operand;
        std::string expected;
    };
    const Case cases[] = {
        {eoNOT, Bool, ""},        {eoNOT, Int, "NULL, Boolean expression"},
        {eoMINUS, Money, ""},     {eoMINUS, Str, kNumeric},
        {eoPLUS, Date, kNumeric}, {eoUPPER, Date, ""},
    };
    for (const Case& c : cases) {
        auto operand = Token(c.operand, "x");
        const std::string detail = Detail([&] { rules.CheckUnaryTypes(c.op, operand.get(), false); });
        EXPECT_EQ(detail, c.expected.empty()
                              ? ""
                              : "Expected " + c.expected + " but instead found x in SQL statement")
            << int(c.op);
    }
}

// The target is checked first, against the storable types. Only then is the source compared with a
// list chosen by the target. A cast to Wide therefore fails at the target even though its string
// source would do.
TEST_F(ExpressionTypeRules, CastChecksTargetThenSource) {
    struct Case {
        Type source, target;
        std::string expected;  // the list, empty when the cast passes
        bool atTarget = false;
    };
    // A timestamp casts to a date or a time, and either of them to a timestamp, but a date and a
    // time do not cast to each other. Numbers do not cast to date or time types, nor dates to
    // numbers. The source lists here have no GUID, unlike the string lists at the top.
    const Case cases[] = {
        {Str, Wide, kStorable, true},
        {Graphic, Str, ""},
        {Date, Blob, ""},
        {Flt, Bytes, ""},
        {FixedChar, Int, ""},
        {Money, Bcd, ""},
        {Date, Int,
         "NULL, FixedChar, String, Bytes, VarBytes, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, "
         "Currency, "
         "Float, or BCD expression"},
        {Str, Date, ""},
        {Stamp, Date, ""},
        {Time, Date, "NULL, FixedChar, String, Bytes, VarBytes, Date, or Timestamp expression"},
        {Stamp, Time, ""},
        {Date, Time, "NULL, FixedChar, String, Bytes, VarBytes, Time, or Timestamp expression"},
        {Time, Stamp, ""},
        {Int, Stamp, "NULL, FixedChar, String, Bytes, VarBytes, Date, Time, or Timestamp expression"},
    };
    for (const Case& c : cases) {
        auto source = Token(c.source, "src");
        // The target type sits on the function token itself, so an error about the target quotes
        // the text CAST.
        auto target = Token(c.target, "CAST", 1, 1, etFUNC);
        const std::string detail = Detail([&] { rules.CheckCastTypes(source.get(), target.get(), false); });
        EXPECT_EQ(detail, c.expected.empty() ? ""
                                             : "Expected " + c.expected + " but instead found " +
                                                   (c.atTarget ? "CAST" : "src") + " in SQL statement")
            << int(c.source.dataType) << " -> " << int(c.target.dataType);
    }
}

// The model's type selects the list, and the argument is the token that is checked and quoted in
// the error. The match is by family rather than exact: a Memo model takes a FixedChar, a Date
// model a timestamp, and Int and Boolean take each other, while Float refuses Boolean.
TEST_F(ExpressionTypeRules, ArgumentChecksFollowTheModel) {
    struct Case {
        Type model, argument;
        std::string expected;
    };
    // With the model Memo the list depends on the argument's data type: Wide is a string, so only
    // string names are listed, while Blob gets "NULL, Memo expression".
    const Case cases[] = {
        {Str, Memo, ""},
        {Str, Int, kStringOrBlob},
        {Memo, FixedChar, ""},
        {Memo, Wide, kStringOnly},
        {Memo, Blob, "NULL, Memo expression"},
        {Blob, Graphic, ""},
        {Graphic, Str, "NULL, Memo, Graphic, or BLOB expression"},
        {Date, Stamp, ""},
        {Time, Stamp, "NULL, Time expression"},
        {Bool, AutoInc, ""},
        {Int, Bool, ""},
        {Word, Str, kNumericOrBoolean},
        {Flt, Bool, kNumeric},
        {VarBytes, Bytes, ""},
        {Int, Null, ""},  // under AllowNull
    };
    for (const Case& c : cases) {
        auto model = Token(c.model, "m");
        auto argument = Token(c.argument, "arg");
        // allowNull is true for the whole table, which is what lets the last row pass a NULL
        // argument to an Int model.
        const std::string detail =
            Detail([&] { rules.CheckArgumentTypes(model.get(), argument.get(), true); });
        EXPECT_EQ(detail, c.expected.empty()
                              ? ""
                              : "Expected " + c.expected + " but instead found arg in SQL statement")
            << int(c.model.dataType) << "/" << int(c.model.subType);
    }
}

TEST_F(ExpressionTypeRules, OneSetChecks) {
    struct Case {
        // The checks share one signature, so a row can hold a pointer to the member function that
        // it exercises.
        void (TExpressionTypeRules::*check)(const TExpToken*, bool) const;
        Type type;
        std::string expected;
    };
    // The names are narrower than some of the sets: CheckStringTypes also takes Memo, and
    // CheckBooleanTypes takes integers up to Large.
    const Case cases[] = {
        {&TExpressionTypeRules::CheckStringTypes, FixedChar, ""},
        {&TExpressionTypeRules::CheckStringTypes, Memo, ""},
        {&TExpressionTypeRules::CheckStringTypes, Blob, "NULL, Memo expression"},
        {&TExpressionTypeRules::CheckStringTypes, Wide, kStringOnly},
        {&TExpressionTypeRules::CheckBlobTypes, Graphic, ""},
        {&TExpressionTypeRules::CheckBlobTypes, Str, "NULL, Memo, Graphic, or BLOB expression"},
        {&TExpressionTypeRules::CheckStringNumericDateTimeTypes, Stamp, ""},
        {&TExpressionTypeRules::CheckStringNumericDateTimeTypes, Bool,
         "NULL, FixedChar, GUID, String, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, BCD, "
         "Date, "
         "Time, or Timestamp expression"},
        {&TExpressionTypeRules::CheckBooleanTypes, Large, ""},
        {&TExpressionTypeRules::CheckNumericTypes, Money, ""},
        {&TExpressionTypeRules::CheckNumericTypes, Null, kNumeric},  // no AllowNull here
        {&TExpressionTypeRules::CheckNumericDateTimeTypes, Time, ""},
        {&TExpressionTypeRules::CheckIntegerTypes, AutoInc, ""},
        {&TExpressionTypeRules::CheckIntegerTypes, Money, kIntegral},
        {&TExpressionTypeRules::CheckDateTimeTypes, Date, ""},
        {&TExpressionTypeRules::CheckDateTimeTypes, Int, "NULL, Date, Time, or Timestamp expression"},
    };
    for (const Case& c : cases) {
        auto token = Token(c.type, "t");
        // The parentheses are needed because a call binds tighter than .*, and without them
        // c.check would be called as a plain function.
        const std::string detail = Detail([&] { (rules.*c.check)(token.get(), false); });
        EXPECT_EQ(detail, c.expected.empty()
                              ? ""
                              : "Expected " + c.expected + " but instead found t in SQL statement");
    }
    // Counterpart of the Null row in the table: the same check and type, but with allowNull set,
    // so it passes.
    auto nullToken = Token(Null, "NULL");
    EXPECT_EQ(Detail([&] { rules.CheckNumericTypes(nullToken.get(), true); }), "");
}

// These checks look at the kind of token and not at its type. The three tokens are all Int, so the
// kind alone decides the outcome.
TEST_F(ExpressionTypeRules, KindChecks) {
    auto field = Token(Int, "Qty", 1, 1, etFIELD);
    auto constant = Token(Int, "5", 1, 1, etCONST);
    auto func = Token(Int, "ABS", 1, 1, etFUNC);
    EXPECT_EQ(Detail([&] { rules.CheckFieldTokenType(field.get()); }), "");
    EXPECT_EQ(Detail([&] { rules.CheckFieldTokenType(constant.get()); }),
              "Expected column name but instead found 5 in SQL statement");
    EXPECT_EQ(Detail([&] { rules.CheckConstantTokenType(constant.get()); }), "");
    EXPECT_EQ(Detail([&] { rules.CheckConstantTokenType(field.get()); }),
              "Expected constant value but instead found Qty in SQL statement");
    EXPECT_EQ(Detail([&] { rules.CheckFieldConstantTokenType(field.get()); }), "");
    EXPECT_EQ(Detail([&] { rules.CheckFieldConstantTokenType(func.get()); }),
              "Expected column name, or constant value but instead found ABS in SQL statement");
}

// Covers how an error is put together: GeneralError takes its position either from a token or as
// plain numbers, and ErrorMessage is limited to 255 characters.
TEST_F(ExpressionTypeRules, ErrorsCarryContextPositionAndAreCutTo255) {
    rules.ErrorCode = QDB_INVALIDFILTER;
    rules.TableName = "Orders";
    rules.ContextName = "filter expression";

    // GeneralError on a token reports where GetLeftMostToken points.
    auto plus = Token(Int, "+", 1, 3, etBINARY);
    auto a = Token(Int, "a", 1, 1, etFIELD);
    auto b = Token(Int, "b", 2, 4, etFIELD);
    plus->LeftToken.reset(a.get());
    plus->RightToken.reset(b.get());
    try {
        rules.GeneralError(plus.get(), "Bad value");
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_INVALIDFILTER);
        EXPECT_EQ(e.ErrorMessage(), "Bad value in filter expression");
        EXPECT_EQ(e.ErrorTableName(), "Orders");
        EXPECT_EQ(e.ErrorDatabaseName(), "Sales");
        EXPECT_EQ(e.ErrorLine(), 2);
        EXPECT_EQ(e.ErrorColumn(), 4);
    }
    // a and b stay with their own owners.
    (void)plus->LeftToken.release();
    (void)plus->RightToken.release();

    try {
        // This overload takes line and column directly. Of the 300 characters only the first 255
        // remain, so a long message loses its end while the position is kept whole.
        rules.GeneralError(7, 9, std::string(300, 'x'));
        FAIL();
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorMessage(), std::string(255, 'x'));
        EXPECT_EQ(e.ErrorLine(), 7);
        EXPECT_EQ(e.ErrorColumn(), 9);
    }

    // The expected phrase is used as given, without the word "expression" that the type lists
    // bring along. The context is "filter expression" because the change at the top of this test
    // still holds.
    auto token = Token(Str, "x1", 3, 5);
    EXPECT_EQ(Detail([&] { rules.ExpectedExpressionError(token.get(), "a date"); }),
              "Expected a date but instead found x1 in filter expression");
}

}  // namespace
