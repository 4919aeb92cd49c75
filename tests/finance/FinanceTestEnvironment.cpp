// The finance tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const financeEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("finance_tests"));
[[maybe_unused]] auto* const financeAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
