// The offer document written as files through the offer output: its blocks,
// rows, VAT breakdown, total and texts, the pages of a long offer, a bound
// print form, a foreign offer, and the row query behind the detail band.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "OfferPrintTestSupport.h"
#include "common/Ckvl3lib.h"
#include "offers/TDQ3Tilaustulo.h"
#include "offers/TUIQ3Tarjoustulo.h"

namespace offerprint {
namespace {

using report_test::PdfInfoField;
using report_test::PdfPages;
using report_test::PdfWords;

// Binary mode keeps the bytes as they were written, line ends included. A file that can't be
// opened gives an empty string, which then fails the RTF check.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two decimals with a point, the way the offer's totals and VAT lines print. The row amounts print
// with a comma, so the row test spells them out instead of using this.
std::string Amount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The groups of an RTF text balance and it opens as RTF.
bool IsBalancedRtf(const std::string& rtf) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (rtf.rfind("{\\rtf1", 0) != 0) return false;
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        // A backslash takes the next character with it, so the escaped braces \{ and \} are not
        // counted as groups. For a control word this skips just its first letter, which is no
        // brace.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        // The depth drops only when the character is a closing brace, because && stops before the
        // decrement otherwise. Going below zero fails at once; a text with a close before its open
        // would else still end at 0.
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

using OfferDocument = OfferPrintTest;

TEST_F(OfferDocument, AStoredOfferIsWrittenWithItsBlocksRowsVatLinesTotalAndTexts) {
    REQUIRE_TOOL("pdftotext");
    DO3Tarjous& offer = StoreOffer(TwoRateRows());
    // Output returns an error text, and an empty one means the file was written.
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string pdf = FileOf(offer);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(PdfInfoField(pdf, "Title"), "Tarjous " + offer.TARJOUSNO);
    EXPECT_EQ(PdfInfoField(pdf, "Author"), "Testiyhtiö Oy Helsinki");
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    for (const char* text : {"TARJOUS",
                             "Tarjousnumero",
                             "Testiyhtiö Oy",
                             "Tehtaankatu 1",
                             "Asiakas :",
                             "Virtasen Paja",
                             "Huolto",
                             "Kujatie 3",
                             "33100 TAMPERE",
                             "Vastaanottaja :",
                             "Liisa Virtanen",
                             "040 555 1234",
                             "liisa@paja.fi",
                             "A-100",
                             "Hyllykkö",
                             "Asennus sisältyy hintaan",
                             "B-200",
                             "Kirja",
                             "Kiitämme tiedustelustanne.",
                             "Tarjoamme seuraavaa:",
                             "Tarjous on voimassa 30 päivää.",
                             "TARJOUS YHTEENSÄ",
                             "Tarjouserittely",
                             "Alverittely",
                             "Yhteensä ei alv.",
                             "Yhteensä alv.",
                             "Y-tunnus : 1234567-8"})
        EXPECT_TRUE(Contains(page, text)) << text << "\n" << page;
    EXPECT_TRUE(Contains(page, offer.TARJOUSNO));
    // Two rates: the net and VAT amounts of each, the VAT total and the total with delivery costs.
    EXPECT_TRUE(Contains(page, "24.0% = 300.00")) << page;
    EXPECT_TRUE(Contains(page, "14.0% = 60.00"));
    EXPECT_TRUE(Contains(page, "24.0% = 72.00"));
    EXPECT_TRUE(Contains(page, "14.0% = 8.40"));
    EXPECT_TRUE(Contains(page, Amount(offer.ALVSUMMA)));
    // The nets 300 and 60 carry 24 % and 14 % VAT, 72 and 8.40, and the delivery costs add 12.40,
    // which makes 452.80.
    EXPECT_NEAR(offer.TARJOUSYHT, 300 + 72 + 60 + 8.40 + 12.40, 0.005);
    EXPECT_TRUE(Contains(page, Amount(offer.TARJOUSYHT)));
    // This mark stands on a page that continues on the next one, so a one-page offer must not have
    // it.
    EXPECT_FALSE(Contains(page, "./.."));
    // The total stands right of its caption, not under it.
    const std::vector<report_test::Word> words = PdfWords(pdf);
    // The positions are in PDF points from the top left corner. An amount that is not found leaves
    // amountLeft at 0, and the comparison then fails.
    double captionRight = 0, amountLeft = 0;
    for (const report_test::Word& w : words) {
        // The caption is split into words, so its second word is matched alone. The height limit
        // keeps to the lower part of the page, where the total stands.
        if (w.Text == "YHTEENSÄ" && w.yMin > 400) captionRight = w.xMax;
        if (w.Text == Amount(offer.TARJOUSYHT)) amountLeft = w.xMin;
    }
    EXPECT_GT(amountLeft, captionRight);
    EXPECT_FALSE(Contains(page, "KOPIO"));
    EXPECT_FALSE(Contains(page, "Sivu")) << "a one-page offer has no page caption";
    EXPECT_FALSE(Contains(page, "SWEDEN")) << "a domestic offer prints no country";

    // The same offer as RTF: a file of its own, valid, with the same texts.
    ElectronicFileFormat = 1;
    // Format 1 writes the .rtf beside the .pdf of the first output, which is why both names are
    // expected in the directory at the end.
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string rtf = ReadFile(FileOf(offer, ".rtf"));
    EXPECT_TRUE(IsBalancedRtf(rtf));
    // The last caption is cut before its Ä, because RTF commonly carries such letters as escapes
    // and not as the plain character.
    for (const char* text :
         {"Virtasen Paja", "Liisa Virtanen", "A-100", "Tarjoamme seuraavaa:", "TARJOUS YHTEENS"})
        EXPECT_TRUE(Contains(rtf, text)) << text;
    EXPECT_TRUE(Contains(rtf, "{\\info{\\title Tarjous " + offer.TARJOUSNO + "}}"));
    EXPECT_EQ(DocumentFiles(), (std::vector<std::string>{"Tarjous_" + offer.TARJOUSNO + ".pdf",
                                                         "Tarjous_" + offer.TARJOUSNO + ".rtf"}));
}

TEST_F(OfferDocument, ThePrintedBreakdownsAddUpToThePrintedTotals) {
    REQUIRE_TOOL("pdftotext");
    // Nets 9.996 at 24 % and 2.226 at 14 %, each rounding up, and the delivery costs
    // 12.40 without VAT in the offer's own slot at 0 %: VAT 2.39904 + 0.31164 make 2.71,
    // the total 27.33268 makes 27.33, so the nets make 24.62 and one of them gives a cent back.
    DO3Tarjous& offer =
        StoreOffer({Product("A-100", "Hyllykkö", 3, 3.332), Product("B-200", "Kirja", 2, 1.113, kVat14Id)});
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::vector<std::string> pages = PdfPages(FileOf(offer));
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    for (const char* text :
         {"24.0% = 9.99", "14.0% = 2.23", "24.0% = 2.40", "14.0% = 0.31", "24.62", "2.71", "27.33"})
        EXPECT_TRUE(Contains(page, text)) << text << "\n" << page;
    // The plainly rounded net must be gone; printed with the 24.62 it would leave the breakdown a
    // cent too large.
    EXPECT_FALSE(Contains(page, "24.0% = 10.00")) << page;
}

TEST_F(OfferDocument, ALongOfferNumbersItsPagesAndTotalsOnTheLastPageOnly) {
    REQUIRE_TOOL("pdftotext");
    // Seventy rows are enough to fill more than one page, and at 10 each no single row can be
    // mistaken for the offer's total.
    std::vector<OfferRow> rows;
    for (int i = 1; i <= 70; ++i)
        rows.push_back(Product("P-" + std::to_string(100 + i), "Tuote " + std::to_string(i), 1, 10));
    DO3Tarjous& offer = StoreOffer(rows);
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::vector<std::string> pages = PdfPages(FileOf(offer));
    // The exact number of pages is left open, so a change in row height or margins does not break
    // the test. The captions below are built from the count found.
    ASSERT_GE(pages.size(), 2u);
    const std::string total = Amount(offer.TARJOUSYHT);
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        const std::string caption = "Sivu " + std::to_string(i + 1) + " / " + std::to_string(pages.size());
        EXPECT_TRUE(Contains(pages[i], caption)) << i;
        // Comparing with a bool checks presence and absence at once: the continuation mark on
        // every page but the last, the total and its caption on the last one alone.
        EXPECT_EQ(Contains(pages[i], "./.."), !last) << i;
        EXPECT_EQ(Contains(pages[i], total), last) << i;
        EXPECT_EQ(Contains(pages[i], "TARJOUS YHTEENSÄ"), last) << i;
        EXPECT_EQ(Contains(pages[i], "Tarjous on voimassa"), true) << "the footer carries the closing text";
    }
    // Counts a row for each page it is found on. The space after the number keeps "Tuote 1 " from
    // being found in "Tuote 10".
    int printed = 0;
    for (const std::string& page : pages)
        for (int i = 1; i <= 70; ++i) printed += Contains(page, "Tuote " + std::to_string(i) + " ") ? 1 : 0;
    EXPECT_GE(printed, 70);
}

TEST_F(OfferDocument, ABoundOfferFormHidesTheTotalCaptionAndMovesTheCustomerBlock) {
    REQUIRE_TOOL("pdftotext");
    // The customer needs a row in both tables under the same id 500: the name comes from the
    // first, the customer number 1500 from the second.
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, VERSIO, TAPAHTUMA) VALUES "
        "(500, 1, 'Rekisterin Asiakas', 1, 1)");
    company_.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, VALINNAT, TILA, AKTIIVI, TAPAHTUMA) "
        "VALUES (500, 'REKISTERIN', 1500, 0, 0, 0, 1)");
    DO3Tarjous& offer = StoreOffer(TwoRateRows());
    // The offer was stored with its own customer name. Pointing it at customer 500 in the table
    // and clearing the name id makes the printed name come from the register.
    Exec("UPDATE TARJOUS SET SIDOSID = 500, SIDOSNIMIID = 0 WHERE TARJOUSID = " +
         std::to_string(offer.RecordId));
    // The update went past the business object, so the offer has to be read again before it is
    // printed.
    Reload(offer.RecordId);
    // Returns the first word that matches, or one at -1 when there is none, which the check on
    // before.xMin catches.
    const auto wordAt = [](const std::string& pdf, const std::string& text) {
        for (const report_test::Word& w : PdfWords(pdf))
            if (w.Text == text) return w;
        return report_test::Word{-1, -1, -1, -1, ""};
    };

    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string plain = FileOf(*business_->Offer());
    const report_test::Word before = wordAt(plain, "Rekisterin");
    ASSERT_GE(before.xMin, 0);
    EXPECT_TRUE(Contains(PdfPages(plain)[0], "TARJOUS YHTEENSÄ"));
    EXPECT_TRUE(Contains(PdfPages(plain)[0], "1500"));
    // The second output writes to the same path. Removing the file makes sure the page read later
    // comes from that output and not from this one.
    std::filesystem::remove(plain);

    company_.Exec("INSERT INTO LOMAKE VALUES (60, 6, 3, 'Tarjous B', 0, 0, 0)");
    // Field 447 with value 0 hides the caption of the total. Fields 21 and 22 are both moved 40 mm
    // right and 6 mm down, and only 21 gets a new caption.
    const char* fields[] = {"(61, 60, 447, 0, 0, 0, '', 0)", "(62, 60, 21, 1, 40, 6, 'Tilaaja :', 0)",
                            "(63, 60, 22, 1, 40, 6, '', 0)"};
    for (const char* row : fields) company_.Exec(std::string("INSERT INTO LOMKENTTA VALUES ") + row);
    // This row ties form 60 to customer 500. The layout's own form number is not touched, so the
    // form is found through the customer alone.
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (500, 6, 60, 0)");
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string page = PdfPages(plain)[0];
    EXPECT_FALSE(Contains(page, "TARJOUS YHTEENSÄ"));
    EXPECT_TRUE(Contains(page, Amount(business_->Offer()->TARJOUSYHT))) << "the amount still prints";
    EXPECT_TRUE(Contains(page, "Tilaaja :"));
    EXPECT_FALSE(Contains(page, "Asiakas :"));
    const report_test::Word after = wordAt(plain, "Rekisterin");
    // The word positions are in points, so the shift is converted to millimetres, the unit of the
    // form's offsets. Half a millimetre is allowed for rounding.
    EXPECT_NEAR((after.xMin - before.xMin) * report_test::kPointToMm, 40, 0.5);
    EXPECT_NEAR((after.yMin - before.yMin) * report_test::kPointToMm, 6, 0.5);
}

