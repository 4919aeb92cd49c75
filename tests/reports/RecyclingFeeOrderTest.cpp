// The recycling fee report does not depend on the order in which the sales row
// file holds its rows: a product's number and name come from its first row in
// order and row key, whichever row was written first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Kiermaksu.h"
#include "support/NewCompany.h"

namespace recycling_fee_order_test {

// The key is the order followed by the row. Product ties rows together, while number and name may
// differ from row to row, as the names of product 7 do.
struct OrderedFeeRow {
    int32_t order;
    int16_t row;
    int32_t product;
    const char* number;
    const char* name;
    double quantity;
    double fee;
};

// Written newest order first, so the file holds them against key order.
const std::vector<OrderedFeeRow> kRowsNewestFirst = {
    {3003, 2, 7, "P-7", "Uusin nimi", 1, 0.10},   {3003, 1, 8, "P-8", "Pora", 2, 1.25},
    {3002, 1, 7, "P-7", "Uudempi nimi", 3, 0.10}, {3001, 2, 7, "P-7", "Ensimmäinen nimi", 1, 0.10},
    {3001, 1, 8, "P-8", "Porakone", -1, 1.25},    {3004, 1, 9, "P-9", "Ei laskutettu", 1, 5.00},
};

// Product 7 has three names and product 8 has two. As the newest are written first, a report that
// took the first row in the file would show "Uusin nimi" and "Pora".
TEST(RecyclingFeeOrder, NamesComeFromTheFirstRowByKeyWhateverTheFileOrder) {
    testsupport::NewCompany company;
    {
        // 3004 is in no invoiced phase.
        TDB1AMyynsaat receivables(nullptr, true);
        TDB1AMyynmaks paid(nullptr, true);
        for (int32_t order : {3001, 3002, 3003}) {
            COB1Myynkeyt row;
            row.Index = order;
            row.Lista = order;
            // Order 3001 goes to the receivables and the other two to the paid phase, so the rows
            // of a product are gathered over both. The cast gives the two branches a common base
            // type to refer to.
            TDB1AMyynkeyt& phase = order == 3001 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
            ASSERT_EQ(phase.AppendFromObject(&row), 0);
        }
        TDB1AMyynrivi rows(nullptr, true);
        for (const OrderedFeeRow& r : kRowsNewestFirst) {
            COB1Myynrivi row;
            row.Lista = r.order;
            row.Rivi = r.row;
            row.Tuoteindex = r.product;
            row.Tuotenumero = r.number;
            row.Tuotenimi = r.name;
            row.Maara = r.quantity;
            row.Kiermaksu = r.fee;
            // All rows fall on 2.5.2024, inside the period built below, so the date leaves none of
            // them out.
            row.Paiva = int32_t(vcl::EncodeDate(2024, 5, 2));
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }
    TDR3Kiermaksu report(nullptr);
    // The table is named and opened before Build fills it.
    report.Init("RAP105", 1);
    report.OpenIfClosed();
    report.Build(
        reportfilters::DayRangeFilter("Paiva", vcl::EncodeDate(2024, 5, 1), vcl::EncodeDate(2024, 5, 31)),
        &company.LegacyModule());
    ASSERT_EQ(report.Built, 1);

    struct Expected {
        const char* number;
        const char* name;
        double quantity, fees;
    };
    // P-7 sums to 1 + 3 + 1 = 5 pieces at 0.10, and P-8 to 2 - 1 = 1 at 1.25. The names are those
    // of order 3001, row 2 for P-7 and row 1 for P-8.
    const Expected expected[] = {{"P-7", "Ensimmäinen nimi", 5, 0.5}, {"P-8", "Porakone", 1, 1.25}};
    auto& table = *report.KVLTable;
    table.First();
    for (const Expected& e : expected) {
        ASSERT_FALSE(table.Eof()) << e.number;
        EXPECT_EQ(table.FieldByName("NIMI")->AsString(), e.number);
        EXPECT_EQ(table.FieldByName("TEKSTI1")->AsString(), e.name) << e.number;
        EXPECT_DOUBLE_EQ(table.FieldByName("SUMMA1")->AsFloat(), e.quantity) << e.number;
        EXPECT_DOUBLE_EQ(table.FieldByName("SUMMA2")->AsFloat(), e.fees) << e.number;
        table.Next();
    }
    // The end has to come after two rows: P-9, whose order is in neither phase, must not appear.
    EXPECT_TRUE(table.Eof());
    EXPECT_DOUBLE_EQ(report.FeeTotal, 1.75);
}

}  // namespace recycling_fee_order_test
