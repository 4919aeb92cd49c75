// OS errors, exception codes and constant names of the engine object; the error
// context and raising are its TErrorReporter part.
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorTexts.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

int TDataEngine::OSError() {
    LastOSError = int32_t(uint16_t(OSLastNativeError()));
    return LastOSError;
}

uint16_t TDataEngine::ConvertExceptionToCode(const std::exception& e) {
    if (const auto* engineError = dynamic_cast<const EQDBEngineError*>(&e)) return engineError->ErrorCode();
    return QDB_OSUNKNOWN;
}

std::string TDataEngine::TranslateErrorConstant(uint16_t code) {
    const char* name = FindErrorConstantName(code);
    return name != nullptr ? name : "";
}

std::string TDataEngine::TranslateRequestConstant(uint16_t code) {
    const char* name = FindRequestConstantName(code);
    return name != nullptr ? name : "";
}

}  // namespace qdb
