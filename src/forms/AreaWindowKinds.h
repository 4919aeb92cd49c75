// The kinds of window that one area opens from another's (AreaWindows.h), each
// with what it is opened with. Ids are only told apart here; keep them unique.
#pragma once

#include <cstdint>
#include <string>

#include "forms/AreaWindows.h"

namespace ui {
class TForm;
}

namespace Ckvl3formfactory {}  // namespace Ckvl3formfactory