TEST_F(OfferDocument, AForeignOfferShowsCountriesAndOnlyGroupedIbansAndBics) {
    REQUIRE_TOOL("pdftotext");
    PrintLayouts[plOffer].Options = kPrintOfferBankAccount;
    BankAccounts[0] = Bank("Nordea", "123456-789", "NDEAFIHH", "FI2112345600000785");
    BankAccounts[1] = Bank("Osuuspankki", "500001-123", "", "FI4250001510000023");  // no BIC: no line
    BankAccounts[2] = Bank("Aktia", "405511-222", "HELSFIHH", "FI5840551120000222");
    // Both kinds of offer show IBANs in groups of four, the last holding the two digits left over,
    // with their BICs. A foreign offer differs only in leaving out the bank name and the domestic
    // account number.
    const auto expectBanks = [](const std::string& page, bool foreign) {
        EXPECT_TRUE(Contains(page, "FI21 1234 5600 0007 85")) << page;
        EXPECT_TRUE(Contains(page, "FI58 4055 1120 0002 22"));
        EXPECT_TRUE(Contains(page, "NDEAFIHH"));
        EXPECT_TRUE(Contains(page, "HELSFIHH"));
        // The account without a BIC is dropped altogether, IBAN and name, on the domestic offer as
        // well.
        EXPECT_FALSE(Contains(page, "FI42 5000"));
        EXPECT_FALSE(Contains(page, "Osuuspankki"));
        EXPECT_EQ(Contains(page, "Nordea"), !foreign);
        EXPECT_EQ(Contains(page, "123456-789"), !foreign);
    };

    DO3Tarjous& domestic = StoreOffer(TwoRateRows());
    ASSERT_EQ(Output(kTarjousToFile), "");
    // The domestic page is read before the next offer is stored, as StoreOffer hands out a
    // reference and not an offer of the test's own.
    const std::string home = PdfPages(FileOf(domestic))[0];
    expectBanks(home, false);
    EXPECT_FALSE(Contains(home, "FINLAND"));

    DO3Tarjous& foreign = StoreOffer(TwoRateRows(), 1);
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string abroad = PdfPages(FileOf(foreign))[0];
    expectBanks(abroad, true);
    EXPECT_TRUE(Contains(abroad, "00100 HELSINKI FINLAND")) << abroad;
    EXPECT_TRUE(Contains(abroad, "SWEDEN"));
    // An exact count, so the country neither goes missing from one of the two places nor turns up
    // in a third.
    EXPECT_EQ(report_test::Count(abroad, "FINLAND"), 2u) << "the company line and the contact's block";
}

