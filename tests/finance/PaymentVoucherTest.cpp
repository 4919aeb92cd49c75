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
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/TKVL3Database.h"
#include "paradox/TKVL1Database.h"
#include "sales/ledger/TEPxMyynmaks.h"
#include "support/NewCompany.h"
#include "support/OtherWorkstation.h"

namespace paymentvouchertest {

using paymenttest::AddInvoice;
using paymenttest::Day;
using paymenttest::Invoice;
using paymenttest::PaymentsStandIn;

// Payments each process enters. With two workstations the tests expect 2 * 6 = 12 vouchers, so the
// set sizes and the end value of the series follow this constant.
constexpr int kPaymentsPerWorkstation = 6;
// Offset that keeps the two workstations' invoices apart. The first enters payments 0 to 5
// (invoices 8000 to 8005), the second 100 to 105 (invoices 8100 to 8105). It must stay at or above
// kPaymentsPerWorkstation, or both would pay the same invoice.
constexpr int kSecondWorkstationFirstInvoice = 100;

// The invoice of payment i, made by the first workstation before the second starts.
Invoice VoucherInvoice(int i) {
    // The fields follow from i alone, so the other process can work out the reference to type
    // without being sent it. For i = 3 the list is 803, the invoice 8003, the amount 13 and the
    // reference "8000003".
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
    // Declared before the forms, because each form is created with this window as its owner and
    // sends its pending check and store request to it.
    PaymentsStandIn owner;
    for (int i = first; i < first + count; ++i) {
        std::unique_ptr<TEPxMyynmaks> form(ui::CreateForm<TEPxMyynmaks>(&owner, uint8_t(1)));
        owner.Form = form.get();
        form->EditPankkiviite->SetAsString(VoucherInvoice(i).Reference);
        if (form->FindByReference() != 0) return false;
        // No focus moves between fields here, so the exit handlers of the payment date and the
        // paid amount are called by hand, before the store.
        form->EditMaksupaivaExit();
        form->NumMaksettuAfterExit();
        if (!form->StorePayment()) return false;
        owner.Form = nullptr;
    }
    return true;
}

// Forks and runs this program again as the second workstation. The exec gives it fresh globals and
// a database session of its own, which a plain fork would not. Returns the child's pid for
// waitpid.
pid_t StartSecondWorkstation(const std::string& directory, int readyFd, int goFd) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the parent's environment stays as it was. The pipe descriptors
        // stay open with the same numbers across execl, which is why passing the numbers as text
        // is enough.
        setenv("QUORV_PAYMENT_DIR", directory.c_str(), 1);
        setenv("QUORV_PAYMENT_FDS", (std::to_string(readyFd) + " " + std::to_string(goFd)).c_str(), 1);
        execl("/proc/self/exe", "finance_tests", "--gtest_filter=PaymentSecondWorkstation.Run", nullptr);
        // Reached only when execl fails. _exit ends the copy at once, without running the parent's
        // exit handlers or the rest of its tests, and the parent sees status 127.
        _exit(127);
    }
    return pid;
}

