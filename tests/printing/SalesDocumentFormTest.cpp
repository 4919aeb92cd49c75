// The sales-document form driven as the dispatcher drives it, read back from
// real PDFs: the rows in row order, the print form of a customer, the row column
// widths, the logo, and the outputs that must not start.
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

using report_test::PdfPages;
using report_test::PdfWords;

// The text of the line of the page that holds the word; empty when none does.
std::string LineWith(const std::string& page, const std::string& word) {
    // Only the first occurrence counts, so the word should be unique on the page or stand first on
    // the wanted line.
    size_t at = page.find(word);
    if (at == std::string::npos) return "";
    const size_t begin = page.rfind('\n', at) == std::string::npos ? 0 : page.rfind('\n', at) + 1;
    const size_t end = page.find('\n', at);
    // On a last line without a line break, end is npos; the length is then huge and substr cuts it
    // at the end of the text.
    return page.substr(begin, end - begin);
}

// Adds nothing to the base fixture; it gives these tests their own suite name.
class SalesDocumentForm : public MyyntuloTest {};

TEST_F(SalesDocumentForm, AnInvoicePrintsItsRowsInRowOrderWithCommentsZeroQuantitiesAndZeroRates) {
    BC1Myyntila order;
    // Quantity 0 with a price of 50: the price is there to be printed, so its absence further down
    // is the form's doing.
    order.Rows.Add(ProductRow("ASENNUS-1", "Asennustyö", 0, 50));
    order.Rows.Add(CommentRow("Toimitetaan maanantaina porttikongin kautta"));
    order.Rows.Add(ProductRow("VIENTI-7", "Vientituote", 3, 12.5, kZeroVatCode));
    order.Rows.Add(ProductRow("NORM-2", "Tavallinen tuote", 2, 10));
    // The rows are saved before the run because the form compares the list with the stored rows
    // and refuses to print when they differ.
    SaveOrder(order, 501);

    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("lasku.pdf");
    // RunDocument returns the error text, so an empty string means success.
    ASSERT_EQ(RunDocument(form, order, BuildInvoice, pdf), "");
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    EXPECT_NE(page.find("LASKU"), std::string::npos);

    // Row order: zero-quantity row, comment, zero-rate row, ordinary row.
    const size_t first = page.find("Asennustyö"), comment = page.find("Toimitetaan maanantaina"),
                 zero = page.find("Vientituote"), normal = page.find("Tavallinen tuote");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(comment, std::string::npos);
    ASSERT_NE(zero, std::string::npos);
    ASSERT_NE(normal, std::string::npos);
    // The four positions grow through the page text in the order in which the rows were added, so
    // any row sorted elsewhere breaks the chain.
    EXPECT_LT(first, comment);
    EXPECT_LT(comment, zero);
    EXPECT_LT(zero, normal);

    // No quantity and no prices on the zero-quantity row.
    const std::string zeroQuantity = LineWith(page, "Asennustyö");
    EXPECT_EQ(zeroQuantity.find("50,00"), std::string::npos) << zeroQuantity;
    EXPECT_EQ(zeroQuantity.find("0,00"), std::string::npos) << zeroQuantity;
    EXPECT_NE(zeroQuantity.find("ASENNUS-1"), std::string::npos);
    EXPECT_NE(zeroQuantity.find("kpl"), std::string::npos);

    // The zero-rate row names its VAT treatment in place of the VAT columns.
    const std::string zeroRate = LineWith(page, "Vientituote");
    EXPECT_NE(zeroRate.find(kZeroVatText), std::string::npos) << zeroRate;
    // The amount is 3 × 12.5 = 37,50. The VAT rate "24,0" must be missing, since the text stands
    // in its place.
    EXPECT_NE(zeroRate.find("37,50"), std::string::npos) << zeroRate;
    EXPECT_EQ(zeroRate.find("24,0"), std::string::npos) << zeroRate;
    const std::string ordinary = LineWith(page, "Tavallinen tuote");
    EXPECT_NE(ordinary.find("24,0"), std::string::npos) << ordinary;
    // Two pieces at 10 with 24 % VAT make 24,80. That figure does not contain "24,0", so the rate
    // above is a separate find.
    EXPECT_NE(ordinary.find("24,80"), std::string::npos) << ordinary;
    EXPECT_EQ(ordinary.find(kZeroVatText), std::string::npos);

    // The comment stands across the line from the row block's left edge.
    const std::vector<Word> words = PdfWords(pdf);
    const Word* toimitetaan = FindWord(words, "Toimitetaan");
    ASSERT_NE(toimitetaan, nullptr);
    // Word positions come in points and the layout is in millimetres, hence the factor. The row
    // block starts 10 mm from the page edge, and 0.3 mm of drift is allowed.
    EXPECT_NEAR(toimitetaan->xMin, 10 * kPointsPerMm, 0.3 * kPointsPerMm);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SalesDocumentForm, PagesOfALongerDocumentCarryTheirNumberAndTheCount) {
    BC1Myyntila order;
    for (int i = 1; i <= 3; ++i) order.Rows.Add(ProductRow("P" + std::to_string(i), "Tuote", 1, 10));
    SaveOrder(order, 505);
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("sivut.pdf");
    ASSERT_EQ(RunDocument(form, order, BuildPagedInvoice, pdf), "");
    // The count stays in the form after the run and must agree with the pages of the finished
    // file.
    EXPECT_EQ(form.PageCount, 3);
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pages[size_t(i)].find("Sivu " + std::to_string(i + 1) + " / 3"), std::string::npos)
            << pages[size_t(i)];
    // The caption ends at the right edge of the band.
    const std::vector<Word> words = PdfWords(pdf);
    // The words of a caption come separately, so "3" is looked for as a whole word. The first hit
    // is taken as the page count in "Sivu 1 / 3", and its right side must lie at 200 mm.
    const auto count = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.Text == "3"; });
    ASSERT_NE(count, words.end());
    EXPECT_NEAR(count->xMax, 200 * kPointsPerMm, 0.5 * kPointsPerMm);
}

