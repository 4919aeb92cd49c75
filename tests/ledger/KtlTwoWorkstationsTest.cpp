// Two workstations reading the same bank file into one company at the same moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "PaymentBatchFixture.h"
#include "TwoWorkstationImport.h"

namespace ktltwoworkstationstest {

class KtlTwoWorkstations : public ledgertest::PaymentBatchCase {};

// The filter names the test below, which does its work in a process started with QUORV_IMPORT_DIR
// set. An empty text back means no complaint.
TEST_F(KtlTwoWorkstations, OneFileReadByTwoAtOnceEntersEveryPaymentOnce) {
    EXPECT_EQ(ledgertest::RunTwoWorkstationImport(company_.Directory(), 40,
                                                  {"--gtest_filter=LedgerImportWorkstation.ReadKtlFile"}),
              "");
}

TEST(LedgerImportWorkstation, ReadKtlFile) {
    if (std::getenv("QUORV_IMPORT_DIR") == nullptr) GTEST_SKIP() << "run by the two-workstation import test";
    ui_test::EnsureApplication();
    const int status = ledgertest::RunImportWorkstation();
    std::fflush(nullptr);
    // _exit ends the process without running the rest of the tests or flushing stdio, hence the
    // fflush before it.
    _exit(status);
}

}  // namespace ktltwoworkstationstest
