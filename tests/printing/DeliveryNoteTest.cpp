// The delivery note of a saved order printed through the test driver and read
// back from the PDF: the warehouse columns of a back-ordered row, the signature
// lines on the last page only, the order barcode for the handheld terminal, the
// number and date rules and the electronic printer's title.
#include <QImage>

#include "MyyntuloTestSupport.h"
#include "paradox/TDB1ATuotteet.h"
#include "support/BarcodeDecoder.h"

namespace printingtest {
namespace {

using report_test::PdfPages;

// Prints delivery notes from saved orders and checks them in two ways. Print goes through a PDF
// and returns the text of its pages, while the tests of numbers and of layout call OpenRows and
// PrintDeliveryNote on the form and read its items directly. SetUp sets three globals to known
// values and TearDown puts them back, so a test may change them freely.
class DeliveryNote : public MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        // The old values are copied before the defaults are written, or TearDown would restore the
        // defaults instead.
        keptEan_ = DeliveryNoteEan;
        keptDateBasis_ = DeliveryNoteDateBasis;
        keptPrinter_ = ElectronicPrinter;
        ElectronicPrinter.clear();
        DeliveryNoteEan = false;
        DeliveryNoteDateBasis = 0;
    }
    void TearDown() override {
        DeliveryNoteEan = keptEan_;
        DeliveryNoteDateBasis = keptDateBasis_;
        ElectronicPrinter = keptPrinter_;
        MyyntuloTest::TearDown();
    }
    // A back-ordered row on its shelf first, then plain rows.
    void MakeOrder(BC1Myyntila& order, int32_t list, int rows) {
        BC1Myynrivi* first = ProductRow("HYL-1", "Hyllytavara", 3, 10);
        // Kept apart from the row's quantity of 3: the note is expected to print their sum, 5, as
        // the ordered quantity and these 2 as the back order.
        first->BackOrderQuantity = 2;
        // The shelf is a field of the product, so the row needs a product object before the shelf
        // can be set.
        first->Product = std::make_unique<COB1Tuotteet>();
        first->Product->Hyllypaikka = "B-17";
        order.Rows.Add(first);
        // Counting starts at 2 because the back-ordered row is the first. With rows at 1 no plain
        // row is added, and with 30 the last one is "Tuote 30".
        for (int i = 2; i <= rows; ++i)
            order.Rows.Add(ProductRow("P" + std::to_string(i), "Tuote " + std::to_string(i), 1, 10));
        SaveOrder(order, list);
        // These header values are set after saving, on the order in memory. Callers that need
        // another number or date must overwrite them after MakeOrder, not before.
        order.Lahnumero = 321;
        order.Lahetepaiva = 46000;
        order.Valuutta = "EUR";
    }
    std::vector<std::string> Print(BC1Myyntila& order, TUIQ3Myyntulo& form, const std::string& name) {
        const std::string pdf = PdfPath(name);
        // RunDocument returns the failure text, empty on success. EXPECT is used because ASSERT
        // can stand only in a function that returns nothing. The form belongs to the caller, who
        // can still read its title and page count afterwards.
        EXPECT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintDeliveryNote(); }, pdf),
                  "");
        return PdfPages(pdf);
    }
    bool keptEan_ = false;
    int16_t keptDateBasis_ = 0;
    std::string keptPrinter_;
};

