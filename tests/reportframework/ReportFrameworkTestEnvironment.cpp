// The report framework's tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const reportFrameworkEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("reportframework_tests"));

}  // namespace
