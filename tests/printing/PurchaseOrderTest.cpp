// The printed purchase order driven as the purchase-order caller drives it
// (RunPurchaseOrderOutput) on a saved order of the purchase tables, read back
// from the PDF, the RTF file and a recording printer: page captions, the
// continuation mark and the total, the "Order_" file and its safe name, the
// country lines and bank block of a foreign order, the rows, the RTF layout,
// copies, and a row list that does not match the stored rows.
#include <filesystem>

#include "MyyntuloTestSupport.h"
#include "common/Dt3ibanbic.h"
#include "data/CKVL3Oblist.h"
#include "paradox/COV1Ostotila.h"
#include "paradox/TDB1AOstorivi.h"
#include "platform/report/PreviewTestSupport.h"
#include "platform/report/RtfTestReader.h"
#include "printing/TUIQ3Ostotulo.h"
#include "support/TempDir.h"

namespace printingtest {
namespace {

using report_test::PdfInfoField;
using report_test::PdfPages;
namespace fs = std::filesystem;

// This IBAN carries the same domestic account as "123456-785", padded with zeros. The hyphenated
// number is therefore no substring of it, and a search for one can't be satisfied by the other.
constexpr const char* kPurchaseIban = "FI2112345600000785";
constexpr const char* kPurchaseBic = "NDEAFIHH";

class PurchaseOrder : public MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        // The snapshot has to come after the base SetUp and before the assignments below. Taken
        // later, it would store the test's own values and hand them back as the originals.
        kept_ = std::make_unique<Kept>();
        // With no electronic printer named, an electronic run writes a file into DocumentDir. With
        // a name set, it sends a print job instead and returns an empty path.
        ElectronicPrinter.clear();
        PurchaseOrderPrinter.clear();
        // 0 gives a PDF; the RTF test sets 1 and gets an .rtf file under the same naming.
        ElectronicFileFormat = 0;
        CompanyName = "Testiyhtiö";
        CompanyTelefax = "09 765 4321";
        for (auto& text : PurchaseText) text.clear();
        // Every slot is reset before two are filled, so the bank block shows nothing but the
        // accounts given here.
        for (auto& bank : BankAccounts) bank = BankAccountSetting{};
        BankAccounts[0].BankName = "Nordea";
        BankAccounts[0].AccountNumber = "123456-785";
        BankAccounts[0].Bic = kPurchaseBic;
        BankAccounts[0].Iban = kPurchaseIban;
        // The second account has no BIC: it takes no part.
        BankAccounts[1].BankName = "Osuuspankki";
        BankAccounts[1].AccountNumber = "500001-111";
        BankAccounts[1].Iban = "FI4950000120000111";
        PrintLayouts[plPurchaseOrder].Options = kPrintPurchaseBankAccount;
    }
    void TearDown() override {
        // The globals go back to their stored values before the base class tears down, the reverse
        // of the order in SetUp.
        kept_.reset();
        MyyntuloTest::TearDown();
    }