TEST_F(DeliveryNote, ABackOrderedRowShowsTheWholeQuantityTheBackOrderAndTheShelf) {
    REQUIRE_TOOL("pdftotext");
    BC1Myyntila order;
    MakeOrder(order, 901, 3);
    TUIQ3Myyntulo form;
    const std::vector<std::string> pages = Print(order, form, "lahete.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    EXPECT_NE(page.find("LÄHETE"), std::string::npos) << page;
    EXPECT_NE(page.find("000321"), std::string::npos) << page;
    EXPECT_NE(page.find("Hyllyp."), std::string::npos) << page;
    EXPECT_NE(page.find("Jälkitoim."), std::string::npos) << page;
    // The row's line: the whole ordered quantity (3 + 2), the shelf and the back order.
    const size_t row = page.find("Hyllytavara");
    ASSERT_NE(row, std::string::npos);
    // Cuts out the text from the product name to the end of its line, so the three values must
    // stand on this row, to the right of the name, and not somewhere else on the page.
    const std::string line = page.substr(row, page.find('\n', row) - row);
    EXPECT_NE(line.find("5,00"), std::string::npos) << line;
    EXPECT_NE(line.find("B-17"), std::string::npos) << line;
    EXPECT_NE(line.find("2,00"), std::string::npos) << line;
    // No prices without "Hinnat lähetteessä", no totals ever.
    EXPECT_EQ(page.find("10,00"), std::string::npos) << page;
    EXPECT_EQ(page.find("Yhteensä"), std::string::npos) << page;
    EXPECT_NE(page.find("Vastaanottaja"), std::string::npos) << page;
    EXPECT_EQ(form.Tuloste.Title(), "Quorv lähete");
}

TEST_F(DeliveryNote, TheSignatureLinesStandOnTheLastPageOnly) {
    REQUIRE_TOOL("pdftotext");
    BC1Myyntila order;
    // Thirty rows are enough to run over to a second page, which the test needs to tell the last
    // page from the others.
    MakeOrder(order, 902, 30);
    TUIQ3Myyntulo form;
    const std::vector<std::string> pages = Print(order, form, "lahete2.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(form.PageCount, 2);
    EXPECT_EQ(pages[0].find("Vastaanottaja"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("Päivä ____"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Vastaanottaja"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Päivä ____"), std::string::npos) << pages[1];
    // The total is already on page 1, so the page count has to be known before the first page is
    // finished.
    EXPECT_NE(pages[0].find("Sivu 1 / 2"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Tuote 30"), std::string::npos) << pages[1];
}

TEST_F(DeliveryNote, WithTheTerminalSettingTheOrderNumberPrintsAsCode39) {
    REQUIRE_TOOL("pdftoppm");
    // Stops the test at once, since without the decoder an empty result would look like a missing
    // barcode.
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        DeliveryNoteEan = on;
        BC1Myyntila order;
        // Each round saves its own order under its own number, 903 with the barcode and 904
        // without.
        MakeOrder(order, on ? 903 : 904, 2);
        TUIQ3Myyntulo form;
        const std::string name = on ? "ean" : "ilman";
        Print(order, form, name + ".pdf");
        const report::TQRImage& image = form.Image("ImageListaean");
        EXPECT_EQ(image.Enabled(), on);
        if (on) {
            // The barcode has a fixed width of 60 and is three text lines high, and it has to
            // start to the right of the left edge of the date.
            EXPECT_NEAR(image.Width(), 60.0, 1e-9);
            EXPECT_NEAR(image.Height(), 3 * form.LineHeight, 1e-9);
            EXPECT_GT(image.Left(), form.Label("HTKePaiva").Left());
        }
        const std::string png = PdfPath(name);
        // With -singlefile, pdftoppm adds only ".png" to the name given and no page number, so the
        // path is passed without an extension and the image is found under a known name.
        report_test::Run("pdftoppm -r 300 -png -singlefile " + report_test::Quote(PdfPath(name + ".pdf")) +
                         " " + report_test::Quote(png));
        const QImage page(QString::fromStdString(png + ".png"));
        ASSERT_FALSE(page.isNull());
        // The whole page is decoded. With the setting on, the result must be this one barcode and
        // nothing else; with it off, only Code 39 is ruled out.
        const std::string decoded = testsupport::DecodeBarcodes(page, documents_);
        if (on)
            EXPECT_EQ(decoded, "CODE-39:" + std::to_string(order.Myyntilista));
        else
            EXPECT_EQ(decoded.find("CODE-39"), std::string::npos) << decoded;
    }
}

TEST_F(DeliveryNote, NumberDateAndTitleFollowTheOrderAndTheSettings) {
    struct Case {
        const char* name;
        int32_t dispatch;
        int16_t dateBasis;
        int32_t deliveryDay;
        const char* printer;
        bool numberOn, dateOn;
        const char* title;
    };
    // A dispatch number of 0 hides the number but still gives the title "Lähete_000000", as the
    // numbered title depends only on whether an electronic printer is set. With date basis 1 the
    // delivery day is used and 0 hides the date; with basis 0 the dispatch day counts, so a
    // delivery day of 0 does no harm.
    const Case cases[] = {
        {"numero", 321, 0, 0, "", true, true, "Quorv lähete"},
        {"ei numeroa", 0, 0, 0, "PDF-tulostin", false, true, "Lähete_000000"},
        {"toimituspäivä puuttuu", 5, 1, 0, "PDF-tulostin", true, false, "Lähete_000005"},
        {"toimituspäivä", 5, 1, 46010, "", true, true, "Quorv lähete"},
    };
    int32_t list = 910;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElectronicPrinter = c.printer;
        DeliveryNoteDateBasis = c.dateBasis;
        BC1Myyntila order;
        MakeOrder(order, ++list, 1);
        // Has to follow MakeOrder, which sets the number to 321.
        order.Lahnumero = c.dispatch;
        order.Toimpaiva = c.deliveryDay;
        TUIQ3Myyntulo form;
        // The rows are opened before printing, and the form is then read directly, without a PDF.
        form.OpenRows(&order);
        form.PrintDeliveryNote();
        // The headings stay enabled even when the value beside them is hidden.
        EXPECT_TRUE(form.Item("HOtNumero").Enabled());
        EXPECT_EQ(form.Item("HTKeNumero").Enabled(), c.numberOn);
        EXPECT_TRUE(form.Item("HOtPaiva").Enabled());
        EXPECT_EQ(form.Item("HTKePaiva").Enabled(), c.dateOn);
        if (c.dateOn) {
            EXPECT_EQ(form.Label("HTKePaiva").Caption(),
                      vcl::DateToStr(c.dateBasis == 1 ? c.deliveryDay : order.Lahetepaiva));
        }
        EXPECT_EQ(form.Tuloste.Title(), c.title);
        // The delivery customer number prints also when it is 0.
        EXPECT_TRUE(form.Item("HTKeAsiakasno").Enabled());
        EXPECT_EQ(form.Label("HTKeAsiakasno").Caption(), "0");
        EXPECT_FALSE(form.Item("HTKeLaheteaika").Enabled());
    }
}

}  // namespace
}  // namespace printingtest

namespace printingtest {
namespace {

TEST_F(DeliveryNote, TheBarcodeAndPriceSettingsShapeTheHeaderAndTheRowLines) {
    struct Case {
        int32_t options;
        double headerLines, ownHeadingLine, bandLines, dataLine;
        bool prices;
    };
    const Case cases[] = {
        {0, 23, 21, 2, 1, false},
        {kPrintDeliveryBarcode, 24, 22, 3, 2, false},
        {kPrintDeliveryPrices, 23, 21, 2, 1, true},
    };
    // Kept here because the fixture's SetUp and TearDown do not cover these two settings.
    const int32_t keptWidth = ProductBarcodeWidth, keptHeight = ProductBarcodeHeight;
    ProductBarcodeWidth = 0;
    ProductBarcodeHeight = 12;
    int32_t list = 920;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Set before the form is made and opened, so the header and row bands are laid out with
        // this case's options.
        PrintLayouts[plDeliveryNote].Options = c.options;
        BC1Myyntila order;
        MakeOrder(order, ++list, 1);
        TUIQ3Myyntulo form;
        form.OpenRows(&order);
        form.PrintDeliveryNote();
        // Positions are compared as multiples of the form's own line height, so the expected line
        // counts hold whatever that height is.
        const double lh = form.LineHeight;
        EXPECT_NEAR(form.BandHeader->Height(), c.headerLines * lh, 1e-9);
        EXPECT_NEAR(form.Label("RO1").Top(), 21 * lh, 1e-9);
        EXPECT_NEAR(form.Label("RO6").Top(), c.ownHeadingLine * lh, 1e-9);
        EXPECT_NEAR(form.BandData->Height(), c.bandLines * lh, 1e-9);
        EXPECT_NEAR(form.DBText("RD6").Top(), c.dataLine * lh, 1e-9);
        EXPECT_EQ(form.DBText("RD6").DataField(), "Hyllypaikka");
        EXPECT_EQ(form.Item("RO8").Enabled(), c.prices);
        EXPECT_EQ(form.Item("ROFix3").Enabled(), c.prices);
        if (c.prices) {
            EXPECT_EQ(form.Label("RDFix3").Caption(), "EUR");
        }
        if (c.options & kPrintDeliveryBarcode) {
            // Without a barcode width: after the product number, as wide as its heading.
            const report::TQRImage& image = form.Image("ImageViivakoodi");
            const report::TQRLabel& number = form.Label("RO2");
            EXPECT_NEAR(image.Width(), number.Width(), 1e-9);
            EXPECT_NEAR(image.Height(), form.BarcodeLines * lh, 1e-9);
            EXPECT_GT(image.Left(), number.Left() + number.Width());
        }
    }
    // The checks in the loop are all EXPECT, which let the test go on after a failure, so these
    // lines are still reached. An ASSERT there would return early and leave the changed sizes to
    // later tests.
    ProductBarcodeWidth = keptWidth;
    ProductBarcodeHeight = keptHeight;
}

}  // namespace
}  // namespace printingtest
