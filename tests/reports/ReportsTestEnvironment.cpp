// The report tests run under the program's own application object, with the
// areas' windows registered as the program registers them at start, so that a
// report opens another area's list or dialog through the forms factory as it
// does in the program.
#include "app/MenuWindows.h"
#include "support/ApplicationEnvironment.h"

namespace {

class AreaWindowsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { RegisterMenuWindows(); }
};

[[maybe_unused]] auto* const reportsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reports_tests"));
[[maybe_unused]] auto* const areaWindowsEnvironment =
    ::testing::AddGlobalTestEnvironment(new AreaWindowsEnvironment);

}  // namespace