    // Product rows numbered 1.., a comment row at every tenth place; saved as the list's stored rows.
    void MakeOrder(int32_t list, int rows, const std::string& number = "PO-77") {
        // The phase record and the row list are reused between calls in one test, so both are
        // cleared here. A test that changes a phase field such as Laskutyyppi must do it after
        // this call.
        phase_.Clear();
        // The list number ties the phase, the header, the list rows and the stored rows together.
        // Rows are appended and not removed here, so calls within one test need different numbers.
        phase_.Lista = list;
        header_.Ostolista = list;
        header_.Tilausnumero = number;
        header_.Toimittajanimi = "Toimittaja Oy";
        header_.Toimittajakatuos = "Varastokatu 3";
        header_.Toimittajapostios = "40100 JYVÄSKYLÄ";
        header_.Toimitusnimi = "Testiyhtiö Oy";
        header_.Toimituskatuos = "Tehtaankatu 1";
        header_.Toimituspostios = "00100 HELSINKI";
        header_.Toimittajaasnum = 5005;
        header_.Valuutta = "EUR";
        header_.Mkehtoteksti = "30 pv netto";
        // The order total is set by hand and does not match the rows: 81 product rows of 20.00 in
        // the 90-row order make 1620.00 net. Finding 1234.50 on paper thus shows that the header's
        // amount was printed.
        header_.Tilausyht = 1234.5;
        // A new supplier replaces the one of the previous call, so a changed RecordId does not
        // carry over. A test that wants another supplier sets the id after MakeOrder.
        header_.Supplier = std::make_unique<DO3Toimitta>();
        header_.Supplier->RecordId = 8801;
        header_.Supplier->FAKSI = "014 555 1234";
        header_.Supplier->Osoite = std::make_unique<DO3Sidososoite>();
        // The supplier is the one party given a country here, which the foreign-order test looks
        // for by this word.
        header_.Supplier->Osoite->MAA = "SVERIGE";
        rows_.Clear();
        TDB1AOstorivi stored(&company_.LegacyModule(), true);
        TDB1AOstokomm comments(&company_.LegacyModule(), true);
        for (int i = 1; i <= rows; ++i) {
            auto* row = new COB1Ostorivi;
            row->Ostolista = list;
            row->Ostorivi = int16_t(i);
            // With 90 rows the comments stand at 10, 20 and so on to 90, nine in all. An order of
            // 3 rows has none, and one of 12 rows has one.
            if (i % 10 == 0) {
                COB1Kommrivi comment;
                comment.Lista = list;
                comment.Rivi = int16_t(i);
                comment.Teksti = "Huomautus " + std::to_string(i);
                // A comment is stored in its own table, and the same object then fills the list
                // row, so both sides hold the same number and text. A failed ASSERT leaves
                // MakeOrder but not the test that called it.
                ASSERT_EQ(comments.AppendFromObject(&comment), 0);
                row->FromComment(comment);
            } else {
                row->Ryhma = "R1";
                row->Tuotenumero = "T" + std::to_string(i);
                row->Tuotenimi = "Ostotuote " + std::to_string(i);
                // Two pieces at 10 make 20.00 net and 24.80 with 24 % VAT; the unit price with VAT
                // is 12.40. The row tests look for these figures.
                row->Maara = 2;
                row->Yksikko = "kpl";
                row->Hinta = 10;
                row->Hyvalvpros = 24;
                // The totals are computed before the row is appended, so that the stored row has
                // them too.
                row->CalcTotals();
                ASSERT_EQ(stored.AppendFromObject(row), 0);
            }
            rows_.Add(row);
        }
    }
    std::string Run(OstotuloOutput output = OstotuloOutput::Electronic) {
        // The result is the path of the written file. It is empty when the output went to a
        // printer or the preview, and errors arrive as vcl::Exception.
        return RunPurchaseOrderOutput(phase_, header_, rows_, output);
    }

    // The constructor copies the globals and the destructor writes them back, so the lifetime of
    // this object marks the span in which a test may change them. A global newly changed by the
    // fixture needs a line in both places.
    struct Kept {
        std::string electronic = ElectronicPrinter, purchase = PurchaseOrderPrinter, company = CompanyName,
                    fax = CompanyTelefax;
        int16_t format = ElectronicFileFormat;
        std::array<std::string, kPurchaseTextLines> texts;
        std::array<BankAccountSetting, kBankAccountCount> banks;
        Kept() {
            for (int i = 0; i < kPurchaseTextLines; ++i) texts[size_t(i)] = PurchaseText[i];
            for (int i = 0; i < kBankAccountCount; ++i) banks[size_t(i)] = BankAccounts[i];
        }
        ~Kept() {
            ElectronicPrinter = electronic;
            PurchaseOrderPrinter = purchase;
            CompanyName = company;
            CompanyTelefax = fax;
            ElectronicFileFormat = format;
            for (int i = 0; i < kPurchaseTextLines; ++i) PurchaseText[i] = texts[size_t(i)];
            for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = banks[size_t(i)];
        }
    };
    // Held by pointer so that SetUp and TearDown decide when the copy is made and restored. A
    // plain member would be filled when the fixture is constructed, before the base SetUp has run.
    std::unique_ptr<Kept> kept_;
    COB1Ostokeyt phase_;
    COV1Ostotila header_;
    CKVL3Oblist rows_;
};

