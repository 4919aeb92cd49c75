// The offer tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const offersEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("offers_tests"));

}  // namespace
