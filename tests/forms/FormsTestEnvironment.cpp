// The form tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const formsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("forms_tests"));

}  // namespace
