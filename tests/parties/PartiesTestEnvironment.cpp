// The party tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const partiesEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("parties_tests"));
[[maybe_unused]] auto* const partiesAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
