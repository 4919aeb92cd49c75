// The report row's fills, checked to the cent: markka sales rows, euro
// purchase rows at the purchase-price decimals, invoice headers and cash rows.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/Ckvl4struc.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstorivi.h"
#include "reportframework/DO3Raportti.h"

namespace {

using Sums = std::array<double, 6>;

// Checks how a report row is filled from sales, purchase, invoice and cash records, and how rows
// are added and copied. Each fill test walks a table of cases: it sets up a source record, fills a
// new DO3Raportti from it and compares the result with sums worked out by hand. This helper
// gathers the six SUMMA members into one array, so that a case can state them in a single list.
Sums SummaOf(const DO3Raportti& row) {
    return {row.SUMMA1, row.SUMMA2, row.SUMMA3, row.SUMMA4, row.SUMMA5, row.SUMMA6};
}

// The tolerance is far below a cent, so the row must hold amounts that are already rounded. The
// message names the member, counting from 1 as the members do.
void ExpectCents(const Sums& actual, const Sums& expected, const std::string& name) {
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << name << " SUMMA" << i + 1;
}

TEST(ReportRow, SalesRowsTurnMarkkaIntoEuroWithDiscountsSignsAndCostFlag) {
    struct Case {
        const char* name;
        double maara, hinta;
        int16_t sisalvpros;
        double kerroin, kiermaksu;
        const char* alennus;
        double ostohinta;
        int16_t euroCost;
        Sums expected;
    };
    // VAT is in tenths of a percent here, so 240 is 24 %. First case: 124.00 / 1.24 / 5.94573 =
    // 16.82 euro, two make 33.64, less cost 16.82 leaves 16.82, or 50 %. Totals come from
    // unrounded prices: with 10+5, 14.7533 x 0.9 x 0.95 x 3 = 37.84, while 3 x 12.61 would be
    // 37.83. With the fee, (-100 + 2) / 5.94573 = -16.48.
    const Case cases[] = {
        {"VAT 24 %", 2, 124.00, 240, 1, 0, "", 50, 0, {2, 16.82, 16.82, 33.64, 16.82, 50.00}},
        {"negative quantity", -2, 124.00, 240, 1, 0, "", 50, 0, {-2, 16.82, 16.82, 33.64, -16.82, -50.00}},
        {"VAT 14 % and 10+5", 3, 100.00, 140, 1, 0, "10+5", 40, 0, {3, 14.75, 12.61, 37.84, 17.66, 46.67}},
        {"discount 10", 1, 124.00, 240, 1, 0, "10", 0, 0, {1, 16.82, 15.14, 15.14, 15.14, 100.00}},
        {"negative factor with fee",
         1,
         124.00,
         240,
         -1,
         2,
         "",
         50,
         0,
         {1, -16.48, -16.48, -16.48, -8.07, -48.98}},
        {"cost held in euro", 1, 200.00, 0, 1, 0, "", 10, 1, {1, 33.64, 33.64, 33.64, 23.64, 70.27}},
        {"price zero keeps margin percent", 1, 0, 0, 1, 0, "", 0, 0, {1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        COB1Myynrivi row;
        row.Maara = c.maara;
        row.Hinta = c.hinta;
        row.Sisalvpros = c.sisalvpros;
        row.Kerroin = c.kerroin;
        row.Kiermaksu = c.kiermaksu;
        row.Alennus = c.alennus;
        row.Ostohinta = c.ostohinta;
        DO3Raportti report;
        // The flag tells that the cost is in euro already: 33.64 - 10 = 23.64. Without it the 10
        // would be divided by the markka rate as well.
        report.FromSalesRow(row, c.euroCost);
        ExpectCents(SummaOf(report), c.expected, c.name);
    }
}

TEST(ReportRow, PurchaseRowsRoundPricesAtThePurchaseDecimals) {
    const int16_t kept = PurchasePriceDecimals;
    // A global setting; three decimals make the unit prices differ visibly from amounts rounded to
    // the cent.
    PurchasePriceDecimals = 3;
    struct Case {
        const char* name;
        double maara, hinta, sisalvpros, kerroin;
        const char* alennus;
        Sums expected;
    };
    // VAT is a plain percentage here, unlike on sales rows. 12.3456 / 1.24 = 9.956, less 10 % is
    // 8.960, and four of them make 35.84: prices keep three decimals, the total two. A factor of
    // -1 turns the prices and the total but not the quantity.
    const Case cases[] = {
        {"3 decimals, VAT 24 %, discount 10", 4, 12.3456, 24, 1, "10", {4, 9.956, 8.960, 35.84, 0, 0}},
        {"credit row", 2, 10.0, 0, -1, "", {2, -10, -10, -20, 0, 0}},
    };
    for (const Case& c : cases) {
        COB1Ostorivi row;
        row.Maara = c.maara;
        row.Hinta = c.hinta;
        row.Sisalvpros = c.sisalvpros;
        row.Kerroin = c.kerroin;
        row.Alennus = c.alennus;
        DO3Raportti report;
        report.FromPurchaseRow(row);
        ExpectCents(SummaOf(report), c.expected, c.name);
    }
    // Reached even when a case fails, since the checks are EXPECT ones and do not leave the test.
    PurchasePriceDecimals = kept;
}

TEST(ReportRow, InvoiceHeadersConvertByTheRateAndLeaveRateZeroEmpty) {
    struct Case {
        const char* name;
        double kurssi, alvosuus, tilausyht, katemk;
        double laskutuskurssi, alv, laskusumma, summa1;
    };
    // The rate applies to the VAT and the sum: 24 x 0.55 / 5.94573 = 2.22, and (124 - 24) x 0.55 /
    // 5.94573 = 9.25, so the sum is net of VAT. The margin is in markka already and skips the
    // rate: 59.4573 / 5.94573 = 10.00, also when the rate is 0 and the other amounts stay 0.
    const Case cases[] = {
        {"foreign rate", 0.55, 24, 124, 59.4573, 0.55, 2.22, 9.25, 10.00},
        {"markka rate", 1, 24, 124, 0, 1, 4.04, 16.82, 0},
        {"rate 0", 0, 24, 124, 59.4573, 0, 0, 0, 10.00},
    };
    for (const Case& c : cases) {
        COB1Myyntila header;
        header.Laskutuskurssi = c.kurssi;
        header.Alvosuus = c.alvosuus;
        header.Tilausyht = c.tilausyht;
        header.Katemk = c.katemk;
        DO3Raportti report;
        report.FromSalesInvoice(header);
        EXPECT_NEAR(report.LASKUTUSKURSSI, c.laskutuskurssi, 1e-9) << c.name;
        EXPECT_NEAR(report.ALVOSUUS, c.alv, 1e-9) << c.name;
        EXPECT_NEAR(report.LASKUSUMMA, c.laskusumma, 1e-9) << c.name;
        EXPECT_NEAR(report.SUMMA1, c.summa1, 1e-9) << c.name;
    }
}

TEST(ReportRow, CashRowsAreEuroAndANegativeQuantityTurnsEveryAmount) {
    struct Case {
        const char* name;
        double maara, hinta, alvpros, kerroin, ostohinta;
        const char* alennus;
        Sums expected;
    };
    // No markka conversion: 12.40 / 1.24 = 10. A quantity of -1 turns the unit prices too, which
    // it does not on sales rows. At 0.9 % the price stays 10 instead of falling to 9.91; two give
    // 20, less cost 8 is 12, or 60 %.
    const Case cases[] = {
        {"negative quantity", -1, 12.40, 24, 1, 5, "", {-1, -10, -10, -10, -5, -50}},
        {"VAT under 0.95 % is none", 2, 10, 0.9, 1, 4, "", {2, 10, 10, 20, 12, 60}},
        {"discount 10", 3, 12.40, 24, 1, 0, "10", {3, 10, 9, 27, 27, 100}},
    };
    for (const Case& c : cases) {
        COB1Kassrivi row;
        row.Maara = c.maara;
        row.Hinta = c.hinta;
        row.Alvpros = c.alvpros;
        row.Kerroin = c.kerroin;
        row.Ostohinta = c.ostohinta;
        row.Alennus = c.alennus;
        DO3Raportti report;
        report.FromCashSale(row);
        ExpectCents(SummaOf(report), c.expected, c.name);
    }
}

TEST(ReportRow, AddFromAddsOnlyTheMaskedMembersAndAssignCopiesAll) {
    DO3Raportti base(5), other(6);
    other.LASKUSUMMA = 1, other.ALVOSUUS = 2, other.SUMMA1 = 3, other.SUMMA2 = 4, other.SUMMA3 = 5;
    other.SUMMA4 = 6, other.SUMMA5 = 7, other.SUMMA6 = 8, other.LUKU1 = 9, other.LUKU2 = 10, other.LUKU3 = 11;
    other.KERROIN = 12, other.LASKUTUSKURSSI = 13, other.NIMI = "n";
    // 100 is 4 + 32 + 64, the bits of SUMMA1, SUMMA4 and SUMMA5; the other amounts stay 0. The
    // list number and the name are not added by any bit used here.
    base.AddFrom(&other, 100);
    EXPECT_EQ(SummaOf(base), (Sums{3, 0, 0, 6, 7, 0}));
    EXPECT_EQ(base.LASKUSUMMA + base.ALVOSUUS + base.KERROIN + base.LASKUTUSKURSSI, 0);
    EXPECT_EQ(base.LUKU1 + base.LUKU2 + base.LUKU3, 0);
    EXPECT_EQ(base.LISTA, 5);
    EXPECT_EQ(base.NIMI, "");
    base.AddFrom(&other, 0x7FF | 0x800);
    // Adds on top of the first call: SUMMA1 is 3 + 3 = 6, while SUMMA2 gets its 4 for the first
    // time.
    EXPECT_EQ(SummaOf(base), (Sums{6, 4, 5, 12, 14, 8}));
    EXPECT_EQ(base.LUKU3, 11);
    // A null source adds nothing, so SUMMA1 stays at 6.
    base.AddFrom(nullptr, 0x7FF);
    EXPECT_EQ(base.SUMMA1, 6);

    DO3Raportti copy(&other);
    EXPECT_EQ(copy.NIMI, "n");
    EXPECT_EQ(copy.LISTA, 6);
    // Assigning from null keeps the old contents; only Clear empties the row.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.LUKU3, 11);
    copy.Clear();
    EXPECT_EQ(copy.LISTA + copy.LUKU3, 0);
    EXPECT_EQ(copy.NIMI, "");
}

}  // namespace