TEST_F(OfferDocument, RowsPrintByKindQuantityAndVatTreatment) {
    REQUIRE_TOOL("pdftotext");
    // A form of its own with field 212 switched on, chosen through the layout's form number and
    // not through a customer.
    company_.Exec("INSERT INTO LOMAKE VALUES (70, 6, 4, 'Veroton', 0, 0, 0)");
    company_.Exec("INSERT INTO LOMKENTTA VALUES (71, 70, 212, 1, 0, 0, '', 0)");
    PrintLayouts[plOffer].FormNumber = 4;
    // Mode 1 prints the unit price with VAT, so 100 at 24 % shows as 124,00.
    PrintLayouts[plOffer].UnitPriceMode = 1;
    // Two at 100 make 200 net, 48 VAT and 248 in all. The row without quantity has the price 55.55
    // so that its digits are easy to look for, and the last row is tax-free.
    DO3Tarjous& offer = StoreOffer({Product("A-100", "Hyllykkö", 2, 100), Product("Z-000", "Näyte", 0, 55.55),
                                    Product("F-300", "Vapaa", 1, 40, kVatFreeId)});
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string page = PdfPages(FileOf(offer))[0];
    // Cuts out the whole printed line around the first match. On the first line rfind gives npos,
    // and adding 1 turns that into 0; on the last line substr stops at the end of the page. A text
    // not found gives an empty string.
    const auto lineOf = [&page](const std::string& text) {
        const size_t at = page.find(text);
        if (at == std::string::npos) return std::string();
        const size_t start = page.rfind('\n', at) + 1;
        return page.substr(start, page.find('\n', at) - start);
    };
    // The unit price with VAT, the row without VAT, its VAT, the row with VAT and the rate.
    const std::string product = lineOf("Hyllykkö");
    for (const char* amount : {"2,00 kpl", "124,00", "200,00", "48,00", "248,00", "24,00"})
        EXPECT_TRUE(Contains(product, amount)) << amount << ": " << product;
    // No quantity: no quantity and no prices.
    EXPECT_TRUE(Contains(lineOf("Näyte"), "Z-000"));
    // The check for Z-000 above shows that the line was found; an empty string would pass this
    // check and the next one unnoticed.
    EXPECT_FALSE(Contains(lineOf("Näyte"), "55")) << lineOf("Näyte");
    EXPECT_FALSE(Contains(lineOf("Näyte"), "0,00"));
    // Tax-free: the VAT code's text in place of the VAT amount, row total and rate.
    const std::string free = lineOf("Vapaa");
    EXPECT_TRUE(Contains(free, kVatFreeText)) << free;
    // The amount stands twice, as unit price and as row without VAT. A third one would mean the
    // row total printed beside the VAT code's text.
    EXPECT_EQ(report_test::Count(free, "40,00"), 2u) << free;
}

