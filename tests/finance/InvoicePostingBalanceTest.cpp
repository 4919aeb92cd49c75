// Invoices with every kind of amount beside their rows, posted: each voucher's
// debits equal its credits, and each account carries the amount worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PostingTestCompany.h"
#include "common/Ckvl4struc.h"
#include "finance/CBS1Mylatiliointi.h"
#include "finance/CBS1Oslatiliointi.h"
#include "finance/CLK1Tilirivi.h"
#include "reports/windows/TUIR3Alverit.h"
#include "settings/CBUS3Setup.h"

namespace postingtest {
namespace {

struct Row {
    int32_t Account;
    int16_t VatCode;
    int16_t VatTenths;
    double Price;
    double Quantity;
    bool VatIncluded = false;
};

struct Invoice {
    const char* Name;
    std::vector<Row> Rows;
    double Total;  // the stored total, in the invoice's currency
    int Kind = 0;
    double DeliveryCosts = 0, Surcharge = 0, Insurance = 0, Discount = 0, Rounding = 0;
    const char* Currency = "EUR";
    double Rate = 1;                     // markka per unit of the currency
    double ListTotal = 0;                // the list's total in euros; the stored total when 0
    std::map<int32_t, double> Expected;  // account: debit less credit, worked by hand
};

class InvoicePostingBalance : public PostingCompany {
  protected:
    std::unique_ptr<DO3Raportti> Write(int32_t number, const Invoice& invoice) {
        COB1Myyntila header;
        header.Myyntilista = number;
        header.Laskunumero = number;
        header.Laskupaiva = 45000;
        header.Laskunimi = invoice.Name;
        header.Alvpros = 25.5;
        header.Toimkulut = invoice.DeliveryCosts;
        header.Laskutuslisa = invoice.Surcharge;
        header.Kuljvaksumma = invoice.Insurance;
        header.Alennus1 = invoice.Discount;
        header.Pennipyor = invoice.Rounding;
        header.Tilausyht = invoice.Total;
        header.Valuutta = invoice.Currency;
        header.Laskutuskurssi = invoice.Rate;
        TDB1AMyyntila headers(nullptr, true);
        EXPECT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AMyynrivi rows(nullptr, true);
        int16_t position = 0;
        for (const Row& line : invoice.Rows) {
            COB1Myynrivi row;
            row.Lista = number;
            row.Rivi = ++position;
            row.Tuotenimi = "Tuote";
            row.Kptili = line.Account;
            row.Alvkoodi = line.VatCode;
            row.Maksalvpros = line.VatTenths;
            row.Sisalvpros = line.VatIncluded ? line.VatTenths : 0;
            row.Hinta = line.Price;
            row.Maara = line.Quantity;
            EXPECT_EQ(rows.AppendFromObject(&row), 0);
        }
        return ListRow(number, number, 45000, invoice.ListTotal != 0 ? invoice.ListTotal : invoice.Total,
                       invoice.Kind);
    }

    // Debit less credit per account of the voucher, and the voucher's balance, in cents.
    static std::map<int32_t, int64_t> Posted(const char* table, int32_t voucher, int64_t& balance) {
        std::map<int32_t, int64_t> byAccount;
        balance = 0;
        for (const Stored& row : StoredRows(table)) {
            if (row.Voucher != voucher) continue;
            const int64_t cents = std::llround(row.Debit * 100) - std::llround(row.Credit * 100);
            byAccount[row.Account] += cents;
            balance += cents;
        }
        return byAccount;
    }