// The child's half of the two-workstation test. In an ordinary run the directory variable is unset
// and the test skips itself.
TEST(PaymentSecondWorkstation, Run) {
    const char* directory = std::getenv("QUORV_PAYMENT_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    int readyFd = -1, goFd = -1;
    std::sscanf(std::getenv("QUORV_PAYMENT_FDS"), "%d %d", &readyFd, &goFd);
    testsupport::OtherWorkstation workstation(directory, "QuorvPaymentSecond", "quorv-payment-work");
    // The value set by the parent test does not survive the exec, so this process sets the same
    // basis again before it looks up references.
    ReferenceNumberBasis = 0;
    workstation.Connect();
    char c = 'r';
    // Reports ready only after Connect, then blocks until the parent answers. Both sessions are
    // therefore open before either side enters a payment, and the two loops overlap.
    ASSERT_EQ(write(readyFd, &c, 1), 1);
    ASSERT_EQ(read(goFd, &c, 1), 1);
    EXPECT_TRUE(EnterPayments(kSecondWorkstationFirstInvoice, kPaymentsPerWorkstation));
    // A message shown here fails this process's test, which turns its exit status non-zero; that
    // is how the parent learns of it.
    for (const ui::Message& m : workstation.Messages().Messages()) ADD_FAILURE() << m.Text;
}

// The second workstation of the mixed test: voucher numbers taken one at a time
// in transactions of their own, written one a line to the file named.
TEST(VoucherTakerWorkstation, Run) {
    const char* directory = std::getenv("QUORV_VOUCHER_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    int readyFd = -1, goFd = -1;
    std::sscanf(std::getenv("QUORV_PAYMENT_FDS"), "%d %d", &readyFd, &goFd);
    testsupport::OtherWorkstation workstation(directory, "QuorvVoucherTaker", "quorv-voucher-work");
    workstation.Connect();
    char c = 'r';
    ASSERT_EQ(write(readyFd, &c, 1), 1);
    ASSERT_EQ(read(goFd, &c, 1), 1);
    // The processes share no memory, so the numbers go back through a file. The parent reads it
    // after waitpid, when the fclose below has written out the buffer.
    FILE* out = std::fopen(std::getenv("QUORV_VOUCHER_FILE"), "w");
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < kPaymentsPerWorkstation; ++i) {
        int32_t number = 0;
        EXPECT_EQ(CDAO3Numesarj::TakeNext(kPaymentVoucherSeries, number), 0);
        std::fprintf(out, "%d\n", number);
    }
    std::fclose(out);
    for (const ui::Message& m : workstation.Messages().Messages()) ADD_FAILURE() << m.Text;
}

// Stores that fail give their voucher numbers back while another workstation
// takes numbers of the same series: every number is used once and none is lost.
TEST(PaymentVouchers, FailedStoresGiveTheirNumbersBackWhileAnotherWorkstationTakesNumbers) {
    testsupport::NewCompany company;
    const int16_t savedBasis = ReferenceNumberBasis;
    ReferenceNumberBasis = 0;
    for (int i = 0; i < kPaymentsPerWorkstation; ++i) AddInvoice(VoucherInvoice(i));
    // The next number the series will give, read before either workstation takes one; the checks
    // at the end count from it.
    const int32_t first = company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9");
    const std::string taken = company.Directory() + "/../taken.txt";
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUORV_VOUCHER_DIR", company.Directory().c_str(), 1);
        setenv("QUORV_VOUCHER_FILE", taken.c_str(), 1);
        setenv("QUORV_PAYMENT_FDS", (std::to_string(ready[1]) + " " + std::to_string(go[0])).c_str(), 1);
        execl("/proc/self/exe", "finance_tests", "--gtest_filter=VoucherTakerWorkstation.Run", nullptr);
        _exit(127);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(write(go[1], &c, 1), 1);
    PaymentsStandIn owner;
    for (int i = 0; i < kPaymentsPerWorkstation; ++i) {
        std::unique_ptr<TEPxMyynmaks> form(ui::CreateForm<TEPxMyynmaks>(&owner, uint8_t(1)));
        owner.Form = form.get();
        form->EditPankkiviite->SetAsString(VoucherInvoice(i).Reference);
        ASSERT_EQ(form->FindByReference(), 0);
        form->EditMaksupaivaExit();
        form->NumMaksettuAfterExit();
        owner.FailStores = 1;
        EXPECT_FALSE(form->StorePayment());
        // The form has dropped the number that was rolled back, so the retry must take a new one
        // and cannot reuse one the other workstation may now hold.
        EXPECT_EQ(form->Tosite(), 0);
        EXPECT_TRUE(form->StorePayment()) << ::testing::PrintToString(company.MessageTexts());
        owner.Form = nullptr;
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);

    // Stored payments and the other workstation's numbers go into one set; insert reports false
    // for a number already there, which catches a voucher given out twice.
    std::set<int32_t> used;
    for (const LaskmaksRecord& row : owner.Rows())
        EXPECT_TRUE(used.insert(+row.Tosite).second) << +row.Tosite;
    FILE* in = std::fopen(taken.c_str(), "r");
    ASSERT_NE(in, nullptr);
    for (int number = 0; std::fscanf(in, "%d", &number) == 1;)
        EXPECT_TRUE(used.insert(number).second) << number;
    std::fclose(in);
    // Twelve distinct numbers whose smallest is first and largest first + 11 can leave no gap.
    // Were first 1, they would be exactly 1 to 12.
    ASSERT_EQ(used.size(), 2u * kPaymentsPerWorkstation);
    EXPECT_EQ(*used.begin(), first);
    EXPECT_EQ(*used.rbegin(), first + 2 * kPaymentsPerWorkstation - 1);
    // The series has moved by 12, not 18: the six failed stores used up nothing.
    EXPECT_EQ(company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9"),
              first + 2 * kPaymentsPerWorkstation);
    for (const std::string& text : company.MessageTexts()) ADD_FAILURE() << text;
    ReferenceNumberBasis = savedBasis;
}

TEST(PaymentVouchers, TwoWorkstationsStoringPaymentsGetDistinctVoucherNumbers) {
    testsupport::NewCompany company;
    const int16_t savedBasis = ReferenceNumberBasis;
    ReferenceNumberBasis = 0;
    // Both workstations' invoices are written before the fork, since the second one only enters
    // payments.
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

    // Used only for Rows(), so it needs no form.
    PaymentsStandIn reader;
    std::set<int32_t> vouchers;
    std::set<int32_t> invoices;
    for (const LaskmaksRecord& row : reader.Rows()) {
        vouchers.insert(+row.Tosite);
        invoices.insert(+row.Laskuno);
        EXPECT_GE(+row.Tosite, first);
        EXPECT_LT(+row.Tosite, first + 2 * kPaymentsPerWorkstation);
    }
    // Twelve different invoices show that both workstations' payments arrived; twelve different
    // vouchers show that no two of them share a number.
    EXPECT_EQ(invoices.size(), 2u * kPaymentsPerWorkstation);
    EXPECT_EQ(vouchers.size(), 2u * kPaymentsPerWorkstation);
    EXPECT_EQ(company.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9"),
              first + 2 * kPaymentsPerWorkstation);
    for (const std::string& text : company.MessageTexts()) ADD_FAILURE() << text;
    ReferenceNumberBasis = savedBasis;
}

}  // namespace paymentvouchertest
