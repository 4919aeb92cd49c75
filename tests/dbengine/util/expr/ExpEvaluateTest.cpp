/*
 * Builds expression trees by hand, evaluates them and compares the resulting value as text, mostly
 * through tables of small cases. The first part covers operators and predicates, the next one
 * reads fields from a record image, and the rest covers assignment with conversion, constant
 * folding and the numeric readers. A Tree frees the tokens after each evaluation, and trees
 * without a record reader show by an error whether a field was touched. The expected values fix
 * the engine's own rules for NULL, wrapping, clamping and rounding, several of which differ from
 * standard SQL.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "ExpEvalTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/SqlServices.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {
namespace {

using namespace qdb::evaltest;

// Keeps the process's number formats as the tests found them.
class ExpEvaluate : public ::testing::Test {
  protected:
    // The settings are global to the process and one test changes the decimal separator, so
    // without the pair of copies the outcome of later tests would depend on their order.
    void SetUp() override { saved_ = vcl::FormatSettings; }
    void TearDown() override { vcl::FormatSettings = saved_; }

  private:
    vcl::TFormatSettings saved_;
};

// Comparisons here give TRUE or FALSE and no third, unknown outcome. Two NULLs are equal, a NULL
// differs from a value, and ordering a number against NULL is FALSE both ways. Texts go their own
// way: a NULL text is ordered as an empty one, so 'abc' > NULL text is TRUE, though equality still
// sees the NULL. Against an untyped NULL, 'abc' >= is TRUE while 'abc' > is FALSE.
TEST_F(ExpEvaluate, ComparisonsFollowTheNullRules) {
    RunCases({
        {"NULL = NULL", [] { return Bool2(eoEQ, Null(), Null()); }, "TRUE"},
        {"NULL <> NULL", [] { return Bool2(eoNE, Null(), Null()); }, "FALSE"},
        {"5 = NULL", [] { return Bool2(eoEQ, Int(5), Null()); }, "FALSE"},
        {"5 <> NULL", [] { return Bool2(eoNE, Int(5), Null()); }, "TRUE"},
        {"5 > NULL", [] { return Bool2(eoGT, Int(5), Null()); }, "FALSE"},
        {"NULL int < 5", [] { return Bool2(eoLT, Null(T::Integer), Int(5)); }, "FALSE"},
        {"NULL int = NULL", [] { return Bool2(eoEQ, Null(T::Integer), Null()); }, "TRUE"},
        {"NULL int <> 0", [] { return Bool2(eoNE, Null(T::Integer), Int(0)); }, "TRUE"},
        {"text ordering ignores NULL flags", [] { return Bool2(eoGT, Str("abc"), Null(T::String, 4)); },
         "TRUE"},
        {"'abc' >= untyped NULL", [] { return Bool2(eoGE, Str("abc"), Null()); }, "TRUE"},
        {"'abc' <= untyped NULL", [] { return Bool2(eoLE, Str("abc"), Null()); }, "FALSE"},
        {"'' <= untyped NULL", [] { return Bool2(eoLE, Str(""), Null()); }, "TRUE"},
        {"'abc' > untyped NULL", [] { return Bool2(eoGT, Str("abc"), Null()); }, "FALSE"},
        {"'abc' = NULL text", [] { return Bool2(eoEQ, Str("abc"), Null(T::String, 4)); }, "FALSE"},
        {"5 >= NULL int", [] { return Bool2(eoGE, Int(5), Null(T::Integer)); }, "FALSE"},
    });
}

// Operands of different types are compared by value, in a type wide enough for both. SMALLINT -1
// and WORD 65535 have the same 16 bits yet are unequal, and 2^40, whose low 32 bits are all zero,
// is still greater than the INTEGER maximum. A DATE meets a TIMESTAMP as its own midnight. With a
// boolean on one side the number counts as true or false, which makes TRUE = 5 hold.
TEST_F(ExpEvaluate, ComparisonsByFamily) {
    RunCases({
        {"'abc' < 'abd'", [] { return Bool2(eoLT, Str("abc"), Str("abd")); }, "TRUE"},
        {"'abc' = 'abc' in a wider buffer", [] { return Bool2(eoEQ, Str("abc", 11), Str("abc")); }, "TRUE"},
        {"case counts", [] { return Bool2(eoEQ, Str("ABC"), Str("abc")); }, "FALSE"},
        {"byte order without a locale", [] { return Bool2(eoLT, Str("B"), Str("a")); }, "TRUE"},
        {"'' = ''", [] { return Bool2(eoEQ, Str(""), Str("")); }, "TRUE"},
        {"'' < 'a'", [] { return Bool2(eoLT, Str(""), Str("a")); }, "TRUE"},
        {"'' <> NULL text", [] { return Bool2(eoNE, Str(""), Null(T::String, 2)); }, "TRUE"},
        {"'ab' < 'abc'", [] { return Bool2(eoLT, Str("ab"), Str("abc")); }, "TRUE"},
        {"memo = string", [] { return Bool2(eoEQ, Memo("xy"), Str("xy")); }, "TRUE"},
        {"SMALLINT -1 < WORD 65535", [] { return Bool2(eoLT, Small(-1), Word(65535)); }, "TRUE"},
        {"LARGEINT > INTEGER max", [] { return Bool2(eoGT, Large(1LL << 40), Int(INT_MAX)); }, "TRUE"},
        {"INTEGER 2 = FLOAT 2.0", [] { return Bool2(eoEQ, Int(2), Float(2.0)); }, "TRUE"},
        {"FLOAT 2.5 > INTEGER 2", [] { return Bool2(eoGT, Float(2.5), Int(2)); }, "TRUE"},
        {"BCD 1.25 = FLOAT 1.25", [] { return Bool2(eoEQ, Bcd(12500, 2), Float(1.25)); }, "TRUE"},
        {"INTEGER 3 > BCD 2.9999", [] { return Bool2(eoGT, Int(3), Bcd(29999, 4)); }, "TRUE"},
        {"BCD 1.5 < BCD 1.51", [] { return Bool2(eoLT, Bcd(15000, 2), Bcd(15100, 2)); }, "TRUE"},
        {"TRUE = 5", [] { return Bool2(eoEQ, Bool(true), Int(5)); }, "TRUE"},
        {"0 = FALSE", [] { return Bool2(eoEQ, Int(0), Bool(false)); }, "TRUE"},
        {"TRUE <> FALSE", [] { return Bool2(eoNE, Bool(true), Bool(false)); }, "TRUE"},
        {"booleans have no order", [] { return Bool2(eoGT, Bool(true), Bool(false)); }, "FALSE"},
        {"DATE = its midnight TIMESTAMP", [] { return Bool2(eoEQ, Date(2024, 1, 31), Stamp(2024, 1, 31)); },
         "TRUE"},
        {"TIMESTAMP > DATE", [] { return Bool2(eoGT, Stamp(2024, 1, 31, 0, 0, 1), Date(2024, 1, 31)); },
         "TRUE"},
        {"DATE < DATE", [] { return Bool2(eoLT, Date(2023, 12, 31), Date(2024, 1, 1)); }, "TRUE"},
        {"TIME <= TIME", [] { return Bool2(eoLE, Time(10, 30), Time(10, 30)); }, "TRUE"},
        {"TIMESTAMP = TIMESTAMP", [] { return Bool2(eoEQ, Stamp(2024, 2, 29, 12), Stamp(2024, 2, 29, 12)); },
         "TRUE"},
        {"BYTES equal",
         [] {
             // BYTES and VARBYTES belong to one family and are equal when their contents are.
             return Bool2(eoEQ, Bytes({1, 2}), Bytes({1, 2}, T::VarBytes));
         },
         "TRUE"},
        {"BYTES unequal",
         [] {
             return Bool2(eoNE, Bytes({1, 2}), Bytes({1, 3}));
         },
         "TRUE"},
        {"BYTES have no order",
         [] {
             // The bytes would sort as 1,2 before 1,3, so FALSE shows that ordering is refused and
             // not computed.
             return Bool2(eoLT, Bytes({1, 2}), Bytes({1, 3}));
         },
         "FALSE"},
    });
}

// Integer overflow wraps in the result type and raises nothing: 65536 * 65536 is 2^32, whose low
// 32 bits are 0. The result of MOD has the sign of the left operand, so -7 MOD 3 is -1 and 7 MOD
// -3 is 1. The smallest integer MOD -1 needs a rule of its own, because that division overflows in
// C++ and can stop the process; the answer is 0.
TEST_F(ExpEvaluate, ArithmeticWrapsAndTurnsDivisionByZeroIntoNull) {
    // The second argument of Binary is the result type a verifier would have set: two SMALLINTs
    // add up in 32 bits, and / on integers yields a FLOAT, so 7 / 2 is 3.5.
    RunCases({
        {"NULL + 1", [] { return Binary(eoADD, T::Integer, Null(T::Integer), Int(1)); }, "NULL"},
        {"1 - NULL", [] { return Binary(eoSUB, T::Integer, Int(1), Null()); }, "NULL"},
        {"7 / 0", [] { return Binary(eoDIV, T::Float, Int(7), Int(0)); }, "NULL"},
        {"7.5 / 0.0", [] { return Binary(eoDIV, T::Float, Float(7.5), Float(0)); }, "NULL"},
        {"7 MOD 0", [] { return Binary(eoMOD, T::Integer, Int(7), Int(0)); }, "NULL"},
        {"-7 MOD 3", [] { return Binary(eoMOD, T::Integer, Int(-7), Int(3)); }, "I:-1"},
        {"7 MOD -3", [] { return Binary(eoMOD, T::Integer, Int(7), Int(-3)); }, "I:1"},
        {"INTEGER min MOD -1", [] { return Binary(eoMOD, T::Integer, Int(INT_MIN), Int(-1)); }, "I:0"},
        {"LARGEINT min MOD -1", [] { return Binary(eoMOD, T::LargeInt, Large(LLONG_MIN), Int(-1)); }, "L:0"},
        {"LARGEINT MOD", [] { return Binary(eoMOD, T::LargeInt, Large(10000000007LL), Small(10)); }, "L:7"},
        {"7 / 2", [] { return Binary(eoDIV, T::Float, Int(7), Int(2)); }, "F:3.5"},
        {"INTEGER max + 1", [] { return Binary(eoADD, T::Integer, Int(INT_MAX), Int(1)); }, "I:-2147483648"},
        {"INTEGER min - 1", [] { return Binary(eoSUB, T::Integer, Int(INT_MIN), Int(1)); }, "I:2147483647"},
        {"65536 * 65536", [] { return Binary(eoMUL, T::Integer, Int(65536), Int(65536)); }, "I:0"},
        {"SMALLINT + SMALLINT is 32-bit", [] { return Binary(eoADD, T::Integer, Small(32767), Small(1)); },
         "I:32768"},
        {"WORD + INTEGER", [] { return Binary(eoADD, T::Integer, Word(65535), Int(1)); }, "I:65536"},
        {"LARGEINT max + 1", [] { return Binary(eoADD, T::LargeInt, Large(LLONG_MAX), Int(1)); },
         "L:-9223372036854775808"},
        {"INTEGER * LARGEINT", [] { return Binary(eoMUL, T::LargeInt, Int(3), Large(1LL << 40)); },
         "L:3298534883328"},
        {"FLOAT * INTEGER", [] { return Binary(eoMUL, T::Float, Float(1.5), Int(3)); }, "F:4.5"},
        {"INTEGER - FLOAT", [] { return Binary(eoSUB, T::Float, Int(1), Float(0.25)); }, "F:0.75"},
    });
}

// The work is done on raw values with four decimals, so 1 / 3 gives 0.3333. In these cases the
// scale comes from the BCD operand, and from the left one when both are BCD: scales 2 and 4 give
// 2. A tie goes to the even digit: raw 5 times raw 5000 is 25,000, divided by 10,000 that is 2.5,
// and raw 2 remains. A product too large for the currency range becomes NULL, unlike the wrapping
// of integers.
TEST_F(ExpEvaluate, BcdArithmeticWorksOnCurrencyValues) {
    RunCases({
        {"BCD 1.25 * 3", [] { return Binary(eoMUL, T::BCD, Bcd(12500, 2), Int(3)); }, "BCD:3.75/2"},
        {"BCD 1.25 + 1", [] { return Binary(eoADD, T::BCD, Bcd(12500, 2), Int(1)); }, "BCD:2.25/2"},
        {"1 - BCD 1.25 keeps the order", [] { return Binary(eoSUB, T::BCD, Int(1), Bcd(12500, 2)); },
         "BCD:-0.25/2"},
        {"FLOAT 1.5 + BCD 1.25", [] { return Binary(eoADD, T::Float, Float(1.5), Bcd(12500, 2)); }, "F:2.75"},
        {"BCD 1.25 - FLOAT 1.5", [] { return Binary(eoSUB, T::Float, Bcd(12500, 2), Float(1.5)); },
         "F:-0.25"},
        {"FLOAT 2 * BCD 1.25", [] { return Binary(eoMUL, T::Float, Float(2), Bcd(12500, 2)); }, "F:2.5"},
        {"BCD 1.5 * BCD 2.5", [] { return Binary(eoMUL, T::BCD, Bcd(15000, 2), Bcd(25000, 2)); },
         "BCD:3.75/2"},
        {"BCD 1.25 + BCD 0.5 takes the left scale",
         [] { return Binary(eoADD, T::BCD, Bcd(12500, 2), Bcd(5000, 4)); }, "BCD:1.75/2"},
        {"BCD 1 / BCD 3", [] { return Binary(eoDIV, T::BCD, Bcd(10000, 4), Bcd(30000, 4)); }, "BCD:0.3333/4"},
        {"1 / BCD 2", [] { return Binary(eoDIV, T::BCD, Int(1), Bcd(20000, 2)); }, "BCD:0.5/2"},
        {"BCD 1 / 4", [] { return Binary(eoDIV, T::BCD, Bcd(10000, 4), Int(4)); }, "BCD:0.25/4"},
        {"BCD 1 / FLOAT 2", [] { return Binary(eoDIV, T::Float, Bcd(10000, 4), Float(2)); }, "F:0.5"},
        {"FLOAT 1 / BCD 2", [] { return Binary(eoDIV, T::Float, Float(1), Bcd(20000, 2)); }, "F:0.5"},
        {"BCD / BCD zero", [] { return Binary(eoDIV, T::BCD, Bcd(10000, 2), Bcd(0, 2)); }, "NULL"},
        {"INTEGER / BCD zero", [] { return Binary(eoDIV, T::BCD, Int(1), Bcd(0, 2)); }, "NULL"},
        {"BCD 0.00005 rounds to even", [] { return Binary(eoMUL, T::BCD, Bcd(5, 4), Bcd(5000, 4)); },
         "BCD:0.0002/4"},
        {"BCD out of range is NULL",
         [] { return Binary(eoMUL, T::BCD, Bcd(LLONG_MAX / 2, 4), Large(1LL << 40)); }, "NULL"},
    });
}

// A number added to a DATE means days, one added to a TIME or TIMESTAMP means milliseconds.
// Differences follow the same units: 1 March 2023 to 1 March 2024 is 366 days because of the leap
// day, and 10:00 minus 9:59 is 60,000. From a LARGEINT the low 32 bits count, so 2^32 + 1 moves a
// date by one day.
TEST_F(ExpEvaluate, DateAndTimeArithmetic) {
    RunCases({
        {"DATE + 1", [] { return Binary(eoADD, T::Date, Date(2024, 2, 28), Int(1)); }, "D:2024-02-29"},
        {"1 + DATE", [] { return Binary(eoADD, T::Date, Int(1), Date(2024, 2, 29)); }, "D:2024-03-01"},
        {"DATE - 31", [] { return Binary(eoSUB, T::Date, Date(2024, 3, 1), Small(31)); }, "D:2024-01-30"},
        {"DATE - DATE", [] { return Binary(eoSUB, T::Integer, Date(2024, 3, 1), Date(2023, 3, 1)); },
         "I:366"},
        {"DATE + LARGEINT low 32 bits",
         [] { return Binary(eoADD, T::Date, Date(2024, 1, 1), Large((1LL << 32) + 1)); }, "D:2024-01-02"},
        {"TIME + 1500", [] { return Binary(eoADD, T::Time, Time(10, 0), Int(1500)); }, "T:10:00:01.500"},
        {"TIME - TIME", [] { return Binary(eoSUB, T::Integer, Time(10, 0), Time(9, 59)); }, "I:60000"},
        {"TIME - 1", [] { return Binary(eoSUB, T::Time, Time(10, 0), Int(1)); }, "T:09:59:59.999"},
        {"TIMESTAMP - TIMESTAMP",
         [] { return Binary(eoSUB, T::Float, Stamp(2024, 1, 2, 0, 0, 1), Stamp(2024, 1, 1)); }, "F:86401000"},
        {"TIMESTAMP - DATE", [] { return Binary(eoSUB, T::Float, Stamp(2024, 1, 1, 6), Date(2024, 1, 1)); },
         "F:21600000"},
        {"TIMESTAMP - TIME", [] { return Binary(eoSUB, T::Float, Stamp(2024, 1, 1, 6), Time(1, 0)); },
         "F:" + FloatText(DayNumber(2024, 1, 1) * 86400000.0 + 5 * 3600000.0)},
        {"TIMESTAMP + 1000",
         [] { return Binary(eoADD, T::Timestamp, Stamp(2024, 1, 1, 23, 59, 59), Int(1000)); },
         "TS:2024-01-02 00:00:00.000"},
        {"TIMESTAMP - 1", [] { return Binary(eoSUB, T::Timestamp, Stamp(2024, 1, 1), Int(1)); },
         "TS:2023-12-31 23:59:59.999"},
        {"DATE + NULL", [] { return Binary(eoADD, T::Date, Date(2024, 1, 1), Null(T::Integer)); }, "NULL"},
    });
}

// A NULL text adds nothing and does not make the sum NULL, in contrast to NULL + 1 for numbers.
// The last argument is the result's buffer size: widths 11 and 6 hold 10 and 5 characters, and
// with one terminator that makes 16. The join starts where the left text ends and not at the end
// of its buffer.
TEST_F(ExpEvaluate, TextAdditionIgnoresNullFlags) {
    RunCases({
        {"'ab' + 'cd'", [] { return Binary(eoADD, T::String, Str("ab"), Str("cd"), 5); }, "'abcd'"},
        {"'abc' + NULL text", [] { return Binary(eoADD, T::String, Str("abc"), Null(T::String, 4), 7); },
         "'abc'"},
        {"'abc' + untyped NULL", [] { return Binary(eoADD, T::String, Str("abc"), Null(), 4); }, "'abc'"},
        {"field-width texts join at their ends",
         [] { return Binary(eoADD, T::String, Str("ab", 11), Str("c", 6), 16); }, "'abc'"},
        {"memo + string", [] { return Binary(eoADD, T::Blob, Memo("x"), Str("y"), 3); }, "M:'xy'"},
    });
}

// Negation stays in the operand's width: the smallest INTEGER and SMALLINT give themselves back,
// and -1 as a WORD is 65535. A NULL boolean counts as false, so NOT turns it into TRUE and not
// into NULL.
TEST_F(ExpEvaluate, UnaryOperators) {
    RunCases({
        {"-INTEGER min wraps", [] { return Unary(eoMINUS, T::Integer, Int(INT_MIN)); }, "I:-2147483648"},
        {"-SMALLINT", [] { return Unary(eoMINUS, T::SmallInt, Small(-32768)); }, "S:-32768"},
        {"-WORD wraps at 16 bits", [] { return Unary(eoMINUS, T::Word, Word(1)); }, "W:65535"},
        {"-LARGEINT", [] { return Unary(eoMINUS, T::LargeInt, Large(5)); }, "L:-5"},
        {"-FLOAT", [] { return Unary(eoMINUS, T::Float, Float(2.5)); }, "F:-2.5"},
        {"-BCD", [] { return Unary(eoMINUS, T::BCD, Bcd(12500, 2)); }, "BCD:-1.25/2"},
        {"+INTEGER", [] { return Unary(eoPLUS, T::Integer, Int(7)); }, "I:7"},
        {"-NULL", [] { return Unary(eoMINUS, T::Integer, Null(T::Integer)); }, "NULL"},
        {"NOT TRUE", [] { return Unary(eoNOT, T::Boolean, Bool(true)); }, "FALSE"},
        {"NOT of a NULL boolean is true", [] { return Unary(eoNOT, T::Boolean, Null(T::Boolean)); }, "TRUE"},
    });
}

TEST_F(ExpEvaluate, AndOrSkipTheRightSideWhenTheLeftDecides) {
    // A field without a callback would raise: it shows whether the right side ran.
    RunCases({
        {"FALSE AND field", [] { return Bool2(eoAND, Bool(false), Field(1)); }, "FALSE"},
        {"TRUE OR field", [] { return Bool2(eoOR, Bool(true), Field(1)); }, "TRUE"},
        {"TRUE AND FALSE", [] { return Bool2(eoAND, Bool(true), Bool(false)); }, "FALSE"},
        {"TRUE AND NULL", [] { return Bool2(eoAND, Bool(true), Null(T::Boolean)); }, "FALSE"},
        {"NULL OR TRUE", [] { return Bool2(eoOR, Null(T::Boolean), Bool(true)); }, "TRUE"},
        {"a word of 2 counts as true",
         [] {
             // Bool stores the word 1, which is overwritten with 2 here. The expected TRUE shows
             // two things: a nonzero word counts as true, and the result is brought back to 1,
             // since ValueText would print another word as BOOL?.
             TExpToken* two = Bool(true);
             WriteWordValue(*two, 2);
             return Bool2(eoAND, two, Bool(true));
         },
         "TRUE"},
    });
    // The counterpart of the first case: TRUE on the left decides nothing for AND, so the field is
    // evaluated and raises. Without this check the skipped cases would prove little.
    EXPECT_THROW(Evaluate(Bool2(eoAND, Bool(true), Field(1))), EQDBEngineError);
}

// The NOT forms are plain negations and NULL is no exception: where LIKE or BETWEEN gives FALSE
// for a NULL value, NOT LIKE and NOT BETWEEN give TRUE.
TEST_F(ExpEvaluate, ExtendedPredicates) {
    RunCases({
        {"'abc' LIKE 'a%'",
         [] {
             return Ext(eoLIKE, {Str("abc"), Str("a%")});
         },
         "TRUE"},
        {"'abc' NOT LIKE 'b%'",
         [] {
             return Ext(eoNOTLIKE, {Str("abc"), Str("b%")});
         },
         "TRUE"},
        {"NULL NOT LIKE 'a%'",
         [] {
             return Ext(eoNOTLIKE, {Null(T::String, 2), Str("a%")});
         },
         "TRUE"},
        {"NULL LIKE '%'",
         [] {
             // '%' matches an empty text but not a NULL, so the predicate looks at the NULL flag
             // and not just at the empty buffer.
             return Ext(eoLIKE, {Null(T::String, 2), Str("%")});
         },
         "FALSE"},
        {"'a_c' LIKE 'a!_c' ESCAPE '!'",
         [] {
             // The third argument is the escape character; after it the underscore stands for
             // itself and no longer for one character of choice.
             return Ext(eoLIKE, {Str("a_c"), Str("a!_c"), Str("!")});
         },
         "TRUE"},
        {"'abc' LIKE 'a!_c' ESCAPE '!'",
         [] {
             // The same pattern as above must now fail, because 'b' is not an underscore.
             return Ext(eoLIKE, {Str("abc"), Str("a!_c"), Str("!")});
         },
         "FALSE"},
        {"'' LIKE '%'",
         [] {
             return Ext(eoLIKE, {Str(""), Str("%")});
         },
         "TRUE"},
        {"'' LIKE ''",
         [] {
             return Ext(eoLIKE, {Str(""), Str("")});
         },
         "TRUE"},
        {"'a' LIKE ''",
         [] {
             // The pattern has to cover the whole value, so an empty pattern matches an empty text
             // alone.
             return Ext(eoLIKE, {Str("a"), Str("")});
         },
         "FALSE"},
        {"NULL IN (NULL)",
         [] {
             // Follows the equality rule of the comparisons, where NULL = NULL is TRUE.
             return Ext(eoIN, {Null(), Null()});
         },
         "TRUE"},
        {"3 IN (1, 2, 3)",
         [] {
             return Ext(eoIN, {Int(3), Int(1), Int(2), Int(3)});
         },
         "TRUE"},
        {"4 NOT IN (1, 2, 3)",
         [] {
             return Ext(eoNOTIN, {Int(4), Int(1), Int(2), Int(3)});
         },
         "TRUE"},
        {"IN stops at the first match",
         [] {
             // The field has no reader and would raise if it were evaluated, so TRUE means that
             // the list was left at its first item.
             return Ext(eoIN, {Int(1), Int(1), Field(1)});
         },
         "TRUE"},
        {"'b' IN ('a', 'b')",
         [] {
             return Ext(eoIN, {Str("b"), Str("a"), Str("b")});
         },
         "TRUE"},
        {"5 BETWEEN 1 AND 10",
         [] {
             return Ext(eoBETWEEN, {Int(5), Int(1), Int(10)});
         },
         "TRUE"},
        {"10 BETWEEN 1 AND 10",
         [] {
             // Both bounds are included, and a bound is compared in its own type: the upper one is
             // a FLOAT while the value is an INTEGER.
             return Ext(eoBETWEEN, {Int(10), Int(1), Float(10)});
         },
         "TRUE"},
        {"5 NOT BETWEEN 6 AND 10",
         [] {
             return Ext(eoNOTBETWEEN, {Int(5), Int(6), Int(10)});
         },
         "TRUE"},
        {"NULL BETWEEN 1 AND 2",
         [] {
             // A NULL is neither at or above 1 nor at or below 2, so the range test fails.
             return Ext(eoBETWEEN, {Null(T::Integer), Int(1), Int(2)});
         },
         "FALSE"},
        {"NULL NOT BETWEEN 1 AND 2",
         [] {
             return Ext(eoNOTBETWEEN, {Null(T::Integer), Int(1), Int(2)});
         },
         "TRUE"},
        {"'b' BETWEEN 'a' AND 'c'",
         [] {
             return Ext(eoBETWEEN, {Str("b"), Str("a"), Str("c")});
         },
         "TRUE"},
    });
}

// Builds a comparison token for filters: a Binary token retyped to etCOMPARE, with a limit on the
// characters compared and a case flag. It takes over both operands.
TExpToken* Compare(TExpOperator op, int32_t length, bool caseInsensitive, TExpToken* l, TExpToken* r) {
    TExpToken* t = Binary(op, T::Boolean, l, r);
    t->TokenType = etCOMPARE;
    // Length 0 means the whole values, as the 'abc' and 'abcd' case shows.
    t->CompareLength = length;
    t->CaseInsensitive = caseInsensitive;
    return t;
}

// The length and case settings matter for texts. With numbers on both sides they have no effect,
// and INTEGER 5 equals FLOAT 5 by value.
TEST_F(ExpEvaluate, FilterCompareTokensComparePartsOfTexts) {
    RunCases({
        {"first 3 without case", [] { return Compare(eoEQ, 3, true, Str("ABCdef"), Str("abc")); }, "TRUE"},
        {"first 3 with case", [] { return Compare(eoEQ, 3, false, Str("ABCdef"), Str("abc")); }, "FALSE"},
        {"whole values", [] { return Compare(eoNE, 0, false, Str("abc"), Str("abcd")); }, "TRUE"},
        {"NULL = NULL", [] { return Compare(eoEQ, 0, false, Null(T::String, 2), Null()); }, "TRUE"},
        {"numbers go to the binary rules", [] { return Compare(eoEQ, 3, true, Int(5), Float(5)); }, "TRUE"},
    });
}

// A packed tree from a peer may carry any length: the bytes compared end at the
// smaller value buffer, and a length past 16 bits is not cut down to its low bits.
TEST_F(ExpEvaluate, PartialCompareLengthsLongerThanTheValuesCompareTheWholeTexts) {
    // Its buffer is 101 bytes with the terminator, well below the length of 500 asked for below.
    const std::string longText(100, 'x');
    // The last case is the one for the low bits: 65,538 cut to 16 bits is 2, and the first two
    // characters of "Oulu" and "Ouxx" are equal. FALSE shows that the full length was used. The
    // lambdas may capture longText by reference because RunCases finishes before it goes away.
    RunCases({
        {"equal texts, length past both buffers",
         [] { return Compare(eoEQ, 1000, false, Str("Oulu"), Str("Oulu")); }, "TRUE"},
        {"without case, length past both buffers",
         [] { return Compare(eoEQ, 1000, true, Str("oulu"), Str("OULU")); }, "TRUE"},
        {"texts filling their buffers",
         [&] { return Compare(eoEQ, 500, false, Str(longText), Str(longText)); }, "TRUE"},
        {"texts differing at the end",
         [&] { return Compare(eoNE, 500, false, Str(longText + "a"), Str(longText + "b")); }, "TRUE"},
        {"length of 2 and 65536", [] { return Compare(eoEQ, 65536 + 2, false, Str("Oulu"), Str("Ouxx")); },
         "FALSE"},
    });
}

// A sub-query that answers with a fixed record count.
class FakeSubQuery : public TSqlQueryServices, public TExpSubSelectSource {
  public:
    explicit FakeSubQuery(int32_t count) : count_(count) {}
    void AddSubQuery(std::unique_ptr<TSqlQueryServices>) override {}
    void SetSubSelectType(TSubSelectType) override {}
    void SetNestedQuery(bool) override {}
    void ParseQuery(TSqlQueryServices*) override {}
    // A fixed text; the evaluation tests do not compare it.
    std::string GetStatementText() const override { return "SELECT x FROM t"; }
    int32_t FilterSubSelect(TExpToken* predicate) override {
        // Remembered so that a test can see which token the evaluator passed. The pointer is
        // borrowed and is valid while that tree lives.
        last = predicate;
        return count_;
    }
    TExpToken* last = nullptr;

  private:
    int32_t count_;
};

TEST_F(ExpEvaluate, SubSelectInAsksTheSubQueryForItsRecords) {
    // A count of 5 is included because more than one matching record must give the plain boolean
    // TRUE as well.
    for (int32_t count : {0, 1, 5}) {
        FakeSubQuery query(count);
        // Used as a carrier: what matters is the Owner set next, not the field number or the empty
        // name.
        TExpToken* subSelect = Field(0, "");
        // The query object has two base classes, and the cast selects the TSqlQueryServices one.
        // The object is declared before the trees and so outlives them.
        subSelect->Owner = static_cast<TSqlQueryServices*>(&query);
        Tree in(Ext(eoSUBIN, {Int(1), subSelect}));
        EvaluateExpressionToken(in.get(), nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(ValueText(*in), count > 0 ? "TRUE" : "FALSE");
        // The sub-query receives the whole IN predicate, with the value to look for, and not just
        // its own operand token.
        EXPECT_EQ(query.last, in.get());

        // A second token is needed because the first already belongs to the tree above and would
        // otherwise be freed twice.
        TExpToken* notSubSelect = Field(0, "");
        notSubSelect->Owner = static_cast<TSqlQueryServices*>(&query);
        Tree notIn(Ext(eoNOTSUBIN, {Int(1), notSubSelect}));
        EvaluateExpressionToken(notIn.get(), nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(ValueText(*notIn), count > 0 ? "FALSE" : "TRUE");
    }
}

// A BCD that no currency holds, as a damaged record or a packed tree from outside
// may carry: operators end the evaluation with an engine error.
TEST_F(ExpEvaluate, OperatorsOverADamagedBcdRaiseAnEngineError) {
    auto damaged = [] {
        // Starts from a good constant so that type, size and scale are right and just the stored
        // digits are bad.
        TExpToken* t = Bcd(100, 2);
        TBcd bcd;
        bcd.Precision = 1;
        // A BCD byte holds two decimal digits, four bits each; the upper half is 15 here, which is
        // no digit.
        bcd.Fraction[0] = 0xF0;
        bcd.WriteTo(t->ValueBuffer.get());
        return t;
    };
    // The bad value stands in turn as a left operand, as the tested value of a predicate, as a
    // right operand and as a single operand, so each way of reading an operand is covered.
    const std::vector<std::pair<const char*, std::function<TExpToken*()>>> cases = {
        {"comparison", [&] { return Bool2(eoGT, damaged(), Bcd(100, 2)); }},
        {"BETWEEN",
         [&] {
             return Ext(eoBETWEEN, {damaged(), Int(1), Int(5)});
         }},
        {"addition", [&] { return Binary(eoADD, T::BCD, Bcd(100, 2), damaged(), BCDSize); }},
        {"negation", [&] { return Unary(eoMINUS, T::BCD, damaged()); }},
    };
    for (const auto& [what, build] : cases) {
        SCOPED_TRACE(what);
        // Built outside the try block, so the error caught below can come from the evaluation
        // alone.
        Tree tree(build());
        try {
            EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0);
            ADD_FAILURE() << "no error";
        } catch (const EQDBEngineError& e) {
            // The code for an execution error; an unreadable field, tested next, reports a parse
            // error instead.
            EXPECT_EQ(e.ErrorCode(), QDB_SQLEXEC);
        }
    }
}

TEST_F(ExpEvaluate, FieldWithoutCallbackRaisesColumnSpecifiedIllegally) {
    // The comparison evaluates its operands first, so the field is reached and its name ends up in
    // the message.
    Tree tree(Bool2(eoEQ, Field(3, "Amount"), Int(1)));
    try {
        EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0);
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLPARSE);
        EXPECT_EQ(e.ErrorMessage(), "Internal error: Column \"Amount\" specified illegally");
        // Tokens built by hand were given no position in a source text, so line and column stay 0.
        EXPECT_EQ(e.ErrorLine(), 0);
        EXPECT_EQ(e.ErrorColumn(), 0);
    }
}

// Gives each test a fresh record of four fields, all NULL until the test writes them.
class ExpRecord : public ::testing::Test {
  protected:
    // The numbers must run 1, 2, 3, 4 in this order, because EvalRecord finds a field at its
    // number minus one.
    EvalRecord record{{EvalRecord::Def(1, "Id", T::Integer), EvalRecord::Def(2, "Name", T::String, 10),
                       EvalRecord::Def(3, "Amount", T::Float), EvalRecord::Def(4, "Born", T::Date)}};

    // The counterpart of Evaluate with a record behind it: the callback receives the reader object
    // and lets it fill the field tokens. Frees the root, so a field token has to be made anew for
    // each call.
    std::string Run(TExpToken* root) {
        Tree tree(root);
        EvaluateExpressionToken(tree.get(), record.Image(), &record, ExpRecordReaderCallback, 0);
        return ValueText(*tree);
    }
};

TEST_F(ExpRecord, FieldsAreReadThroughTheRecordReader) {
    // The value goes into the image as raw little-endian bytes; asking for the address also sets
    // the field's flag.
    WriteInt32LE(record.Value(1), 42);
    record.SetString(2, "Virtanen");
    WriteDoubleLE(record.Value(3), 99.5);
    WriteInt32LE(record.Value(4), DayNumber(1980, 5, 17));

    EXPECT_EQ(Run(record.FieldToken(1)), "I:42");
    EXPECT_EQ(Run(record.FieldToken(2)), "'Virtanen'");
    // 99.5 > 99 holds when the INTEGER is widened to FLOAT; cutting the field to 99 would make it
    // FALSE. The LIKE on the right is evaluated too, since the left side is TRUE.
    EXPECT_EQ(Run(Bool2(eoAND, Bool2(eoGT, record.FieldToken(3), Int(99)),
                        Ext(eoLIKE, {record.FieldToken(2), Str("Vir%")}))),
              "TRUE");
    EXPECT_EQ(Run(Func(eoEXTRACTYEAR, T::Integer, {record.FieldToken(4)})), "I:1980");
    // Size 12 is the field's ten characters, the "!" and the terminator. The "!" must follow the
    // eighth letter directly, not the field's full width.
    EXPECT_EQ(Run(Binary(eoADD, T::String, record.FieldToken(2), Str("!"), 12)), "'Virtanen!'");
}

TEST_F(ExpRecord, NullFieldsArriveZeroed) {
    record.SetNull(2);
    record.SetNull(3);
    // Kept in a Tree of its own and not given to Run, because the token is examined after the
    // evaluation.
    Tree name(record.FieldToken(2));
    // Fills the ten characters and the terminator with 'x', so the length of 0 checked below can
    // come from nothing but the read of the NULL field.
    std::fill_n(name->ValueBuffer.get(), 11, uint8_t('x'));
    EvaluateExpressionToken(name.get(), record.Image(), &record, ExpRecordReaderCallback, 0);
    EXPECT_TRUE(name->IsNull);
    EXPECT_EQ(TextLength(*name), 0);

    EXPECT_EQ(Run(Bool2(eoEQ, record.FieldToken(2), Null())), "TRUE");
    // The data of the NULL field is zero, and 0 > -1 would be TRUE; FALSE shows that the flag is
    // respected.
    EXPECT_EQ(Run(Bool2(eoGT, record.FieldToken(3), Int(-1))), "FALSE");
    // The inner FALSE is an ordinary value, so NOT gives TRUE: a condition and its negation split
    // the records with none left over.
    EXPECT_EQ(Run(Unary(eoNOT, T::Boolean, Bool2(eoGT, record.FieldToken(3), Int(-1)))), "TRUE");
}

// --- Assignment with conversion ---------------------------------------------------------------

struct Assignment {
    const char* what;
    std::function<TExpToken*()> source;
    uint8_t type;
    // For text this includes the terminator, so CHAR(3) is written as 4; for a BCD it is 34 bytes.
    int32_t size;
    uint8_t scale;
    std::string expected;
};

// Converts the source into a separate destination token and gives that token's value as text; both
// are freed on return.
std::string Assign(const Assignment& a) {
    Tree source(a.source());
    Tree dest(Const(a.type, a.size));
    // Set before the conversion, which takes the number of BCD decimals from it.
    dest->Scale = a.scale;
    std::fill_n(dest->ValueBuffer.get(), 16, uint8_t(0xEE));
    EvaluateExpression(*dest, *source);
    return ValueText(*dest);
}

// A text that does not parse gives NULL and no error. A number too large for a smaller integer
// keeps its low bytes: 70000 - 65536 is 4464. Fractions are cut towards zero, so -2.7 becomes -2.
// Where the destination cannot hold the value at all, as 1e30 in a LARGEINT, the result is NULL.
TEST_F(ExpEvaluate, AssignmentConvertsOrGivesNull) {
    // The comma separates two rules: BCD texts follow the platform's setting, as '1,25', while
    // FLOAT texts use a point whatever the setting is. TearDown puts the old separator back.
    vcl::FormatSettings.DecimalSeparator = ',';
    // In a time text the digits after the point are a count of milliseconds, not a fraction:
    // '10:30:05.7' is 5 seconds and 7 milliseconds, and the way back prints .7 again. A pair of
    // types with no conversion, DATE to INTEGER, gives 0 and not NULL.
    const std::vector<Assignment> cases = {
        {"'12x' to INTEGER", [] { return Str("12x"); }, T::Integer, 4, 0, "NULL"},
        {"'42' to INTEGER", [] { return Str("42"); }, T::Integer, 4, 0, "I:42"},
        {"'70000' to SMALLINT keeps the low bytes", [] { return Str("70000"); }, T::SmallInt, 2, 0, "S:4464"},
        {"'-9000000000' to LARGEINT", [] { return Str("-9000000000"); }, T::LargeInt, 8, 0, "L:-9000000000"},
        {"'2024-01-31' to DATE", [] { return Str("2024-01-31"); }, T::Date, 4, 0, "D:2024-01-31"},
        {"'31.1.2024' to DATE", [] { return Str("31.1.2024"); }, T::Date, 4, 0, "NULL"},
        {"'10:30:05.7' to TIME", [] { return Str("10:30:05.7"); }, T::Time, 4, 0, "T:10:30:05.007"},
        {"'2024-01-31 1:00 PM' to TIMESTAMP", [] { return Str("2024-01-31 1:00 PM"); }, T::Timestamp, 8, 0,
         "TS:2024-01-31 13:00:00.000"},
        {"'true' to BOOLEAN", [] { return Str("true"); }, T::Boolean, 2, 0, "TRUE"},
        {"'1.5' to FLOAT", [] { return Str("1.5"); }, T::Float, 8, 0, "F:1.5"},
        {"'1,25' to BCD with the locale's separator", [] { return Str("1,25"); }, T::BCD, 34, 2,
         "BCD:1.25/2"},
        {"'abcdef' to BYTES(3)", [] { return Str("abcdef"); }, T::Bytes, 3, 0, "X:616263"},
        {"'abcdef' to CHAR(3)", [] { return Str("abcdef"); }, T::String, 4, 0, "'abc'"},
        {"INTEGER 70000 to SMALLINT", [] { return Int(70000); }, T::SmallInt, 2, 0, "S:4464"},
        {"INTEGER 5 to BOOLEAN is normalised", [] { return Int(5); }, T::Boolean, 2, 0, "TRUE"},
        {"INTEGER to BCD", [] { return Int(-3); }, T::BCD, 34, 2, "BCD:-3/2"},
        {"INTEGER to text", [] { return Int(-42); }, T::String, 11, 0, "'-42'"},
        {"LARGEINT too large for BCD", [] { return Large(LLONG_MAX); }, T::BCD, 34, 2, "NULL"},
        {"FLOAT 2.7 to INTEGER", [] { return Float(2.7); }, T::Integer, 4, 0, "I:2"},
        {"FLOAT -2.7 to INTEGER", [] { return Float(-2.7); }, T::Integer, 4, 0, "I:-2"},
        {"FLOAT 1e30 to LARGEINT", [] { return Float(1e30); }, T::LargeInt, 8, 0, "NULL"},
        {"FLOAT to BCD", [] { return Float(1.5); }, T::BCD, 34, 2, "BCD:1.5/2"},
        {"FLOAT to text", [] { return Float(2.5); }, T::String, 20, 0, "'2.5'"},
        {"BCD to text with its decimals", [] { return Bcd(12500, 3); }, T::String, 20, 0, "'1,250'"},
        {"BCD to INTEGER", [] { return Bcd(-27500, 2); }, T::Integer, 4, 0, "I:-2"},
        {"BCD to FLOAT", [] { return Bcd(27500, 2); }, T::Float, 8, 0, "F:2.75"},
        {"BOOLEAN to text", [] { return Bool(true); }, T::String, 6, 0, "'True'"},
        {"BOOLEAN to BCD", [] { return Bool(true); }, T::BCD, 34, 2, "BCD:1/2"},
        {"DATE to text", [] { return Date(2024, 1, 31); }, T::String, 11, 0, "'2024-01-31'"},
        {"DATE to TIMESTAMP", [] { return Date(2024, 1, 31); }, T::Timestamp, 8, 0,
         "TS:2024-01-31 00:00:00.000"},
        {"TIME to text", [] { return Time(10, 30, 5, 7); }, T::String, 20, 0, "'10:30:05.7'"},
        {"TIMESTAMP to text", [] { return Stamp(2024, 1, 31, 13, 5); }, T::String, 30, 0,
         "'2024-01-31 13:05'"},
        {"TIMESTAMP to DATE", [] { return Stamp(2024, 1, 31, 13, 5); }, T::Date, 4, 0, "D:2024-01-31"},
        {"TIMESTAMP to TIME", [] { return Stamp(2024, 1, 31, 13, 5); }, T::Time, 4, 0, "T:13:05:00.000"},
        {"BYTES to INTEGER are the raw bytes",
         [] {
             // The four bytes are taken over as a little-endian number: 1 + 1 * 256 is 257.
             return Bytes({1, 1, 0, 0});
         },
         T::Integer, 4, 0, "I:257"},
        {"DATE to INTEGER is not listed", [] { return Date(2024, 1, 31); }, T::Integer, 4, 0, "I:0"},
        {"NULL source", [] { return Null(T::Integer); }, T::String, 5, 0, "NULL"},
        {"memo to CHAR(3)", [] { return Memo("abcdef"); }, T::String, 4, 0, "'abc'"},
        {"text to memo takes its size", [] { return Str("abcdef"); }, T::Blob, 2, 0, "M:'abcdef'"},
    };
    for (const Assignment& a : cases) EXPECT_EQ(Assign(a), a.expected) << a.what;
}

TEST_F(ExpEvaluate, AssignmentCutsLongTextsAtTheConversionBuffer) {
    Tree source(Str(std::string(700, 'a')));
    // Has room for all 700 characters and the terminator, so the cut at 512 comes from the
    // conversion and not from the destination.
    Tree dest(Const(T::String, 701));
    EvaluateExpression(*dest, *source);
    EXPECT_EQ(TextLength(*dest), 512);

    Tree nullSource(Null(T::String, 10));
    Tree memo(Memo("abc"));
    EvaluateExpression(*memo, *nullSource);
    EXPECT_TRUE(memo->IsNull);
    // The memo takes the size of what it was given: for a NULL, one byte instead of the four that
    // "abc" had.
    EXPECT_EQ(memo->DataSize, 1);
}

// A TIME has no day of its own, so the timestamp takes the current date and keeps the time of day.
TEST_F(ExpEvaluate, TimeToTimestampTakesToday) {
    Tree source(Time(10, 30));
    Tree dest(Const(T::Timestamp, 8));
    EvaluateExpression(*dest, *source);
    const vcl::TTimeStamp ts = SplitNativeTimestamp(ReadDoubleValue(*dest));
    // 10 hours and 30 minutes are 37,800 seconds, in milliseconds here.
    EXPECT_EQ(ts.Time, 37800000);
    EXPECT_EQ(ts.Date, vcl::DateTimeToTimeStamp(vcl::Date()).Date);
}

// ConvertExpression reads its source from the buffer and writes the result over it, so the span
// has to limit what is written whatever size the caller names.
TEST_F(ExpEvaluate, ConversionNeverWritesPastItsBuffer) {
    std::vector<uint8_t> buffer(8, 0);
    // A BCD needs 34 bytes.
    EXPECT_FALSE(ConvertExpression(T::Integer, 4, 0, T::BCD, 34, 2, std::span<uint8_t>(buffer.data(), 8)));
    // The date as text needs 11 bytes with its terminator, but the buffer has 8: seven characters
    // are kept and the eighth byte ends the text. The stated size of 200 does not widen the limit.
    WriteInt32LE(buffer.data(), DayNumber(2024, 1, 31));
    EXPECT_TRUE(ConvertExpression(T::Date, 4, 0, T::String, 200, 0, std::span<uint8_t>(buffer.data(), 8)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), "2024-01");
}

// --- Constant folding ---------------------------------------------------------------------------

struct Fold {
    const char* what;
    std::function<TExpToken*()> value;
    uint8_t targetType;
    std::string expected;
    bool outOfRange;
};

// Folding clamps where assignment keeps low bytes: 100000 for a SMALLINT becomes 32767 and sets
// OutOfRange. An INTEGER -1 for a WORD is clamped to 0, yet a SMALLINT -1 passes as 65535 without
// the flag, its 16 bits unchanged. A pair of types without a conversion leaves the constant in its
// own type, while a NULL takes the target's.
TEST_F(ExpEvaluate, FoldedConstantsTakeTheTargetTypeClamped) {
    const std::vector<Fold> cases = {
        {"2.5 for INTEGER", [] { return Float(2.5); }, T::Integer, "I:2", false},
        {"-2.5 for INTEGER", [] { return Float(-2.5); }, T::Integer, "I:-2", false},
        {"100000 for SMALLINT", [] { return Int(100000); }, T::SmallInt, "S:32767", true},
        {"-100000 for SMALLINT", [] { return Int(-100000); }, T::SmallInt, "S:-32768", true},
        {"-1 for WORD", [] { return Int(-1); }, T::Word, "W:0", true},
        {"SMALLINT -1 for WORD keeps its bits", [] { return Small(-1); }, T::Word, "W:65535", false},
        {"LARGEINT for INTEGER", [] { return Large(1LL << 40); }, T::Integer, "I:2147483647", true},
        {"1e20 for LARGEINT", [] { return Float(1e20); }, T::LargeInt, "L:9223372036854775807", true},
        {"-1e20 for LARGEINT", [] { return Float(-1e20); }, T::LargeInt, "L:-9223372036854775808", true},
        {"BCD 2.75 for INTEGER", [] { return Bcd(27500, 2); }, T::Integer, "I:2", false},
        {"TRUE for INTEGER", [] { return Bool(true); }, T::Integer, "I:1", false},
        {"5 for BOOLEAN", [] { return Int(5); }, T::Boolean, "TRUE", false},
        {"INTEGER for FLOAT", [] { return Int(3); }, T::Float, "F:3", false},
        {"BCD for FLOAT", [] { return Bcd(12500, 2); }, T::Float, "F:1.25", false},
        {"FLOAT for BCD", [] { return Float(1.25); }, T::BCD, "BCD:1.25/2", false},
        {"1e300 for BCD", [] { return Float(1e300); }, T::BCD, "BCD:922337203685477.5807/4", true},
        {"TIMESTAMP for DATE", [] { return Stamp(2024, 1, 31, 13); }, T::Date, "D:2024-01-31", false},
        {"DATE for TIMESTAMP", [] { return Date(2024, 1, 31); }, T::Timestamp, "TS:2024-01-31 00:00:00.000",
         false},
        {"a text stays a text", [] { return Str("12"); }, T::Integer, "'12'", false},
        {"a pair without conversion keeps its type", [] { return Date(2024, 1, 31); }, T::Integer,
         "D:2024-01-31", false},
        {"NULL takes the target type", [] { return Null(T::Float); }, T::Integer, "NULL", false},
    };
    for (const Fold& f : cases) {
        // The target lends its type, size and scale; its own value plays no part in the expected
        // results.
        Tree target(Const(f.targetType, GetDefaultDataSize(f.targetType, 0)));
        // The largest currency value has four decimals, so the clamped case needs scale 4 to show
        // them all; the others expect two decimals. Types other than BCD have no scale.
        target->Scale = f.targetType == T::BCD ? (f.outOfRange ? 4 : 2) : 0;
        Tree expression(f.value());
        // The result is a new token with an owner of its own, so target, expression and constant
        // are freed separately.
        Tree constant(EvaluateConstant(*target, expression.get(), nullptr, nullptr, nullptr, 0));
        // Holds for the unconverted and the NULL cases as well: folding ends in a constant
        // whatever the types were.
        EXPECT_EQ(constant->TokenType, etCONST) << f.what;
        EXPECT_EQ(ValueText(*constant), f.expected) << f.what;
        // The flag is compared for the values that fit too, so it must not be set without need.
        EXPECT_EQ(constant->OutOfRange, f.outOfRange) << f.what;
    }
}

TEST_F(ExpEvaluate, FoldingReadsTheRecordItIsGiven) {
    EvalRecord record({EvalRecord::Def(1, "Qty", T::Float)});
    WriteDoubleLE(record.Value(1), 41.9);
    Tree target(Const(T::Integer, 4));
    // The sum is computed as a FLOAT, 41.9 + 1 = 42.9, and cut to 42 when it takes the target's
    // INTEGER type.
    Tree expression(Binary(eoADD, T::Float, record.FieldToken(1), Int(1)));
    Tree constant(
        EvaluateConstant(*target, expression.get(), record.Image(), &record, ExpRecordReaderCallback, 0));
    EXPECT_EQ(ValueText(*constant), "I:42");
    EXPECT_EQ(constant->DataType, T::Integer);
    // Four bytes and not the eight of the FLOAT the value was computed in.
    EXPECT_EQ(constant->DataSize, 4);
}

TEST_F(ExpEvaluate, NumericReaders) {
    // One buffer is reused for all types and must be large enough for a BCD, the longest at 34
    // bytes.
    uint8_t buffer[40] = {};
    WriteInt64LE(buffer, (1LL << 32) + 7);
    // The integer reader keeps the low 32 bits, 7 of 2^32 + 7, while the extended one below gives
    // the whole 4,294,967,303.
    EXPECT_EQ(ConvertToInteger(T::LargeInt, buffer), 7);
    EXPECT_EQ(ConvertToExtended(T::LargeInt, buffer), 4294967303.0L);
    WriteInt16LE(buffer, -2);
    EXPECT_EQ(ConvertToInteger(T::SmallInt, buffer), -2);
    // The same two bytes read as unsigned: 65536 - 2 is 65534.
    EXPECT_EQ(ConvertToInteger(T::Word, buffer), 65534);
    WriteDoubleLE(buffer, 2.5);
    // The integer reader answers 0 for a FLOAT and does not cut 2.5 to 2; the extended reader is
    // the one to use for fractions.
    EXPECT_EQ(ConvertToInteger(T::Float, buffer), 0);
    EXPECT_EQ(ConvertToExtended(T::Float, buffer), 2.5L);
    EXPECT_EQ(ConvertToExtended(T::Date, buffer), 0);
    // Raw 12500 is 1.25 in units of 1/10,000; WriteTo replaces the earlier bytes with the packed
    // form.
    CurrToTBCD(Currency::FromRaw(12500), 2).WriteTo(buffer);
    EXPECT_EQ(ConvertToExtended(T::BCD, buffer), 1.25L);
    // Brings a nonzero word to 1, the one form of TRUE that ValueText accepts.
    EXPECT_EQ(VerifyWordBool(7), 1);
    // Brings a negative comparison result down to its sign, so callers can test for exactly -1.
    EXPECT_EQ(VerifyCompareResult(-9), -1);
}

}  // namespace
}  // namespace qdb