    static std::map<int32_t, int64_t> Cents(const std::map<int32_t, double>& amounts) {
        std::map<int32_t, int64_t> cents;
        for (const auto& [account, amount] : amounts) cents[account] = std::llround(amount * 100);
        return cents;
    }
};

// Accounts: 1700 receivables, 1910 cash, 3000 / 3010 sales at 25.5 / 13.5 %,
// 2939 / 2940 their VAT, 3450 delivery costs, 3460 surcharge, 3470 freight
// insurance, 8590 cash rounding. Charges include VAT at the header's 25.5 %.
TEST_F(InvoicePostingBalance, EveryKindOfInvoiceIsPostedBalancedWithTheAmountsOnTheirAccounts) {
    const Row row100 = {3000, 1, 255, 100, 1};
    const Invoice invoices[] = {
        // Delivery costs 10.00: VAT 10 x 25.5 / 125.5 = 2.0319, net 7.97.
        {"delivery costs",
         {row100},
         135.50,
         0,
         10,
         0,
         0,
         0,
         0,
         "EUR",
         1,
         0,
         {{1700, 135.50}, {3000, -100}, {3450, -7.97}, {2939, -27.53}}},
        // 10 % off 125.50 is 12.55: the row's net and VAT are both 90 % of theirs.
        {"customer discount",
         {row100},
         112.95,
         0,
         0,
         0,
         0,
         12.55,
         0,
         "EUR",
         1,
         0,
         {{1700, 112.95}, {3000, -90}, {2939, -22.95}}},
        // Two rates, a surcharge of 5.00 (VAT 1.0159) and insurance 2.51 (2.00 + 0.51).
        {"two rates, surcharge and freight insurance",
         {row100, {3010, 2, 135, 10, 3}},
         167.06,
         0,
         0,
         5,
         2.51,
         0,
         0,
         "EUR",
         1,
         0,
         {{1700, 167.06},
          {3000, -100},
          {3010, -30},
          {3460, -3.98},
          {3470, -2},
          {2939, -27.03},
          {2940, -4.05}}},
        // 12.40 + 3.162 = 15.562: 15.56, rounded in cash to 15.55.
        {"cash rounding",
         {{3000, 1, 255, 12.4, 1}},
         15.55,
         0,
         0,
         0,
         0,
         0,
         -0.01,
         "EUR",
         1,
         0,
         {{1700, 15.55}, {3000, -12.40}, {2939, -3.16}, {8590, 0.01}}},
        // 200.00 + 200.00 with VAT included: 159.3625 + 40.6375 each.
        {"rows with VAT included",
         {{3000, 1, 255, 20, 10, true}, {3000, 1, 255, 50, 4, true}},
         400,
         0,
         0,
         0,
         0,
         0,
         0,
         "EUR",
         1,
         0,
         {{1700, 400}, {3000, -318.72}, {2939, -81.28}}},
        // A credit note of the delivery-costs invoice, stored with negative amounts.
        {"credit note",
         {{3000, 1, 255, 100, -1}},
         -135.50,
         kInvoiceKindCreditNote,
         -10,
         0,
         0,
         0,
         0,
         "EUR",
         1,
         0,
         {{1700, -135.50}, {3000, 100}, {3450, 7.97}, {2939, 27.53}}},
        // A cash sale: the cash account takes the total.
        {"cash sale",
         {row100},
         135.50,
         kInvoiceKindCash,
         10,
         0,
         0,
         0,
         0,
         "EUR",
         1,
         0,
         {{1910, 135.50}, {3000, -100}, {3450, -7.97}, {2939, -27.53}}},
        // 1000 + 255 SEK and delivery costs 100 SEK at 0.59457 markka: 135.4993 euros.
        // Row 99.9995 + 25.4999, delivery costs 7.9681 + 2.0319.
        {"foreign currency",
         {{3000, 1, 255, 1000, 1}},
         1355,
         0,
         100,
         0,
         0,
         0,
         0,
         "SEK",
         0.59457,
         135.50,
         {{1700, 135.50}, {3000, -100}, {3450, -7.97}, {2939, -27.53}}},
    };
    CBS1Mylatiliointi generator;
    int32_t number = 7000;
    for (const Invoice& invoice : invoices) {
        SCOPED_TRACE(invoice.Name);
        const auto row = Write(++number, invoice);
        EXPECT_FALSE(generator.EnsurePosted(*row)) << generator.UnpostedReason(number);
        int64_t balance = 0;
        EXPECT_EQ(Posted(kSalesPostingTable, number, balance), Cents(invoice.Expected));
        EXPECT_EQ(balance, 0);
    }
    EXPECT_TRUE(generator.UnpostedInvoices().empty());
}

// The VAT view reads the invoices as the postings do: the charges' VAT is in
// the header rate's line, the amounts those of the VAT accounts above.
TEST_F(InvoicePostingBalance, TheVatViewCarriesTheChargesAsTheVoucherDoes) {
    CKVL3Oblist rows;
    rows.Add(Write(7301, {"delivery costs", {{3000, 1, 255, 100, 1}}, 135.50, 0, 10}).release());
    rows.Add(
        Write(7302, {"two rates", {{3000, 1, 255, 100, 1}, {3010, 2, 135, 10, 3}}, 167.06, 0, 0, 5, 2.51})
            .release());
    TUIR3Alverit view(nullptr);
    view.Fill(rows);
    ASSERT_EQ(view.TopLevelCount(), 3);
    using Cells = std::vector<std::string>;
    // 107.97 + 27.53 and 105.98 + 27.03 at 25.5 %; 30.00 + 4.05 at 13.5 %.
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)),
              (Cells{"Alv 13.5%", "", "", "30.00", "4.05", "34.05"}));
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(1)),
              (Cells{"Alv 25.5%", "", "", "213.95", "54.56", "268.51"}));
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(2)),
              (Cells{"Yhteensä", "", "", "243.95", "58.61", "302.56"}));
}

