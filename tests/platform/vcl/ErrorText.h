// The message of the exception an action raises, or "" when it raises none.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/SysUtils.h"

inline std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const vcl::Exception& e) {
        return e.what();
    }
    return "";
}
