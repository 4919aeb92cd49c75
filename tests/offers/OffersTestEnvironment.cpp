// The offer tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const offersEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("offers_tests"));
[[maybe_unused]] auto* const offersAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