TEST_F(InvoicePostingBalance, AnInvoiceWhoseTotalItsAmountsDoNotMakeIsListedUnpostedWithTheReason) {
    CBS1Mylatiliointi generator;
    // The rows and charges make 135.50; the stored total says 140.00.
    const auto row = Write(7101, {"wrong total", {{3000, 1, 255, 100, 1}}, 140, 0, 10});
    EXPECT_TRUE(generator.EnsurePosted(*row));
    int64_t balance = 0;
    EXPECT_TRUE(Posted(kSalesPostingTable, 7101, balance).empty()) << "nothing is written";
    ASSERT_EQ(generator.UnpostedInvoices().size(), 1u);
    EXPECT_EQ(generator.UnpostedInvoices()[0].Invoice, 7101);
    EXPECT_EQ(generator.UnpostedInvoices()[0].Reason,
              "Laskun summa 140,00 ei vastaa sen rivejä ja lisiä 135,50.");
    // The list's total differs from the invoice's own.
    const auto listed =
        Write(7102, {"list total", {{3000, 1, 255, 100, 1}}, 125.50, 0, 0, 0, 0, 0, 0, "EUR", 1, 125.60});
    EXPECT_TRUE(generator.EnsurePosted(*listed));
    EXPECT_TRUE(Posted(kSalesPostingTable, 7102, balance).empty());
    EXPECT_EQ(generator.UnpostedReason(7102), "Laskun summa 125,60 ei vastaa sen rivejä ja lisiä 125,50.");
    // Once the invoice adds up it is posted.
    EXPECT_FALSE(generator.EnsurePosted(*Write(7103, {"right", {{3000, 1, 255, 100, 1}}, 125.50})));
}

TEST_F(InvoicePostingBalance, ChargeAndRoundingAccountsAreSettingsBesideThePostingAccounts) {
    EXPECT_EQ(kDefaultDeliveryCostsAccount, 3450);
    EXPECT_EQ(kDefaultSurchargeAccount, 3460);
    EXPECT_EQ(kDefaultFreightInsuranceAccount, 3470);
    EXPECT_EQ(kDefaultCashRoundingAccount, 8590);
    company_.Exec("INSERT INTO SETUPINT VALUES (163, 3451, 0)");
    company_.Exec("INSERT INTO SETUPINT VALUES (166, 8591, 0)");
    CBUS3Setup().LoadVoucherSeries();
    EXPECT_EQ(DeliveryCostsAccount, 3451);
    EXPECT_EQ(SurchargeAccount, 3460);
    EXPECT_EQ(FreightInsuranceAccount, 3470);
    EXPECT_EQ(CashRoundingAccount, 8591);
    CBS1Mylatiliointi generator;
    EXPECT_FALSE(generator.EnsurePosted(
        *Write(7201, {"accounts", {{3000, 1, 255, 12.4, 1}}, 25.55, 0, 10, 0, 0, 0, -0.01})));
    int64_t balance = 0;
    const auto posted = Posted(kSalesPostingTable, 7201, balance);
    EXPECT_EQ(posted.count(3451), 1u);
    EXPECT_EQ(posted.count(8591), 1u);
    SurchargeAccount = 0;
    ASSERT_EQ(CBUS3Setup().SaveVoucherSeries(), 0);
    EXPECT_EQ(company_.Value("SELECT ARVO FROM SETUPINT WHERE KENTTAID = 164"), 0);
    CBUS3Setup().LoadVoucherSeries();
    EXPECT_EQ(SurchargeAccount, 3460) << "a key saved as 0 reads as the default";
    DeliveryCostsAccount = kDefaultDeliveryCostsAccount;
    CashRoundingAccount = kDefaultCashRoundingAccount;
}

TEST_F(InvoicePostingBalance, APurchaseInvoiceWhoseRowsRoundAwayFromItsTotalIsPostedBalanced) {
    // Three rows of 0.333 at 25.5 %: net 0.999, VAT 0.2547, total 1.25.
    const std::vector<PurchaseLine> rows = {
        {4000, 1763, 1, 25.5, 0.333, 1}, {4000, 1763, 1, 25.5, 0.333, 1}, {4000, 1763, 1, 25.5, 0.333, 1}};
    const auto invoice = PurchaseInvoice(90, 8101, 45010, rows, 1.25);
    CBS1Oslatiliointi generator;
    EXPECT_FALSE(generator.EnsurePosted(*invoice)) << generator.UnpostedReason(90);
    int64_t balance = 0;
    const std::map<int32_t, int64_t> expected = {{1763, 25}, {2870, -125}, {4000, 100}};
    EXPECT_EQ(Posted(kPurchasePostingTable, 8101, balance), expected);
    EXPECT_EQ(balance, 0);
}

}  // namespace
}  // namespace postingtest