TEST_F(PurchaseOrder, AThreePageOrderCarriesPageCaptionsTheContinuationMarkAndTheTotalOnTheLastPage) {
    REQUIRE_TOOL("pdftotext");
    MakeOrder(7001, 90);
    const std::string path = Run();
    EXPECT_EQ(path, PdfPath("Order_PO-77.pdf"));
    const std::vector<std::string> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::string& page = pages[size_t(p)];
        EXPECT_NE(page.find("OSTOTILAUS"), std::string::npos) << page;
        EXPECT_NE(page.find("Sivu " + std::to_string(p + 1) + " / 3"), std::string::npos) << page;
        // Comparing two truth values tests both directions: the mark must stand on pages 1 and 2
        // and must be missing from page 3. The total below is tested the same way, present on page
        // 3 alone.
        EXPECT_EQ(page.find("./..") != std::string::npos, p < 2) << page;
        EXPECT_EQ(page.find("TILAUS YHTEENSÄ") != std::string::npos, p == 2) << page;
        EXPECT_EQ(page.find("1234.50") != std::string::npos, p == 2) << page;
    }
    const size_t total = pages[2].find("TILAUS YHTEENSÄ");
    ASSERT_NE(total, std::string::npos);
    // The line is cut out from the caption to the line end, so the amount and the currency must
    // stand beside the caption and not just somewhere on the page.
    const std::string totalLine = pages[2].substr(total, pages[2].find('\n', total) - total);
    EXPECT_NE(totalLine.find("1234.50"), std::string::npos) << totalLine;
    EXPECT_NE(totalLine.find("EUR"), std::string::npos) << totalLine;
    std::string all;
    for (const std::string& page : pages) all += page;
    for (int i = 1; i <= 90; ++i) {
        // The character after the number matters: without it "Ostotuote 1" would also be found in
        // "Ostotuote 11". A product name is followed by further columns, hence a space, while a
        // comment ends its line.
        const std::string text =
            i % 10 == 0 ? "Huomautus " + std::to_string(i) : "Ostotuote " + std::to_string(i);
        EXPECT_NE(all.find(text + (i % 10 == 0 ? "\n" : " ")), std::string::npos) << text;
    }
    EXPECT_NE(pages[0].find("Toimittaja Oy"), std::string::npos);
    EXPECT_NE(pages[0].find("014 555 1234"), std::string::npos);
    EXPECT_NE(pages[0].find("5005"), std::string::npos);
    EXPECT_NE(pages[0].find("30 pv netto"), std::string::npos);
    // The document title keeps the space, unlike the file name "Order_PO-77.pdf".
    EXPECT_EQ(PdfInfoField(path, "Title"), "Order PO-77");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PurchaseOrder, TheOrderNumberGivesOnlySafeFileNamesInsideTheDocumentDirectory) {
    struct Case {
        const char* number;
        const char* file;
    };
    // Slashes, dots and spaces drop out of the number, so "../x/y" leaves "xy". When nothing is
    // left, as with ".." and the empty number, the list number takes its place. The hyphen of
    // "PO-77" in the test above stays.
    const Case cases[] = {
        {"../x/y", "Order_xy.pdf"}, {"/etc/passwd", "Order_etcpasswd.pdf"},     {"..", "Order_7103.pdf"},
        {"", "Order_7104.pdf"},     {"Tilaus 5/2026", "Order_Tilaus52026.pdf"},
    };
    // The document directory one level down, so that its parent holds only what the test made.
    const fs::path parent = DocumentDir;
    DocumentDir = (parent / "asiakirjat").string();
    fs::create_directory(DocumentDir);
    int32_t list = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The list number is raised before use, so the first case gets 7101 and the third 7103,
        // which is where the expected "Order_7103.pdf" comes from. Reordering the cases changes
        // these names.
        MakeOrder(++list, 3, c.number);
        const std::string path = Run();
        EXPECT_EQ(path, (fs::path(DocumentDir) / c.file).string());
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(DocumentDir));
    }
    // Nothing else was written, in the directory or next to it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(DocumentDir)) {
        // rfind with position 0 can match at the start only, so this asks whether the name begins
        // with "Order_".
        EXPECT_EQ(entry.path().filename().string().rfind("Order_", 0), 0u) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 5);
    int beside = 0;
    // A name that climbed out through ".." would leave its file here, where the subdirectory
    // should be the sole entry.
    for (const auto& entry : fs::directory_iterator(parent)) {
        EXPECT_EQ(entry.path(), fs::path(DocumentDir));
        ++beside;
    }
    EXPECT_EQ(beside, 1);
}

