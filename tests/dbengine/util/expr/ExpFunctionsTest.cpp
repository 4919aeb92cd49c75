/*
 * Builds small expression token trees by hand, evaluates them and compares what the root token
 * then holds with an expected value. The larger groups are tables for RunCases: a label, a lambda
 * that builds a new tree, and the result written as text with a type mark, such as I:2 for an
 * integer or 'ab' for a string. Evaluation leaves its result in the root token itself, so a test
 * must evaluate first and read the token while its Tree is alive. The later tests add a fake field
 * source for text search and identity values, and a pair of engine callbacks for custom functions.
 * Those callbacks report through the globals g_call and g_mode, which the fixture resets before
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ExpEvalTestSupport.h"
#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/expr/ExpFunctions.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {
namespace {

using namespace qdb::evaltest;

// The type is the declared result type of the root token, independent of the argument types; some
// cases set the two apart on purpose to see which one the result follows. The token comes back as
// a raw pointer that the caller must hand to an owner, such as a Tree.
TExpToken* F(TExpOperator op, uint8_t type, std::initializer_list<TExpToken*> arguments) {
    return Func(op, type, arguments);
}
// Takes no result type, unlike F. The expected values show a string in quotes, or a memo with M:
// in front when the argument was a memo.
TExpToken* Text(TExpOperator op, std::initializer_list<TExpToken*> arguments) {
    return TextFunc(op, arguments);
}
// The character to strip is the first argument and the text the second, in the order of TRIM(BOTH
// 'x' FROM text). Swapping them would strip from the one-character string instead.
TExpToken* Trim(TExpOperator op, char ch, TExpToken* text) {
    return TextFunc(op, {Str(std::string(1, ch)), text});
}
// CASE with the condition and result lists the grammar builds.
TExpToken* Case2(std::initializer_list<TExpToken*> conditions, std::initializer_list<TExpToken*> results,
                 uint8_t type = T::Integer) {
    // Conditions and results pair up by position, and the result list holds one entry more, the
    // ELSE value. With conditions {FALSE} and results {1, 9} the answer is 9. Where the statement
    // has no ELSE, the cases put a Null token in that last place.
    TExpToken* options = Func(eoCASEOPTION, 0, conditions);
    TExpToken* values = Func(eoCASERESULT, type, results);
    return Func(eoCASE, type, {options, values});
}

// The line between NULL and an empty text is what many of these cases pin down. SUBSTRING, LEFT,
// RIGHT, REPEAT, TRIM and REPLACE are expected to give NULL when nothing is left, while UPPER('')
// and CONCAT('' WITH '') stay ''. The searching functions POS and OCCURS, and LENGTH, answer 0 for
// a NULL text rather than NULL.
TEST(ExpFunctions, StringFunctions) {
    // The cases with \xE4 and \xD6 use single-byte letters above 127, so a case change limited to
    // A to Z would fail them.
    RunCases({
        {"UPPER", [] { return Text(eoUPPER, {Str("abc\xE4")}); }, "'ABC\xC4'"},
        {"LOWER", [] { return Text(eoLOWER, {Str("ABC\xD6")}); }, "'abc\xF6'"},
        {"UPPER(NULL)", [] { return Text(eoUPPER, {Null(T::String, 4)}); }, "NULL"},
        {"UPPER of a memo", [] { return Text(eoUPPER, {Memo("ab")}); }, "M:'AB'"},
        {"SUBSTRING('abcdef' FROM 0 FOR 2)",
         [] {
             // A start of 0 acts like a start of 1, so two characters are still taken and the
             // result is 'ab'. Counting position 0 as an empty place before the text would give
             // 'a'.
             return Text(eoSUBSTRING, {Str("abcdef"), Int(0), Int(2)});
         },
         "'ab'"},
        {"SUBSTRING('abcdef' FROM 3)",
         [] {
             return Text(eoSUBSTRING, {Str("abcdef"), Int(3)});
         },
         "'cdef'"},
        {"SUBSTRING('abcdef' FROM 2 FOR 3)",
         [] {
             return Text(eoSUBSTRING, {Str("abcdef"), Int(2), Int(3)});
         },
         "'bcd'"},
        {"SUBSTRING('abc' FROM 5)",
         [] {
             return Text(eoSUBSTRING, {Str("abc"), Int(5)});
         },
         "NULL"},
        {"SUBSTRING('abc' FROM 2 FOR -1)",
         [] {
             // A negative count takes nothing and gives NULL; it must not turn into a huge
             // unsigned length.
             return Text(eoSUBSTRING, {Str("abc"), Int(2), Int(-1)});
         },
         "NULL"},
        {"SUBSTRING('abc' FROM INTEGER max)",
         [] {
             // At this start, a 32-bit sum of start and length would pass the top of the integer
             // range. The expected outcome is that of a start beyond the end of the text.
             return Text(eoSUBSTRING, {Str("abc"), Int(INT_MAX)});
         },
         "NULL"},
        {"SUBSTRING('abc' FROM NULL)",
         [] {
             // A NULL start does not make the result NULL: the text comes back from its beginning.
             // A NULL text does, as the next case shows.
             return Text(eoSUBSTRING, {Str("abc"), Null(T::Integer)});
         },
         "'abc'"},
        {"SUBSTRING(NULL FROM 1)",
         [] {
             return Text(eoSUBSTRING, {Null(T::String, 4), Int(1)});
         },
         "NULL"},
        {"REPLACE('b' WITH 'xx' IN 'abcb')",
         [] {
             return Text(eoREPLACE, {Str("b"), Str("xx"), Str("abcb")});
         },
         "'axxcxx'"},
        {"REPLACE('a' WITH '' IN 'aaa')",
         [] {
             // Each 'a' is replaced by nothing, so no characters remain and the result is NULL,
             // not ''.
             return Text(eoREPLACE, {Str("a"), Str(""), Str("aaa")});
         },
         "NULL"},
        {"REPLACE('' WITH 'x' IN 'ab')",
         [] {
             // An empty search text matches nowhere, so the text comes back unchanged. Treating it
             // as a match at each position would insert 'x' or fail to advance.
             return Text(eoREPLACE, {Str(""), Str("x"), Str("ab")});
         },
         "'ab'"},
        {"REPLACE in NULL",
         [] {
             return Text(eoREPLACE, {Str("a"), Str("b"), Null(T::String, 4)});
         },
         "NULL"},
        {"POS('b' IN 'abc')",
         [] {
             return F(eoPOS, T::Integer, {Str("b"), Str("abc")});
         },
         "I:2"},
        {"POS('z' IN 'abc')",
         [] {
             return F(eoPOS, T::Integer, {Str("z"), Str("abc")});
         },
         "I:0"},
        {"POS('b' IN NULL)",
         [] {
             return F(eoPOS, T::Integer, {Str("b"), Null(T::String, 4)});
         },
         "I:0"},
        {"POS('' IN 'abc')",
         [] {
             // The C++ library's find reports an empty text as found at the very start, which
             // would become position 1 here. The expected answer is 0, not found.
             return F(eoPOS, T::Integer, {Str(""), Str("abc")});
         },
         "I:0"},
        {"OCCURS('a' IN 'banana')",
         [] {
             return F(eoOCCURS, T::Integer, {Str("a"), Str("banana")});
         },
         "I:3"},
        {"OCCURS('a' IN NULL)",
         [] {
             return F(eoOCCURS, T::Integer, {Str("a"), Null(T::String, 4)});
         },
         "I:0"},
        {"TRIM(BOTH 'x' FROM 'xxaxx')", [] { return Trim(eoTRIMBOTH, 'x', Str("xxaxx")); }, "'a'"},
        {"TRIM(BOTH 'x' FROM 'xxx')", [] { return Trim(eoTRIMBOTH, 'x', Str("xxx")); }, "NULL"},
        {"LTRIM", [] { return Trim(eoTRIMLEADING, ' ', Str("  a ")); }, "'a '"},
        {"RTRIM", [] { return Trim(eoTRIMTRAILING, ' ', Str(" a  ")); }, "' a'"},
        {"TRIM of NULL", [] { return Trim(eoTRIMBOTH, ' ', Null(T::String, 4)); }, "NULL"},
        {"LENGTH('abc')", [] { return F(eoLENGTH, T::Integer, {Str("abc", 11)}); }, "I:3"},
        {"LENGTH('')", [] { return F(eoLENGTH, T::Integer, {Str("")}); }, "I:0"},
        {"LENGTH(NULL)", [] { return F(eoLENGTH, T::Integer, {Null()}); }, "I:0"},
        {"LEFT('abc', 2)",
         [] {
             return Text(eoLEFT, {Str("abc"), Int(2)});
         },
         "'ab'"},
        {"LEFT('abc', -1)",
         [] {
             return Text(eoLEFT, {Str("abc"), Int(-1)});
         },
         "NULL"},
        {"LEFT('abc', 0)",
         [] {
             return Text(eoLEFT, {Str("abc"), Int(0)});
         },
         "NULL"},
        {"LEFT('abc', 10)",
         [] {
             // A count beyond the end is cut to the length of the text, without padding.
             return Text(eoLEFT, {Str("abc"), Int(10)});
         },
         "'abc'"},
        {"LEFT(NULL, 2)",
         [] {
             return Text(eoLEFT, {Null(T::String, 4), Int(2)});
         },
         "NULL"},
        {"RIGHT('abc', 2)",
         [] {
             return Text(eoRIGHT, {Str("abc"), Int(2)});
         },
         "'bc'"},
        {"RIGHT('abc', 10) takes the whole text",
         [] {
             return Text(eoRIGHT, {Str("abc"), Int(10)});
         },
         "'abc'"},
        {"RIGHT('abc', INTEGER max)",
         [] {
             // Taking the count from the length gives 3 - 2147483647, a start far below zero. The
             // result must be the same whole text as for a count of 10.
             return Text(eoRIGHT, {Str("abc"), Int(INT_MAX)});
         },
         "'abc'"},
        {"RIGHT('abc', -1)",
         [] {
             return Text(eoRIGHT, {Str("abc"), Int(-1)});
         },
         "NULL"},
        {"REPEAT('ab', 3)",
         [] {
             return Text(eoREPEAT, {Str("ab"), Int(3)});
         },
         "'ababab'"},
        {"REPEAT('ab', 1)",
         [] {
             return Text(eoREPEAT, {Str("ab"), Int(1)});
         },
         "'ab'"},
        {"REPEAT('ab', 0)",
         [] {
             return Text(eoREPEAT, {Str("ab"), Int(0)});
         },
         "NULL"},
        {"REPEAT('ab', -1)",
         [] {
             return Text(eoREPEAT, {Str("ab"), Int(-1)});
         },
         "NULL"},
        {"REPEAT('', INTEGER max)",
         [] {
             // The total length is 0 whatever the count, so this gives NULL and not the
             // out-of-memory error that a large count brings for a text with characters in it.
             return Text(eoREPEAT, {Str(""), Int(INT_MAX)});
         },
         "NULL"},
        {"CONCAT('ab' WITH 'cd')",
         [] {
             return Text(eoCONCAT, {Str("ab"), Str("cd")});
         },
         "'abcd'"},
        {"CONCAT(NULL WITH 'x') is never NULL",
         [] {
             // CONCAT reads NULL as an empty text. One NULL leaves the other side, here 'x', and
             // two NULLs give '' as in the last case of the table.
             return Text(eoCONCAT, {Null(T::String, 4), Str("x")});
         },
         "'x'"},
        {"UPPER('') stays an empty text", [] { return Text(eoUPPER, {Str("")}); }, "''"},
        {"SUBSTRING('' FROM 1)",
         [] {
             return Text(eoSUBSTRING, {Str(""), Int(1)});
         },
         "NULL"},
        {"LEFT('', 3)",
         [] {
             return Text(eoLEFT, {Str(""), Int(3)});
         },
         "NULL"},
        {"TRIM('')", [] { return Trim(eoTRIMBOTH, ' ', Str("")); }, "NULL"},
        {"REPLACE in ''",
         [] {
             return Text(eoREPLACE, {Str("a"), Str("b"), Str("")});
         },
         "NULL"},
        {"POS('a' IN '')",
         [] {
             return F(eoPOS, T::Integer, {Str("a"), Str("")});
         },
         "I:0"},
        {"CONCAT('' WITH '')",
         [] {
             return Text(eoCONCAT, {Str(""), Str("")});
         },
         "''"},
        {"CONCAT(NULL WITH NULL)",
         [] {
             return Text(eoCONCAT, {Null(T::String, 4), Null(T::String, 4)});
         },
         "''"},
    });
}

// Two characters repeated 2,000,000,000 times need 4,000,000,000 bytes, more than a signed 32-bit
// size can hold. Multiplied in 32 bits the size would wrap to -294,967,296, so the length has to
// be checked in a wider type before memory is asked for.
TEST(ExpFunctions, LongTextResultsAreRefused) {
    Tree repeat(Text(eoREPEAT, {Str("ab"), Int(2000000000)}));
    try {
        EvaluateExpressionToken(repeat.get(), nullptr, nullptr, nullptr, 0);
        // Reached when evaluation returns normally; without it a missing error would let the test
        // pass.
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_OSENOMEM);
    }
}

// DataSize counts the closing zero byte and TextLength does not: 100 characters times 30 make 3000
// of text and 3001 of data.
TEST(ExpFunctions, TextResultsGrowPastTheInitialBuffer) {
    Tree repeat(Text(eoREPEAT, {Str(std::string(100, 'x')), Int(30)}));
    EvaluateExpressionToken(repeat.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(repeat->DataSize, 3001);
    EXPECT_EQ(TextLength(*repeat), 3000);

    // Each half is 900 characters, so the sum of 1800 is larger than either argument. Reading
    // index 1799, the last character, shows that the second half was copied to its full length.
    Tree concat(Text(eoCONCAT, {Str(std::string(900, 'a')), Str(std::string(900, 'b'))}));
    EvaluateExpressionToken(concat.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(TextLength(*concat), 1800);
    EXPECT_EQ(TextOf(*concat)[1799], 'b');
}

// Weeks follow ISO 8601: 2010-01-01 is a Friday and still belongs to week 53 of 2009, while Monday
// 2010-01-04 opens week 1. Days of the week count from Monday as 1, so Friday is 5. Asking a DATE
// for its hour or a TIME for its year gives 0, and a NULL argument stays NULL. A cast takes the
// whole text or nothing: '12x' becomes NULL, not 12, and 2.7 is cut to 2.
TEST(ExpFunctions, ConversionAndDateTimeFunctions) {
    // The functions on milliseconds return one part of the duration, not the total in that unit.
    // 90,061,001 is one day, one hour, one minute, one second and one millisecond, so each of
    // those parts is 1. A year counts as 365 days, or 31,536,000,000 ms. The BCD argument is the
    // same duration multiplied by 10,000, and 1e300 does not fit an integer, so it gives NULL.
    RunCases({
        {"CAST('12x' AS INTEGER)", [] { return F(eoCAST, T::Integer, {Str("12x")}); }, "NULL"},
        {"CAST('42' AS INTEGER)", [] { return F(eoCAST, T::Integer, {Str("42")}); }, "I:42"},
        {"CAST(2.7 AS INTEGER)", [] { return F(eoCAST, T::Integer, {Float(2.7)}); }, "I:2"},
        {"CAST('' AS INTEGER)", [] { return F(eoCAST, T::Integer, {Str("")}); }, "NULL"},
        {"CAST(NULL AS INTEGER)", [] { return F(eoCAST, T::Integer, {Null()}); }, "NULL"},
        {"YEAR of 2010-01-01", [] { return F(eoEXTRACTYEAR, T::Integer, {Date(2010, 1, 1)}); }, "I:2010"},
        {"MONTH", [] { return F(eoEXTRACTMONTH, T::Integer, {Date(2010, 2, 3)}); }, "I:2"},
        {"DAY", [] { return F(eoEXTRACTDAY, T::Integer, {Stamp(2010, 2, 3, 4)}); }, "I:3"},
        {"WEEK of 2010-01-01", [] { return F(eoEXTRACTWEEK, T::Integer, {Date(2010, 1, 1)}); }, "I:53"},
        {"WEEK of 2010-01-04", [] { return F(eoEXTRACTWEEK, T::Integer, {Date(2010, 1, 4)}); }, "I:1"},
        {"DAYOFWEEK of a Friday", [] { return F(eoEXTRACTDAYOFWEEK, T::Integer, {Date(2010, 1, 1)}); },
         "I:5"},
        {"DAYOFYEAR", [] { return F(eoEXTRACTDAYOFYEAR, T::Integer, {Date(2024, 12, 31)}); }, "I:366"},
        {"HOUR", [] { return F(eoEXTRACTHOUR, T::Integer, {Stamp(2024, 1, 31, 13, 5, 7, 89)}); }, "I:13"},
        {"MINUTE", [] { return F(eoEXTRACTMINUTE, T::Integer, {Stamp(2024, 1, 31, 13, 5, 7, 89)}); }, "I:5"},
        {"SECOND", [] { return F(eoEXTRACTSECOND, T::Integer, {Time(13, 5, 7, 89)}); }, "I:7"},
        {"MSECOND", [] { return F(eoEXTRACTMSECOND, T::Integer, {Time(13, 5, 7, 89)}); }, "I:89"},
        {"HOUR of a DATE", [] { return F(eoEXTRACTHOUR, T::Integer, {Date(2024, 1, 31)}); }, "I:0"},
        {"YEAR of a TIME", [] { return F(eoEXTRACTYEAR, T::Integer, {Time(10, 0)}); }, "I:0"},
        {"YEAR of NULL", [] { return F(eoEXTRACTYEAR, T::Integer, {Null(T::Date)}); }, "NULL"},
        {"YEARSFROMMSECS", [] { return F(eoMSECSYEARS, T::Integer, {Large(2 * 31536000000LL + 5)}); }, "I:2"},
        {"DAYSFROMMSECS", [] { return F(eoMSECSDAYS, T::Integer, {Int(90061001)}); }, "I:1"},
        {"HOURSFROMMSECS", [] { return F(eoMSECSHOURS, T::Integer, {Int(90061001)}); }, "I:1"},
        {"MINSFROMMSECS", [] { return F(eoMSECSMINS, T::Integer, {Float(90061001.9)}); }, "I:1"},
        {"SECSFROMMSECS", [] { return F(eoMSECSSECS, T::Integer, {Bcd(900610010000LL, 0)}); }, "I:1"},
        {"MSECSFROMMSECS", [] { return F(eoMSECSMSECS, T::Integer, {Int(90061001)}); }, "I:1"},
        {"MSECSFROMMSECS(NULL)", [] { return F(eoMSECSMSECS, T::Integer, {Null(T::Integer)}); }, "NULL"},
        {"YEARSFROMMSECS(1e300)", [] { return F(eoMSECSYEARS, T::Integer, {Float(1e300)}); }, "NULL"},
    });
}

// Besides the values, these cases check that branches not chosen are left alone. They place
// Field(1) where evaluation has no reason to go and expect the result of the chosen branch.
TEST(ExpFunctions, ConditionalFunctions) {
    RunCases({
        {"IF(NULL THEN 1 ELSE 2)",
         [] {
             // A NULL condition counts as not true, so the ELSE value is taken instead of the
             // whole IF becoming NULL.
             return F(eoIF, T::Integer, {Null(T::Boolean), Int(1), Int(2)});
         },
         "I:2"},
        {"IF(TRUE THEN 1 ELSE 2)",
         [] {
             return F(eoIF, T::Integer, {Bool(true), Int(1), Int(2)});
         },
         "I:1"},
        {"IF converts to its type",
         [] {
             // The chosen branch is an integer, but IF is declared as float, so the result is F:1
             // and not I:1. Aggregates behave differently and keep the argument's type.
             return F(eoIF, T::Float, {Bool(true), Int(1), Float(2.5)});
         },
         "F:1"},
        {"IF takes only one branch",
         [] {
             return F(eoIF, T::Integer, {Bool(false), Field(1), Int(2)});
         },
         "I:2"},
        {"IFNULL(NULL THEN 1 ELSE 2)",
         [] {
             return F(eoIFNULL, T::Integer, {Null(), Int(1), Int(2)});
         },
         "I:1"},
        {"IFNULL(5 THEN 1 ELSE 2)",
         [] {
             // The first argument is tested and never returned here: 5 is not NULL, so the result
             // is the third argument, 2. With NULL in front it is the second.
             return F(eoIFNULL, T::Integer, {Int(5), Int(1), Int(2)});
         },
         "I:2"},
        {"COALESCE(NULL, NULL)",
         [] {
             return F(eoCOALESCE, T::Integer, {Null(), Null(T::Integer)});
         },
         "NULL"},
        {"COALESCE(NULL, 3, 4)",
         [] {
             return F(eoCOALESCE, T::Integer, {Null(), Int(3), Int(4)});
         },
         "I:3"},
        {"COALESCE stops at the first value",
         [] {
             // The first argument already has a value, so the field after it is not needed for the
             // result.
             return F(eoCOALESCE, T::Integer, {Int(1), Field(1)});
         },
         "I:1"},
        {"NULLIF(3, 3)",
         [] {
             // The NULLIF cases carry a third token of type Boolean beside the two values being
             // compared.
             return F(eoNULLIF, T::Integer, {Int(3), Int(3), Const(T::Boolean, 2)});
         },
         "NULL"},
        {"NULLIF(NULL, NULL)",
         [] {
             // The answer is NULL whether two NULLs count as equal or not, since the first value,
             // the one handed back otherwise, is NULL as well.
             return F(eoNULLIF, T::Integer, {Null(), Null(), Const(T::Boolean, 2)});
         },
         "NULL"},
        {"NULLIF(3, 4)",
         [] {
             return F(eoNULLIF, T::Integer, {Int(3), Int(4), Const(T::Boolean, 2)});
         },
         "I:3"},
        {"NULLIF(NULL int, 4) stays NULL",
         [] {
             return F(eoNULLIF, T::Integer, {Null(T::Integer), Int(4), Const(T::Boolean, 2)});
         },
         "NULL"},
        {"CASE without ELSE, all false",
         [] {
             // Two conditions and three results: no condition holds, so the last result is taken,
             // and its NULL stands for the absent ELSE.
             return Case2({Bool(false), Bool(false)}, {Int(1), Int(2), Null()});
         },
         "NULL"},
        {"CASE first true",
         [] {
             // The second and third conditions are both true; the earlier one wins, so the result
             // is 2 and not 3.
             return Case2({Bool(false), Bool(true), Bool(true)}, {Int(1), Int(2), Int(3), Null()});
         },
         "I:2"},
        {"CASE ELSE",
         [] {
             return Case2({Bool(false)}, {Int(1), Int(9)});
         },
         "I:9"},
        {"CASE skips a NULL condition",
         [] {
             return Case2({Null(T::Boolean)}, {Int(1), Int(9)});
         },
         "I:9"},
        {"CASE evaluates only the chosen result",
         [] {
             return Case2({Bool(true)}, {Int(1), Field(1)});
         },
         "I:1"},
        {"CASE simple form",
         [] {
             // The form CASE 'b' WHEN 'a' ... WHEN 'b' ... arrives as separate equality tests with
             // the selector 'b' repeated in each. The evaluator therefore sees the same tree shape
             // as for a CASE with free conditions.
             return Case2({Bool2(eoEQ, Str("b"), Str("a")), Bool2(eoEQ, Str("b"), Str("b"))},
                          {Str("A", 6), Str("B", 6), Null()}, T::String);
         },
         "'B'"},
    });
}

// Evaluating an aggregate token hands its argument through with the argument's own type and does
// no accumulating. SUM is declared LargeInt yet gives I:5, and COUNT of 'x' gives 'x', not 1. Code
// that relies on the declared type of such a token would misread the value.
TEST(ExpFunctions, AggregatesPassTheirArgumentOn) {
    RunCases({
        {"SUM", [] { return F(eoSUM, T::LargeInt, {Int(5)}); }, "I:5"},
        {"RUNSUM", [] { return F(eoRUNSUM, T::LargeInt, {Small(-5)}); }, "S:-5"},
        {"COUNT", [] { return F(eoCOUNT, T::Integer, {Str("x")}); }, "'x'"},
        {"MIN", [] { return F(eoMIN, T::Float, {Float(1.5)}); }, "F:1.5"},
        {"AVG", [] { return F(eoAVG, T::LargeInt, {Word(7)}); }, "W:7"},
        {"STDDEV", [] { return F(eoSTDDEV, T::Float, {Bcd(12500, 2)}); }, "BCD:1.25/2"},
        {"CASEOPTION evaluates every argument",
         [] {
             // FALSE rules out both taking the first argument and joining the two with OR.
             return F(eoCASEOPTION, T::Boolean, {Bool(true), Bool(false)});
         },
         "FALSE"},
        {"NOTSUBEXISTS keeps its value",
         [] {
             // The token has no arguments, and its value is written before evaluation. Evaluating
             // must leave that value in place, so TRUE has to come back.
             TExpToken* t = F(eoNOTSUBEXISTS, T::Boolean, {});
             WriteBooleanValue(*t, true);
             return t;
         },
         "TRUE"},
        {"MAX of NULL", [] { return F(eoMAX, T::Integer, {Null(T::Integer)}); }, "NULL"},
        {"LIST",
         [] {
             // The second argument is the separator; only the first one is passed on.
             return F(eoLIST, T::Blob, {Str("a"), Str(",")});
         },
         "'a'"},
        {"SUBEXISTS keeps its value", [] { return F(eoSUBEXISTS, T::Boolean, {}); }, "FALSE"},
    });
}

TEST(ExpFunctions, NumericFunctions) {
    // The first number given to Bcd is the value times 10,000, and the second reappears after the
    // slash in the result. Bcd(-12500, 2) is therefore -1.25, and its absolute value prints as
    // 1.25/2.
    RunCases({
        {"ABS(-5)", [] { return F(eoABS, T::Integer, {Int(-5)}); }, "I:5"},
        {"ABS(INTEGER min) stays", [] { return F(eoABS, T::Integer, {Int(INT_MIN)}); }, "I:-2147483648"},
        {"ABS(SMALLINT min) stays", [] { return F(eoABS, T::SmallInt, {Small(-32768)}); }, "S:-32768"},
        {"ABS(LARGEINT min) stays", [] { return F(eoABS, T::LargeInt, {Large(LLONG_MIN)}); },
         "L:-9223372036854775808"},
        {"ABS(WORD)", [] { return F(eoABS, T::Word, {Word(65535)}); }, "W:65535"},
        {"ABS(-2.5)", [] { return F(eoABS, T::Float, {Float(-2.5)}); }, "F:2.5"},
        {"ABS(BCD -1.25)", [] { return F(eoABS, T::BCD, {Bcd(-12500, 2)}); }, "BCD:1.25/2"},
        {"ABS(NULL)", [] { return F(eoABS, T::Integer, {Null(T::Integer)}); }, "NULL"},
        {"ROUND(2.5)", [] { return F(eoROUND, T::Float, {Float(2.5)}); }, "F:3"},
        {"ROUND(-2.5)", [] { return F(eoROUND, T::Float, {Float(-2.5)}); }, "F:-3"},
        {"ROUND(1234.5678, 2)",
         [] {
             return F(eoROUND, T::Float, {Float(1234.5678), Int(2)});
         },
         "F:1234.57"},
        {"ROUND(BCD 1.2355, 2)",
         [] {
             // Rounding 12355 ten-thousandths to two decimals gives 12400. The scale of 4 is kept,
             // hence 1.24/4 and not 1.24/2.
             return F(eoROUND, T::BCD, {Bcd(12355, 4), Int(2)});
         },
         "BCD:1.24/4"},
        {"ROUND(7, 2) copies integers",
         [] {
             return F(eoROUND, T::Integer, {Int(7), Int(2)});
         },
         "I:7"},
        {"ROUND(NULL)", [] { return F(eoROUND, T::Float, {Null(T::Float)}); }, "NULL"},
        {"TRUNCATE(2.789, 1)",
         [] {
             return F(eoTRUNCATE, T::Float, {Float(2.789), Int(1)});
         },
         "F:2.7"},
        {"TRUNCATE(-2.789)", [] { return F(eoTRUNCATE, T::Float, {Float(-2.789)}); }, "F:-2"},
        {"TRUNCATE(BCD 1.2399, 2)",
         [] {
             // 12399 is cut to 12300 ten-thousandths, where rounding would have given 12400; the
             // scale stays 4.
             return F(eoTRUNCATE, T::BCD, {Bcd(12399, 4), Int(2)});
         },
         "BCD:1.23/4"},
        {"MOD(7, 3)",
         [] {
             return F(eoMOD, T::Integer, {Int(7), Int(3)});
         },
         "I:1"},
        {"MOD(7, 0)",
         [] {
             // An integer remainder by zero is undefined in C++, so the divisor has to be tested
             // before the division; the result is NULL.
             return F(eoMOD, T::Integer, {Int(7), Int(0)});
         },
         "NULL"},
        {"ACOS(2)", [] { return F(eoACOS, T::Float, {Int(2)}); }, "NULL"},
        {"ACOS(1)", [] { return F(eoACOS, T::Float, {Int(1)}); }, "F:0"},
        {"ASIN(-2)", [] { return F(eoASIN, T::Float, {Float(-2)}); }, "NULL"},
        {"ASIN(NULL)", [] { return F(eoASIN, T::Float, {Null(T::Float)}); }, "NULL"},
        {"ATAN2(0, 1)",
         [] {
             return F(eoATAN2, T::Float, {Int(0), Int(1)});
         },
         "F:0"},
        {"COS(0)", [] { return F(eoCOS, T::Float, {Int(0)}); }, "F:1"},
        {"SIN(0)", [] { return F(eoSIN, T::Float, {Int(0)}); }, "F:0"},
        {"TAN(0)", [] { return F(eoTAN, T::Float, {Int(0)}); }, "F:0"},
        {"COT(0)", [] { return F(eoCOT, T::Float, {Int(0)}); }, "NULL"},
        {"DEGREES(0)", [] { return F(eoDEGREES, T::Float, {Int(0)}); }, "F:0"},
        {"RADIANS(180)", [] { return F(eoRADIANS, T::Float, {Int(180)}); }, "F:3.141592653589793"},
        {"EXP(0)", [] { return F(eoEXP, T::Float, {Int(0)}); }, "F:1"},
        {"EXP(1e6) overflows to NULL", [] { return F(eoEXP, T::Float, {Float(1e6)}); }, "NULL"},
        {"LOG(0)", [] { return F(eoLOG, T::Float, {Int(0)}); }, "NULL"},
        {"LOG(-1)", [] { return F(eoLOG, T::Float, {Int(-1)}); }, "NULL"},
        {"LOG(1)", [] { return F(eoLOG, T::Float, {Int(1)}); }, "F:0"},
        {"LOG10(1000)", [] { return F(eoLOG10, T::Float, {Int(1000)}); }, "F:3"},
        {"SQRT(16)", [] { return F(eoSQRT, T::Float, {Int(16)}); }, "F:4"},
        {"SQRT(NULL)", [] { return F(eoSQRT, T::Float, {Null(T::Float)}); }, "NULL"},
        {"CEILING(2.1)", [] { return F(eoCEILING, T::LargeInt, {Float(2.1)}); }, "L:3"},
        {"CEILING(-2.1)", [] { return F(eoCEILING, T::LargeInt, {Float(-2.1)}); }, "L:-2"},
        {"FLOOR(-2.1)", [] { return F(eoFLOOR, T::LargeInt, {Float(-2.1)}); }, "L:-3"},
        {"CEILING past 32 bits", [] { return F(eoCEILING, T::LargeInt, {Float(3000000000.5)}); },
         "L:3000000001"},
        {"FLOOR(BCD -1.5)", [] { return F(eoFLOOR, T::LargeInt, {Bcd(-15000, 2)}); }, "L:-2"},
        {"PI", [] { return F(eoPI, T::Float, {}); }, "F:3.141592653589793"},
        {"POWER(2, 10)",
         [] {
             return F(eoPOWER, T::Float, {Int(2), Int(10)});
         },
         "F:1024"},
        {"POWER(2, -1)",
         [] {
             // Integer arguments still produce a float, which is what lets a negative exponent
             // give 0.5 instead of 0.
             return F(eoPOWER, T::Float, {Int(2), Int(-1)});
         },
         "F:0.5"},
        {"POWER(NULL, 2)",
         [] {
             return F(eoPOWER, T::Float, {Null(T::Integer), Int(2)});
         },
         "NULL"},
        {"POWER(2, NULL)",
         [] {
             return F(eoPOWER, T::Float, {Int(2), Null(T::Integer)});
         },
         "NULL"},
        {"SIGN(-0.5)", [] { return F(eoSIGN, T::Integer, {Float(-0.5)}); }, "I:-1"},
        {"SIGN(0)", [] { return F(eoSIGN, T::Integer, {Int(0)}); }, "I:0"},
        {"SIGN(BCD 2)", [] { return F(eoSIGN, T::Integer, {Bcd(20000, 2)}); }, "I:1"},
        {"SIGN(NULL)", [] { return F(eoSIGN, T::Integer, {Null(T::Float)}); }, "NULL"},
    });
}

// These operations raise an exception where ACOS(2) or LOG(0) give NULL, so the two groups must be
// kept apart when a function is changed. Invalid operation, overflow and division by zero each
// have their own class.
TEST(ExpFunctions, UnguardedFloatingPointErrorsRaiseThePlatformErrors) {
    EXPECT_THROW(Evaluate(F(eoSQRT, T::Float, {Int(-1)})), EInvalidOp);
    // This is -0.0001, the smallest step below zero in ten-thousandths. It must not be rounded to
    // zero before the root is taken.
    EXPECT_THROW(Evaluate(F(eoSQRT, T::Float, {Bcd(-1, 4)})), EInvalidOp);
    // The cube root of -8 is -2, but 1.0 / 3 is not exactly one third as a double. A negative base
    // with a fractional exponent is an invalid operation.
    EXPECT_THROW(Evaluate(F(eoPOWER, T::Float, {Int(-8), Float(1.0 / 3)})), EInvalidOp);
    EXPECT_THROW(Evaluate(F(eoPOWER, T::Float, {Int(10), Int(400)})), EOverflow);
    EXPECT_THROW(Evaluate(F(eoPOWER, T::Float, {Int(0), Int(-1)})), EZeroDivide);
    // 1e30 is a valid double but far beyond the 64-bit integer range of about 9.2e18, so the
    // failure lies in the conversion of the result.
    EXPECT_THROW(Evaluate(F(eoFLOOR, T::LargeInt, {Float(1e30)})), EInvalidOp);
    EXPECT_THROW(Evaluate(F(eoDEGREES, T::Float, {Float(1.7e308)})), EOverflow);
    try {
        Evaluate(F(eoSQRT, T::Float, {Int(-4)}));
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
}

TEST(ExpFunctions, TrigonometryValues) {
    const double pi = 3.141592653589793;
    // Takes over the token through the Tree and copies the number out before the tree is destroyed
    // on return.
    auto value = [](TExpToken* t) {
        Tree tree(t);
        EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0);
        return ReadDoubleValue(*tree);
    };
    EXPECT_NEAR(value(F(eoASIN, T::Float, {Int(1)})), pi / 2, 1e-15);
    EXPECT_NEAR(value(F(eoATAN, T::Float, {Int(1)})), pi / 4, 1e-15);
    // The arguments are y and then x. With y = 1 and x = -1 the angle is 3 pi / 4; an arctangent
    // of the quotient alone would give -pi / 4 and lose the quadrant.
    EXPECT_NEAR(value(F(eoATAN2, T::Float, {Int(1), Int(-1)})), 3 * pi / 4, 1e-15);
    EXPECT_NEAR(value(F(eoCOT, T::Float, {Float(pi / 4)})), 1.0, 1e-15);
    // Neighbouring doubles near 180 lie about 2.8e-14 apart, so the 1e-15 used for the smaller
    // results would demand an exact match here.
    EXPECT_NEAR(value(F(eoDEGREES, T::Float, {Float(pi)})), 180.0, 1e-12);
    EXPECT_NEAR(value(F(eoLOG, T::Float, {Float(std::exp(1.0))})), 1.0, 1e-15);
}

// Repeats 200 times because one random draw could satisfy the limits by chance.
TEST(ExpFunctions, RandStaysInItsRange) {
    for (int i = 0; i < 200; ++i) {
        Tree unit(F(eoRAND, T::Float, {}));
        EvaluateExpressionToken(unit.get(), nullptr, nullptr, nullptr, 0);
        const double u = ReadDoubleValue(*unit);
        EXPECT_TRUE(u >= 0 && u < 1) << u;

        Tree ranged(F(eoRAND, T::Float, {Int(10)}));
        EvaluateExpressionToken(ranged.get(), nullptr, nullptr, nullptr, 0);
        const double n = ReadDoubleValue(*ranged);
        // With an argument of 10 the result is a whole number from 0 to 9, still held as a float;
        // 10 itself is excluded.
        EXPECT_TRUE(n >= 0 && n < 10 && n == std::floor(n)) << n;

        // A NULL range must not fail or give NULL; the result stays below 1 like that of the form
        // without an argument.
        Tree nullRange(F(eoRAND, T::Float, {Null(T::Integer)}));
        EvaluateExpressionToken(nullRange.get(), nullptr, nullptr, nullptr, 0);
        EXPECT_LT(ReadDoubleValue(*nullRange), 1.0);
    }
}

TEST(ExpFunctions, CurrentDateTimeAndGuid) {
    // The day is read before and after the evaluation, so a run that crosses midnight still
    // matches one of the two.
    const int32_t before = vcl::DateTimeToTimeStamp(vcl::Now()).Date;
    Tree date(F(eoCURDATE, T::Date, {}));
    Tree time(F(eoCURTIME, T::Time, {}));
    Tree stamp(F(eoCURTIMESTAMP, T::Timestamp, {}));
    for (TExpToken* t : {date.get(), time.get(), stamp.get()})
        EvaluateExpressionToken(t, nullptr, nullptr, nullptr, 0);
    const int32_t after = vcl::DateTimeToTimeStamp(vcl::Now()).Date;
    EXPECT_TRUE(ReadInt32Value(*date) == before || ReadInt32Value(*date) == after);
    EXPECT_GE(ReadInt32Value(*time), 0);
    // A time is held as milliseconds since midnight, and a day has 86,400,000 of them, so the
    // limit itself is excluded.
    EXPECT_LT(ReadInt32Value(*time), 86400000);
    // A timestamp is the day number times 86,400,000 plus the milliseconds of the day. The three
    // tokens read the clock separately, so a whole day of tolerance covers midnight falling
    // between them.
    EXPECT_NEAR(ReadDoubleValue(*stamp), ReadInt32Value(*date) * 86400000.0 + ReadInt32Value(*time),
                86400000.0);

    Tree guid(F(eoCURGUID, T::String, {}));
    EvaluateExpressionToken(guid.get(), nullptr, nullptr, nullptr, 0);
    // 32 hexadecimal digits, four hyphens and two braces make 38 characters, and the closing zero
    // byte brings the data to 39.
    EXPECT_EQ(guid->DataSize, 39);
    EXPECT_EQ(TextLength(*guid), 38);
    EXPECT_EQ(TextOf(*guid)[0], '{');
}

// --- Text search and auto-increment sources -------------------------------------------------

class FakeSource : public TExpFieldSource {
  public:
    // Goes through TextOccurs, so a search also fills seen and is true exactly when the count is
    // above zero.
    bool TextSearch(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                    int32_t searchLength, const char* fieldText, int32_t fieldLength) override {
        return TextOccurs(fieldNo, fieldName, searchText, searchLength, fieldText, fieldLength) > 0;
    }
    int32_t TextOccurs(uint16_t fieldNo, std::string_view fieldName, const char* searchText,
                       int32_t searchLength, const char* fieldText, int32_t fieldLength) override {
        // Joins the arguments with colons so that a test can compare the whole call at once. The
        // field text is cut at its first zero byte, but the length printed last is the full one
        // passed in, which is how "red green red" comes to be followed by 20.
        seen = std::to_string(fieldNo) + ":" + std::string(fieldName) + ":" +
               std::string(searchText, size_t(searchLength)) + ":" +
               std::string(fieldText, strnlen(fieldText, size_t(fieldLength))) + ":" +
               std::to_string(fieldLength);
        // Copies all fieldLength bytes, including what follows the first zero byte, so the buffer
        // must really be that long. The search text is read up to its own zero byte and must be
        // terminated.
        const std::string text(fieldText, size_t(fieldLength));
        int32_t count = 0;
        // Moves on by one character after a match, so overlapping matches count: 'aa' would occur
        // twice in 'aaa'. An empty search text would match at each position.
        for (size_t at = text.find(searchText); at != std::string::npos; at = text.find(searchText, at + 1))
            ++count;
        return count;
    }
    // A fixed, distinctive number, so that 77 in a result can be told from the 0 given when no
    // source is set.
    int32_t GetLastAutoIncID() override { return 77; }
    std::string GetQualifierName() const override { return "Customers"; }
    std::string seen;
};

TEST(ExpFunctions, TextSearchAsksTheFieldsSource) {
    FakeSource source;
    EvalRecord record({EvalRecord::Def(1, "Notes", T::String, 20)});
    record.SetString(1, "red green red");
    // Makes a new field token for each call, since run gives the tree to an owner that destroys
    // it. The source is held by plain pointer and has to outlive the evaluation.
    auto field = [&] {
        TExpToken* t = record.FieldToken(1);
        t->FieldSource = static_cast<TExpFieldSource*>(&source);
        return t;
    };
    // Owns the tree for one evaluation and renders the value before the tree goes away. The record
    // image, the record and the reader callback are passed together so that the field token can
    // get its text.
    auto run = [&](TExpToken* root) {
        Tree tree(root);
        EvaluateExpressionToken(tree.get(), record.Image(), &record, ExpRecordReaderCallback, 0);
        return ValueText(*tree);
    };
    EXPECT_EQ(run(F(eoTEXTSEARCH, T::Boolean, {Str("green"), field()})), "TRUE");
    EXPECT_EQ(source.seen, "1:Notes:green:red green red:20");
    EXPECT_EQ(run(F(eoTEXTSEARCH, T::Boolean, {Str("blue"), field()})), "FALSE");
    EXPECT_EQ(run(F(eoTEXTOCCURS, T::Integer, {Str("red"), field()})), "I:2");
    // The count comes back in the declared type: the same two matches read W:2 here and I:2 above.
    EXPECT_EQ(run(F(eoTEXTOCCURS, T::Word, {Str("red"), field()})), "W:2");
    // The text does contain 'red', but this field token has no source to ask. Search then answers
    // FALSE and the occurrence count 0, instead of the evaluator searching by itself.
    EXPECT_EQ(run(F(eoTEXTSEARCH, T::Boolean, {Str("red"), record.FieldToken(1)})), "FALSE");
    EXPECT_EQ(run(F(eoTEXTOCCURS, T::Integer, {Str("red"), record.FieldToken(1)})), "I:0");

    EXPECT_EQ(run(F(eoLASTAUTOINC, T::Integer, {Str("Customers")})), "I:0");
    // For the identity functions the source belongs on the function token, not on its argument.
    // Without one, as in the line above, the answer is 0.
    TExpToken* withSource = F(eoIDENTCURRENT, T::Integer, {Str("Customers")});
    withSource->FieldSource = static_cast<TExpFieldSource*>(&source);
    EXPECT_EQ(run(withSource), "I:77");
}

// --- Custom functions -------------------------------------------------------------------------

struct CustomCall {
    // Holds copies of what the hook received, so tests can inspect the call after the hook has
    // returned and the evaluator's buffers may be gone.
    std::string name;
    std::vector<TFieldDefinition> definitions;
    std::vector<uint8_t> record;
    int32_t recordSize = 0;
    uint8_t resultType = 0;
    // Lets a test tell a call that was refused beforehand from one that ran and failed, as both
    // can end without a value.
    int calls = 0;
};
// RunHook is a free function with no object behind it, so it reports through this global. SetUp
// replaces it with an empty one, which keeps calls of an earlier test out of the next.
CustomCall g_call;
// Selects how RunHook ends: with a result, with an exception, or by returning without setting a
// buffer.
enum class HookMode { Echo, Throw, NoResult };
HookMode g_mode = HookMode::Echo;

// Fills the caller's array from index 0 and reports the number of entries through count, which has
// to match the entries set.
void ReceiveDefinitions(uint32_t, uint16_t& count, TFunctionDefinition** definitions, uint16_t) {
    auto define = [](const char* name, uint8_t resultType, uint8_t params) {
        auto* d = new TFunctionDefinition;
        d->Name = name;
        d->ResultType = resultType;
        d->ParamCount = params;
        return d;
    };
    definitions[0] = define("Twice", T::Integer, 2);
    // 130 parameters allow an argument record larger than 65,535 bytes, which two text parameters
    // passed inline could not reach.
    definitions[1] = define("Wide", T::Integer, 130);
    count = 2;
}

// Returns the record bytes as the result: the test reads them back.
void RunHook(uint32_t, std::string_view name, uint16_t paramCount, const TFieldDefinition* definitions,
             int32_t paramDataSize, const void* paramData, uint8_t resultType, uint8_t, int32_t& resultSize,
             void*& resultBuffer) {
    // Counted and recorded before the mode is looked at, so calls that throw or give no result are
    // visible too.
    ++g_call.calls;
    g_call.name = std::string(name);
    g_call.definitions.assign(definitions, definitions + paramCount);
    const auto* bytes = static_cast<const uint8_t*>(paramData);
    // paramDataSize is the length of the whole record, flags included; the bytes are copied
    // because the pointer is only borrowed for the call.
    g_call.record.assign(bytes, bytes + paramDataSize);
    g_call.recordSize = paramDataSize;
    g_call.resultType = resultType;
    if (g_mode == HookMode::Throw) throw std::runtime_error("user function failed");
    // Leaves resultSize and resultBuffer as they came in, which the evaluator is expected to turn
    // into NULL.
    if (g_mode == HookMode::NoResult) return;
    // The result is the fixed number 1234 in four little-endian bytes; the record bytes stay in
    // g_call. The buffer comes from malloc and is not freed here, as it passes to the caller
    // through resultBuffer.
    resultSize = 4;
    resultBuffer = std::malloc(4);
    WriteInt32LE(static_cast<uint8_t*>(resultBuffer), 1234);
}

// Registers the two custom functions with the shared engine for the length of one test. Both
// callbacks must be in place before GetFunctions is called.
class ExpCustomFunction : public ::testing::Test {
  protected:
    void SetUp() override {
        g_call = CustomCall{};
        g_mode = HookMode::Echo;
        DataEngine().SetGetCustomFunctionsCallback(0, ReceiveDefinitions);
        DataEngine().SetCustomFunctionCallback(0, RunHook);
        DataEngine().GetFunctions();
    }
    // The engine object outlives the fixture, so the functions are released and both callbacks
    // cleared; otherwise later tests would still reach RunHook.
    void TearDown() override {
        DataEngine().FreeFunctions();
        DataEngine().SetGetCustomFunctionsCallback(0, nullptr);
        DataEngine().SetCustomFunctionCallback(0, nullptr);
    }
    // The function is identified by the name in TokenText, and the result is declared as an
    // integer, matching the definitions registered above.
    static TExpToken* Call(const char* name, std::initializer_list<TExpToken*> arguments) {
        TExpToken* t = Func(eoCUSTOMFUNC, T::Integer, arguments);
        t->TokenText = name;
        return t;
    }
};

TEST_F(ExpCustomFunction, ArgumentsArriveAsDefinitionsAndARecord) {
    EvalRecord record({EvalRecord::Def(1, "Name", T::String, 10)});
    record.SetString(1, "ab  ");
    // Written in lower case while the function is registered as "Twice": the lookup ignores case,
    // and the hook is handed the name in capitals.
    Tree call(Call("twice", {record.FieldToken(1), Int(5)}));
    EvaluateExpressionToken(call.get(), record.Image(), &record, ExpRecordReaderCallback, 0);

    EXPECT_EQ(ValueText(*call), "I:1234");
    EXPECT_EQ(g_call.name, "TWICE");
    EXPECT_EQ(g_call.resultType, T::Integer);
    ASSERT_EQ(g_call.definitions.size(), 2u);
    const TFieldDefinition& first = g_call.definitions[0];
    const TFieldDefinition& second = g_call.definitions[1];
    // A column argument is named table, column and position joined by underscores. This field has
    // no table name, which leaves the leading underscore; an argument that is not a column becomes
    // Param_ and its position.
    EXPECT_EQ(first.Name, "_Name_1");
    EXPECT_EQ(second.Name, "Param_2");
    EXPECT_EQ(first.FieldNo, 1);
    EXPECT_EQ(second.FieldNo, 2);
    EXPECT_EQ(first.DataType, T::String);
    // Ten characters plus the closing zero byte.
    EXPECT_EQ(first.PhysicalSize, 11);
    EXPECT_EQ(second.PhysicalSize, 4);
    EXPECT_EQ(first.Offset, 0);
    // Each argument takes one presence byte followed by its data, and Offset points at the
    // presence byte. The text uses 1 + 11 bytes, so the integer starts at 12 and its value at 13.
    EXPECT_EQ(second.Offset, 12);
    EXPECT_EQ(g_call.recordSize, (11 + 1) + (4 + 1));
    // Trailing spaces are trimmed in the record.
    EXPECT_EQ(g_call.record[0], FieldHasValue);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g_call.record[1])), "ab");
    EXPECT_EQ(g_call.record[12], FieldHasValue);
    EXPECT_EQ(ReadInt32LE(&g_call.record[13]), 5);
}

// A variable-length text of blanks is trimmed to nothing and marked as null, while a fixed-length
// one keeps its blanks and counts as a value.
TEST_F(ExpCustomFunction, PresenceFlagsFollowNullsAndBlankTexts) {
    TExpToken* fixed = Str("   ");
    fixed->SubType = NativeSubType::FixedChar;
    Tree call(Call("Twice", {Str("   "), fixed}));
    EvaluateExpressionToken(call.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(g_call.record[0], FieldIsNull);
    // The first argument takes one flag byte, three characters and a zero byte, so the second flag
    // is at index 5. In the next call a four-byte integer leads to the same index.
    EXPECT_EQ(g_call.record[5], FieldHasValue);

    Tree withNull(Call("Twice", {Null(T::Integer), Int(1)}));
    EvaluateExpressionToken(withNull.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(g_call.record[0], FieldIsNull);
    EXPECT_EQ(g_call.record[5], FieldHasValue);
}

// A text of 600 characters is passed as a memo, though one of 512 still goes inline, as the test
// with 130 arguments shows. The record then holds an eight-byte entry in place of the text.
TEST_F(ExpCustomFunction, LongTextsReachTheFunctionAsMemos) {
    const std::string text(600, 'z');
    TExpToken* field = Str(text);
    // Turns the constant into a column token that already carries its value, so the argument gets
    // a column's name without a record being needed. The reader callback just returns true and
    // leaves the value alone.
    field->TokenType = etFIELD;
    field->FieldName = "Notes";
    field->TableName = "Orders";
    Tree call(Call("Twice", {field, Int(1)}));
    // The field reads its own constant value.
    EvaluateExpressionToken(
        call.get(), nullptr, nullptr, [](void*, const uint8_t*, TExpToken*) { return true; }, 0);
    const TFieldDefinition& first = g_call.definitions[0];
    EXPECT_EQ(first.Name, "Orders_Notes_1");
    EXPECT_EQ(first.DataType, T::Blob);
    EXPECT_EQ(first.SubType, NativeSubType::Memo);
    EXPECT_EQ(first.PhysicalSize, 8);
    EXPECT_EQ(g_call.recordSize, (8 + 1) + (4 + 1));
    // The first four bytes of the memo entry hold the length, 600 characters plus the closing zero
    // byte.
    EXPECT_EQ(ReadInt32LE(&g_call.record[1]), 601);
}

// The field has no table name of its own; the first part of the argument name comes from
// GetQualifierName of the source set on the field and on the call.
TEST_F(ExpCustomFunction, ColumnNamesTakeTheirSourcesQualifier) {
    FakeSource source;
    TExpToken* field = Int(3);
    field->TokenType = etFIELD;
    field->FieldName = "Qty";
    field->FieldSource = static_cast<TExpFieldSource*>(&source);
    Tree call(Call("Twice", {field, Int(1)}));
    call->FieldSource = static_cast<TExpFieldSource*>(&source);
    EvaluateExpressionToken(
        call.get(), nullptr, nullptr, [](void*, const uint8_t*, TExpToken*) { return true; }, 0);
    EXPECT_EQ(g_call.definitions[0].Name, "Customers_Qty_1");
}

// An exception from the user function must not leave the evaluator; it becomes NULL, just like a
// call that sets no result. The count of 2 shows that both calls did reach the function.
TEST_F(ExpCustomFunction, FailuresInsideTheFunctionGiveNull) {
    g_mode = HookMode::Throw;
    EXPECT_EQ(Evaluate(Call("Twice", {Int(1), Int(2)})), "NULL");
    g_mode = HookMode::NoResult;
    EXPECT_EQ(Evaluate(Call("Twice", {Int(1), Int(2)})), "NULL");
    EXPECT_EQ(g_call.calls, 2);
}

TEST_F(ExpCustomFunction, ArgumentsBeyond65535BytesAreRefused) {
    // 130 texts of 512 characters: 130 x 514 bytes in the argument record.
    TExpToken* call = Call("Wide", {});
    // Appends to the argument list directly, since the number of arguments is too large to write
    // out for Call. The list owns the tokens it is given.
    for (int i = 0; i < 130; ++i) call->ArgumentTokens.emplace_back(Str(std::string(512, 'a')));
    Tree tree(call);
    try {
        EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0);
        FAIL() << "no error";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_SQLEXEC);
        // 130 x 514 = 66,820, so the message has to state the size that was needed.
        EXPECT_NE(e.ErrorMessage().find("66820"), std::string::npos) << e.ErrorMessage();
    }
    // The size is checked before the function is called, so the hook has seen nothing yet.
    EXPECT_EQ(g_call.calls, 0);

    // With 127 of them (and three missing arguments) the record takes 65,281 bytes.
    for (size_t i = 127; i < 130; ++i) call->ArgumentTokens[i].reset();
    EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(g_call.calls, 1);
    // A missing argument still takes its presence byte but no data: 127 x 514 = 65,278, plus 3
    // gives 65,281, which is within the limit.
    EXPECT_EQ(g_call.recordSize, 127 * 514 + 3);
    // The missing arguments keep their definitions, so there are still 130. The last one follows
    // two single presence bytes, at 65,278 + 2 = 65,280.
    EXPECT_EQ(g_call.definitions[129].Offset, 127 * 514 + 2);
}

}  // namespace
}  // namespace qdb
