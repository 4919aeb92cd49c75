// Custom functions as the expression layer sees them: their declarations, found by
// name, and the call of one. The engine object implements the host and registers
// itself; without a host no custom function is declared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdb {

struct TFieldDefinition;

constexpr size_t kMaxFunctionNameLength = 128;
constexpr size_t kMaxFunctionParams = 64;

struct TFunctionParamType {
    uint8_t DataType = 0;
    uint8_t SubType = 0;
};

// The engine's form of one custom function declaration. Made with new by the
// get-custom-functions procedure; the engine deletes it.
struct TFunctionDefinition {
    std::string Name;  // at most kMaxFunctionNameLength characters
    uint8_t ResultType = 0;
    uint8_t ResultSubType = 0;
    uint8_t ParamCount = 0;
    // Argument k (from 1) is ParamTypes[k - 1]; the pairs after the last are zero.
    std::array<TFunctionParamType, kMaxFunctionParams> ParamTypes{};
};

class TCustomFunctionHost {
  public:
    // Null when no function has the name (compared without regard to case).
    virtual const TFunctionDefinition* FindCustomFunction(std::string_view name) const = 0;
    // The result buffer is malloc'ed and the caller's (DeAllocMem).
    virtual void CallCustomFunction(std::string_view name, uint16_t paramCount,
                                    const TFieldDefinition* paramDefinitions, int32_t paramDataSize,
                                    const void* paramData, uint8_t resultType, uint8_t resultSubType,
                                    int32_t& resultSize, void*& resultBuffer) = 0;

  protected:
    ~TCustomFunctionHost() = default;
};

// The host stays registered until replaced; nullptr removes it.
void SetCustomFunctionHost(TCustomFunctionHost* host);
TCustomFunctionHost* CustomFunctionHost();

}  // namespace qdb
