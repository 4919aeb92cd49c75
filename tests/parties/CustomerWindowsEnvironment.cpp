// The customer window tests run under the program's own application object,
// signed in as a user of the highest level.
#include "support/ApplicationEnvironment.h"
#include "support/SignedInAdmin.h"

namespace {

[[maybe_unused]] auto* const customerWindowsApplication =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("parties_tests"));
[[maybe_unused]] auto* const customerWindowsSignedIn =
    ::testing::AddGlobalTestEnvironment(new testsupport::SignedInAdminEnvironment);

}  // namespace
