// The party tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const partiesEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("parties_tests"));

}  // namespace
