// The function library: the scalar functions of the SQL and filter language,
// evaluated for etFUNC tokens by the evaluation driver. String, numeric,
// date-time and conditional functions, the full-text predicates, the current
// date, time and GUID, the pass-through of aggregate arguments, EXTRACT, and the
// call of user-registered custom functions through the engine's hook.
#pragma once

#include <cstdint>

#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

// The numeric functions without a NULL guard raise the platform's floating-point
// errors (SQRT of a negative value, POWER overflowing, ...).
using vcl::EInvalidOp;
using vcl::EMathError;
using vcl::EOverflow;
using vcl::EZeroDivide;

// The custom-function argument record (a flag byte and the value of each argument)
// is addressed with 16-bit offsets: the arguments together must stay below this.
constexpr int32_t kMaxCustomArgumentBytes = 65535;

// Evaluates a function token (its arguments first, as each function needs).
void EvaluateFunction(TExpToken& token, const uint8_t* recordBuffer, void* callbackData,
                      TExpFieldCallback fieldCallback, uint32_t localeId);

// The EXTRACT part named by result's operator, from the evaluated source: a 32-bit
// integer, 0 for a part the source's type does not carry, NULL for a NULL source.
void EvaluateExtract(const TExpToken& source, TExpToken& result);

// Calls the custom function named by the token's text through the engine's hook.
// Errors inside the hook make the result NULL; arguments too large for the
// argument record raise engine error 11950.
void EvaluateCustomFunction(TExpToken& token, const uint8_t* recordBuffer, void* callbackData,
                            TExpFieldCallback fieldCallback, uint32_t localeId);

}  // namespace qdb
