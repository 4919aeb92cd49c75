/*
 * Checks two VAT reports by filling their windows from a list of rows and comparing the resulting
 * tree's cells as exact text. The sales are stored first and the list then names them by number; a
 * row whose sale is not stored must be skipped and counted, and adds to no sum. The invoice report
 * groups invoices under VAT rates and works from net prices, while the cash report groups VAT
 * classes under receipts, works from prices with VAT included and ends in totals over the
 * receipts. Node counts are asserted before nodes are fetched by index.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidgetItem>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "finance/PostingTestCompany.h"
#include "paradox/TDB1AKassa.h"
#include "reports/windows/TUIR3Alverit.h"
#include "reports/windows/TUIR3Alveritkassa.h"
#include "support/WindowDriving.h"

namespace postingtest {
namespace {

using Cells = std::vector<std::string>;

class VatViews : public PostingCompany {
  protected:
    // Price includes VAT and VatPercent is in plain percent: 12.55 x 2 at 25.5 is 25.10 to pay, of
    // which 20.00 is net. The invoice rows in the tests below have net prices and the rate in
    // tenths, 255.
    struct CashLine {
        double Price, Quantity, VatPercent;
    };

    // A stored cash sale: its header and rows in the till's tables.
    static void Receipt(int32_t number, double moment, const std::vector<CashLine>& lines) {
        TDB1AKassrivi rows(nullptr, true);
        double total = 0;
        int32_t position = 0;
        for (const CashLine& line : lines) {
            COB1Kassrivi row;
            row.Kasslist = number;
            row.Kassrivi = ++position;
            row.Tuotenimi = "Tuote";
            row.Hinta = line.Price;
            row.Maara = line.Quantity;
            row.Alvpros = line.VatPercent;
            // Taken after price and quantity are set. The sum becomes both the sale total and the
            // cash paid, so header and rows agree.
            total += row.RowTotal();
            // A failed ASSERT returns from this helper only; the calling test is marked failed but
            // goes on.
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        COB1Kassmyyn header;
        header.Kasslist = number;
        header.Myyntihetki = moment;
        header.Myyntiyht = total;
        header.Kateinen = total;
        TDB1AKassmyyn headers(nullptr, true);
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
    }

    // Makes just the list entry and stores nothing, which lets a test list a receipt that does not
    // exist, such as 777.
    static std::unique_ptr<DO3Raportti> ReceiptRow(int32_t number) {
        auto row = std::make_unique<DO3Raportti>();
        row->LISTA = row->LASKUNO = number;
        return row;
    }

    static void Shoot(TKVL3ReportView& view, const std::string& name) {
        view.show();
        // Lets Qt deliver the pending show and paint events, so that the picture is taken of a
        // drawn window.
        QApplication::processEvents();
        testsupport::SaveScreenshot(view, name);
        view.hide();
    }
};

TEST_F(VatViews, TheInvoiceListIsSplitByVatRateWithTotalsPerRate) {
    CKVL3Oblist rows;
    // Invoice 501 has two rates and so appears under both: 200.00 + 19.99 = 219.99 net at 25.5%
    // gives 56.10 VAT, and 30.00 at 13.5% gives 4.05, together the total 310.14.
    rows.Add(SalesInvoice(501, 1001, 45000,
                          {{3000, 1, 255, 100, 2}, {3010, 2, 135, 10, 3}, {3000, 1, 255, 19.99, 1}}, 310.14)
                 .release());
    rows.Add(SalesInvoice(502, 1002, 45001, {{3000, 1, 255, 100, 1}}, 125.50).release());
    rows.Add(ListRow(999, 1099, 45001, 50, 0).release());  // its invoice is gone
    rows.Add(SalesInvoice(503, 1003, 45002, {{3010, 2, 135, 10, 3}}, 34.05).release());

    TUIR3Alverit view(nullptr);
    view.SetPeriod("Myyntilaskuluettelo : Kaikki", "Aikavälillä : 15.03.2023 - 17.03.2023");
    view.Fill(rows);
    view.ExpandAll();
    EXPECT_EQ(view.windowTitle().toStdString(), "Myyntilaskuluettelo : Kaikki");
    EXPECT_EQ(view.SkippedInvoices(), 1);

    ASSERT_EQ(view.TopLevelCount(), 3);
    // Rates come in rising order with the grand total last, although the first invoice starts with
    // a 25.5% row.
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)),
              (Cells{"Alv 13.5%", "", "", "60.00", "8.10", "68.10"}));
    // Net is 219.99 from 501 and 100.00 from 502, VAT 56.10 + 25.50. The 50 of the skipped row 999
    // is in no sum.
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(1)),
              (Cells{"Alv 25.5%", "", "", "319.99", "81.60", "401.59"}));
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(2)),
              (Cells{"Yhteensä", "", "", "379.99", "89.70", "469.69"}));
    ASSERT_EQ(view.TopLevel(0)->childCount(), 2);
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)->child(0)),
              (Cells{"1001", "15.03.2023", "Asiakas 1001", "30.00", "4.05", "34.05"}));
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)->child(1)),
              (Cells{"1003", "17.03.2023", "Asiakas 1003", "30.00", "4.05", "34.05"}));
    ASSERT_EQ(view.TopLevel(1)->childCount(), 2);
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(1)->child(1)),
              (Cells{"1002", "16.03.2023", "Asiakas 1002", "100.00", "25.50", "125.50"}));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(view.TopLevel(i)->isExpanded());
    Shoot(view, "TUIR3Alverit.png");
}

TEST_F(VatViews, CashSalesShowEachVatClassPerReceiptAndTheClassTotalsOfAllReceipts) {
    Receipt(101, 45000.40, {{12.55, 2, 25.5}, {4.54, 3, 13.5}});
    Receipt(102, 45001.75, {{10.00, 1, 25.5}, {2.00, 1, 0}});
    CKVL3Oblist rows;
    rows.Add(ReceiptRow(101).release());
    rows.Add(ReceiptRow(777).release());  // no such receipt
    rows.Add(ReceiptRow(102).release());

    TUIR3Alveritkassa view(nullptr);
    view.SetPeriod("Kassamyyntiraportti ", "Aikavälillä : 15.03.2023 - 16.03.2023");
    view.Fill(rows);
    view.ExpandAll();
    EXPECT_EQ(view.SkippedReceipts(), 1);
    EXPECT_EQ(view.Title(), "Kassamyyntiraportti ");
    EXPECT_EQ(view.Period(), "Aikavälillä : 15.03.2023 - 16.03.2023");

    ASSERT_EQ(view.TopLevelCount(), 3);
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0))[0], "000101");
    // Amounts are padded to 11 characters and percents to 5, and the blanks count in the
    // comparison. 4.54 x 3 = 13.62 with VAT splits into 12.00 net and 1.62 VAT.
    const std::vector<Cells> first = {
        {"000101", "15.03.2023", "25.5%", "      20.00", "       5.10", "      25.10"},
        {"000101", "15.03.2023", "13.5%", "      12.00", "       1.62", "      13.62"},
        {"Yht.", "", "", "      32.00", "       6.72", "      38.72"}};
    ASSERT_EQ(view.TopLevel(0)->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)->child(i)), first[size_t(i)]);
    // 10.00 / 1.255 is 7.968, so net is 7.97 and VAT the remaining 2.03. A zero rate still gets
    // its own line.
    const std::vector<Cells> second = {
        {"000102", "16.03.2023", "25.5%", "       7.97", "       2.03", "      10.00"},
        {"000102", "16.03.2023", " 0.0%", "       2.00", "       0.00", "       2.00"},
        {"Yht.", "", "", "       9.97", "       2.03", "      12.00"}};
    ASSERT_EQ(view.TopLevel(1)->childCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(1)->child(i)), second[size_t(i)]);

    QTreeWidgetItem* all = view.TopLevel(2);
    EXPECT_EQ(TKVL3ReportView::Cells(all)[0], "Yhteensä kaikki kuitit");
    // At 25.5% the net is 20.00 + 7.97 and the VAT 5.10 + 2.03. The classes rise by rate here,
    // while both receipts above show 25.5% first.
    const std::vector<Cells> totals = {{"", "", " 0.0%", "       2.00", "       0.00", "       2.00"},
                                       {"", "", "13.5%", "      12.00", "       1.62", "      13.62"},
                                       {"", "", "25.5%", "      27.97", "       7.13", "      35.10"},
                                       {"Yht.", "", "", "      41.97", "       8.75", "      50.72"}};
    ASSERT_EQ(all->childCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TKVL3ReportView::Cells(all->child(i)), totals[size_t(i)]) << i;
    Shoot(view, "TUIR3Alveritkassa.png");
}

// Each row's net counts in whole cents, as on the invoice and in the postings:
// two rows of 10,004 are 20,00, not their unrounded sum 20,008 rounded up.
TEST_F(VatViews, AnInvoicesNetIsTheSumOfItsRowsInCentsAsPrintedAndPosted) {
    CKVL3Oblist rows;
    // Rounding only the sum would give 20.01 net and, with 5.10 VAT, 25.11, a cent more than the
    // invoice's 25.10.
    rows.Add(SalesInvoice(601, 2001, 45000, {{3000, 1, 255, 10.004, 1}, {3000, 1, 255, 10.004, 1}}, 25.10)
                 .release());
    TUIR3Alverit view(nullptr);
    view.Fill(rows);
    ASSERT_EQ(view.TopLevelCount(), 2);
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(0)),
              (Cells{"Alv 25.5%", "", "", "20.00", "5.10", "25.10"}));
    EXPECT_EQ(TKVL3ReportView::Cells(view.TopLevel(1)),
              (Cells{"Yhteensä", "", "", "20.00", "5.10", "25.10"}));
}

TEST_F(VatViews, AnEmptyListGivesOnlyTheTotals) {
    CKVL3Oblist none;
    // Without receipts the cash report keeps its totals node with the sum line under it, whereas
    // the invoice report has a single node that carries the zeros itself.
    TUIR3Alveritkassa cash(nullptr);
    cash.Fill(none);
    ASSERT_EQ(cash.TopLevelCount(), 1);
    ASSERT_EQ(cash.TopLevel(0)->childCount(), 1);
    EXPECT_EQ(TKVL3ReportView::Cells(cash.TopLevel(0)->child(0)),
              (Cells{"Yht.", "", "", "       0.00", "       0.00", "       0.00"}));
    TUIR3Alverit invoices(nullptr);
    invoices.Fill(none);
    ASSERT_EQ(invoices.TopLevelCount(), 1);
    EXPECT_EQ(TKVL3ReportView::Cells(invoices.TopLevel(0)),
              (Cells{"Yhteensä", "", "", "0.00", "0.00", "0.00"}));
}

}  // namespace
}  // namespace postingtest