TEST_F(SalesDocumentForm, AnRtfExportNumbersItsPagesByItsOwnCounterFurtherLeft) {
    BC1Myyntila order;
    for (int i = 1; i <= 3; ++i) order.Rows.Add(ProductRow("P" + std::to_string(i), "Tuote", 1, 10));
    SaveOrder(order, 506);
    TUIQ3Myyntulo form;
    form.RtfExport = true;
    form.OpenRows(&order);
    BuildPagedInvoice(form);
    // The first Prepare only finds the number of pages. The document is then built again with
    // PageCount set, and RunPass returns the drawn pages without writing a file.
    form.PageCount = form.Tuloste.Prepare();
    BuildPagedInvoice(form);
    const report::PreparedDocument document = form.Tuloste.RunPass();
    ASSERT_EQ(document.Pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string caption = "Sivu " + std::to_string(i + 1) + " / 3";
        const report::TextOp* found = nullptr;
        // A page holds drawing operations of several kinds; only texts equal to the whole caption
        // count, so page number and count must be drawn as one text.
        for (const report::DrawOp& op : document.Pages[size_t(i)].Ops)
            if (const auto* t = std::get_if<report::TextOp>(&op); t && t->Text == caption) found = t;
        ASSERT_NE(found, nullptr) << caption;
        // The PDF caption ends at 200 mm and the RTF caption 30 mm before it, at 170 mm. These
        // boxes are in millimetres, so no conversion to points is needed.
        EXPECT_NEAR(found->Box.Right(), 200 - 30, 1e-6);
    }
}

