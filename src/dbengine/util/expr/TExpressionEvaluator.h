// Evaluation of verified expression trees for one record. Evaluation works in
// place: every token receives its own value, leaves first, and the root then holds
// the result. Soft failures (division by zero, failed conversions) give NULL
// values instead of errors. Also the engine's general value conversion, the
// folding of a field-free sub-expression into a constant, and the numeric readers
// of the function library.
//
// Nothing is allocated for fixed-size values: every token owns a value buffer of at
// least 1024 bytes and results are written into it.
#pragma once

#include <cstdint>
#include <span>

#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

// The largest value that assignment with conversion carries; longer non-BLOB values
// are cut when converted.
constexpr int32_t kConversionBufferSize = 513;
// Work area of constant folding.
constexpr int32_t kConstantBufferSize = 512;

// Evaluates the tree below token (inclusive) for one record. A field token without
// a callback raises engine error 11949.
void EvaluateExpressionToken(TExpToken* token, const uint8_t* recordBuffer, void* callbackData,
                             TExpFieldCallback fieldCallback, uint32_t localeId);

// One operator applied to evaluated operands; the result goes into result's value
// and IsNull.
void EvaluateUnary(TExpOperator op, const TExpToken& operand, TExpToken& result);
void EvaluateBinary(TExpOperator op, const TExpToken& left, const TExpToken& right, TExpToken& result,
                    uint32_t localeId);
// The filter's partial string comparison (EQ and NE): compareLength leading
// characters (0 = whole values), optionally without regard to case.
void EvaluateCompare(TExpOperator op, int32_t compareLength, bool caseInsensitive, const TExpToken& left,
                     const TExpToken& right, TExpToken& result, uint32_t localeId);

// Assigns source's value to dest, converted to dest's DataType, DataSize and Scale;
// a failed conversion makes dest NULL.
void EvaluateExpression(TExpToken& dest, const TExpToken& source);

// Converts the value in buffer in place; false (with the value zeroed) when the
// conversion failed. Nothing is written past the buffer.
bool ConvertExpression(uint8_t srcType, uint16_t srcSize, uint8_t srcScale, uint8_t dstType, uint16_t dstSize,
                       uint8_t dstScale, std::span<uint8_t> buffer);

// Converts a folded constant to its comparison partner's type, clamping values
// outside the partner's range (outOfRange then set). False for a pair of types it
// does not convert; the value is then left alone.
bool ConvertConstant(uint8_t srcType, const uint8_t* srcBuffer, uint8_t dstType, uint8_t dstScale,
                     uint8_t* dstBuffer, bool& outOfRange);

// A new etCONST token (owned by the caller) holding expression's value for the
// record (which may be nil when expression reads no fields), converted to target's
// type when it is no string.
TExpToken* EvaluateConstant(const TExpToken& target, TExpToken* expression, const uint8_t* recordBuffer,
                            void* callbackData, TExpFieldCallback fieldCallback, uint32_t localeId);
// Gives target the value of expression, evaluated for the record, as
// EvaluateConstant would make it; no token is made when no conversion is due.
void AssignEvaluatedConstant(TExpToken& target, TExpToken* expression, const uint8_t* recordBuffer,
                             void* callbackData, TExpFieldCallback fieldCallback, uint32_t localeId);

// Numeric readers: SMALLINT, INTEGER, FLOAT, BCD, WORD, LARGEINT; other types read 0.
long double ConvertToExtended(uint8_t dataType, const uint8_t* buffer);
// SMALLINT, INTEGER, WORD, LARGEINT (low 32 bits); other types read 0.
int32_t ConvertToInteger(uint8_t dataType, const uint8_t* buffer);
constexpr uint16_t VerifyWordBool(uint16_t value) {
    return value == 0 ? 0 : 1;
}
constexpr int VerifyCompareResult(int64_t n) {
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

}  // namespace qdb