TEST_F(PurchaseOrder, AForeignOrderPrintsTheCountriesAndOnlyIbanAndBicOfCompleteAccounts) {
    REQUIRE_TOOL("pdftotext");
    for (const int16_t type : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(type);
        MakeOrder(7200 + type, 3, "F" + std::to_string(type));
        // Set after MakeOrder, which clears the phase. Type 0 is expected to print as a domestic
        // order and type 1 as a foreign one.
        phase_.Laskutyyppi = type;
        const std::vector<std::string> pages = PdfPages(Run());
        ASSERT_EQ(pages.size(), 1u);
        const std::string& page = pages[0];
        const bool foreign = type != 0;
        EXPECT_EQ(page.find("SVERIGE") != std::string::npos, foreign) << page;
        // The company's own country after its postal address, and the delivery party's without a record.
        EXPECT_EQ(report_test::Count(page, "FINLAND"), foreign ? 2u : 0u) << page;
        // The IBAN and the BIC are expected in both runs, the IBAN in its grouped form. The bank
        // name and the domestic number belong to the domestic order alone.
        EXPECT_NE(page.find(IbanGrouped(kPurchaseIban)), std::string::npos) << page;
        EXPECT_NE(page.find(kPurchaseBic), std::string::npos) << page;
        EXPECT_EQ(page.find("Nordea") != std::string::npos, !foreign) << page;
        EXPECT_EQ(page.find("123456-785") != std::string::npos, !foreign) << page;
        // The first group "FI49" is enough for the second account's IBAN. Since IBANs are printed
        // in groups, a search for the unbroken number would find nothing even if it were printed.
        for (const char* missing : {"Osuuspankki", "500001-111", "FI49"})
            EXPECT_EQ(page.find(missing), std::string::npos) << missing << "\n" << page;
    }
}

