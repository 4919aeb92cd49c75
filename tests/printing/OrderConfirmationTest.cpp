// The order confirmation and the work order of one saved order, printed through
// the test driver and read back from the PDFs: priced rows and the order total
// on the confirmation, no prices and no total on the work order, whose
// delivered-quantity column follows its setting; and the titles of both with an
// electronic printer.
#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

using report_test::PdfPages;

class OrderConfirmation : public MyyntuloTest {
  protected:
    // ElectronicPrinter and WorkOrderEan are not among the settings that the base class saves, so
    // they are kept here. Both are cleared so that a value left in the environment cannot change
    // the titles or the work order.
    void SetUp() override {
        MyyntuloTest::SetUp();
        keptPrinter_ = ElectronicPrinter;
        keptEan_ = WorkOrderEan;
        ElectronicPrinter.clear();
        WorkOrderEan = false;
    }
    void TearDown() override {
        ElectronicPrinter = keptPrinter_;
        WorkOrderEan = keptEan_;
        MyyntuloTest::TearDown();
    }
    // Six pieces at 7.50 make 45.00 net, 10.80 of VAT at 24 % and 55.80 in all. The comment row
    // stands between the product rows to show that it prints on both documents.
    void MakeOrder(BC1Myyntila& order, int32_t list) {
        order.Rows.Add(ProductRow("P1", "Pora", 2, 7.5));
        order.Rows.Add(CommentRow("Asennus viikolla 12"));
        order.Rows.Add(ProductRow("P2", "Terä", 4, 7.5));
        SaveOrder(order, list);
        order.Valuutta = "EUR";
        order.Maksuehto = "14 pv netto";
        order.VatRateKey[0] = 240;
        order.VatNet[0] = 45;
        order.VatAmount[0] = 10.8;
        order.Alvosuus = 10.8;
        order.Tilausyht = 55.8;
    }
    // Returns the text of all pages joined. The result is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::string Print(BC1Myyntila& order, const Build& build, const std::string& name) {
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath(name);
        EXPECT_EQ(RunDocument(form, order, build, pdf), "");
        // Copied into the fixture because the form is gone when this returns.
        title_ = form.Tuloste.Title();
        std::string all;
        for (const std::string& page : PdfPages(pdf)) all += page;
        return all;
    }
    std::string keptPrinter_, title_;
    bool keptEan_ = false;
};

TEST_F(OrderConfirmation, TheConfirmationPrintsPricedRowsAndTheOrderTotal) {
    REQUIRE_TOOL("pdftotext");
    BC1Myyntila order;
    MakeOrder(order, 931);
    const std::string text = Print(
        order, [](TUIQ3Myyntulo& f) { f.PrintOrderConfirmation(); }, "tv.pdf");
    EXPECT_NE(text.find("TILAUSVAHVISTUS"), std::string::npos) << text;
    // Row prices print with a decimal comma, while the order total further down prints with a
    // point.
    EXPECT_NE(text.find("7,50"), std::string::npos) << text;
    EXPECT_NE(text.find("37,20"), std::string::npos) << text;  // 4 x 7.50 with 24 %
    EXPECT_NE(text.find("Asennus viikolla 12"), std::string::npos) << text;
    const size_t total = text.find("TILAUS YHTEENSÄ");
    ASSERT_NE(total, std::string::npos) << text;
    // The amount and its currency stand on the caption's line, clear of it.
    const std::string line = text.substr(total, text.find('\n', total) - total);
    // The leading blank is part of the check: the amount must not run into the caption.
    const size_t amount = line.find(" 55.80");
    ASSERT_NE(amount, std::string::npos) << line;
    EXPECT_GT(line.find("EUR"), amount) << line;
    EXPECT_NE(text.find("14 pv netto"), std::string::npos) << text;
    EXPECT_EQ(title_, "Quorv tilausvahvistus");
}

