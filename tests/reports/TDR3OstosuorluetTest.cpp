// The purchase payments list: one currency per list, the supplier from the
// order header, and account views whose totals follow the rows shown.
#include <set>

#include "TDR3OstolaskluetFixture.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Ostosuorluet.h"

namespace purchase_ledger_test {
namespace {

class PurchasePaymentList : public PurchaseLedger {
  protected:
    // Fills the ledger before the report table is set up; the tests do the building.
    void SetUp() override {
        PurchaseLedger::SetUp();
        module_.Init("RAP89", 1);
        module_.Reset();
    }
    // In this report LISTA holds the voucher number of the payment, not the list number of the
    // invoice. Only rows left by the current filter are collected.
    std::set<int32_t> Vouchers() {
        std::set<int32_t> vouchers;
        for (module_.KVLTable->First(); !module_.KVLTable->Eof(); module_.KVLTable->Next())
            vouchers.insert(module_.KVLTable->FieldByName("LISTA")->AsInteger());
        return vouchers;
    }
    TDR3Ostosuorluet module_{nullptr};
};

TEST_F(PurchasePaymentList, ListsThePeriodsPaymentsWithSupplierAndAccount) {
    module_.Build(Day(2024, 3, 1), Day(2024, 3, 31));
    ASSERT_EQ(module_.Built, 1);
    EXPECT_EQ(Vouchers(), (std::set<int32_t>{4, 5, 6}));
    // 100 + 40 + 5 from vouchers 4, 5 and 6; the payment on 31 March, the last day, is included.
    EXPECT_DOUBLE_EQ(module_.Total2, 145);
    // Moves the table to voucher 6, because ReadInto reads the current row.
    ASSERT_TRUE(module_.LocateInt("LISTA", 6));
    DO3Raportti row;
    ASSERT_EQ(module_.ReadInto(&row), 0);
    EXPECT_EQ(row.NIMI, "Beta Ab");
    EXPECT_EQ(row.TEKSTI1, "Muu kirjaustili");
    EXPECT_EQ(row.TEKSTI2, "EUR");
    // Voucher 6 pays list 708, and 9000 + 708 is our own invoice number.
    EXPECT_EQ(row.LASKUNO, 9708);
}

TEST_F(PurchasePaymentList, AccountViewsTotalTheRowsShown) {
    module_.Build(Day(2024, 3, 1), Day(2024, 3, 31));
    struct Case {
        int account;
        std::set<int32_t> vouchers;
        double paid;
    };
    // Account 0 has a payment only in April, so its view of March must be empty and its total 0,
    // not left over from account 5.
    const Case cases[] = {{2, {4}, 100}, {3, {5}, 40}, {5, {6}, 5}, {0, {}, 0}};
    for (const Case& c : cases) {
        module_.FilterByAccount(c.account);
        EXPECT_EQ(Vouchers(), c.vouchers) << c.account;
        EXPECT_DOUBLE_EQ(module_.Total2, c.paid) << c.account;
    }
    module_.FilterAll();
    EXPECT_DOUBLE_EQ(module_.Total2, 145);
}

// April holds vouchers 1 and 2 in euro and voucher 3 in markka. The whole list is refused, not
// just the odd payment, and the message names the invoice of voucher 3: 9000 + 703.
TEST_F(PurchasePaymentList, MixedCurrenciesAreRefusedWithAnEmptyList) {
    module_.Build(Day(2024, 4, 1), Day(2024, 4, 30));
    EXPECT_EQ(module_.Built, 0);
    EXPECT_EQ(module_.KVLTable->RecordCount(), 0);
    EXPECT_DOUBLE_EQ(module_.Total2, 0);
    EXPECT_DOUBLE_EQ(module_.Total3, 0);
    const auto texts = company_.MessageTexts();
    // Checked before back(), which must not be called on an empty vector.
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("Suoritus laskuun 9703\neri valuutassa kuin muut"), std::string::npos)
        << texts.back();
}

// The first build fills the list, so the second one shows that a call without a period also
// removes the earlier rows.
TEST_F(PurchasePaymentList, NoPeriodEmptiesTheList) {
    module_.Build(Day(2024, 3, 1), Day(2024, 3, 31));
    module_.Build(0, 0);
    EXPECT_EQ(module_.Built, 0);
    EXPECT_EQ(module_.KVLTable->RecordCount(), 0);
}

}  // namespace
}  // namespace purchase_ledger_test
