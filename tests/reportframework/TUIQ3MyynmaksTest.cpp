// The sales payments list print: four totals under their own columns, summed
// unrounded, also when the columns wrap onto a second line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/MemoryDataSet.h"
#include "reportframework/TUIQ3Myynmaks.h"
#include "support/TempDir.h"

namespace {

// One column of the list, used twice: the field and type define the data set, and the title and
// visibility define the grid column.
struct PaymentColumn {
    const char* field;
    const char* title;
    vcl::TFieldType type;
    bool visible;
};

// The order is also the order of the values in Payment, so a column added or moved here must be
// changed there too. Nine columns are visible and the last three are hidden.
const std::vector<PaymentColumn> kColumns = {
    {"Tosite", "Tosite", vcl::ftInteger, true},
    {"Asiakasnimi", "Asiakasnimi", vcl::ftString, true},
    {"Laskuno", "Laskuno", vcl::ftInteger, true},
    {"Laskusumma", "Laskusumma", vcl::ftFloat, true},
    {"Kirjauspaiva", "Kirjauspaiva", vcl::ftString, true},
    {"Maksettu", "Maksettu", vcl::ftFloat, true},
    {"Kassaalen", "Kassa-alen.", vcl::ftFloat, true},
    {"Avoimena", "Avoimena", vcl::ftFloat, true},
    {"Tilino", "Pankkitili", vcl::ftInteger, true},
    {"Pankkiviite", "Pankkiviite", vcl::ftString, false},
    {"Korkosumma", "Korkosumma", vcl::ftFloat, false},
    {"Erotus", "Maksuerotus", vcl::ftFloat, false},
};

// Data runs from the memory data set through the source to the grid, and the print takes its rows
// from the data set and its columns from the grid. The window is declared after the data set and
// the source, so it is destroyed before them.
class PaymentListPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const PaymentColumn& c : kColumns) ds_.Define(c.field, c.type, c.type == vcl::ftString ? 30 : 0);
        ds_.Open();
        source_.SetDataSet(&ds_);
        grid_ = new ui::TDBGrid(&window_);
        grid_->SetDataSource(&source_);
    }
    // Clears the old columns first. The width decides the layout: at 70 the nine visible columns
    // are printed in one row, at 160 they wrap.
    void Columns(int width) {
        grid_->ClearColumns();
        for (const PaymentColumn& c : kColumns) grid_->AddColumn(c.field, c.title, width).Visible = c.visible;
        grid_->LayoutChanged();
    }
    void Payment(int tosite, double summa, double maksettu, double ale, double avoin) {
        ds_.AppendRecord(
            {tosite, "Asiakas", 100 + tosite, summa, "1.1.2024", maksettu, ale, avoin, 1, "", 0.0, 0.0});
    }
    // The PDF stays in the temporary folder after the text is returned, so a test can also read
    // word positions from it.
    std::string PrintedText(TUIQ3Myynmaks& print) {
        const std::string pdf = dir_.File("maksut.pdf");
        print.QuickRep().ExportToPdf(pdf);
        return report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    }

    testsupport::TempDir dir_{"payments"};
    testing_vcl::MemoryDataSet ds_;
    vcl::TDataSource source_;
    ui::TForm window_;
    ui::TDBGrid* grid_ = nullptr;
};

TEST_F(PaymentListPrint, TotalsAreSummedUnroundedAndPrintedUnderTheirColumns) {
    REQUIRE_TOOL("pdftotext");
    Columns(70);
    // The discounts show when rounding happens: 0.005 + 0.005 gives 0.01, while rounding each row
    // to cents first would give 0.02 or 0.00. The open amounts add up to 99.995 and are printed as
    // 100.00.
    Payment(1, 100.005, 50.005, 0.005, 50);
    Payment(2, 200, 150.005, 0.005, 49.995);
    SRAPTULAsetus settings;
    settings.Title = "Suoritukset";
    TUIQ3Myynmaks print(&window_, ds_, *grid_, settings);
    ASSERT_EQ(print.Columns().size(), 9u);
    const std::string text = PrintedText(print);
    EXPECT_NEAR(print.Totals()[0], 300.005, 1e-9);
    EXPECT_NEAR(print.Totals()[2], 0.01, 1e-9);
    for (const char* expected : {"Yhteensä", "300.00", "200.01", "0.01", "100.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // A hidden grid column must not reach the paper, not even as a heading.
    EXPECT_EQ(text.find("Maksuerotus"), std::string::npos);

    // Each total stands where its column stands, on the one row of the summary band.
    const auto words = report_test::PdfWords(dir_.File("maksut.pdf"));
    // Returns the first word that matches exactly. If there is none, the test is marked as failed
    // and an empty word lets it run on.
    auto wordAt = [&](const std::string& w) {
        for (const auto& word : words)
            if (word.Text == w) return word;
        ADD_FAILURE() << w;
        return report_test::Word{};
    };
    const auto title = wordAt("Kassa-alen.");
    const auto total = wordAt("0.01");
    // Together the two checks say that the total and the heading overlap horizontally, with one
    // unit of slack on either side.
    EXPECT_LT(total.xMin, title.xMax + 1);
    EXPECT_GT(total.xMax, title.xMin - 1);
}

TEST_F(PaymentListPrint, AnEmptyListPrintsZeroTotalsAndWrappedColumnsKeepTheirTotals) {
    REQUIRE_TOOL("pdftotext");
    Columns(160);  // nine wide columns wrap onto a second line in landscape
    SRAPTULAsetus settings;
    settings.Title = "Suoritukset";
    TUIQ3Myynmaks print(&window_, ds_, *grid_, settings);
    EXPECT_EQ(print.Lines(), 2);
    EXPECT_EQ(print.QuickRep().Page().Orientation, report::TPrinterOrientation::poLandscape);
    const std::string text = PrintedText(print);
    EXPECT_NE(text.find("Yhteensä"), std::string::npos) << text;
    // With no payments there are no detail amounts, so the four zeros can only be the totals.
    EXPECT_EQ(report_test::Count(text, "0.00"), 4u) << text;
    const report::TQRBand& summary = *print.QuickRep().Bands().back();
    // These are column positions counted from one, while labels and columns are indexed from zero.
    // Position 4, Laskusumma, is thus LblTotal3 and stands at the left edge of Columns()[3]. All
    // share the top of LblTotal0, although the columns themselves take two lines.
    const std::vector<int> under = {4, 6, 7, 8};
    for (size_t k = 0; k < under.size(); ++k) {
        const auto* label = summary.FindItem("LblTotal" + std::to_string(under[k] - 1));
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->Left(), print.Columns()[under[k] - 1].Left);
        EXPECT_DOUBLE_EQ(label->Top(), summary.FindItem("LblTotal0")->Top());
    }
}

}  // namespace