TEST_F(SalesDocumentForm, ACustomersInvoiceFormRenamesHidesAndMoves) {
    company_.Exec("INSERT INTO LOMAKE VALUES (30, 2, 5, 'Asiakaslasku', 0, 0, 0)");
    // Form 30 renames item 12, switches off 38 and 39, and moves 22, 24 and 25 by 20 mm to the
    // right.
    const char* fields[] = {"(31, 30, 12, 1, 0, 0, 'KAUPPALASKU', 0)",
                            "(32, 30, 38, 0, 0, 0, '', 0)",
                            "(33, 30, 39, 0, 0, 0, '', 0)",
                            "(34, 30, 22, 1, 20, 0, '', 0)",
                            "(35, 30, 24, 1, 20, 0, '', 0)",
                            "(36, 30, 25, 1, 20, 0, '', 0)"};
    for (const char* row : fields) company_.Exec(std::string("INSERT INTO LOMKENTTA VALUES ") + row);
    // The binding joins the billing customer to form 30. The other customer id used below has none
    // and prints the design as it is.
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (" + std::to_string(kBillToId) + ", 2, 30, 0)");

    // The same order for a customer without a binding, then for the bound one.
    std::vector<Word> plain, bound;
    std::string plainText, boundText;
    for (int32_t customer : {kBillToId + 100, kBillToId}) {
        BC1Myyntila order;
        order.Rows.Add(ProductRow("NORM-2", "Tavallinen tuote", 2, 10));
        SaveOrder(order, customer == kBillToId ? 503 : 502);
        // The id is changed in the order object after saving, so the form is chosen by the
        // customer held in memory. Both runs otherwise print the same content and can be compared
        // word by word.
        order.BillingCustomer->RecordId = customer;
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("lasku" + std::to_string(customer) + ".pdf");
        ASSERT_EQ(RunDocument(form, order, BuildInvoice, pdf), "");
        (customer == kBillToId ? bound : plain) = PdfWords(pdf);
        (customer == kBillToId ? boundText : plainText) = PdfPages(pdf).at(0);
    }
    // "LASKU" is also part of "KAUPPALASKU", so its absence can't be tested for the bound
    // customer; the full new title is looked for instead.
    EXPECT_NE(plainText.find("LASKU"), std::string::npos);
    EXPECT_NE(plainText.find("Tilausnumero"), std::string::npos);
    EXPECT_NE(plainText.find("T-4711"), std::string::npos);
    EXPECT_NE(boundText.find("KAUPPALASKU"), std::string::npos);
    EXPECT_EQ(boundText.find("Tilausnumero"), std::string::npos);
    EXPECT_EQ(boundText.find("T-4711"), std::string::npos);
    // The caption that was not switched off must survive, which shows that only the named items
    // are hidden.
    EXPECT_NE(boundText.find("Tilausmerkki"), std::string::npos);

    // The bill-to block (left) moved 20 mm right; the delivery block stayed.
    for (const char* word : {"Asiakas", "Asiakastie", "TAMPERE", "Varasto", "TURKU"}) {
        const Word* before = FindWord(plain, word);
        const Word* after = FindWord(bound, word);
        ASSERT_NE(before, nullptr) << word;
        ASSERT_NE(after, nullptr) << word;
        // "Varasto" and "TURKU" belong to the delivery block and should not move; the three other
        // words belong to the moved block.
        const double moved = std::string(word) == "Varasto" || std::string(word) == "TURKU" ? 0 : 20;
        EXPECT_NEAR(after->xMin - before->xMin, moved * kPointsPerMm, 0.3 * kPointsPerMm) << word;
        // The vertical position must stay the same for every word, since the form shifts items
        // sideways only.
        EXPECT_NEAR(after->yMin, before->yMin, 0.3 * kPointsPerMm) << word;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SalesDocumentForm, ADefaultFormNumberWithoutAFormIsReportedOnceAndPrintsAsDesigned) {
    // No form has the number 7 in this test, so the lookup of the default form fails.
    PrintLayouts[plInvoice].FormNumber = 7;
    BC1Myyntila order;
    order.Rows.Add(ProductRow("NORM-2", "Tavallinen tuote", 2, 10));
    SaveOrder(order, 504);
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("oletus.pdf");
    ASSERT_EQ(RunDocument(form, order, BuildInvoice, pdf), "");
    const std::vector<std::string> messages = Messages();
    // Exactly one message is expected for the run, and the document is still printed with its
    // designed title and captions.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Lomaketta 7", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("ei löydy"), std::string::npos) << messages[0];
    const std::string page = PdfPages(pdf).at(0);
    EXPECT_NE(page.find("LASKU"), std::string::npos);
    EXPECT_NE(page.find("Tilausnumero"), std::string::npos);
}

TEST_F(SalesDocumentForm, RowColumnWidthsFollowTheProductNumberAndNameLengths) {
    struct Case {
        int16_t numberLength, nameLength;
        double numberChars, nameChars;
    };
    // Widths are in characters. Lengths from 12 up follow 1 + 11/12 of the length: 18 gives 17.5,
    // 30 gives 28.5 and 36 gives 34. Length 0 is expected to act like 24.
    const Case cases[] = {
        {0, 0, 23, 23}, {24, 24, 23, 23}, {12, 24, 12, 23}, {30, 36, 28.5, 34}, {18, 12, 17.5, 12}};
    int list = 510;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numberLength) + "/" + std::to_string(c.nameLength));
        // The lengths are globals, so they are set anew for each case before the form is created.
        ProductNumberLength = c.numberLength;
        ProductNameLength = c.nameLength;
        BC1Myyntila order;
        order.Rows.Add(ProductRow("N1", "Nimi", 2, 10));
        SaveOrder(order, ++list);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("leveys" + std::to_string(list) + ".pdf");
        ASSERT_EQ(RunDocument(form, order, BuildInvoice, pdf), "");
        const std::vector<Word> words = PdfWords(pdf);
        const Word* group = FindWord(words, "Ryhmä");
        const Word* number = FindWord(words, "Tuotenumero");
        const Word* name = FindWord(words, "Tuotenimi");
        const Word* quantity = FindWord(words, "Määrä");
        ASSERT_TRUE(group && number && name && quantity);
        // From the number to the right edge of the quantity: number and name columns, a
        // character of space after each, and 9 characters of quantity.
        const double cw = (quantity->xMax - number->xMin) / (c.numberChars + 1 + c.nameChars + 1 + 9);
        // The width came from the whole span; this tests that the span is divided between the two
        // columns as expected. A wrong split would shift the name even if the sum were right.
        EXPECT_NEAR(name->xMin - number->xMin, (c.numberChars + 1) * cw, 0.3 * kPointsPerMm);
        // The group column is as wide as its heading, which is wider than its 5 characters.
        EXPECT_GE(number->xMin - group->xMin, 6 * cw);
        // Close to a full character must remain between the heading and the next column, so the
        // two do not run together.
        EXPECT_GE(number->xMin - group->xMax, 0.8 * cw);
        // The quantity heading is right-aligned in its 9 characters after the name column.
        EXPECT_NEAR(quantity->xMax - name->xMin, (c.nameChars + 1 + 9) * cw, 0.3 * kPointsPerMm);
    }
}