TEST_F(OrderConfirmation, TheWorkOrderPrintsNoPriceNoTotalAndTheDeliveredColumnByItsSetting) {
    REQUIRE_TOOL("pdftotext");
    for (const bool delivered : {false, true}) {
        SCOPED_TRACE(delivered);
        // Assigns the whole option value, so the delivered column is the only option that differs
        // between the passes.
        PrintLayouts[plWorkOrder].Options = delivered ? kPrintWorkOrderDelivered : 0;
        BC1Myyntila order;
        MakeOrder(order, delivered ? 932 : 933);
        const std::string text = Print(
            order, [](TUIQ3Myyntulo& f) { f.PrintWorkOrder(); }, delivered ? "tm1.pdf" : "tm0.pdf");
        EXPECT_NE(text.find("TYÖMÄÄRÄIN"), std::string::npos) << text;
        EXPECT_NE(text.find("Pora"), std::string::npos) << text;
        EXPECT_NE(text.find("Asennus viikolla 12"), std::string::npos) << text;
        // The order holds the same prices and total as in the confirmation test, so their absence
        // comes from the document and not from the data.
        for (const char* price : {"7,50", "37,20", "55.80", "TILAUS YHTEENSÄ", "A-hinta"})
            EXPECT_EQ(text.find(price), std::string::npos) << price << "\n" << text;
        EXPECT_EQ(text.find("Toimitettu") != std::string::npos, delivered) << text;
        EXPECT_EQ(title_, "Quorv työmääräin");
    }
}

TEST_F(OrderConfirmation, WithAnElectronicPrinterEachTitleCarriesTheOrderNumber) {
    // SetUp has cleared this, and TearDown puts the kept value back.
    ElectronicPrinter = "PDF-tulostin";
    struct Case {
        const char* prefix;
        void (TUIQ3Myyntulo::*entry)();
    };
    const Case cases[] = {{"Tilausvahvistus_", &TUIQ3Myyntulo::PrintOrderConfirmation},
                          {"Työmääräin_", &TUIQ3Myyntulo::PrintWorkOrder}};
    int32_t list = 940;
    for (const Case& c : cases) {
        // Two orders for each entry, so a title that kept an earlier number would be noticed. The
        // lists run from 941 to 944.
        for (int i = 0; i < 2; ++i) {
            BC1Myyntila order;
            MakeOrder(order, ++list);
            TUIQ3Myyntulo form;
            form.OpenRows(&order);
            (form.*c.entry)();
            // The entry sets the title by itself, with no PDF written. The number is padded to six
            // digits, as in Tilausvahvistus_000941.
            EXPECT_EQ(form.Tuloste.Title(), c.prefix + std::string("000") + std::to_string(list));
        }
    }
}

TEST_F(OrderConfirmation, TheWorkOrderKeepsItsWiderColumnsOnTheSecondBuildAndPrintsCustomerZero) {
    BC1Myyntila order;
    MakeOrder(order, 951);
    TUIQ3Myyntulo form;
    form.OpenRows(&order);
    form.PrintWorkOrder();
    // Taken after the first build, to be compared with the width after the second.
    const double width = form.Label("RO3").Width();
    form.PageCount = form.Tuloste.Prepare();
    form.PrintWorkOrder();
    // The factor must be set and not multiplied again: a second multiplication would give 1.44 and
    // wider columns.
    EXPECT_DOUBLE_EQ(form.CharWidthFactor, 1.2);
    EXPECT_DOUBLE_EQ(form.Label("RO3").Width(), width);
    EXPECT_FALSE(form.Item("RO6").Enabled());
    EXPECT_FALSE(form.Item("HTKeNumero").Enabled());
    // No customer number is set in MakeOrder, and the zero must still print instead of being left
    // out.
    EXPECT_EQ(form.Label("HTKeAsiakasno").Caption(), "0");
    EXPECT_TRUE(form.Item("HTKeAsiakasno").Enabled());
}

}  // namespace
}  // namespace printingtest
