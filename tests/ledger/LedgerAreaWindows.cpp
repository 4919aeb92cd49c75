// The sales-ledger tests open the windows of other areas as the program does.
#include "support/AreaWindowsEnvironment.h"

namespace {

[[maybe_unused]] auto* const ledgerAreaWindows =
    ::testing::AddGlobalTestEnvironment(new testsupport::AreaWindowsEnvironment);

}  // namespace
