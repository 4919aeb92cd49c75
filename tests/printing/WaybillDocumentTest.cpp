// The waybill document through the file printer, read back with pdftotext: the
// box captions, the receiver, the parcel rows, the cash-on-delivery amounts and
// the IBAN in groups of four; and the cells an order without cash on delivery,
// a domestic invoice or a domestic customer leaves as they are.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "WaybillTestSupport.h"
#include "data/DO3Asiakas.h"
#include "printing/TUIP3Rahtikirja.h"
#include "printing/TUIQ3Rahtikirja.h"

namespace waybilltest {
namespace {

// Prints waybills into PDF files and checks the text and the places of words that pdftotext reads
// back. SetUp adds a file printer and makes it the waybill printer; PrintPdf queues a script that
// fills and accepts the dialog, runs PrintForOrder and returns the file's path. The two tests
// mirror each other: the first order has cash on delivery and foreign parties, the second has
// neither, and what the first finds the second must miss.
class WaybillDocument : public WaybillCompany {
  protected:
    void SetUp() override {
        WaybillCompany::SetUp();
        auto printer = std::make_unique<report::FilePrinter>("Rahtikirja PDF", files_.Path());
        // The plain pointer is taken before the move, since the printer list owns the object
        // afterwards.
        file_ = printer.get();
        report::Printers::Instance().Add(std::move(printer));
        WaybillPrinter = "Rahtikirja PDF";
    }
    void TearDown() override {
        // The printer list is a single shared instance that outlives the fixture, so the printer
        // is taken out before its directory goes away.
        report::Printers::Instance().Remove(*file_);
        WaybillCompany::TearDown();
    }

    // Prints the order's waybill with the dialog filled as given; the PDF's path.
    std::string PrintPdf(BC1Myyntila& order, std::function<void(TUIP3Rahtikirja&)> fill) {
        ui::ScriptedDialogRunner runner;
        // The script is queued first because PrintForOrder runs the dialog before it returns. The
        // fill is captured by copy and may be empty, in which case the dialog is accepted as it
        // opened.
        runner.Then([fill](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
            if (fill) fill(dialog);
            dialog.ButtonOk->click();
        });
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. The
        // messages are added to tell why a print was refused.
        EXPECT_TRUE(TUIQ3Rahtikirja::PrintForOrder(nullptr, order)) << ::testing::PrintToString(Messages());
        // With this variable set to a path, the PDF is also kept there for a look by eye. A later
        // test writes over the copy of an earlier one.
        if (std::getenv("QUORV_KEEP_WAYBILL"))
            std::filesystem::copy_file(file_->PathFor(kWaybillTitle), std::getenv("QUORV_KEEP_WAYBILL"),
                                       std::filesystem::copy_options::overwrite_existing);
        return file_->PathFor(kWaybillTitle);
    }

