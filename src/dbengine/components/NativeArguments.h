// Reading the engine's argument form of a custom function call into a
// parameter collection: one definition per argument over one record (a null
// byte, then the value, at each definition's Offset). BLOB and long text
// arguments arrive as a 32-bit length and the 32-bit handle of their bytes.
//
// The form's offsets and sizes are 16-bit: a record over 65,535 bytes, or a
// definition reaching past the record, is refused with the engine's
// QDB_RECTOOBIG (the function's name as table) before anything is copied.
// Texts arrive as Windows-1252 and become UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

class TErrorReporter;
class TQDBParams;
struct TFieldDefinition;

constexpr int64_t kMaxNativeArgumentBytes = 65535;

void PutNativeArguments(TQDBParams& params, std::string_view functionName, uint16_t count,
                        const TFieldDefinition* definitions, int32_t dataSize, const uint8_t* data,
                        TErrorReporter* reporter);

}  // namespace qdb