TEST_F(PurchaseOrder, RowsPrintTheirOwnValuesByTheUnitPriceChoice) {
    REQUIRE_TOOL("pdftotext");
    for (const int16_t mode : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(mode);
        PrintLayouts[plPurchaseOrder].UnitPriceMode = mode;
        MakeOrder(7300 + mode, 3, "H" + std::to_string(mode));
        auto* empty = static_cast<COB1Ostorivi*>(rows_.Items(2));
        // Only the list object changes; the stored row keeps its quantity of 2. An empty quantity
        // on paper therefore shows that the values are taken from the list.
        empty->Maara = 0;
        empty->CalcTotals();
        const std::vector<std::string> pages = PdfPages(Run());
        ASSERT_EQ(pages.size(), 1u);
        const std::string& page = pages[0];
        const size_t at = page.find("Ostotuote 1");
        ASSERT_NE(at, std::string::npos) << page;
        const std::string line = page.substr(at, page.find('\n', at) - at);
        // Mode 0 prints the unit price without VAT and mode 1 with it: 10 × 1.24 = 12,40.
        EXPECT_NE(line.find(mode == 1 ? "12,40" : "10,00"), std::string::npos) << line;
        EXPECT_NE(line.find("20,00"), std::string::npos) << line;  // without VAT in either case
        EXPECT_NE(line.find("24,80"), std::string::npos) << line;
        const size_t zero = page.find("Ostotuote 3");
        ASSERT_NE(zero, std::string::npos);
        const std::string zeroLine = page.substr(zero, page.find('\n', zero) - zero);
        EXPECT_NE(zeroLine.find("kpl"), std::string::npos) << zeroLine;
        // Quantities and prices are printed with a decimal comma, so a line without any comma has
        // none of them. The unit must still be there.
        EXPECT_EQ(zeroLine.find(","), std::string::npos) << zeroLine;
    }
}

TEST_F(PurchaseOrder, TheRtfFileIsValidJoinsCaptionsAndValuesAndMovesTheRightAlignedItems) {
    ElectronicFileFormat = 1;
    MakeOrder(7401, 90, "R-1");
    const std::string path = Run();
    EXPECT_EQ(path, PdfPath("Order_R-1.rtf"));
    // The reader gives one section per page, each with its separate texts. The helper below
    // compares whole texts, so a caption and its value must form a single text to be found.
    const report_test::RtfContent rtf = report_test::ReadRtf(testsupport::ReadAll(path));
    ASSERT_TRUE(rtf.Balanced);
    ASSERT_EQ(rtf.Sections.size(), 3u);
    const auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const auto& texts = rtf.Sections[s];
        EXPECT_TRUE(has(texts, "Puhelin : 09 123 4567"));
        EXPECT_TRUE(has(texts, "Faksi : 09 765 4321"));
        EXPECT_TRUE(has(texts, "Sivu " + std::to_string(s + 1) + " / 3"));
        EXPECT_EQ(has(texts, "./.."), s < 2);
        EXPECT_EQ(has(texts, "1234.50"), s == 2);
    }

    // The same order laid out for paper and for RTF: the page caption and the currency 30 mm further
    // left, the amount 30 mm further left of its currency again.
    double left[2][3];
    // The flag also serves as the index: left[0] is the paper layout and left[1] the RTF layout.
    for (const bool rtfExport : {false, true}) {
        TUIQ3Ostotulo form;
        form.SetPhaseRecord(&phase_);
        form.SetOrderHeader(&header_);
        form.SetSupplier(header_.Supplier.get());
        form.OpenRows(phase_.Lista, &rows_);
        form.RtfExport = rtfExport;
        // The document is built twice because its page count is known only after a first Prepare.
        // The second build has PageCount at hand for the captions.
        form.BuildDocument();
        form.PageCount = form.Tuloste.Prepare();
        form.BuildDocument();
        form.Tuloste.Prepare();
        const char* names[] = {"HOtSivu", "FOtsValMaksu", "FTKeMaksu"};
        for (int i = 0; i < 3; ++i) left[rtfExport][i] = form.Item(names[i]).Left();
        // HYKePuhelin is off in the RTF layout, where the phone caption and the number were found
        // above as one text.
        EXPECT_EQ(form.Item("HYKePuhelin").Enabled(), !rtfExport);
    }
    const double shifts[] = {30.0, 30.0, 60.0};
    // Paper minus RTF is positive when an item moved left. The amount moves 60 mm: 30 with the
    // currency and 30 more from it.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(left[0][i] - left[1][i], shifts[i], 1e-6) << i;
}

