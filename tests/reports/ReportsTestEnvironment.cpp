// The report tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const reportsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reports_tests"));
[[maybe_unused]] auto* const reportsAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
