// Error context, raising, message texts and constant names of the engine object.
#include <algorithm>
#include <cstring>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorTexts.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

std::string Short(std::string_view text) {
    return std::string(text.substr(0, MaxShortStringLength));
}

std::string ArgumentText(const TErrorContext& context, TErrorArgument argument) {
    switch (argument) {
        case TErrorArgument::Table:
            return context.ErrorTableName;
        case TErrorArgument::Database:
            return context.ErrorDatabaseName;
        case TErrorArgument::Field:
            return context.ErrorFieldName;
        case TErrorArgument::Index:
            return context.ErrorIndexName;
        case TErrorArgument::Remote:
            return context.ErrorRemoteName;
        case TErrorArgument::User:
            return context.ErrorUserName;
        case TErrorArgument::Procedure:
            return context.ErrorProcedureName;
        case TErrorArgument::Event:
            return context.ErrorEventName;
        case TErrorArgument::Message:
            return context.ErrorMessage;
        // Numbers are shown unsigned, as the message formats have them.
        case TErrorArgument::Line:
            return std::to_string(uint32_t(context.ErrorLine));
        case TErrorArgument::Column:
            return std::to_string(uint32_t(context.ErrorColumn));
        case TErrorArgument::OSError:
            return std::to_string(uint32_t(context.OSErrorCode));
    }
    return {};
}

}  // namespace

void TDataEngine::ClearErrorContexts() {
    ErrorContext = TErrorContext{};
}

void TDataEngine::AssignErrorContexts(uint16_t code, int32_t osError, int32_t socketError,
                                      std::string_view remoteName, std::string_view userName,
                                      std::string_view databaseName, std::string_view tableName,
                                      std::string_view fieldName, std::string_view indexName,
                                      std::string_view message, std::string_view procedureName,
                                      std::string_view eventName, int32_t line, int32_t column) {
    ErrorContext.ErrorCode = code;
    ErrorContext.OSErrorCode = osError;
    ErrorContext.SocketErrorCode = socketError;
    ErrorContext.ErrorRemoteName = Short(remoteName);
    ErrorContext.ErrorUserName = Short(userName);
    ErrorContext.ErrorDatabaseName = Short(databaseName);
    ErrorContext.ErrorTableName = Short(tableName);
    ErrorContext.ErrorFieldName = Short(fieldName);
    ErrorContext.ErrorIndexName = Short(indexName);
    ErrorContext.ErrorMessage = Short(message);
    ErrorContext.ErrorProcedureName = Short(procedureName);
    ErrorContext.ErrorEventName = Short(eventName);
    ErrorContext.ErrorLine = line;
    ErrorContext.ErrorColumn = column;
}

void TDataEngine::RaiseError(uint16_t code, std::string_view remoteName, std::string_view userName,
                             std::string_view databaseName, std::string_view tableName,
                             std::string_view fieldName, std::string_view indexName, std::string_view message,
                             std::string_view procedureName, std::string_view eventName, int32_t line,
                             int32_t column) {
    // The lock is held until the exception has copied the context, so raises on
    // different threads never mix their contexts.
    struct ErrorLock {
        TDataEngine& engine;
        explicit ErrorLock(TDataEngine& e) : engine(e) { engine.LockErrorInformation(); }
        ~ErrorLock() { engine.UnlockErrorInformation(); }
    } lock(*this);
    ClearErrorContexts();
    AssignErrorContexts(code, LastOSError, LastSocketError, remoteName, userName, databaseName, tableName,
                        fieldName, indexName, message, procedureName, eventName, line, column);
    LastOSError = 0;
    LastSocketError = 0;
    throw EQDBEngineError(*this, code);
}

int TDataEngine::OSError() {
    LastOSError = int32_t(uint16_t(OSLastNativeError()));
    return LastOSError;
}

std::string TDataEngine::FormatErrorText(uint16_t code) const {
    const TEngineErrorText* entry = FindEngineErrorText(code);
    if (entry == nullptr) return kUnknownErrorText;
    std::string result;
    int next = 0;
    for (const char* p = entry->Text; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'u') && next < entry->ArgumentCount) {
            result += ArgumentText(ErrorContext, entry->Arguments[next++]);
            ++p;
        } else {
            result += *p;
        }
    }
    return Short(result);
}

void TDataEngine::GetErrorString(uint16_t code, char* buffer) const {
    const std::string text = FormatErrorText(code);
    const size_t length = std::min(text.size(), kErrorStringBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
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
