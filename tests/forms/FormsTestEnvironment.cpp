// The form tests run under the program's own application object, signed in as
// a user of the highest level.
#include "support/ApplicationEnvironment.h"
#include "support/SignedInAdmin.h"

namespace {

[[maybe_unused]] auto* const formsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("forms_tests"));
[[maybe_unused]] auto* const adminEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::SignedInAdminEnvironment());

}  // namespace
