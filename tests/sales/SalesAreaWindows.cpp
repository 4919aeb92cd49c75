// The sales tests open the windows of other areas as the program does.
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const salesAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
