// The error context of the engine and the one way every engine layer raises an
// error: fill a context, then throw EQDBEngineError carrying a copy of it.
//
// An engine object is a TErrorReporter: its context records the last error raised
// through it, under its own lock, so raises on different threads never mix their
// contexts. A lower layer raises through the reporter its caller passes; without
// one (nullptr) the error carries a context of its own and nothing is recorded.
// Names and messages are Windows-1252 short strings; longer ones are cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace qdb {

// A message text fits a buffer of this size with its NUL.
constexpr size_t kErrorStringBufferSize = 255;
// Longest name or message kept in a context.
constexpr size_t kMaxErrorContextText = 255;

// Context of a raised engine error.
struct TErrorContext {
    uint16_t ErrorCode = 0;
    int32_t OSErrorCode = 0;
    int32_t SocketErrorCode = 0;
    std::string ErrorRemoteName;
    std::string ErrorUserName;
    std::string ErrorDatabaseName;
    std::string ErrorTableName;
    std::string ErrorFieldName;
    std::string ErrorIndexName;
    std::string ErrorMessage;
    std::string ErrorProcedureName;
    std::string ErrorEventName;
    int32_t ErrorLine = 0;
    int32_t ErrorColumn = 0;
};

// The message of code with its placeholders filled from context (Windows-1252).
std::string FormatEngineErrorText(const TErrorContext& context, uint16_t code);

// Fills context as one raise does: every name cut to a short string.
void AssignErrorContext(TErrorContext& context, uint16_t code, int32_t osError, int32_t socketError,
                        std::string_view remoteName, std::string_view userName, std::string_view databaseName,
                        std::string_view tableName, std::string_view fieldName, std::string_view indexName,
                        std::string_view message, std::string_view procedureName, std::string_view eventName,
                        int32_t line, int32_t column);

class TErrorReporter {
  public:
    TErrorReporter() = default;
    TErrorReporter(const TErrorReporter&) = delete;
    TErrorReporter& operator=(const TErrorReporter&) = delete;

    void LockErrorInformation() { errorLock_.lock(); }
    void UnlockErrorInformation() { errorLock_.unlock(); }

    void ClearErrorContexts();
    void AssignErrorContexts(uint16_t code, int32_t osError, int32_t socketError, std::string_view remoteName,
                             std::string_view userName, std::string_view databaseName,
                             std::string_view tableName, std::string_view fieldName,
                             std::string_view indexName, std::string_view message,
                             std::string_view procedureName, std::string_view eventName, int32_t line,
                             int32_t column);
    // Records the context, with the pending OS and socket errors, and throws
    // EQDBEngineError; the pending errors are cleared.
    [[noreturn]] void RaiseError(uint16_t code, std::string_view remoteName = {},
                                 std::string_view userName = {}, std::string_view databaseName = {},
                                 std::string_view tableName = {}, std::string_view fieldName = {},
                                 std::string_view indexName = {}, std::string_view message = {},
                                 std::string_view procedureName = {}, std::string_view eventName = {},
                                 int32_t line = 0, int32_t column = 0);
    // Writes the message of the code, filled from the current context, as a
    // NUL-terminated text into buffer (at least kErrorStringBufferSize bytes).
    void GetErrorString(uint16_t code, char* buffer) const;
    std::string FormatErrorText(uint16_t code) const { return FormatEngineErrorText(ErrorContext, code); }

    // Pending for the next raise.
    int32_t LastOSError = 0;
    int32_t LastSocketError = 0;
    // The last error raised through this reporter.
    TErrorContext ErrorContext;

  private:
    // Recursive: a holder may raise.
    std::recursive_mutex errorLock_;
};

// Raises through reporter when there is one, else with a context of the error's own.
[[noreturn]] void RaiseEngineError(TErrorReporter* reporter, uint16_t code, std::string_view remoteName = {},
                                   std::string_view userName = {}, std::string_view databaseName = {},
                                   std::string_view tableName = {}, std::string_view fieldName = {},
                                   std::string_view indexName = {}, std::string_view message = {},
                                   std::string_view procedureName = {}, std::string_view eventName = {},
                                   int32_t line = 0, int32_t column = 0);

}  // namespace qdb