TEST_F(OfferDocument, TheRowQueryReadsTheRowsOfOneOfferInRowOrder) {
    DO3Tarjous& first = StoreOffer(TwoRateRows());
    // The id is copied now, since the reference need not mean the first offer once another is
    // stored.
    const int32_t firstId = first.RecordId;
    StoreOffer({Product("C-1", "Muu", 1, 1)});
    TUIQ3Tarjoustulo document;
    // The row query runs on its own: no offer has been set and nothing built. Row numbers start at
    // 0, and the row of the second offer must not show up among them.
    document.Rows->Open(firstId);
    EXPECT_EQ(document.Rows->RowNumbers(), (std::vector<int32_t>{0, 1, 2}));
    // An id no offer has opens normally and gives no rows.
    document.Rows->Open(firstId + 1000);
    EXPECT_TRUE(document.Rows->RowNumbers().empty());
    // The query text must hold no fixed offer id, as the id comes from Open.
    EXPECT_EQ(std::string(kTilaustuloRowSql).find("TARJOUSID = 1"), std::string::npos);
}

TEST_F(OfferDocument, MemoTextsSplitAtLineBreaks) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // An empty text gives no line at all, and a line break at the very end starts no further line.
    // A blank line between two others is kept, because it is part of the layout.
    const Case cases[] = {{"", {}},
                          {"yksi", {"yksi"}},
                          {"yksi\r\nkaksi\r\nkolme\r\n", {"yksi", "kaksi", "kolme"}},
                          {"yksi\r\n\r\nkolme", {"yksi", "", "kolme"}}};
    TUIQ3Tarjoustulo document;
    for (const Case& c : cases) {
        // The same memo serves all cases, so SetMemoLines has to replace the earlier lines and not
        // add to them. It returns the number of lines, which the band heights can build on.
        report::TQRMemo& memo = document.Memo("HTKeYlateksti");
        EXPECT_EQ(TUIQ3Tilaustulo::SetMemoLines(memo, c.text), int(c.lines.size())) << c.text;
        EXPECT_EQ(memo.Lines(), c.lines);
    }
}

