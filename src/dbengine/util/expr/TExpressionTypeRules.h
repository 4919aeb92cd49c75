// The fixed type rules of the expression language: which data types and sub-types
// each operator, function argument and cast accepts, which type an operator yields,
// and how type errors read. The expression verifier derives from this class, and
// the statement layer calls the checks and error routines directly.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// A set of data type codes or of sub-type codes (every code is below 64).
using TNativeTypeSet = uint64_t;
// A set of token kinds.
using TExpTokenTypeSet = uint16_t;

constexpr TNativeTypeSet MakeTypeSet(std::initializer_list<uint8_t> codes) {
    TNativeTypeSet set = 0;
    for (uint8_t c : codes) set |= TNativeTypeSet(1) << c;
    return set;
}
constexpr bool InTypeSet(TNativeTypeSet set, uint8_t code) {
    return code < 64 && ((set >> code) & 1) != 0;
}
constexpr TExpTokenTypeSet MakeTokenTypeSet(std::initializer_list<TExpTokenType> kinds) {
    TExpTokenTypeSet set = 0;
    for (TExpTokenType k : kinds) set = static_cast<TExpTokenTypeSet>(set | (1u << k));
    return set;
}

// The named sets of the rules (data types; sub-types).
namespace TypeSets {
constexpr TNativeTypeSet StorableTypes = MakeTypeSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18});
constexpr TNativeTypeSet StorableSubTypes = MakeTypeSet({0, 21, 22, 26, 29, 31, 50});
constexpr TNativeTypeSet NumericTypes = MakeTypeSet({5, 6, 7, 8, 12, 18});
constexpr TNativeTypeSet NumericSubTypes = MakeTypeSet({0, 21, 29});
constexpr TNativeTypeSet IntegralTypes = MakeTypeSet({5, 6, 12, 18});
constexpr TNativeTypeSet IntegralSubTypes = MakeTypeSet({0, 29});
constexpr TNativeTypeSet BooleanCompatibleTypes = MakeTypeSet({4, 5, 6, 12, 18});
constexpr TNativeTypeSet BooleanCompatibleSubTypes = MakeTypeSet({0, 29});
constexpr TNativeTypeSet StringTypes = MakeTypeSet({1});
constexpr TNativeTypeSet StringSubTypes = MakeTypeSet({0, 31, 50});
constexpr TNativeTypeSet MemoTypes = MakeTypeSet({3});
constexpr TNativeTypeSet MemoSubTypes = MakeTypeSet({22});
constexpr TNativeTypeSet StringOrBlobTypes = MakeTypeSet({1, 3});
constexpr TNativeTypeSet StringOrBlobSubTypes = MakeTypeSet({0, 22, 31, 50});
constexpr TNativeTypeSet BlobTypes = MakeTypeSet({3});
constexpr TNativeTypeSet BlobSubTypes = MakeTypeSet({0, 22, 26});
constexpr TNativeTypeSet StringNumericDateTimeTypes = MakeTypeSet({1, 2, 5, 6, 7, 8, 10, 11, 12, 18});
constexpr TNativeTypeSet StringNumericDateTimeSubTypes = MakeTypeSet({0, 21, 29, 31, 50});
constexpr TNativeTypeSet NumericDateTimeTypes = MakeTypeSet({2, 5, 6, 7, 8, 10, 11, 12, 18});
constexpr TNativeTypeSet NumericDateTimeSubTypes = MakeTypeSet({0, 21, 29});
constexpr TNativeTypeSet DateTimeTypes = MakeTypeSet({2, 10, 11});
constexpr TNativeTypeSet DateTimeSubTypes = MakeTypeSet({0});
constexpr TNativeTypeSet BooleanTypes = MakeTypeSet({4});
constexpr TNativeTypeSet NoSubType = MakeTypeSet({0});
constexpr TNativeTypeSet Empty = 0;
}  // namespace TypeSets

