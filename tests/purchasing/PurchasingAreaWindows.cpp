// The purchasing tests open the windows of other areas as the program does.
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const purchasingAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
