// The report tests run under the program's own application object, with the
// areas' windows registered as the program registers them at start, so that a
// report opens another area's list or dialog through the forms factory as it
// does in the program.
#include "support/ApplicationEnvironment.h"
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const reportsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reports_tests"));
[[maybe_unused]] auto* const reportsAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
