// The start-up dialog's tests need the program's application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const companyEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("company_tests"));

}  // namespace
