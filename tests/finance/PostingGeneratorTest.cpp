/*
 * Checks how sales and purchase invoices turn into account rows that are stored once and balance
 * to the cent. The tests write an invoice through the fixture, hand its list row to EnsurePosted
 * and compare what the posting table then holds. EnsurePosted answers false when the postings are
 * in order, and true when the invoice cannot be read or its stored rows do not balance. The
 * open-item accounts are process-wide settings, so the test that changes them also puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PostingTestCompany.h"
#include "common/Ckvl4struc.h"
#include "finance/CBS1Mylatiliointi.h"
#include "finance/CBS1Oslatiliointi.h"
#include "finance/CLK1Tilirivi.h"
#include "paradox/TDB1ATilirivi.h"
#include "platform/vcl/Variant.h"
#include "settings/CBUS3Setup.h"

namespace postingtest {
namespace {

// Two VAT rates: 200.00 + 19.99 at 25.5 % (VAT 56.10 for the code) and 30.00 at 13.5 % (4.05).
const std::vector<SalesLine> kTwoRateSale = {
    {3000, 1, 255, 100, 2}, {3010, 2, 135, 10, 3}, {3000, 1, 255, 19.99, 1}};
// Net 200.00 + 19.99 + 30.00 = 249.99 and VAT 56.10 + 4.05 = 60.15 make 310.14. The total is
// given, not computed, so it must be changed together with the lines or the posting will not
// balance.
constexpr double kTwoRateSaleTotal = 310.14;

// 80.00 at 25.5 % (20.40) and 50.00 at 13.5 % (6.75).
const std::vector<PurchaseLine> kTwoRatePurchase = {{4000, 1763, 1, 25.5, 80, 1},
                                                    {4010, 1764, 2, 13.5, 10, 5}};
// Net 80.00 + 50.00 and VAT 20.40 + 6.75 make 157.15, the amount owed to the supplier.
constexpr double kTwoRatePurchaseTotal = 157.15;

// Adds to the posting company a way to spoil one stored row, so that the tests can see whether the
// generator judges what is in the table.
class PostingGenerator : public PostingCompany {
  protected:
    using Rows = std::vector<Stored>;

    // Moves a cent between debit and credit of one stored row.
    static void ShiftOneCent(const char* table, int32_t voucher, int32_t account) {
        TDB1ATilirivi rows(nullptr, true, table);
        // The voucher comes first and the account second, together naming one row, since a voucher
        // has one row per account.
        const vcl::Variant key[] = {vcl::Variant(voucher), vcl::Variant(account)};
        ASSERT_TRUE(rows.LocateKey(key, 2));
        COB1Tilirivi row;
        ASSERT_EQ(rows.EditAndRead(&row), 0);
        // Only the credit side grows and no other row changes, so a balanced voucher ends up one
        // cent off: account 3010 goes from 30.00 to 30.01.
        row.Kredit += 0.01;
        ASSERT_EQ(rows.UpdateFromObject(&row, false), 0);
    }
};

TEST_F(PostingGenerator, ASalesInvoiceIsPostedOnceBalancedPerAccountAndAnUnbalancedSetIsReported) {
    const auto invoice = SalesInvoice(501, 1001, 45000, kTwoRateSale, kTwoRateSaleTotal);
    CBS1Mylatiliointi generator;
    EXPECT_FALSE(generator.EnsurePosted(*invoice));
    // Rows come in account order. The two lines on 3000 are joined into 200.00 + 19.99 = 219.99,
    // and the single debit of 310.14 equals the sum of the four credits.
    const Rows expected = {{1001, 1700, 310.14, 0},
                           {1001, 2939, 0, 56.10},
                           {1001, 2940, 0, 4.05},
                           {1001, 3000, 0, 219.99},
                           {1001, 3010, 0, 30}};
    EXPECT_EQ(StoredRows(kSalesPostingTable), expected) << "the comment row posts nothing";
    EXPECT_TRUE(StoredRows(kPurchasePostingTable).empty());

    EXPECT_FALSE(generator.EnsurePosted(*invoice));
    EXPECT_EQ(StoredRows(kSalesPostingTable), expected) << "a second call writes nothing";

    ShiftOneCent(kSalesPostingTable, 1001, 3010);
    EXPECT_TRUE(generator.EnsurePosted(*invoice));
    // A new generator has no memory of the earlier calls, so its answer can only come from the
    // table.
    EXPECT_TRUE(CBS1Mylatiliointi().EnsurePosted(*invoice)) << "another generator judges the stored rows";
    EXPECT_EQ(StoredRows(kSalesPostingTable).size(), expected.size()) << "an unbalanced set is not rewritten";
}

TEST_F(PostingGenerator, APurchaseInvoiceIsPostedOnceOnItsOwnTable) {
    const auto invoice = PurchaseInvoice(77, 8001, 45010, kTwoRatePurchase, kTwoRatePurchaseTotal);
    CBS1Oslatiliointi generator;
    EXPECT_FALSE(generator.EnsurePosted(*invoice));
    // The mirror of a sale: purchases and VAT are debited, payables credited. VAT code 1 has its
    // own purchase account, 1763; code 2 has none, so the 6.75 goes to 1764, the VAT account on
    // the invoice row.
    const Rows expected = {{8001, 1763, 20.40, 0},
                           {8001, 1764, 6.75, 0},
                           {8001, 2870, 0, 157.15},
                           {8001, 4000, 80, 0},
                           {8001, 4010, 50, 0}};
    EXPECT_EQ(StoredRows(kPurchasePostingTable), expected);
    EXPECT_TRUE(StoredRows(kSalesPostingTable).empty());
    EXPECT_FALSE(generator.EnsurePosted(*invoice));
    EXPECT_EQ(StoredRows(kPurchasePostingTable), expected);
    ShiftOneCent(kPurchasePostingTable, 8001, 4000);
    EXPECT_TRUE(generator.EnsurePosted(*invoice));
}

TEST_F(PostingGenerator, TheKindChoosesTheOpenItemAccountAndACreditNoteTurnsTheSigns) {
    // One kind of invoice with the open-item row it should give. salesCredit is credit less debit
    // on the sales account, so it is negative for a credit note.
    struct Case {
        int kind;
        double total;
        int32_t account;
        double debit, credit;
        double salesCredit;
    };
    const std::vector<SalesLine> single = {{3000, 1, 255, 100, 1}};
    const std::vector<SalesLine> returned = {{3000, 1, 255, 100, -1}};
    // The last two cases must post alike. A credit note of 125.50 with quantity 1 and one of
    // -125.50 with quantity -1 both credit receivables by 125.50 and take 100 off sales.
    const Case cases[] = {
        {0, 125.50, 1700, 125.50, 0, 100},    // a debit invoice: receivables
        {1, 125.50, 1910, 125.50, 0, 100},    // a cash invoice: the cash account
        {2, 125.50, 1700, 0, 125.50, -100},   // a credit note stored with positive amounts
        {2, -125.50, 1700, 0, 125.50, -100},  // a credit note stored with negative amounts
    };
    int32_t number = 2000;
    for (const Case& c : cases) {
        // A list and voucher number of its own for each case; with a shared one, EnsurePosted
        // would find the previous case's rows and write nothing.
        ++number;
        const auto invoice =
            SalesInvoice(number, number, 45000, c.total < 0 ? returned : single, c.total, c.kind);
        CBS1Mylatiliointi generator;
        EXPECT_FALSE(generator.EnsurePosted(*invoice)) << c.kind;
        std::unique_ptr<CKVL3Oblist> rows = generator.Store().ReadRows(*invoice);
        ASSERT_NE(rows, nullptr);
        // Open item, VAT and sales, in account order: 1700 or 1910, then 2939, then 3000. The
        // indexes 0 and 2 below rely on it.
        ASSERT_EQ(rows->Count(), 3) << c.kind;
        const auto& open = *static_cast<COB1Tilirivi*>(rows->Items(0));
        EXPECT_EQ(open.Tilino, c.account) << c.kind;
        EXPECT_DOUBLE_EQ(open.Debet, c.debit) << c.kind;
        EXPECT_DOUBLE_EQ(open.Kredit, c.credit) << c.kind;
        const auto& sales = *static_cast<COB1Tilirivi*>(rows->Items(2));
        EXPECT_EQ(sales.Tilino, 3000);
        // The difference is compared, so the check holds whether a credit note is written as a
        // debit or as a negative credit.
        EXPECT_DOUBLE_EQ(sales.Kredit - sales.Debet, c.salesCredit) << c.kind;
    }
}

TEST_F(PostingGenerator, TheOpenItemAccountsAreSettingsWithTheUsualDefaults) {
    EXPECT_EQ(kDefaultReceivablesAccount, 1700);
    EXPECT_EQ(kDefaultPayablesAccount, 2870);
    EXPECT_EQ(kDefaultCashAccount, 1910);
    const int32_t saved = ReceivablesAccount;
    ReceivablesAccount = 1701;
    const auto invoice = SalesInvoice(601, 3001, 45000, {{3000, 1, 255, 100, 1}}, 125.50);
    CBS1Mylatiliointi generator;
    EXPECT_FALSE(generator.EnsurePosted(*invoice));
    // Put back before the checks, so a failing one cannot leave the changed account to later
    // tests.
    ReceivablesAccount = saved;
    EXPECT_EQ(StoredRows(kSalesPostingTable).front().Account, 1701);

    // Loaded with the voucher series: a stored key wins, a missing one is the default.
    company_.Exec("INSERT INTO SETUPINT VALUES (161, 2871, 0)");
    // Key 161 was just stored and becomes the payables account. The receivables and cash accounts
    // have no stored key and fall back to 1700 and 1910.
    CBUS3Setup().LoadVoucherSeries();
    EXPECT_EQ(ReceivablesAccount, 1700);
    EXPECT_EQ(PayablesAccount, 2871);
    EXPECT_EQ(CashAccount, 1910);
    PayablesAccount = 2872;
    ASSERT_EQ(CBUS3Setup().SaveVoucherSeries(), 0);
    // Zeroed between save and load, so 2872 can only have come from the table.
    PayablesAccount = 0;
    CBUS3Setup().LoadVoucherSeries();
    EXPECT_EQ(PayablesAccount, 2872);
    // Saving also writes a setting that was still at its default: key 160 had no row before.
    EXPECT_EQ(company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = 160"), 1700);
    PayablesAccount = kDefaultPayablesAccount;
}

TEST_F(PostingGenerator, AnInvoiceThatCannotBeReadIsSkippedCountedAndNeverBalanced) {
    CBS1Mylatiliointi generator;
    // A list row alone, with no header or rows behind it, so there is no invoice to read.
    auto missing = ListRow(999, 4001, 45000, 10, 0);
    EXPECT_TRUE(generator.EnsurePosted(*missing));
    // This invoice is fully written but has number 0, which cannot serve as a voucher. It is
    // skipped and counted like the missing one.
    auto unnumbered = SalesInvoice(602, 0, 45000, {{3000, 1, 255, 100, 1}}, 125.50);
    EXPECT_TRUE(generator.EnsurePosted(*unnumbered));
    EXPECT_EQ(generator.SkippedInvoices(), 2);
    EXPECT_TRUE(StoredRows(kSalesPostingTable).empty());
    EXPECT_EQ(generator.Store().ReadRows(*missing), nullptr);
}

TEST_F(PostingGenerator, ReadRowsNamesTheAccountsAndMergeRowsGivesOneRowPerAccount) {
    CBS1Mylatiliointi generator;
    CKVL3Oblist all;
    for (int32_t number : {1001, 1002}) {
        const auto invoice = SalesInvoice(number, number, 45000, kTwoRateSale, kTwoRateSaleTotal);
        ASSERT_FALSE(generator.EnsurePosted(*invoice));
        std::unique_ptr<CKVL3Oblist> rows = generator.Store().ReadRows(*invoice);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(static_cast<COB1Tilirivi*>(rows->Items(0))->Teksti, "Myyntisaamiset");
        all.AppendAll(*rows);
        // The items now belong to the collecting list. Without this, rows would delete them at the
        // end of the pass and leave all with dangling pointers.
        rows->OwnsItems = false;
    }
    std::unique_ptr<CKVL3Oblist> merged = CBS1Tilirivi::MergeRows(all);
    // Two equal invoices of five rows each merge into five, with the amounts doubled: 2 * 310.14 =
    // 620.28 on 1700 and 2 * 219.99 = 439.98 on 3000.
    ASSERT_EQ(merged->Count(), 5);
    const struct {
        int32_t account;
        const char* name;
        double debit, credit;
    } expected[] = {{1700, "Myyntisaamiset", 620.28, 0},
                    {2939, "Alv-velka 25,5", 0, 112.20},
                    {2940, "Alv-velka 13,5", 0, 8.10},
                    {3000, "Myynti 25,5 %", 0, 439.98},
                    {3010, "Myynti 13,5 %", 0, 60}};
    for (int i = 0; i < merged->Count(); ++i) {
        const auto& row = *static_cast<COB1Tilirivi*>(merged->Items(i));
        EXPECT_EQ(row.Tilino, expected[i].account);
        EXPECT_EQ(row.Teksti, expected[i].name);
        EXPECT_DOUBLE_EQ(row.Debet, expected[i].debit) << row.Tilino;
        EXPECT_DOUBLE_EQ(row.Kredit, expected[i].credit) << row.Tilino;
    }
    // In cents, 62028 debit against 11220 + 810 + 43998 + 6000 = 62028 credit.
    EXPECT_EQ(PostingBalanceCents(*merged), 0);
    EXPECT_EQ(all.Count(), 10) << "the merged list is a new one";
}

}  // namespace
}  // namespace postingtest
