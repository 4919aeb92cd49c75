/*
 * Prints till receipts and the merchant's card slip to PDF, reads the words back with their
 * positions and checks texts, spacing and page length. Rows and headers are made by helpers, a
 * receipt is filled from them in a fixed order, and the PDF goes to a temporary directory. Layout
 * is designed in units while the PDF measures in points, so distances are converted before they
 * are compared. The company details are globals set afresh for each test. Tests that read a PDF
 * need the pdftotext tool.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "common/Ckvl4struc.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/TestApplication.h"
#include "till/TUIQ3Kassakuitti.h"
#include "till/TUIQ3Pkkuitti.h"

namespace {

using report_test::PdfWords;
using report_test::Word;

// 96 layout units and 72 PDF points both make an inch, so a line of 17 units is 12.75 points high.
constexpr double kPointsPerUnit = 72.0 / 96.0;

// Rows live as long as the test program; a receipt takes them by pointer.
COB1Kassrivi* Row(const std::string& name, double quantity, double price, const std::string& discount = "",
                  int32_t productId = 7) {
    // The vector holds pointers, so a row stays at its address when the vector grows.
    static std::vector<std::unique_ptr<COB1Kassrivi>> kept;
    kept.push_back(std::make_unique<COB1Kassrivi>());
    COB1Kassrivi& row = *kept.back();
    row.TuoteID = productId;
    row.Tuotenimi = name;
    row.Maara = quantity;
    row.Yksikko = "kpl";
    row.Hinta = price;
    row.Alennus = discount;
    // The discount is printed but not taken off: 2 x 2.50 with a discount of "10" stays 5.00,
    // which makes the cash sale below 5.02 + 5.00 = 10.02.
    row.Riviyht = quantity * price;
    return &row;
}

// A sale header with one VAT class of 24 %. It is kept for the whole run like the rows, so the
// returned reference stays valid.
const COB1Kassmyyn& Header(double total, double cash, double received, double rounding = 0) {
    static std::vector<std::unique_ptr<COB1Kassmyyn>> kept;
    kept.push_back(std::make_unique<COB1Kassmyyn>());
    COB1Kassmyyn& h = *kept.back();
    h.Myyntiyht = total;
    h.Kateinen = cash;
    h.Saatukat = received;
    h.Pyoristys = rounding;
    // The class is in tenths of a percent: 240 prints as 24,0.
    h.Alvluokka[0] = 240;
    // The net amount is rounded to cents and the VAT is the rest, so the two add up to the total:
    // 10.02 gives 8.08 and 1.94.
    h.Veroton[0] = std::round(total / 1.24 * 100) / 100;
    h.Vero[0] = total - h.Veroton[0];
    h.Verollinen[0] = total;
    h.VatClassCount = 1;
    // The slot at kVatTotal holds the sum over the classes; with one class it repeats that class.
    h.Veroton[COB1Kassmyyn::kVatTotal] = h.Veroton[0];
    h.Vero[COB1Kassmyyn::kVatTotal] = h.Vero[0];
    h.Verollinen[COB1Kassmyyn::kVatTotal] = total;
    return h;
}

class ReceiptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        ASSERT_TRUE(dir_.isValid());
        CompanyInvoicingName = "Kauppa Oy";
        CompanyName = "Kauppa Oy";
        CompanyStreetAddress = "Katu 1";
        CompanyPostalAddress = "00100 Helsinki";
        CompanyPhone = "09 123";
        CompanyBusinessId = "1234567-8";
        CashQuantityDecimals = 2;
        // Texts left by another test would move the lines whose positions are measured here.
        for (auto& t : ReceiptTextLines) t.clear();
        ReceiptTextLines[0] = "Kiitos käynnistä";
    }

    std::string Pdf(report::TQuickRep& report, const std::string& name) {
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        report.ExportToPdf(path);
        return path;
    }

    // Receipt as a sale of the given rows, filled in the order the till uses.
    std::unique_ptr<TUIQ3Kassakuitti> Receipt(uint8_t mode, const std::vector<COB1Kassrivi*>& rows,
                                              const COB1Kassmyyn& header, const DO3Kassamaksu* card,
                                              int* rowsHeight = nullptr) {
        auto receipt = std::make_unique<TUIQ3Kassakuitti>(nullptr, 42, mode, "");
        int height = 0;
        // LoadRows gives back the height of the rows, which SetPageLength needs further down, so
        // the rows have to come first.
        EXPECT_EQ(receipt->LoadRows(rows, 42, height), 0);
        if (rowsHeight) *rowsHeight = height;
        ReceiptCustomer customer{"Asiakas Ab", "", "Tie 2", "", ""};
        receipt->FillHeader("Maija", &customer);
        receipt->SetNumberAndTime(42, 46000.5);
        receipt->SetPageLength(height);
        receipt->FillTotals(header, card);
        return receipt;
    }

    // Joins the words with blanks so that a test can search the whole page. Words are checked one
    // at a time, since their order follows the PDF tool.
    static std::string Text(const std::vector<Word>& words) {
        std::string all;
        for (const Word& w : words) all += w.Text + " ";
        return all;
    }
    // The first word that matches exactly, or null. The pointer leads into the caller's vector,
    // which has to live as long as it is used.
    static const Word* Find(const std::vector<Word>& words, const std::string& text) {
        for (const Word& w : words)
            if (w.Text == text) return &w;
        return nullptr;
    }
    // The VAT total line's "YHT." (the header has one too, higher up).
    static const Word* LowestYht(const std::vector<Word>& words) {
        // yMin grows down the page, so the largest one is the lowest line.
        const Word* lowest = nullptr;
        for (const Word& w : words)
            if (w.Text == "YHT." && (!lowest || w.yMin > lowest->yMin)) lowest = &w;
        return lowest;
    }
    // No two words on one text line share any width (lines are 17 units apart).
    static void ExpectNoOverprint(const std::vector<Word>& words) {
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const Word& a = words[i];
                const Word& b = words[j];
                // Bottoms less than 10 units apart count as one line. That allows for different
                // font sizes and stays below the 17 units between lines.
                const bool sameLine = std::abs(a.yMax - b.yMax) < 10 * kPointsPerUnit;
                // Half a point of overlap is let through, as the boxes of neighbouring words may
                // touch.
                const bool overlap = sameLine && a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5;
                EXPECT_FALSE(overlap) << a.Text << " / " << b.Text;
            }
    }
    static int Pages(const std::string& pdf) { return static_cast<int>(report_test::PdfPages(pdf).size()); }

    QTemporaryDir dir_;
};

TEST_F(ReceiptTest, CashSaleWithRoundingChangeAndOneVatRate) {
    REQUIRE_TOOL("pdftotext");
    int height = 0;
    auto r = Receipt(TUIQ3Kassakuitti::kModeSale,
                     {Row("Vasara", 1, 5.02), Row("Naula", 2, 2.50, "10"), Row("Tekstirivi", 1, 0, "", 0)},
                     Header(10.02, 10.00, 20.00, -0.02), nullptr, &height);
    // The plain row takes 17 units; the one with a quantity of 2 and a discount takes a second
    // line, 34 in all.
    EXPECT_EQ(height, 17 + 34);  // the text row without a product is not taken
    const std::string pdf = Pdf(r->Report(), "cash.pdf");
    EXPECT_EQ(Pages(pdf), 1);
    const auto words = PdfWords(pdf);
    const std::string text = Text(words);
    for (const char* want : {"KUITTI",   "42",    "MYYJÄ",    "Maija",    "ASIAKAS", "Asiakas", "Tie",
                             "Vasara",   "Naula", "Al.%",     "YHTEENSÄ", "10,00",   "Pyör.",   "-0,02",
                             "Käteinen", "20,00", "Takaisin", "ALV",      "24,0",    "Kiitos"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    EXPECT_EQ(text.find("Tekstirivi"), std::string::npos);
    EXPECT_EQ(text.find("Korttimaksun"), std::string::npos);
    ExpectNoOverprint(words);
    // VAT header, its one rate line and the total line follow each other directly.
    const Word* head = Find(words, "VEROTON");
    const Word* rate = Find(words, "24,0");
    ASSERT_TRUE(head && rate);
    // Unused VAT classes must leave no gap: had their lines kept their room, the distances here
    // and below would be larger.
    EXPECT_NEAR(rate->yMin - head->yMin, 17 * kPointsPerUnit, 1.0);
    // The first standard text stands 16 units below the VAT total line.
    const Word* thanks = Find(words, "Kiitos");
    const Word* vatTotal = LowestYht(words);
    ASSERT_TRUE(thanks && vatTotal);
    EXPECT_NEAR(thanks->yMin - vatTotal->yMin, 16 * kPointsPerUnit, 1.0);
}

TEST_F(ReceiptTest, CardSalePrintsTheTerminalLinesAndNoCashLines) {
    REQUIRE_TOOL("pdftotext");
    DO3Kassamaksu card;
    card.TerminalPaid = true;
    // The terminal's line comes with the full number in groups of four; masking it is left to the
    // receipt, which is what the test looks for.
    card.CustomerReceipt() = {"PANKKIKORTTI", "4111 1111 1111 1111", "Hyväksytty"};
    auto r = Receipt(TUIQ3Kassakuitti::kModeSale, {Row("Vasara", 1, 20)}, Header(20, 0, 0), &card);
    const auto words = PdfWords(Pdf(r->Report(), "card.pdf"));
    const std::string text = Text(words);
    EXPECT_NE(text.find("PANKKIKORTTI"), std::string::npos);
    EXPECT_NE(text.find("************1111"), std::string::npos);
    EXPECT_EQ(text.find("4111"), std::string::npos);
    EXPECT_EQ(text.find("Käteinen"), std::string::npos);
    EXPECT_EQ(text.find("Takaisin"), std::string::npos);
    EXPECT_EQ(text.find("Pyör."), std::string::npos);
    ExpectNoOverprint(words);
}

TEST_F(ReceiptTest, TheCardBlockHasThreeForms) {
    REQUIRE_TOOL("pdftotext");
    struct Case {
        const char* name;
        bool terminal;
        std::vector<std::string> lines;
        double textBelowVatTotal;  // units from the VAT total line to the first text
    };
    // The distance shows how much room the card block takes: 35 units more when the receipt prints
    // its own card text, and 64 more for three lines from the terminal.
    const std::vector<Case> cases{
        {"no terminal", false, {}, 16},
        {"terminal without lines", true, {}, 51},
        {"terminal with lines", true, {"A1", "A2", "A3"}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DO3Kassamaksu card;
        card.TerminalPaid = c.terminal;
        if (!c.lines.empty()) card.CustomerReceipt() = c.lines;
        auto r = Receipt(TUIQ3Kassakuitti::kModeSale, {Row("Vasara", 1, 20)}, Header(20, 0, 0), &card);
        const auto words = PdfWords(Pdf(r->Report(), std::string(c.name) + ".pdf"));
        const std::string text = Text(words);
        // The receipt's own card text stands in for the terminal's lines and must not appear
        // beside them.
        EXPECT_EQ(text.find("Korttimaksun") != std::string::npos, c.terminal && c.lines.empty());
        for (const auto& l : c.lines) EXPECT_NE(text.find(l), std::string::npos);
        const Word* thanks = Find(words, "Kiitos");
        const Word* vatTotal = LowestYht(words);
        ASSERT_TRUE(thanks && vatTotal);
        EXPECT_NEAR(thanks->yMin - vatTotal->yMin, c.textBelowVatTotal * kPointsPerUnit, 1.0);
        ExpectNoOverprint(words);
    }
}

TEST_F(ReceiptTest, TerminalOnlyPaymentReadsMaksettuWithoutVatLines) {
    REQUIRE_TOOL("pdftotext");
    int height = 0;
    auto r = Receipt(TUIQ3Kassakuitti::kModeTerminalPayment,
                     {Row("Lasku 1001", 1, 35, "", 0), Row("Lasku 1002", 3, 1)}, Header(38, 0, 0), nullptr,
                     &height);
    // In this mode the row without a product is taken, unlike in a sale, and the quantity of 3
    // adds no second line: 2 x 17.
    EXPECT_EQ(height, 34);
    const auto words = PdfWords(Pdf(r->Report(), "terminal.pdf"));
    const std::string text = Text(words);
    EXPECT_NE(text.find("MAKSETTU"), std::string::npos);
    EXPECT_NE(text.find("1001"), std::string::npos);
    EXPECT_EQ(text.find("VEROTON"), std::string::npos);
    EXPECT_EQ(text.find("24,0"), std::string::npos);
    EXPECT_EQ(text.find("kpl"), std::string::npos);
    ExpectNoOverprint(words);
}

TEST_F(ReceiptTest, OrderSlipHasTheSignatureLineAndNoVatTable) {
    REQUIRE_TOOL("pdftotext");
    // Built here and not by Receipt(), because a slip ends with FillInvoiceFooter in place of
    // FillTotals.
    TUIQ3Kassakuitti r(nullptr, 7, TUIQ3Kassakuitti::kModeSale, "");
    int height = 0;
    ASSERT_EQ(r.LoadRows({Row("Vasara", 1, 20)}, 7, height), 0);
    // An empty seller and no customer take those lines out, which the missing headings confirm
    // below.
    r.FillHeader("", nullptr);
    r.SetNumberAndTime(7, 46000.25);
    r.SetPageLength(height);
    // Measured after the rows have set the length, so the difference is the footer's alone.
    const double before = r.PageUnits();
    r.FillInvoiceFooter(Header(20, 0, 0));
    // The room of the VAT lines past the first four goes as well.
    EXPECT_DOUBLE_EQ(before - r.PageUnits(), 221 + (COB1Kassmyyn::kVatClasses - 4) * 17);
    const auto words = PdfWords(Pdf(r.Report(), "slip.pdf"));
    const std::string text = Text(words);
    EXPECT_NE(text.find("Kuittaus"), std::string::npos);
    EXPECT_NE(text.find("-----"), std::string::npos);
    EXPECT_EQ(text.find("VEROTON"), std::string::npos);
    EXPECT_EQ(text.find("MYYJÄ"), std::string::npos);
    EXPECT_EQ(text.find("ASIAKAS"), std::string::npos);
    // The slip shows the company's address although its total is just 20; a sale receipt needs 250
    // for that.
    EXPECT_NE(text.find("Helsinki"), std::string::npos);
    ExpectNoOverprint(words);
}

TEST_F(ReceiptTest, CompanyLinesAtTheFootFrom250Euros) {
    REQUIRE_TOOL("pdftotext");
    struct Case {
        double total;
        bool lines;
    };
    // The cent below the limit and the limit itself, so a comparison that leaves out 250.00 would
    // be caught.
    for (const Case c : {Case{249.99, false}, Case{250.00, true}}) {
        auto r =
            Receipt(TUIQ3Kassakuitti::kModeSale, {Row("Vasara", 1, c.total)}, Header(c.total, 0, 0), nullptr);
        const std::string text = Text(PdfWords(Pdf(r->Report(), "company.pdf")));
        EXPECT_EQ(text.find("Helsinki") != std::string::npos, c.lines) << c.total;
    }
}

TEST_F(ReceiptTest, PageLengthFollowsTheLinesLeftOut) {
    int height = 0;
    TUIQ3Kassakuitti r(nullptr, 1, TUIQ3Kassakuitti::kModeSale, "");
    ASSERT_EQ(r.LoadRows({Row("A", 1, 1), Row("B", 1, 1, "10"), Row("C", 1.5, 1)}, 1, height), 0);
    // A takes one line; B has a discount and C a quantity other than 1, so they take two each: 85
    // units.
    EXPECT_EQ(height, 17 + 34 + 34);
    const double designed = r.PageUnits();
    r.FillHeader("", nullptr);  // seller (2) and customer (6) lines out
    // Eight lines of 17 units make the page 136 shorter.
    EXPECT_DOUBLE_EQ(designed - r.PageUnits(), 8 * 17);
    const double afterHeader = r.PageUnits();
    r.SetPageLength(height);
    // With rows of 85 units the page grows by 85 + 2 - 10 = 77.
    EXPECT_DOUBLE_EQ(r.PageUnits() - afterHeader, height + 2 - 10);
}

TEST_F(ReceiptTest, MerchantCopyPlacesLinesByIndexAndMasksCardNumbers) {
    REQUIRE_TOOL("pdftotext");
    DO3Kassamaksu card;
    // The lines read M100 to M116, so a number found in the PDF tells which index was printed.
    for (int i = 0; i < 17; ++i) card.MerchantReceipt().push_back("M" + std::to_string(100 + i));
    card.MerchantReceipt()[7] = "4111111111111111";
    TUIQ3Pkkuitti r(nullptr);
    r.FillMerchantReceipt(card);
    const auto words = PdfWords(Pdf(r.Report(), "merchant.pdf"));
    const std::string text = Text(words);
    // Index 7 is missing from both lists because it holds the card number, which is checked by
    // itself below.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 16})
        EXPECT_NE(text.find("M" + std::to_string(100 + i)), std::string::npos) << i;
    // These positions of the terminal's list have no place on the slip and are passed over.
    for (int i : {3, 14, 15}) EXPECT_EQ(text.find("M" + std::to_string(100 + i)), std::string::npos) << i;
    EXPECT_NE(text.find("************1111"), std::string::npos);
    EXPECT_EQ(text.find("41111111"), std::string::npos);
    EXPECT_NE(text.find("Kuittaus"), std::string::npos);
    ExpectNoOverprint(words);

    DO3Kassamaksu shortList;
    // The same report is filled a second time with one line. Labels past the end of the list have
    // to come out empty and not keep the text of the first slip.
    shortList.MerchantReceipt() = {"Only"};
    r.FillMerchantReceipt(shortList);
    EXPECT_EQ(r.Label("lblYritysnimi")->Caption(), "Only");
    EXPECT_EQ(r.Label("lblKauppias")->Caption(), "");
}

}  // namespace

namespace {

TEST_F(ReceiptTest, EveryVatRateOfTheSaleHasItsLineOnTheReceipt) {
    REQUIRE_TOOL("pdftotext");
    std::vector<COB1Kassrivi*> rows;
    // Five rates are one more than the four VAT lines counted in the order slip test. Each price
    // is 100 plus its rate, so the VAT in a row equals the rate: 125.50 holds 25.50. Together that
    // is 87 of VAT in a total of 587.
    const double rates[] = {25.5, 14, 13.5, 10, 24};
    for (double rate : rates) {
        rows.push_back(Row("Tuote", 1, 100 + rate));
        rows.back()->Alvpros = rate;
    }
    COB1Kassmyyn header;
    header.Myyntiyht = 587;
    header.Kateinen = header.Saatukat = 587;
    // Fills the VAT classes from the rows' rates and amounts. The sale total and the cash are set
    // by hand above.
    header.CalcVat(rows);
    ASSERT_EQ(header.VatClassCount, 5);
    auto r = Receipt(TUIQ3Kassakuitti::kModeSale, rows, header, nullptr);
    const auto words = PdfWords(Pdf(r->Report(), "rates.pdf"));
    const std::string text = Text(words);
    for (const char* rate : {"25,5", "14,0", "13,5", "10,0", "24,0"})
        EXPECT_NE(text.find(rate), std::string::npos) << rate;
    EXPECT_NE(text.find("87,00"), std::string::npos) << "the VAT total of the five rates";
    ExpectNoOverprint(words);
}

TEST_F(ReceiptTest, TheVatLinesAddUpToTheReceiptsTotals) {
    REQUIRE_TOOL("pdftotext");
    // 3 x 4.19 at 25.5 %: 12.57 with 2.5541 of VAT; 2 x 0.57 at 14 %: 1.14 with 0.14.
    std::vector<COB1Kassrivi*> rows = {Row("Tuote", 3, 4.19), Row("Kirja", 2, 0.57)};
    rows[0]->Alvpros = 25.5;
    rows[1]->Alvpros = 14;
    COB1Kassmyyn header;
    header.Myyntiyht = 13.71;
    header.Kateinen = header.Saatukat = 13.71;
    header.CalcVat(rows);
    ASSERT_EQ(header.VatClassCount, 2);
    // Rounding to cents must not break a printed line: 2.5541 becomes 2.55 and the net part 10.02,
    // which still make 12.57.
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(header.Veroton[k] + header.Vero[k], header.Verollinen[k], 1e-9) << k;
    // The totals are the sums of the rounded lines: 10.02 + 1.00 = 11.02 net, 2.55 + 0.14 = 2.69
    // of VAT and 13.71 together.
    EXPECT_NEAR(header.Veroton[COB1Kassmyyn::kVatTotal], 11.02, 1e-9);
    EXPECT_NEAR(header.Vero[COB1Kassmyyn::kVatTotal], 2.69, 1e-9);
    EXPECT_NEAR(header.Verollinen[COB1Kassmyyn::kVatTotal], 13.71, 1e-9);
    auto r = Receipt(TUIQ3Kassakuitti::kModeSale, rows, header, nullptr);
    const std::string text = Text(PdfWords(Pdf(r->Report(), "vat-lines.pdf")));
    for (const char* amount : {"10,02", "2,55", "12,57", "1,00", "0,14", "1,14", "11,02", "2,69", "13,71"})
        EXPECT_NE(text.find(amount), std::string::npos) << amount << "\n" << text;
}

}  // namespace