    // The directory lives as long as the fixture, so a test must read its PDF before it ends.
    testsupport::TempDir files_{"quorv-waybill-pdf"};
    // Not owned; valid from SetUp until TearDown removes the printer.
    report::FilePrinter* file_ = nullptr;
};

TEST_F(WaybillDocument, TheBoxesReceiverParcelsAndCashOnDeliveryPrint) {
    REQUIRE_TOOL("pdftotext");
    SetSeries(5001);
    auto order = Order(1234);
    // This flag brings out the payment cells. The amounts and the bank reference alone do not, as
    // the other test shows.
    order->Jalkivaatimus = true;
    order->Tilausyht = 1234.5;
    order->Alvosuus = 238.95;
    // The reference is a character array in the record, so the text and its end mark must fit in
    // it.
    std::strcpy(order->PhaseRecord.Pankkiviite, "12344");
    // An invoice type of 1 puts FINLAND after the sender's town. In the same way MYYNTYYPPI 1 with
    // a country in the address puts SWEDEN after the receiver's.
    order->PhaseRecord.Laskutyyppi = 1;
    order->DeliveryCustomer->MYYNTYYPPI = 1;
    order->DeliveryCustomer->Osoite = std::make_unique<DO3Sidososoite>();
    order->DeliveryCustomer->Osoite->MAA = "SWEDEN";
    const std::string pdf = PrintPdf(*order, [](TUIP3Rahtikirja& d) {
        d.EditMerkki1->SetAsString("VA-1");
        d.NumKolliluku1->SetAsFloat(3);
        d.EditLaji1->SetAsString("LAVA");
        d.EditSisalto1->SetAsString("Koneenosia");
        // The parcel rows print with a decimal comma, 250,5 and 1,25, while the cash amounts are
        // expected with a point and two decimals, as 1234.50 EUR.
        d.NumBrutto1->SetAsFloat(250.5);
        d.NumTilavuus1->SetAsFloat(1.25);
        d.EditKuljohj1->SetAsString("Varottava kosteutta");
        d.NumKolliyht->SetAsFloat(3);
        d.NumTilavuusyht->SetAsFloat(0.04);
        d.NumBruttoyht->SetAsFloat(250.5);
    });
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    // Must hold before pages[0] is taken, and shows that the whole waybill fits on one page.
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* expected : {"Lähettäjä",
                                 "Asiakasnro",
                                 "Päivämäärä",
                                 "Numero",
                                 "Vastaanottaja",
                                 "Rahdin kuljettaja ja/tai Huolitsija",
                                 "Lähtö ja lastauspaikka",
                                 "Toimituslauseke",
                                 "Määräasema",
                                 "Rahdinmaksaja",
                                 "Kolliluku -ja laji",
                                 "Sisältö, ulkomitat ja VAK merkinnät",
                                 "Brutto, kg",
                                 "Tilavuus, m3",
                                 "Kuljetusohjeet",
                                 "Jälkivaatimus, maksuviite",
                                 "Jälkivaatimus, tilinro",
                                 "Käteinen yht.",
                                 "Y-tunnus",
                                 "Nimenselvennykset",
                                 "5001",
                                 "Testiyhtiö Oy",
                                 "00100 HELSINKI FINLAND",
                                 "Varasto Ab",
                                 "Lähettämö",
                                 "Satamatie 2",
                                 "20100 TURKU SWEDEN",
                                 "02 765 4321",
                                 "T-4711",
                                 "VA-1",
                                 "LAVA",
                                 "Koneenosia",
                                 "250,5",
                                 "1,25",
                                 "Varottava kosteutta",
                                 "1234.50 EUR",
                                 "238.95 EUR",
                                 "12344",
                                 kWaybillIbanGrouped,
                                 "NDEAFIHH",
                                 "1234567-8"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The cash-on-delivery amount stands in its box and in the cash total.
    EXPECT_EQ(report_test::Count(text, "1234.50 EUR"), 2u) << text;
    // A total volume that rounds to 0 leaves its cell empty.
    EXPECT_EQ(text.find("0.04"), std::string::npos);

    // With a left margin of 10 mm the column unit is 23.75 mm: "Numero" at 143.3 mm.
    const std::vector<report_test::Word> words = report_test::PdfWords(pdf);
    // Gives the first word that matches in full, or null, so a result is checked before use. The
    // pointer leads into the words list and is good only while that lives.
    const auto at = [&](const std::string& word) -> const report_test::Word* {
        for (const auto& w : words)
            if (w.Text == word) return &w;
        return nullptr;
    };
    const report_test::Word* number = at("Numero");
    ASSERT_NE(number, nullptr);
    // The PDF's places are in points, so they are turned into millimetres: 10 + 143.3 = 153.3 mm
    // from the paper's left edge, give or take 0.5.
    EXPECT_NEAR(number->xMin * report_test::kPointToMm, 10 + 143.3, 0.5);
    // The amounts end 1.6 mm before the footer's right edge (200 mm from the paper's edge).
    const report_test::Word* vat = at("238.95");
    ASSERT_NE(vat, nullptr);
    const report_test::Word* currency = nullptr;
    // The amount and its currency are separate words and EUR stands on the page more than once.
    // The right one is on the VAT amount's line, its top less than one point away.
    for (const auto& w : words)
        if (w.Text == "EUR" && std::abs(w.yMin - vat->yMin) < 1) currency = &w;
    ASSERT_NE(currency, nullptr);
    // 200 - 1.6 = 198.4 mm, measured at the right end of the currency since that word closes the
    // amount.
    EXPECT_NEAR(currency->xMax * report_test::kPointToMm, 200 - 1.6, 1.0);
}

TEST_F(WaybillDocument, AnOrderWithoutCashOnDeliveryLeavesThePaymentCellsEmpty) {
    REQUIRE_TOOL("pdftotext");
    SetSeries(8);
    auto order = Order(77);
    // An amount and a reference are given but the cash-on-delivery flag is not set, so their
    // absence below is due to the flag and not to missing data.
    order->Tilausyht = 99.5;
    std::strcpy(order->PhaseRecord.Pankkiviite, "12344");
    // A null fill becomes an empty function, which PrintPdf skips.
    const std::string pdf = PrintPdf(*order, nullptr);
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* absent : {"99.50", "12344", "FI21", "NDEAFIHH", "1234567-8", "FINLAND", "SWEDEN"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The town lines must still print, without a country. This also proves that the words above
    // are missing from a filled page and not from a blank one.
    EXPECT_NE(text.find("00100 HELSINKI"), std::string::npos);
    EXPECT_NE(text.find("20100 TURKU"), std::string::npos);
}

}  // namespace
}  // namespace waybilltest