// With the print form's 10 mm margins no word stands within them, and the
// recorded job draws no caption cut at the edge of its box.
TEST_F(OfferDocument, TheOfferKeepsItsMarginsAndShowsEveryCaptionWhole) {
    REQUIRE_TOOL("pdftotext");
    // The slack of 0.3 mm allows for rounding in the positions read back from the PDF.
    constexpr double kMargin = 10.0, kSlack = 0.3;
    PrintLayouts[plOffer].LeftMargin = PrintLayouts[plOffer].TopMargin = kMargin;
    PrintLayouts[plOffer].BottomMargin = kMargin;
    PrintLayouts[plOffer].Options = kPrintOfferBankAccount | kPrintOfferClause;
    BankAccounts[0].BankName = "Nordea";
    BankAccounts[0].Bic = "NDEAFIHH";
    BankAccounts[0].Iban = "FI2112345600000785";
    DO3Tarjous& offer = StoreOffer(TwoRateRows());
    ASSERT_EQ(Output(kTarjousToFile), "");
    const std::string pdf = FileOf(offer);
    // Gathers every word outside the margins with its place in millimetres, so a failure names
    // them all at once. The limits 210 and 297 are the width and height of an A4 page.
    std::string faults;
    for (const report_test::Word& w : PdfWords(pdf)) {
        const double k = report_test::kPointToMm;
        if (w.xMin * k < kMargin - kSlack || w.xMax * k > 210 - kMargin + kSlack ||
            w.yMin * k < kMargin - kSlack || w.yMax * k > 297 - kMargin + kSlack)
            faults += w.Text + " at " + std::to_string(w.xMin * k) + "," + std::to_string(w.yMin * k) + "\n";
    }
    EXPECT_EQ(faults, "");
    // The recorder has to exist before the output. With a printer named, the same call that wrote
    // the PDF sends one job to it, and the job lists the texts that did not fit their boxes.
    report_test::RecorderFixture printer;
    ElectronicPrinter = "Testitulostin";
    ASSERT_EQ(Output(kTarjousToFile), "");
    ASSERT_EQ(printer.recorder->Jobs().size(), 1u);
    // The message is evaluated only when the check fails, so the first element is read only if
    // there is one.
    EXPECT_TRUE(printer.recorder->Jobs()[0].CutTexts.empty()) << printer.recorder->Jobs()[0].CutTexts[0];
}

}  // namespace
}  // namespace offerprint
