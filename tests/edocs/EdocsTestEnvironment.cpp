// The e-document tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const edocsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("edocs_tests"));

}  // namespace
