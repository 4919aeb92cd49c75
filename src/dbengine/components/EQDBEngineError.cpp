#include "dbengine/components/EQDBEngineError.h"

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

std::string FormatEngineErrorMessage(const TDataEngine& engine, uint16_t code) {
    char text[kErrorStringBufferSize];
    engine.GetErrorString(code, text);
    return Win1252ToUtf8("QDB Engine Error # " + std::to_string(code) + " " + text);
}

}  // namespace

EQDBEngineError::EQDBEngineError(const TDataEngine& engine, uint16_t code)
    : vcl::Exception(FormatEngineErrorMessage(engine, code)), errorCode_(code) {
    const TErrorContext& context = engine.ErrorContext;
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

EQDBEngineError::EQDBEngineError(uint16_t code) : EQDBEngineError(DataEngine(), code) {}

}  // namespace qdb
