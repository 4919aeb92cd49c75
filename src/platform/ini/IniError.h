// Failures of the INI layer: a file that cannot be read or written, or a key or
// value that an INI line cannot hold.
#pragma once

#include "platform/vcl/SysUtils.h"

namespace ini {

class EIniError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

}  // namespace ini
