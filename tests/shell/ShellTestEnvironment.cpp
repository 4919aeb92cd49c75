// The program's start is tested under its own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const shellEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("shell_tests"));

}  // namespace
