// The program's start is tested under its own application object, on a screen wider than the
// main window's menu bar.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const shellEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("shell_tests", 1280, 800));

}  // namespace
