/*
 * Stores rows for two receipts through the row table, loads one of them into a receipt form and
 * searches the text of the exported PDF. The height that LoadStoredRows reports goes on to
 * SetPageLength before the export. The rows come from the table, while the total comes from a
 * header filled in memory.
 */
#include "paradox/ParadoxTestSupport.h"
#include "paradox/TDB1AKassa.h"
#include "platform/report/ReportTestSupport.h"
#include "till/TUIQ3Kassakuitti.h"

namespace {

using paradoxtest::Made;
class StoredReceipt : public paradoxtest::ParadoxTest {};

TEST_F(StoredReceipt, RowsOfAStoredReceiptComeFromTheRowViewWithTheirTotals) {
    REQUIRE_TOOL("pdftotext");
    ui_test::EnsureApplication();
    CashQuantityDecimals = 2;
    {
        auto rows = Made<TDB1AKassrivi>();
        struct Given {
            int32_t receipt, position;
            const char* name;
            double quantity, price;
            const char* discount;
        };
        // Receipt 8 shares the table with receipt 7, so its row shows up if the load does not
        // limit itself to the asked number.
        for (const Given g : {Given{7, 1, "Vasara", 1, 12.5, ""}, Given{7, 2, "Naula", 2, 10, "10"},
                              Given{8, 1, "Toinen kuitti", 1, 1, ""}}) {
            COB1Kassrivi row;
            row.Kasslist = g.receipt;
            row.Kassrivi = g.position;
            row.TuoteID = 1;
            row.Tuotenimi = g.name;
            row.Maara = g.quantity;
            row.Hinta = g.price;
            row.Alennus = g.discount;
            row.Alvpros = 24;
            ASSERT_EQ(rows->AppendFromObject(&row), 0);
        }
    }
    TUIQ3Kassakuitti receipt(nullptr, 7, TUIQ3Kassakuitti::kModeSale, "");
    int height = 0;
    ASSERT_EQ(receipt.LoadStoredRows(7, height), 0);
    EXPECT_EQ(height, 17 + 34);
    receipt.FillHeader("", nullptr);
    receipt.SetNumberAndTime(7, 46000);
    receipt.SetPageLength(height);
    COB1Kassmyyn header;
    // 30.5 is the 12.50 of the first row plus the discounted 18.00 of the second.
    header.Myyntiyht = 30.5;
    receipt.FillTotals(header, nullptr);
    const std::string pdf = root_.File("stored.pdf");
    receipt.Report().ExportToPdf(pdf);
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    EXPECT_NE(text.find("Vasara"), std::string::npos);
    EXPECT_NE(text.find("12,50"), std::string::npos);
    EXPECT_NE(text.find("18,00"), std::string::npos);  // 2 x 10 less 10 %
    EXPECT_EQ(text.find("Toinen kuitti"), std::string::npos);
}

}  // namespace
