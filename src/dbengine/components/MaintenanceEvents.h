// Events of long maintenance operations of the components (backup, restore,
// verify, repair, upgrade): a step text with its percentage, and log lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/TComponent.h"

namespace qdb {

using TSteppedProgressEvent =
    std::function<void(vcl::TObject* sender, const std::string& step, uint16_t percentDone)>;
using TLogEvent = std::function<void(vcl::TObject* sender, const std::string& logMessage)>;

}  // namespace qdb
