// The report tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const reportsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reports_tests"));

}  // namespace
