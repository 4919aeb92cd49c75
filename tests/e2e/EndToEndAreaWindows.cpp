// The end-to-end tests open the windows of other areas as the program does.
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const endToEndAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
