// Message texts and constant names of the engine error codes, and the constant
// names of the remote request codes.
#pragma once

#include <cstdint>

namespace qdb {

// Context value that fills a placeholder of a message text.
enum class TErrorArgument : uint8_t {
    Table,
    Database,
    Field,
    Index,
    Remote,
    User,
    Procedure,
    Event,
    Message,
    Line,
    Column,
    OSError,
};

constexpr int kMaxErrorArguments = 4;

struct TEngineErrorText {
    uint16_t Code;
    const char* ConstantName;  // null for codes that have a message but no constant name
    const char* Text;          // placeholders %s and %u, filled in order by Arguments
    TErrorArgument Arguments[kMaxErrorArguments];
    int ArgumentCount;
};

constexpr const char* kUnknownErrorText = "An unknown error occurred";

// Null when the code has no message.
const TEngineErrorText* FindEngineErrorText(uint16_t code);
// Constant name of an error code, null when it has none.
const char* FindErrorConstantName(uint16_t code);
// Constant name of a remote request code, null for any other value.
const char* FindRequestConstantName(uint16_t code);

}  // namespace qdb
