// The report tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace report_window_environment {

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reports_tests"));

}  // namespace report_window_environment
