/*
 * Plays a card payment whose terminal result carries the full card number, then follows that
 * number through the driver into the payment record, two PDF receipts and the driver's monitor
 * lines. The PDFs are turned back into text, so the check covers what is really printed. A second
 * test takes the terminal settings dialog through a full round: globals to dialog, dialog to
 * stored settings, and stored settings back to globals.
 */
#include <QDir>
#include <QTemporaryDir>
#include <cctype>
#include <filesystem>

#include "TerminalTestSupport.h"
#include "common/Ckvl3setup.h"
#include "platform/report/ReportTestSupport.h"
#include "till/TUIQ3Kassakuitti.h"
#include "till/TUIQ3Pkkuitti.h"
#include "till/terminal/TUIP3Pankkipaate.h"

namespace till_test {
namespace {

// Drops everything but digits before searching, so spaces, hyphens and line breaks can't hide a
// number: "4111-1111-1111-1111" becomes sixteen digits and matches. Twelve leading digits are
// enough for a match, which also catches a number with just its end masked, while
// "************1111" leaves 1111 and passes.
bool HoldsFullNumber(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits.find("411111111111") != std::string::npos;
}

TEST_F(TerminalTest, AFullCardNumberFromTheTerminalNeverReachesEitherReceipt) {
    REQUIRE_TOOL("pdftotext");
    ResultFields f;
    // The number comes both in groups and unbroken, and once more with hyphens in the merchant
    // part below, so masking has to cope with each form.
    f.Receipt = {"PANKKIKORTTI", "Kortti 4111 1111 1111 1111", "4111111111111111"};
    for (int i = 0; i < 9; ++i) f.Receipt.push_back("Asiakas " + std::to_string(i));
    f.Receipt.push_back("KAUPPIAAN KUITTI");
    for (int i = 0; i < 6; ++i)
        f.Receipt.push_back(i == 4 ? "Nro 4111-1111-1111-1111" : "K" + std::to_string(i));
    sim.Script(AcceptedThen(Frame(StatusText('1')) + Frame(ResultText(f))));
    ASSERT_EQ(driver->RunPayment(12.34), PaymentOutcome::Approved);
    EXPECT_EQ(payment.KORTTINO, "************1111");
    // The heading KAUPPIAAN KUITTI starts the merchant part: the heading and the six lines after
    // it make 7, and the twelve lines before it are the customer's.
    ASSERT_EQ(payment.MerchantReceipt().size(), 7u);

    QTemporaryDir dir;
    const std::string cashPdf = dir.filePath("kuitti.pdf").toStdString();
    const std::string merchantPdf = dir.filePath("pkkuitti.pdf").toStdString();
    {
        COB1Kassrivi row;
        row.TuoteID = 1;
        row.Tuotenimi = "Vasara";
        row.Maara = 1;
        row.Hinta = row.Riviyht = 12.34;
        COB1Kassmyyn header;
        header.Myyntiyht = 12.34;
        header.Pankkikortti = 12.34;
        TUIQ3Kassakuitti receipt(nullptr, 5, TUIQ3Kassakuitti::kModeSale, "");
        int height = 0;
        ASSERT_EQ(receipt.LoadRows({&row}, 5, height), 0);
        receipt.FillHeader("", nullptr);
        receipt.SetNumberAndTime(5, 46000);
        // LoadRows has set height from the rows, so the page length can't be set before it.
        receipt.SetPageLength(height);
        receipt.FillTotals(header, &payment);
        receipt.Report().ExportToPdf(cashPdf);
        TUIQ3Pkkuitti merchant(nullptr);
        merchant.FillMerchantReceipt(payment);
        merchant.Report().ExportToPdf(merchantPdf);
    }
    const std::string cash = report_test::Run("pdftotext " + report_test::Quote(cashPdf) + " -");
    const std::string merchant = report_test::Run("pdftotext " + report_test::Quote(merchantPdf) + " -");
    // The masked number must be found first; otherwise an empty PDF would pass the checks for the
    // full number.
    EXPECT_NE(cash.find("************1111"), std::string::npos);
    EXPECT_NE(merchant.find("************1111"), std::string::npos);
    EXPECT_FALSE(HoldsFullNumber(cash)) << cash;
    EXPECT_FALSE(HoldsFullNumber(merchant)) << merchant;
    for (const std::string& line : driver->Monitor().Lines()) EXPECT_FALSE(HoldsFullNumber(line)) << line;
    for (const auto* list : {&payment.CustomerReceipt(), &payment.MerchantReceipt()})
        for (const std::string& line : *list) EXPECT_FALSE(HoldsFullNumber(line)) << line;
}

TEST(TUIP3Pankkipaate, ShowsAndStoresTheTerminalSettings) {
    ui_test::EnsureApplication();
    QTemporaryDir dir;
    const auto previous = std::filesystem::current_path();
    // The settings are stored and read with the temporary directory as the working directory; the
    // old one is put back at the end, before the temporary one is deleted.
    std::filesystem::current_path(dir.path().toStdString());
    CardTerminalPort = 3;
    CardTerminalInUse = true;
    CardTerminalType = 0;
    {
        TUIP3Pankkipaate dialog(nullptr);
        EXPECT_EQ(dialog.Caption(), "Maksukorttipääte");
        EXPECT_EQ(dialog.RGComportti->Count(), 10);
        EXPECT_EQ(dialog.RGComportti->Item(0), "Ei COM");
        // The item index is the port number itself: item 0 means no port, and port 3 is item 3.
        EXPECT_EQ(dialog.RGComportti->ItemIndex(), 3);
        EXPECT_TRUE(dialog.CBPankkipaate->Checked());
        EXPECT_EQ(dialog.RGTyyppi->Item(0), "Point");
        dialog.RGComportti->SetItemIndex(0);
        dialog.StoreSettings();
    }
    EXPECT_EQ(CardTerminalPort, 0);
    EXPECT_TRUE(CardTerminalInUse);
    // A different value in memory proves that the 0 below comes from the stored settings and not
    // from the dialog's assignment.
    CardTerminalPort = 5;
    ReadIniSettings(false);
    EXPECT_EQ(CardTerminalPort, 0);
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace till_test
