// The exception of the data-access classes, and the routines that raise it.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace vcl {

class TComponent;

class EDatabaseError : public Exception {
  public:
    using Exception::Exception;
};

// Raises EDatabaseError; a named component puts its name in front: "Name: message".
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const std::string& format, const std::vector<std::string>& args,
                                   const TComponent* component = nullptr);

}  // namespace vcl
