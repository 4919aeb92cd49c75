// A compact text form of expression trees for tests: OR(a,AND(b,c)), 'text', 6:1.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb::testing {

inline std::string OperatorName(TExpOperator op) {
    // The operator's numeric value is the index, so the names must stay in the order of
    // TExpOperator and a new operator needs its name at the same place. Too many names fail to
    // compile; too few would leave null pointers at the end, which must not reach std::string.
    static const std::array<const char*, kExpOperatorCount> names = {
        "NOTDEFINED",
        "ISBLANK",
        "NOTBLANK",
        "EQ",
        "NE",
        "GT",
        "LT",
        "GE",
        "LE",
        "NOT",
        "AND",
        "OR",
        "TUPLE",
        "FIELD",
        "CONST",
        "MINUS",
        "PLUS",
        "ADD",
        "SUB",
        "MUL",
        "DIV",
        "SUM",
        "RUNSUM",
        "COUNT",
        "MIN",
        "MAX",
        "AVG",
        "STDDEV",
        "LIKE",
        "IN",
        "SUBIN",
        "UPPER",
        "LOWER",
        "BETWEEN",
        "NOTBETWEEN",
        "NOTLIKE",
        "NOTIN",
        "NOTSUBIN",
        "SUBSTRING",
        "REPLACE",
        "POS",
        "OCCURS",
        "TRIMLEADING",
        "TRIMTRAILING",
        "TRIMBOTH",
        "LENGTH",
        "LEFT",
        "RIGHT",
        "REPEAT",
        "CONCAT",
        "CAST",
        "EXTRACTYEAR",
        "EXTRACTMONTH",
        "EXTRACTWEEK",
        "EXTRACTDAY",
        "EXTRACTDAYOFWEEK",
        "EXTRACTDAYOFYEAR",
        "EXTRACTHOUR",
        "EXTRACTMINUTE",
        "EXTRACTSECOND",
        "EXTRACTMSECOND",
        "MSECSYEARS",
        "MSECSDAYS",
        "MSECSHOURS",
        "MSECSMINS",
        "MSECSSECS",
        "MSECSMSECS",
        "IF",
        "COALESCE",
        "IFNULL",
        "ABS",
        "ROUND",
        "MOD",
        "ACOS",
        "ASIN",
        "ATAN",
        "ATAN2",
        "CEILING",
        "COS",
        "COT",
        "DEGREES",
        "EXP",
        "FLOOR",
        "LOG",
        "LOG10",
        "PI",
        "POWER",
        "RADIANS",
        "RAND",
        "SIGN",
        "SIN",
        "SQRT",
        "TAN",
        "TRUNCATE",
        "TEXTSEARCH",
        "TEXTOCCURS",
        "LASTAUTOINC",
        "IDENTCURRENT",
        "CUSTOMFUNC",
        "CURDATE",
        "CURTIME",
        "CURTIMESTAMP",
        "CURGUID",
        "SUBEXISTS",
        "NOTSUBEXISTS",
        "NULLIF",
        "CASE",
        "CASEOPTION",
        "CASERESULT",
        "LIST",
    };
    // A value beyond the table gives "?" instead of an out-of-range read.
    return op < names.size() ? names[op] : "?";
}

inline std::string ConstantText(const TExpToken& t) {
    // Checked first, so the buffer of a null constant is not read.
    if (t.IsNull) return "NULL";
    const uint8_t* v = t.ValueBuffer.get();
    switch (t.DataType) {
        case NativeType::Integer:
            return std::to_string(ReadInt32LE(v));
        case NativeType::LargeInt:
            // The L and F prefixes keep equal numbers of different types apart: 5 as Integer,
            // LargeInt and Float gives 5, L5 and F5.
            return "L" + std::to_string(ReadInt64LE(v));
        case NativeType::Float: {
            char text[40];
            // %g keeps six significant digits, so 1234567 becomes F1.23457e+06 and floats that
            // differ only beyond that look the same.
            std::snprintf(text, sizeof text, "F%g", ReadDoubleLE(v));
            return text;
        }
        case NativeType::Boolean:
            return ReadUInt16LE(v) != 0 ? "TRUE" : "FALSE";
        case NativeType::String:
            // DataSize counts one byte more than the text and must be at least 1; a size of 4
            // gives three characters. Quotes inside the text are not doubled.
            return "'" + std::string(reinterpret_cast<const char*>(v), t.DataSize - 1) + "'";
        default:
            return "?" + std::to_string(t.DataType);
    }
}

// The operands of a unary or binary token, or else its arguments, each as
// text(child) and separated by commas.
template <typename Text>
std::string OperandsText(const TExpToken* t, Text text) {
    std::string result;
    // Empty until the first child has been added, so two children give a,b with no leading comma.
    std::string separator;
    auto add = [&](const TExpToken* child) {
        result += separator + text(child);
        separator = ",";
    };
    // A unary token has its only operand on the left, and its right side is not looked at. Tokens
    // of other kinds keep their children in the argument list.
    if (t->TokenType == etUNARY || t->TokenType == etBINARY) {
        add(t->LeftToken.get());
        if (t->TokenType == etBINARY) add(t->RightToken.get());
    } else {
        for (const TExpToken* argument : t->Arguments()) add(argument);
    }
    return result;
}

// Fields as F or T.F, sub-selects as SUB[statement text], constants by value,
// operators and functions as NAME(children).
inline std::string TreeText(const TExpToken* t) {
    // A missing operand shows as an underscore and keeps its place, so a binary token without a
    // right side reads like ADD(a,_).
    if (t == nullptr) return "_";
    switch (t->TokenType) {
        case etFIELD:
            // An empty field name is what tells a sub-select from a field, so this test has to
            // come before the table name is used.
            if (t->FieldName.empty()) return "SUB[" + t->TokenText + "]";
            return t->TableName.empty() ? t->FieldName : t->TableName + "." + t->FieldName;
        case etCONST:
            return ConstantText(*t);
        default:
            break;
    }
    // TreeText passes itself as the child formatter, so the recursion goes down until it meets
    // fields, constants, missing operands or empty argument lists. A token with an empty argument
    // list still gets its parentheses, as NAME().
    return OperatorName(t->TokenOperator) + "(" + OperandsText(t, TreeText) + ")";
}

}  // namespace qdb::testing