TEST_F(PurchaseOrder, PaperCopiesAfterTheFirstCarryTheCopyMarkAndTheElectronicPrinterTheOrderTitle) {
    report_test::RecorderFixture paper;
    PurchaseOrderPrinter = "Testitulostin";
    PrintLayouts[plPurchaseOrder].Copies = 2;
    MakeOrder(7501, 3, "../P 9");
    EXPECT_EQ(Run(OstotuloOutput::Printer), "");
    // A reference, so that the sizes checked further down include the jobs of the later runs.
    const auto& jobs = paper.recorder->Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    const auto contains = [](const report::RecordingPrinter::Job& job, const std::string& text) {
        for (const auto& page : job.PageTexts)
            if (std::find(page.begin(), page.end(), text) != page.end()) return true;
        return false;
    };
    EXPECT_FALSE(contains(jobs[0], "KOPIO"));
    EXPECT_TRUE(contains(jobs[1], "KOPIO"));
    EXPECT_EQ(jobs[0].Title, "Quorv ostotilaus");

    ElectronicPrinter = "Testitulostin";
    // The number "../P 9" becomes "Order_P9", which shows that a job title is cleaned like a file
    // name. The Copies setting of 2 is for paper; here there is one job with one copy.
    EXPECT_EQ(Run(OstotuloOutput::Electronic), "");
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[2].Title, "Order_P9");
    EXPECT_EQ(jobs[2].Copies, 1);
    EXPECT_TRUE(fs::is_empty(DocumentDir));

    ElectronicPrinter = "Tuntematon tulostin";
    // An unknown printer name raises an exception and leaves the job count at 3; there is no
    // falling back to a file.
    EXPECT_THROW(Run(OstotuloOutput::Electronic), vcl::Exception);
    EXPECT_EQ(jobs.size(), 3u);
}

