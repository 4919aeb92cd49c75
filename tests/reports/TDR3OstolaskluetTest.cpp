// The purchase invoice list: one row per invoice of the period from both phase
// tables, kind and area codes, currency conversion, and views whose total is
// the sum of the rows they show.
#include <map>
#include <memory>

#include "TDR3OstolaskluetFixture.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/TDR3Ostolaskluet.h"

namespace purchase_ledger_test {
namespace {

// A negative total gives HYV whatever the kind, here with kinds 0 and 1. Kinds 0 and 4 share VEL,
// and kind 5 has no text of its own, which leaves only the slash and the area.
TEST(PurchaseInvoiceKindArea, KindFollowsTheSignAndAreaIsAppended) {
    struct Case {
        int16_t kind;
        int16_t area;
        double total;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 10, "VEL/KO"}, {1, 0, 10, "KÄT/KO"}, {2, 1, 10, "HYV/EU"}, {3, 2, 10, "KOR/UL"},
        {4, 0, 10, "VEL/KO"}, {5, 1, 10, "/EU"},    {0, 0, -1, "HYV/KO"}, {1, 2, -5, "HYV/UL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDR3Ostolaskluet::KindAreaText(c.kind, c.area, c.total), c.expected)
            << c.kind << "/" << c.area << " " << c.total;
}

class PurchaseInvoiceList : public PurchaseLedger {
  protected:
    // The base SetUp comes first so that the ledger is filled. The report table is only prepared
    // here; each test calls Build with its own period.
    void SetUp() override {
        PurchaseLedger::SetUp();
        module_.Init("RAP88", 1);
        module_.Reset();
    }
    // Walks the rows the table shows, so after a view filter only that view's rows are returned.
    // Keyed by list number: a list shown twice would take one place and make the map smaller than
    // expected.
    std::map<int32_t, std::unique_ptr<DO3Raportti>> Rows() {
        std::map<int32_t, std::unique_ptr<DO3Raportti>> rows;
        for (module_.KVLTable->First(); !module_.KVLTable->Eof(); module_.KVLTable->Next()) {
            auto row = std::make_unique<DO3Raportti>();
            EXPECT_EQ(module_.ReadInto(row.get()), 0);
            const int32_t list = row->LISTA;
            rows[list] = std::move(row);
        }
        return rows;
    }
    TDR3Ostolaskluet module_{nullptr};
};

TEST_F(PurchaseInvoiceList, ListsThePeriodsInvoicesFromBothPhasesConvertedAndCoded) {
    module_.Build(Day(2024, 3, 1), Day(2024, 3, 31));
    ASSERT_EQ(module_.Built, 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.count(706), 0u);
    EXPECT_EQ(rows.count(708), 0u);
    EXPECT_EQ(rows.at(704)->TEKSTI2, "HYV/KO");
    EXPECT_EQ(rows.at(704)->SUMMA5, 0);
    EXPECT_EQ(rows.at(702)->TEKSTI2, "KÄT/KO");
    EXPECT_EQ(rows.at(707)->TEKSTI2, "/KO");
    // 50 in SEK at 11.89146 markka is 50 * 11.89146 / 5.94573 = 100 euros. The phase row of this
    // paid invoice holds 0, so the amount has to come from the header.
    EXPECT_DOUBLE_EQ(rows.at(705)->LASKUSUMMA, 100);
    EXPECT_DOUBLE_EQ(rows.at(705)->SUMMA1, 100);
    EXPECT_DOUBLE_EQ(rows.at(705)->LASKUTUSKURSSI, 11.89146);
    // The net amount, 124 less 24 of VAT.
    EXPECT_DOUBLE_EQ(rows.at(701)->SUMMA2, 100);
    EXPECT_EQ(rows.at(701)->LASKUNO, 9701);
    EXPECT_EQ(rows.at(701)->TEKSTI1, "T-701");
    // 124 + 82 + 200 - 31 + 100 + 40, with the negative invoice taken off and 705 in euros.
    EXPECT_DOUBLE_EQ(module_.Total1, 515);
    // Sorted by invoice date.
    int32_t previous = 0;
    for (module_.KVLTable->First(); !module_.KVLTable->Eof(); module_.KVLTable->Next()) {
        const int32_t day = int32_t(module_.KVLTable->FieldByName("LASKUPAIVA")->AsFloat());
        EXPECT_LE(previous, day);
        previous = day;
    }
}

TEST_F(PurchaseInvoiceList, OpenEndedPeriodsAndNoPeriod) {
    // Two zeros mean no period and build nothing, while a single zero leaves that end open, as the
    // next two builds show.
    module_.Build(0, 0);
    EXPECT_EQ(module_.Built, 0);
    EXPECT_EQ(module_.KVLTable->RecordCount(), 0);
    // The bounds include their own day: 704 is dated 15 March, and 701 in the last build is dated
    // 5 March.
    module_.Build(Day(2024, 3, 15), 0);
    EXPECT_EQ(Rows().size(), 4u);  // 704, 705, 706, 707
    module_.Reset();
    module_.Build(0, Day(2024, 3, 5));
    EXPECT_EQ(Rows().size(), 2u);  // 701, 708
}

TEST_F(PurchaseInvoiceList, EachViewShowsItsInvoicesAndTheirTotal) {
    module_.Build(Day(2024, 3, 1), Day(2024, 3, 31));
    struct Case {
        void (TDR3Ostolaskluet::*view)();
        std::vector<int32_t> lists;
        double total;
    };
    // All views run on the same build, one after the other, so each must replace the filter before
    // it. Domestic debit adds up to 124 - 31 + 40 = 133, and FilterAll at the end has to bring
    // back the full 515.
    const Case cases[] = {
        {&TDR3Ostolaskluet::FilterDomesticDebit, {701, 704, 707}, 133},
        {&TDR3Ostolaskluet::FilterDomesticCash, {702}, 82},
        {&TDR3Ostolaskluet::FilterEU, {703}, 200},
        {&TDR3Ostolaskluet::FilterForeign, {705}, 100},
        {&TDR3Ostolaskluet::FilterAll, {701, 702, 703, 704, 705, 707}, 515},
    };
    for (const Case& c : cases) {
        (module_.*c.view)();
        std::vector<int32_t> shown;
        // The map gives its keys in ascending order, so the expected lists must be ascending too,
        // whatever the order of the table.
        for (const auto& [list, row] : Rows()) shown.push_back(list);
        EXPECT_EQ(shown, c.lists);
        EXPECT_DOUBLE_EQ(module_.Total1, c.total);
    }
}

}  // namespace
}  // namespace purchase_ledger_test