class TExpressionTypeRules {
  public:
    // Error-report fields, set by the caller before each verification.
    uint16_t ErrorCode = 0;
    std::string DatabaseName;  // short string, Windows-1252
    std::string TableName;     // short string
    std::string ContextName;   // the words after " in " in every message
    // Records the context of each error raised; none leaves it in the error alone.
    TErrorReporter* ErrorReporter = nullptr;

    // --- Type checks (AllowNull lets a token of data type 0 pass) -------------------------
    void CheckTypes(const TExpToken* token, TNativeTypeSet dataTypes, TNativeTypeSet subTypes,
                    bool allowNull) const;
    void CheckUnaryTypes(TExpOperator op, const TExpToken* operand, bool allowNull) const;
    void CheckBinaryTypes(TExpOperator op, const TExpToken* left, const TExpToken* right,
                          bool allowNull) const;
    void CheckArgumentTypes(const TExpToken* model, const TExpToken* argument, bool allowNull) const;
    void CheckCastTypes(const TExpToken* source, const TExpToken* target, bool allowNull) const;
    void CheckStringTypes(const TExpToken* token, bool allowNull) const;
    void CheckBlobTypes(const TExpToken* token, bool allowNull) const;
    void CheckStringNumericDateTimeTypes(const TExpToken* token, bool allowNull) const;
    void CheckBooleanTypes(const TExpToken* token, bool allowNull) const;
    void CheckNumericTypes(const TExpToken* token, bool allowNull) const;
    void CheckNumericDateTimeTypes(const TExpToken* token, bool allowNull) const;
    void CheckIntegerTypes(const TExpToken* token, bool allowNull) const;
    void CheckDateTimeTypes(const TExpToken* token, bool allowNull) const;

    // --- Kind checks -----------------------------------------------------------------------
    void CheckFieldTokenType(const TExpToken* token) const;
    void CheckConstantTokenType(const TExpToken* token) const;
    void CheckFieldConstantTokenType(const TExpToken* token) const;

    // --- Result types (0: no valid result) --------------------------------------------------
    static uint8_t GetUnaryResultDataType(TExpOperator op, uint8_t dataType);
    static uint8_t GetUnaryResultSubType(TExpOperator op, uint8_t dataType, uint8_t subType);
    static uint8_t GetBinaryResultDataType(TExpOperator op, uint8_t leftType, uint8_t rightType);
    static uint8_t GetBinaryResultSubType(TExpOperator op, uint8_t leftType, uint8_t leftSubType,
                                          uint8_t rightType, uint8_t rightSubType);

    // --- Message pieces ---------------------------------------------------------------------
    static std::string GetTypeLiterals(TNativeTypeSet dataTypes, TNativeTypeSet subTypes);
    static std::string GetTokenTypeLiterals(TExpTokenTypeSet kinds);
    static std::string AddLiteral(std::string_view list, std::string_view item);

    // --- Errors (never return) --------------------------------------------------------------
    [[noreturn]] void ExpectedTypesError(const TExpToken* token, TNativeTypeSet dataTypes,
                                         TNativeTypeSet subTypes) const;
    [[noreturn]] void ExpectedTokenTypesError(const TExpToken* token, TExpTokenTypeSet kinds) const;
    [[noreturn]] void ExpectedExpressionError(const TExpToken* token, std::string_view what) const;
    [[noreturn]] void GeneralError(int32_t line, int32_t column, std::string_view message) const;
    // Reports at the token that GetLeftMostToken gives for token.
    [[noreturn]] void GeneralError(const TExpToken* token, std::string_view message) const;

  private:
    void CheckStringRule(const TExpToken* right, bool allowNull) const;
    void CheckEqualityRight(const TExpToken* left, const TExpToken* right, bool allowNull) const;
    void CheckOrderingRight(const TExpToken* left, const TExpToken* right, bool allowNull) const;
    void CheckAddRight(const TExpToken* left, const TExpToken* right, bool allowNull) const;
    void CheckSubtractRight(const TExpToken* left, const TExpToken* right, bool allowNull) const;
    [[noreturn]] void RaiseText(std::string_view text, int32_t line, int32_t column) const;
};

}  // namespace qdb
