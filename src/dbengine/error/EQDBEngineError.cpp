#include "dbengine/error/EQDBEngineError.h"

#include "dbengine/error/Win1252.h"

namespace qdb {

namespace {

std::string FormatEngineErrorMessage(const TErrorContext& context, uint16_t code) {
    return Win1252ToUtf8("QDB Engine Error # " + std::to_string(code) + " " +
                         FormatEngineErrorText(context, code).substr(0, kErrorStringBufferSize - 1));
}

}  // namespace

EQDBEngineError::EQDBEngineError(const TErrorContext& context, uint16_t code)
    : vcl::EDatabaseError(FormatEngineErrorMessage(context, code)), errorCode_(code) {
    osErrorCode_ = context.OSErrorCode;
    socketErrorCode_ = context.SocketErrorCode;
    errorRemoteName_ = Win1252ToUtf8(context.ErrorRemoteName);
    errorUserName_ = Win1252ToUtf8(context.ErrorUserName);
    errorDatabaseName_ = Win1252ToUtf8(context.ErrorDatabaseName);
    errorTableName_ = Win1252ToUtf8(context.ErrorTableName);
    errorFieldName_ = Win1252ToUtf8(context.ErrorFieldName);
    errorIndexName_ = Win1252ToUtf8(context.ErrorIndexName);
    errorMessage_ = Win1252ToUtf8(context.ErrorMessage);
    errorProcedureName_ = Win1252ToUtf8(context.ErrorProcedureName);
    errorEventName_ = Win1252ToUtf8(context.ErrorEventName);
    errorLine_ = context.ErrorLine;
    errorColumn_ = context.ErrorColumn;
}

EQDBEngineError::EQDBEngineError(const TErrorReporter& reporter, uint16_t code)
    : EQDBEngineError(reporter.ErrorContext, code) {}

EQDBEngineError::EQDBEngineError(uint16_t code) : EQDBEngineError(TErrorContext{}, code) {}

}  // namespace qdb
