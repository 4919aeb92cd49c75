// Type-checks an expression tree made by the grammar before it is evaluated: walks
// the tree bottom-up, resolves column references through the caller's field
// callback, checks every operator's and function's operands with the type rules,
// computes each token's result type, sub-type, value size and scale, converts
// string literals that stand next to date-time values, rewrites bare Boolean
// operands into comparisons with TRUE, and raises an engine error at the token's
// position for every mismatch.
//
// Verification changes the tree in place (types, sizes, parents, converted
// literals, Boolean rewrites, the NULLIF work argument, LASTAUTOINC sources). One
// verifier belongs to each prepared statement and to each cursor for its filters;
// it is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionTypeRules.h"

namespace qdb {

// Resolves a column reference: false for an unknown name; otherwise fills the
// token's FieldNo, DataType, SubType, DataSize (through SetDataSize) and Scale and
// returns true. callbackData is the query or the cursor.
using TVerifyFieldCallback = bool (*)(void* callbackData, TExpToken* token);

// Set by the SQL layer together with the query as field callback data: appends a
// source table named tableName to the query's extra tables and returns it as the
// FieldSource of LASTAUTOINC and IDENT_CURRENT (a TExpFieldSource*).
using TExtraTableCallback = void* (*)(void* callbackData, std::string_view tableName);

// The value size written into the CASE, NULLIF and Boolean rewrite tokens.
constexpr int32_t kBooleanValueSize = 2;
// Longest string, bytes or var-bytes type a cast or a column may declare.
constexpr int32_t kMaxDeclaredLength = 512;
// Largest scale of a BCD type.
constexpr int32_t kMaxBCDScale = 4;
// Value size of a GUID string: 38 characters and the terminator.
constexpr int32_t kGuidValueSize = 39;
// Size of a string or byte type written without a length and without an operand.
constexpr int32_t kDefaultDeclaredSize = 10;

constexpr const char* kTextTooLongMessage = "Text result would be longer than the maximum of ";
constexpr const char* kCompareLengthMessage = "Invalid length of a partial comparison";
constexpr const char* kLengthArgumentMessage =
    "Length argument must be greater than 0 and less than or equal to ";
constexpr const char* kScaleArgumentMessage =
    "Scale argument must be an integer less than or equal to 4 but greater than or equal to 0";

class TExpressionVerifier : public TExpressionTypeRules {
  public:
    explicit TExpressionVerifier(void* owner) : Owner(owner) {}

    void* const Owner;  // the creating statement or cursor
    void* FieldCallbackData = nullptr;
    // Nil: columns are not checked.
    TVerifyFieldCallback FieldCallback = nullptr;
    TExtraTableCallback ExtraTableCallback = nullptr;

    void SetFieldCallback(void* data, TVerifyFieldCallback callback) {
        FieldCallbackData = data;
        FieldCallback = callback;
    }
    void SetExtraTableCallback(TExtraTableCallback callback) { ExtraTableCallback = callback; }

    // AllowNull lets an operand of data type 0 (a NULL constant or an untyped
    // parameter) pass every type check; TransformBooleans enables the rewrite of
    // bare Boolean operands into comparisons with TRUE.
    void VerifyExpression(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyNextToken(TExpToken* token, TExpToken* parent, bool transformBooleans, bool allowNull);
    // Types a function whose result is one of its arguments from start on.
    void VerifyMultipleExpressions(std::string_view name, int start, TExpToken* token, bool transformBooleans,
                                   bool allowNull);
    void TransformBooleanExpression(TExpToken* token, bool transformBooleans);
    // Value size and scale of a token typed by ParseDataTypeExpression (CAST and
    // column types): argument 0 the CAST operand, 1 the size, 2 the scale.
    void VerifyDataTypeToken(TExpToken* token);
    // Converts a String constant next to a date-time model to the model's type.
    void VerifyDateTimeLiteral(const TExpToken* model, TExpToken* literal);

  private:
    // The size of a text result at the token, refused when it would pass kMaxTextValueSize.
    int32_t CheckedTextSize(const TExpToken* token, int64_t size) const;
    void VerifyUnary(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyBinary(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyCompare(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyExtBinary(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyField(TExpToken* token, bool transformBooleans);
    void VerifyFunction(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyArguments(TExpToken* token, bool transformBooleans, bool allowNull);
    // The argument at index; a missing one is an error at the function.
    TExpToken* RequiredArgument(const TExpToken* token, int32_t index) const;
    void VerifyAggregate(TExpToken* token, bool allowNull);
    void VerifyTextFunction(TExpToken* token, bool allowNull);
    void VerifyNumericFunction(TExpToken* token, bool allowNull);
    void VerifyExtract(TExpToken* token, bool allowNull);
    void VerifyCast(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyNullIf(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyTextIndexFunction(TExpToken* token, bool transformBooleans, bool allowNull);
    void VerifyAutoIncFunction(TExpToken* token, bool allowNull);
    void VerifyCustomFunction(TExpToken* token, bool transformBooleans, bool allowNull);
    // Steps of VerifyMultipleExpressions before the Boolean rewrite.
    void TypeFromArguments(std::string_view name, int start, TExpToken* token);
    // A declared length: 1 to kMaxDeclaredLength characters (half for wide strings).
    void CheckDeclaredLength(const TExpToken* token, int64_t length, bool wide) const;
};

}  // namespace qdb
