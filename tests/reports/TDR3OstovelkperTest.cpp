// The payables at a cut-off day put back together from today's phases and the
// later payments, against a reconstruction written as plain SQL.
#include <map>

#include "TDR3OstolaskluetFixture.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Ostovelkper.h"

namespace purchase_ledger_test {
namespace {

class PayablesAtDay : public PurchaseLedger {
  protected:
    void SetUp() override {
        PurchaseLedger::SetUp();
        module_.Init("RAP93", 1);
        module_.Reset();
    }
    std::map<int32_t, double> Amounts() {
        std::map<int32_t, double> amounts;
        for (module_.KVLTable->First(); !module_.KVLTable->Eof(); module_.KVLTable->Next())
            amounts[module_.KVLTable->FieldByName("LISTA")->AsInteger()] =
                module_.KVLTable->FieldByName("LASKUSUMMA")->AsFloat();
        return amounts;
    }
    // Open now and dated on or before the day, plus the payments after the day.
    double Reconstructed(int32_t list, int32_t day) {
        const std::string date = reportfilters::FilterDate(day);
        const std::string list_ = std::to_string(list);
        if (LegacyNumber("SELECT COUNT(*) FROM OSTOTILA WHERE Ostolista = " + list_ + " AND Laskupaiva <= '" +
                         date + "'") == 0)
            return 0;
        const double open = LegacyNumber("SELECT SUM(Laskusumma) FROM OSTOVELK WHERE Lista = " + list_);
        const double euro = QdbNumber("SELECT SUM(OSTOVELKA) FROM OSTOSUOR WHERE OSTOLISTA = " + list_ +
                                      " AND MAKSUPAIVA > '" + date + "' AND LISATIETO = 0");
        const double markka = QdbNumber("SELECT SUM(OSTOVELKA) FROM OSTOSUOR WHERE OSTOLISTA = " + list_ +
                                        " AND MAKSUPAIVA > '" + date + "' AND LISATIETO = 1");
        return RoundTo(open + euro + markka / MarkkaPerEuro, 2);
    }
    TDR3Ostovelkper module_{nullptr};
};

TEST_F(PayablesAtDay, EachOrderEqualsTheSqlReconstruction) {
    const int32_t cutOff = Day(2024, 3, 31);
    module_.Build(cutOff);
    ASSERT_EQ(module_.Built, 1);
    const auto amounts = Amounts();
    std::map<int32_t, double> expected;
    double total = 0;
    for (const PurchaseInvoiceData& invoice : PurchaseInvoices()) {
        const double amount = Reconstructed(invoice.list, cutOff);
        const bool paidBeforeOrOn = invoice.state == kPurchasePaid && amount == 0;
        if (invoice.day > cutOff || paidBeforeOrOn) continue;
        expected[invoice.list] = amount;
        total += amount;
    }
    EXPECT_EQ(amounts, expected);
    // Written out: a markka payment of 594.573 adds back 100.00, and a payment
    // on the day itself is not added back.
    const std::map<int32_t, double> byHand = {{701, 124}, {702, 82}, {703, 200}, {704, -31}, {708, 10}};
    EXPECT_EQ(amounts, byHand);
    EXPECT_DOUBLE_EQ(module_.Total1, total);
    EXPECT_DOUBLE_EQ(module_.Total1, 385);
}

TEST_F(PayablesAtDay, DayZeroBuildsNothing) {
    module_.Build(0);
    EXPECT_EQ(module_.Built, 0);
    EXPECT_TRUE(Amounts().empty());
}

}  // namespace
}  // namespace purchase_ledger_test