TEST_F(PurchaseOrder, TheSuppliersPrintFormWinsOverTheDefaultFormAndSwitchesItsItems) {
    REQUIRE_TOOL("pdftotext");
    // Form 50 has number 1 and form 51 number 2. Form 50 is reached through the supplier's
    // binding, form 51 through the default number set below.
    company_.Exec("INSERT INTO LOMAKE VALUES (50, 5, 1, 'Osto A', 0, 0, 0)");
    company_.Exec("INSERT INTO LOMAKE VALUES (51, 5, 2, 'Osto oletus', 0, 0, 0)");
    const char* fields[] = {
        "(60, 50, 12, 1, 0, 0, 'TILAUS', 0)",    // the title
        "(61, 50, 14, 0, 0, 0, '', 0)",          // no page caption
        "(62, 50, 212, 1, 0, 0, 'Vero', 0)",     // the VAT text of rows without VAT
        "(63, 50, 1203, 1, 0, 0, 'SUOMI', 0)",   // the country word
        "(64, 50, 46, 1, 0, 0, 'Toim.nro', 0)",  // a caption
        "(65, 51, 12, 1, 0, 0, 'OLETUSLOMAKE', 0)",
    };
    // In each row the second value is the form, the third the item and the fourth switches the
    // item on or off. The text replaces the item's own.
    for (const char* row : fields) company_.Exec(std::string("INSERT INTO LOMKENTTA VALUES ") + row);
    company_.Exec("INSERT INTO SIDOSLOMAKE VALUES (8801, 5, 50, 0)");
    PrintLayouts[plPurchaseOrder].FormNumber = 2;
    struct Case {
        int32_t supplier;
        const char* title;
    };
    for (const Case& c : {Case{8801, "TILAUS"}, Case{8802, "OLETUSLOMAKE"}}) {
        SCOPED_TRACE(c.supplier);
        MakeOrder(7700 + c.supplier % 10, 40, "L" + std::to_string(c.supplier));
        // MakeOrder has set 8801, so the id is changed after it. Supplier 8802 has no binding and
        // gets the default form.
        header_.Supplier->RecordId = c.supplier;
        // A foreign order, because the country word is printed only there. Form 50 turns it into
        // "SUOMI", expected twice, as FINLAND is in the foreign-order test.
        phase_.Laskutyyppi = 1;
        auto* untaxed = static_cast<COB1Ostorivi*>(rows_.Items(0));
        // The first row loses its VAT in the list after it was stored. Its text should appear only
        // under form 50, which switches that item on.
        untaxed->Hyvalvpros = 0;
        untaxed->Alvkoodi = kZeroVatCode;
        untaxed->CalcTotals();
        const std::vector<std::string> pages = PdfPages(Run());
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].find(c.title), std::string::npos) << pages[0];
        EXPECT_EQ(pages[0].find("OSTOTILAUS"), std::string::npos) << pages[0];
        const bool bound = c.supplier == 8801;
        EXPECT_EQ(pages[0].find("Sivu 1 / 2") == std::string::npos, bound) << pages[0];
        EXPECT_EQ(report_test::Count(pages[0], "SUOMI"), bound ? 2u : 0u) << pages[0];
        EXPECT_EQ(pages[0].find("Toim.nro") != std::string::npos, bound) << pages[0];
        EXPECT_EQ(pages[0].find(kZeroVatText) != std::string::npos, bound) << pages[0];
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PurchaseOrder, FromThePreviewTheRemainingCopiesPrintWithTheCopyMark) {
    report_test::RecorderFixture paper;
    PurchaseOrderPrinter = "Testitulostin";
    PrintLayouts[plPurchaseOrder].Copies = 3;
    MakeOrder(7801, 3);
    // The action is registered before Run, which is what opens the preview. One click is expected
    // to yield all three copies, the first of them without the mark.
    report_test::WhenPreviewShows([](report::ReportPreview& preview) { preview.PrintButton()->click(); });
    EXPECT_EQ(Run(OstotuloOutput::Preview), "");
    const auto& jobs = paper.recorder->Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    const auto marked = [](const report::RecordingPrinter::Job& job) {
        return std::find(job.PageTexts[0].begin(), job.PageTexts[0].end(), "KOPIO") != job.PageTexts[0].end();
    };
    EXPECT_FALSE(marked(jobs[0]));
    EXPECT_TRUE(marked(jobs[1]));
    EXPECT_TRUE(marked(jobs[2]));

    // Closing the preview without printing adds no job, so the count stays at 3.
    report_test::WhenPreviewShows([](report::ReportPreview& preview) { preview.reject(); });
    EXPECT_EQ(Run(OstotuloOutput::Preview), "");
    EXPECT_EQ(jobs.size(), 3u);
}

TEST_F(PurchaseOrder, ARowListThatDoesNotMatchTheStoredRowsStopsBeforeAnyOutput) {
    struct Case {
        const char* name;
        // Each change touches the list alone and leaves the 12 stored rows as they were: 11 rows,
        // 13 rows, or 12 rows with the first numbered 42. The last one shows that comparing counts
        // would not be enough.
        std::function<void(CKVL3Oblist&)> spoil;
    };
    const Case cases[] = {
        {"rivi puuttuu", [](CKVL3Oblist& rows) { rows.Delete(rows.Count() - 1); }},
        {"rivi liikaa", [](CKVL3Oblist& rows) { rows.Add(new COB1Ostorivi); }},
        {"väärä rivinumero",
         [](CKVL3Oblist& rows) { static_cast<COB1Ostorivi*>(rows.Items(0))->Ostorivi = 42; }},
    };
    int32_t list = 7600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++list;
        MakeOrder(list, 12, "M" + std::to_string(list));
        c.spoil(rows_);
        try {
            Run();
            // Reached only when Run returns normally; without it a run that raised nothing would
            // pass.
            ADD_FAILURE() << "no error";
        } catch (const vcl::Exception& e) {
            EXPECT_EQ(e.Message(), kOstotuloRowsMismatchText);
        }
    }
    // Checked once after all three runs, so a file left by any of them fails the test.
    EXPECT_TRUE(fs::is_empty(DocumentDir));
}

}  // namespace
}  // namespace printingtest
