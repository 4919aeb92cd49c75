// The parts of a prepared typed filter, shared by its preparation
// (TTypedFilter_Prepare.cpp) and its running (TTypedFilter.cpp); not part of
// the interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

// The test's own types live inside it: the struct has external linkage, so its
// members may not use types of the anonymous namespace.
struct TTypedFilter::TTest {
    // How a field value meets the constant: the branches of the tree
    // evaluator's comparison of two values, chosen once.
    enum class TMode : uint8_t {
        Int,         // integers: 64-bit compare
        Float,       // a FLOAT and a number without BCD: doubles
        BcdField,    // a BCD field and another number: raw against the number x 10,000
        BcdBoth,     // BCD and BCD: raw values
        BcdConst,    // a number field and a BCD constant
        Bool,        // BOOLEAN with BOOLEAN or an integer: equality of truth only
        DateDate,    // DATE and DATE, TIME and TIME: 32-bit values
        DateStamp,   // a DATE field and a TIMESTAMP constant
        StampDate,   // a TIMESTAMP field and a DATE constant
        StampStamp,  // TIMESTAMPs
        Text,        // texts under the locale
        None,        // a pair without a comparison
    };

    enum class TTestKind : uint8_t { Compare, Between, In, Like, Partial };

    TTestKind kind = TTestKind::Compare;
    TExpOperator op = eoEQ;
    bool negate = false;
    bool constLeft = false;
    uint16_t offset = 0;
    uint16_t size = 0;
    uint8_t type = 0;
    // The constants' mode when they share one (the kernels need it).
    TMode mode = TMode::None;
    // eoUPPER or eoLOWER when the field is read through that function.
    TExpOperator fold = eoNOTDEFINED;
    // A comparison of two fields of the record: the right one's place and type
    // (its value meets the left field in `mode`, as a constant would).
    bool pair = false;
    uint16_t offset2 = 0;
    uint8_t type2 = 0;
    // One constant per operand (BETWEEN: low and high; IN: the items), each
    // in the form of its own mode, as the tree compares each pair by its types.
    struct TConstant {
        TMode mode = TMode::None;
        int64_t i = 0;
        double d = 0;
        long double ld = 0;
        bool truth = false;
        // A NULL constant; untyped when it has no type of its own (SQL's bare NULL).
        bool isNull = false;
        bool untyped = false;
        std::string text;
    };
    std::vector<TConstant> constants;
    // A test of the common kinds runs through a function made for its types
    // and operator; null for the general path.
    bool (*run)(const TTest&, const uint8_t* record) = nullptr;
    // Set with run: whether the kernel is false for a NULL field, and whether
    // it can never raise (no BCD value is read).
    bool falseOnNull = false;
    bool quiet = false;
    // LIKE 'text%' without locale: the text.
    std::string prefix;
    char escape = 0;
    int32_t compareLength = 0;
    bool caseInsensitive = false;
};

struct TTypedFilter::TNode {
    enum Kind : uint8_t { And, Or, Not, Test, Tree } kind = Test;
    int32_t first = 0;  // children_ index (And, Or), node (Not), test (Test) or trees_ index (Tree)
    int32_t count = 0;
};

namespace typedfilter {

using TMode = TTypedFilter::TTest::TMode;
using TTestKind = TTypedFilter::TTest::TTestKind;
using TConstant = TTypedFilter::TTest::TConstant;

// Longest stored text read through a stack copy when it lacks a terminator.
constexpr uint16_t kMaxTextField = 1024;

// Gives a test of the common kinds its kernel (a function made for its types
// and operator); the rest keep the general path.
void PickRun(TTypedFilter::TTest& test, uint32_t locale);

// Whether the test is only "field IS NOT NULL" through its kernel.
bool IsNotNullKernel(const TTypedFilter::TTest& test);

}  // namespace typedfilter
}  // namespace qdb