// Runs in a directory of its own, so that "Logo.bmp" is the test's own file.
class LogoDirectory {
  public:
    // The old directory is remembered before the switch, since it can't be asked for afterwards.
    LogoDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
    }
    // The working directory is left before the members are destroyed, so the temporary directory
    // is no longer in use when its own destructor runs.
    ~LogoDirectory() { std::filesystem::current_path(previous_); }
    void WriteLogo() const {
        // 60 by 30 pixels has the same 2:1 shape as the 30 by 15 mm used in the cases.
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(QString::fromStdString(dir_.File("Logo.bmp")), "BMP"));
    }

  private:
    // Declared before previous_, so it exists when the constructor body enters it.
    testsupport::TempDir dir_{"quorv-logo"};
    std::filesystem::path previous_;
};

int ImageCount(const std::string& pdf) {
    const std::string list = report_test::Run("pdfimages -list " + report_test::Quote(pdf));
    int lines = 0;
    // Each image takes one line after the two heading lines: three line breaks mean one image.
    // With no output at all the difference would be -2, which max turns into 0.
    for (char c : list) lines += c == '\n';
    return std::max(0, lines - 2);  // two heading lines
}

TEST_F(SalesDocumentForm, TheLogoPrintsOnceAndWithItsSizeMovesTheCompanyNameRight) {
    struct Case {
        bool file;
        int32_t width, height;
        int images;
        double nameLeft;  // mm from the page edge
    };
    // A logo 30 mm wide moves the name by 31 mm, its width and 1 mm of space. With width 0 the
    // image still prints but the name stays at 10 mm, and without a file the size has no effect.
    const Case cases[] = {{true, 30, 15, 1, 10 + 31}, {true, 0, 15, 1, 10}, {false, 30, 15, 0, 10}};
    int list = 520;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.file) + " " + std::to_string(c.width));
        // Created anew in each case, so the logo of the first two can't be found in the third.
        LogoDirectory directory;
        if (c.file) directory.WriteLogo();
        LogoWidth = c.width;
        LogoHeight = c.height;
        BC1Myyntila order;
        order.Rows.Add(ProductRow("N1", "Nimi", 2, 10));
        SaveOrder(order, ++list);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("logo" + std::to_string(list) + ".pdf");
        ASSERT_EQ(RunDocument(form, order, BuildInvoice, pdf), "");
        // Counting the images also catches a logo drawn twice, which the position of the name
        // would not show.
        EXPECT_EQ(ImageCount(pdf), c.images);
        const std::vector<Word> words = PdfWords(pdf);
        const Word* name = FindWord(words, "Testiyhtiö");
        ASSERT_NE(name, nullptr);
        EXPECT_NEAR(name->xMin, c.nameLeft * kPointsPerMm, 0.3 * kPointsPerMm);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SalesDocumentForm, RowBarcodesPrintForGoodCodesOnlyAndNeverRepeatAnotherRowsBars) {
    PrintLayouts[plConfirmation].Options = kPrintConfirmationBarcode;
    BC1Myyntila order;
    // The second code has letters and the third is empty, so neither gets bars. They stand between
    // the two good codes so that bars left over from the first row would raise the count above 2.
    const char* codes[] = {"641234567890", "64ABC", "", "640000000002"};
    for (const char* code : codes) {
        BC1Myynrivi* row = ProductRow("P", "Tuote", 1, 10);
        row->Product->Viivakoodi = code;
        order.Rows.Add(row);
    }
    SaveOrder(order, 550);
    TUIQ3Myyntulo form;
    // The confirmation is laid out by hand here. LayoutRowColumns comes before LayoutPriceColumns
    // because the character width it returns is passed on to the price columns.
    const auto build = [](TUIQ3Myyntulo& f) {
        f.BeginDocument(TUIQ3Myyntulo::kConfirmation, 5, false);
        f.BandFooter->SetHeight(20);
        f.PlaceItem("HOtLomake", 12, 95.25, 0);
        double x = 0;
        const double cw = f.LayoutRowColumns(0, x, 130);
        f.LayoutPriceColumns(0, cw, x, 130);
        f.Image("ImageViivakoodi").SetBounds(150, 0, 30, f.BarcodeLines * f.LineHeight);
    };
    const std::string pdf = PdfPath("vahvistus.pdf");
    ASSERT_EQ(RunDocument(form, order, build, pdf), "");
    EXPECT_EQ(ImageCount(pdf), 2);
    EXPECT_NE(PdfPages(pdf).at(0).find("TILAUSVAHVISTUS"), std::string::npos);
}

