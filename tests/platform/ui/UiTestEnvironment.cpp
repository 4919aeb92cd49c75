// The window tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("platform_ui_tests"));

}  // namespace
