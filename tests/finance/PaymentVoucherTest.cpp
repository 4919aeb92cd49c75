// Two workstations entering payments at once: each payment gets a voucher number of
// its own. The second workstation is this program run again with only the test
// below, told by the environment where the company is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "PaymentTestSupport.h"
#include "app/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "finance/TEPxMyynmaks.h"
#include "paradox/TKVL1Database.h"
#include "support/NewCompany.h"
#include "support/OtherWorkstation.h"

namespace paymentvouchertest {

using paymenttest::AddInvoice;
using paymenttest::Day;
using paymenttest::Invoice;
using paymenttest::PaymentsStandIn;

constexpr int kPaymentsPerWorkstation = 6;
constexpr int kSecondWorkstationFirstInvoice = 100;

// The invoice of payment i, made by the first workstation before the second starts.
Invoice VoucherInvoice(int i) {
    Invoice invoice;
    invoice.Lista = 800 + i;
    invoice.Lasku = 8000 + i;
    invoice.Amount = 10 + i;
    invoice.Reference = std::to_string(8000000 + i);
    invoice.NetDue = Day(2026, 5, 1);
    return invoice;
}

// Enters and stores the payments of the invoices first .. first + count - 1; false at the first
// that is not stored.
bool EnterPayments(int first, int count) {
    PaymentsStandIn owner;
    for (int i = first; i < first + count; ++i) {
        std::unique_ptr<TEPxMyynmaks> form(ui::CreateForm<TEPxMyynmaks>(&owner, uint8_t(1)));
        owner.Form = form.get();
        form->EditPankkiviite->SetAsString(VoucherInvoice(i).Reference);
        if (form->FindByReference() != 0) return false;
        form->EditMaksupaivaExit();
        form->NumMaksettuAfterExit();
        if (!form->StorePayment()) return false;
        owner.Form = nullptr;
    }
    return true;
}

pid_t StartSecondWorkstation(const std::string& directory, int readyFd, int goFd) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUORV_PAYMENT_DIR", directory.c_str(), 1);
        setenv("QUORV_PAYMENT_FDS", (std::to_string(readyFd) + " " + std::to_string(goFd)).c_str(), 1);
        execl("/proc/self/exe", "finance_tests", "--gtest_filter=PaymentSecondWorkstation.Run", nullptr);
        _exit(127);
    }
    return pid;
}

TEST(PaymentSecondWorkstation, Run) {
    const char* directory = std::getenv("QUORV_PAYMENT_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    int readyFd = -1, goFd = -1;
    std::sscanf(std::getenv("QUORV_PAYMENT_FDS"), "%d %d", &readyFd, &goFd);
    testsupport::OtherWorkstation workstation(directory, "QuorvPaymentSecond", "quorv-payment-work");
    ReferenceNumberBasis = 0;
    workstation.Connect();
    char c = 'r';
    ASSERT_EQ(write(readyFd, &c, 1), 1);
    ASSERT_EQ(read(goFd, &c, 1), 1);
    EXPECT_TRUE(EnterPayments(kSecondWorkstationFirstInvoice, kPaymentsPerWorkstation));
    for (const ui::Message& m : workstation.Messages().Messages()) ADD_FAILURE() << m.Text;
}

TEST(PaymentVouchers, TwoWorkstationsStoringPaymentsGetDistinctVoucherNumbers) {
    testsupport::NewCompany company;
    const int16_t savedBasis = ReferenceNumberBasis;
    ReferenceNumberBasis = 0;
    for (int i = 0; i < kPaymentsPerWorkstation; ++i) {
        AddInvoice(VoucherInvoice(i));
        AddInvoice(VoucherInvoice(kSecondWorkstationFirstInvoice + i));
    }
    const int32_t first = company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9");
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = StartSecondWorkstation(company.Directory(), ready[1], go[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(write(go[1], &c, 1), 1);
    EXPECT_TRUE(EnterPayments(0, kPaymentsPerWorkstation));
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

    PaymentsStandIn reader;
    std::set<int32_t> vouchers;
    std::set<int32_t> invoices;
    for (const LaskmaksRecord& row : reader.Rows()) {
        vouchers.insert(+row.Tosite);
        invoices.insert(+row.Laskuno);
        EXPECT_GE(+row.Tosite, first);
        EXPECT_LT(+row.Tosite, first + 2 * kPaymentsPerWorkstation);
    }
    EXPECT_EQ(invoices.size(), 2u * kPaymentsPerWorkstation);
    EXPECT_EQ(vouchers.size(), 2u * kPaymentsPerWorkstation);
    EXPECT_EQ(company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9"),
              first + 2 * kPaymentsPerWorkstation);
    for (const std::string& text : company.MessageTexts()) ADD_FAILURE() << text;
    ReferenceNumberBasis = savedBasis;
}

}  // namespace paymentvouchertest