TEST_F(SalesDocumentForm, ADeliveryNoteRowPrintsTheOrderedQuantityItsBackOrderAndItsShelf) {
    PrintLayouts[plDeliveryNote].Options = kPrintDeliveryPrices;
    // Mode 2 is set so that the delivered row's price is expected as 10,00, not as the 12,40 it
    // would be with 24 % VAT.
    PrintLayouts[plDeliveryNote].UnitPriceMode = 2;  // list prices without VAT
    BC1Myyntila order;
    BC1Myynrivi* backOrdered = ProductRow("JT-1", "Jälkitoimitettava", 2, 10);
    // Two delivered and three on back order give an ordered quantity of 5, so the line must show
    // both 5,00 and 3,00.
    backOrdered->BackOrderQuantity = 3;
    backOrdered->Product->Hyllypaikka = "H-12";
    order.Rows.Add(backOrdered);
    BC1Myynrivi* delivered = ProductRow("TOIM-2", "Toimitettu", 4, 10);
    delivered->Product->Hyllypaikka = "K-07";
    order.Rows.Add(delivered);
    BC1Myynrivi* blank = ProductRow("", "", 7, 10);
    // The number and the name are already empty; with the group gone too, nothing identifies the
    // row. Its quantity 7 is used by no other row, so "7,00" anywhere on the page would betray it.
    blank->Ryhma.clear();
    order.Rows.Add(blank);
    SaveOrder(order, 560);
    TUIQ3Myyntulo form;
    // As the delivery-note entry binds its columns.
    const auto build = [](TUIQ3Myyntulo& f) {
        f.BeginDocument(TUIQ3Myyntulo::kDeliveryNote, 1, false);
        f.BandFooter->SetHeight(20);
        double x = 0;
        const double cw = f.LayoutRowColumns(0, x, 130);
        f.LayoutPriceColumns(0, cw, x, 130);
        const std::pair<const char*, const char*> fields[] = {
            {"RD6", "Hyllypaikka"}, {"RD7", "Jalktoim"}, {"RD8", "AHinta"}, {"RD9", "Alvpros"}};
        // Each item is pointed at a field by name, after the columns have been laid out.
        for (const auto& [item, field] : fields) f.DBText(item).SetDataField(field);
        f.Label("RDFix2").SetLeft(f.Label("RO7").Left());
    };
    const std::string pdf = PdfPath("lahete.pdf");
    ASSERT_EQ(RunDocument(form, order, build, pdf), "");
    const std::string page = PdfPages(pdf).at(0);
    const std::string first = LineWith(page, "Jälkitoimitettava");
    EXPECT_NE(first.find("5,00"), std::string::npos) << first;  // ordered: delivered 2 and back order 3
    EXPECT_NE(first.find("3,00"), std::string::npos) << first;
    EXPECT_NE(first.find("H-12"), std::string::npos) << first;
    EXPECT_NE(first.find("10,00"), std::string::npos) << first;
    EXPECT_NE(first.find("0,0"), std::string::npos) << first;
    const std::string second = LineWith(page, "TOIM-2");
    EXPECT_NE(second.find("4,00"), std::string::npos) << second;
    EXPECT_NE(second.find("______"), std::string::npos) << second;  // a blank in place of the back order
    EXPECT_NE(second.find("K-07"), std::string::npos) << second;
    // A row without group, number and name prints no column.
    EXPECT_EQ(page.find("7,00"), std::string::npos) << page;
}

