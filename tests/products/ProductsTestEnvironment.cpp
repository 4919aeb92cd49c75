// The product tests run under the program's own application object.
#include "support/ApplicationEnvironment.h"

namespace {

[[maybe_unused]] auto* const productsEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("products_tests"));

}  // namespace
