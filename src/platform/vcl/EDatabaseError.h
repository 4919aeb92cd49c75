// The exception of the data-access classes, and the routines that raise it.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace vcl {

class TComponent;

class EDatabaseError : public Exception {
  public:
    using Exception::Exception;
};

// A failed update of a provider: the error codes of this and of the previous failure,
// and the exception it wraps.
class EUpdateError : public EDatabaseError {
  public:
    EUpdateError(const std::string& message, const std::string& context, int errorCode, int previousError,
                 std::exception_ptr original)
        : EDatabaseError(message),
          Context(context),
          ErrorCode(errorCode),
          PreviousError(previousError),
          OriginalException(std::move(original)) {}
    std::string Context;
    int ErrorCode;
    int PreviousError;
    std::exception_ptr OriginalException;
};

// Raises EDatabaseError; a named component puts its name in front: "Name: message".
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const std::string& format, const std::vector<std::string>& args,
                                   const TComponent* component = nullptr);

}  // namespace vcl