TEST_F(SalesDocumentForm, ARowListShorterThanTheQueryStopsBeforeAnyFile) {
    BC1Myyntila order;
    order.Rows.Add(ProductRow("N1", "Nimi", 2, 10));
    order.Rows.Add(CommentRow("Huomautus"));
    order.Rows.Add(ProductRow("N2", "Toinen", 1, 5));
    SaveOrder(order, 530);
    // Removed after saving, so three rows are stored and two remain in the list.
    order.Rows.Delete(2);
    {
        // The counts are compared when the rows open, before any pass.
        TUIQ3Myyntulo early;
        // Called directly, the form throws. RunDocument below turns the same condition into a
        // returned text and one message, and no file is left behind.
        EXPECT_THROW(early.OpenRows(&order), report::EReportError);
    }
    TUIQ3Myyntulo form;
    EXPECT_EQ(RunDocument(form, order, BuildInvoice, PdfPath("lyhyt.pdf")), kRowsMismatchText);
    EXPECT_EQ(Messages(), std::vector<std::string>{kRowsMismatchText});
    EXPECT_TRUE(std::filesystem::is_empty(DocumentDir));
}

TEST_F(SalesDocumentForm, AMissingVatCodeOfZeroRatedRowsIsLookedUpOncePerRun) {
    BC1Myyntila order;
    for (int i = 0; i < 3; ++i) {
        BC1Myynrivi* row =
            ProductRow("V" + std::to_string(i), "Veroton " + std::to_string(i), 1, 5, kZeroVatCode);
        // Replaces the code given by ProductRow after the row was made with the zero-rate code, so
        // the lookup of the VAT text has nothing to find.
        row->Alvkoodi = 8;  // no such code
        order.Rows.Add(row);
    }
    SaveOrder(order, 540);
    TUIQ3Myyntulo form;
    // A missing VAT code does not stop the document: the run succeeds and the problem is only
    // reported.
    ASSERT_EQ(RunDocument(form, order, BuildInvoice, PdfPath("alv.pdf")), "");
    const std::vector<std::string> messages = Messages();
    // Three rows share the missing code, yet one message is expected, so the result of the failed
    // lookup has to be remembered between rows.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Alvkoodia 8", 0), 0u) << messages[0];
}

}  // namespace
}  // namespace printingtest
