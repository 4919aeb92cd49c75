#include "dbengine/error/TErrorReporter.h"

#include <algorithm>
#include <cstring>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorTexts.h"

namespace qdb {

namespace {

std::string Short(std::string_view text) {
    return std::string(text.substr(0, kMaxErrorContextText));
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

std::string FormatEngineErrorText(const TErrorContext& context, uint16_t code) {
    const TEngineErrorText* entry = FindEngineErrorText(code);
    if (entry == nullptr) return kUnknownErrorText;
    std::string result;
    int next = 0;
    for (const char* p = entry->Text; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'u') && next < entry->ArgumentCount) {
            result += ArgumentText(context, entry->Arguments[next++]);
            ++p;
        } else {
            result += *p;
        }
    }
    return Short(result);
}

void AssignErrorContext(TErrorContext& context, uint16_t code, int32_t osError, int32_t socketError,
                        std::string_view remoteName, std::string_view userName, std::string_view databaseName,
                        std::string_view tableName, std::string_view fieldName, std::string_view indexName,
                        std::string_view message, std::string_view procedureName, std::string_view eventName,
                        int32_t line, int32_t column) {
    context.ErrorCode = code;
    context.OSErrorCode = osError;
    context.SocketErrorCode = socketError;
    context.ErrorRemoteName = Short(remoteName);
    context.ErrorUserName = Short(userName);
    context.ErrorDatabaseName = Short(databaseName);
    context.ErrorTableName = Short(tableName);
    context.ErrorFieldName = Short(fieldName);
    context.ErrorIndexName = Short(indexName);
    context.ErrorMessage = Short(message);
    context.ErrorProcedureName = Short(procedureName);
    context.ErrorEventName = Short(eventName);
    context.ErrorLine = line;
    context.ErrorColumn = column;
}

void TErrorReporter::ClearErrorContexts() {
    ErrorContext = TErrorContext{};
}

void TErrorReporter::AssignErrorContexts(uint16_t code, int32_t osError, int32_t socketError,
                                         std::string_view remoteName, std::string_view userName,
                                         std::string_view databaseName, std::string_view tableName,
                                         std::string_view fieldName, std::string_view indexName,
                                         std::string_view message, std::string_view procedureName,
                                         std::string_view eventName, int32_t line, int32_t column) {
    AssignErrorContext(ErrorContext, code, osError, socketError, remoteName, userName, databaseName,
                       tableName, fieldName, indexName, message, procedureName, eventName, line, column);
}

void TErrorReporter::RaiseError(uint16_t code, std::string_view remoteName, std::string_view userName,
                                std::string_view databaseName, std::string_view tableName,
                                std::string_view fieldName, std::string_view indexName,
                                std::string_view message, std::string_view procedureName,
                                std::string_view eventName, int32_t line, int32_t column) {
    // The lock is held until the exception has copied the context.
    std::lock_guard<std::recursive_mutex> guard(errorLock_);
    ClearErrorContexts();
    AssignErrorContexts(code, LastOSError, LastSocketError, remoteName, userName, databaseName, tableName,
                        fieldName, indexName, message, procedureName, eventName, line, column);
    LastOSError = 0;
    LastSocketError = 0;
    throw EQDBEngineError(ErrorContext, code);
}

void TErrorReporter::GetErrorString(uint16_t code, char* buffer) const {
    const std::string text = FormatErrorText(code);
    const size_t length = std::min(text.size(), kErrorStringBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void RaiseEngineError(TErrorReporter* reporter, uint16_t code, std::string_view remoteName,
                      std::string_view userName, std::string_view databaseName, std::string_view tableName,
                      std::string_view fieldName, std::string_view indexName, std::string_view message,
                      std::string_view procedureName, std::string_view eventName, int32_t line,
                      int32_t column) {
    if (reporter != nullptr)
        reporter->RaiseError(code, remoteName, userName, databaseName, tableName, fieldName, indexName,
                             message, procedureName, eventName, line, column);
    TErrorContext context;
    AssignErrorContext(context, code, 0, 0, remoteName, userName, databaseName, tableName, fieldName,
                       indexName, message, procedureName, eventName, line, column);
    throw EQDBEngineError(context, code);
}

}  // namespace qdb
