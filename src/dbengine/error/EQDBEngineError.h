// The exception every engine error reaches its callers as.
#pragma once

#include <cstdint>
#include <string>

#include "dbengine/error/TErrorReporter.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

// Carries the engine error code, a copy of the engine's error context and the message
// "QDB Engine Error # <code> <text>". Texts are UTF-8 here; the engine keeps them in
// Windows-1252.
class EQDBEngineError : public vcl::EDatabaseError {
  public:
    // Copies context; the code given wins over the context's.
    EQDBEngineError(const TErrorContext& context, uint16_t code);
    // Built while the reporter (an engine object) holds its error-information lock,
    // so the context read here is the one of this raise.
    EQDBEngineError(const TErrorReporter& reporter, uint16_t code);
    // An error with no context: its message has empty names.
    explicit EQDBEngineError(uint16_t code);

    uint16_t ErrorCode() const { return errorCode_; }
    int32_t OSErrorCode() const { return osErrorCode_; }
    int32_t SocketErrorCode() const { return socketErrorCode_; }
    const std::string& ErrorRemoteName() const { return errorRemoteName_; }
    const std::string& ErrorUserName() const { return errorUserName_; }
    const std::string& ErrorDatabaseName() const { return errorDatabaseName_; }
    const std::string& ErrorTableName() const { return errorTableName_; }
    const std::string& ErrorFieldName() const { return errorFieldName_; }
    const std::string& ErrorIndexName() const { return errorIndexName_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    const std::string& ErrorProcedureName() const { return errorProcedureName_; }
    const std::string& ErrorEventName() const { return errorEventName_; }
    int32_t ErrorLine() const { return errorLine_; }
    int32_t ErrorColumn() const { return errorColumn_; }

  private:
    uint16_t errorCode_ = 0;
    int32_t osErrorCode_ = 0;
    int32_t socketErrorCode_ = 0;
    std::string errorRemoteName_;
    std::string errorUserName_;
    std::string errorDatabaseName_;
    std::string errorTableName_;
    std::string errorFieldName_;
    std::string errorIndexName_;
    std::string errorMessage_;
    std::string errorProcedureName_;
    std::string errorEventName_;
    int32_t errorLine_ = 0;
    int32_t errorColumn_ = 0;
};

}  // namespace qdb
