/*
 * Checks the start values of the global settings, how some of them are derived from the current
 * directory and HOME, and how they are restored, emptied and copied into a print record. Each test
 * runs in a temporary directory, and the globals are initialized only after the directory and HOME
 * have been switched. Because the settings are globals shared by the whole test program, the
 * fixture puts the environment back and initializes them again after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Ckvl1struc.h"
#include "common/Ckvl4struc.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Start values taken in a directory of our own, with a home of our own.
class SettingsGlobals : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        // The current directory is reported as a resolved path, so a temporary directory reached
        // through a symbolic link must be resolved too, or the expected strings would differ.
        dir_ = fs::canonical(temp_.Path());
        fs::create_directory(dir_ / "Firma");
        fs::create_directory(dir_ / "koti");
        home_.Set((dir_ / "koti").string());
        fs::current_path(dir_ / "Firma");
        // Must come after the changes of HOME and directory, since the defaults are computed from
        // both during this call.
        InitSettingsDefaults();
    }
    void TearDown() override {
        // The directory and HOME go back first, so that the last initialization computes the
        // globals from the real ones and no setting keeps pointing into the temporary directory.
        cwd_.Restore();
        home_.Restore();
        InitSettingsDefaults();
    }

    testsupport::TempDir temp_{"settings"};
    testsupport::CurrentPathGuard cwd_;
    testsupport::EnvGuard home_{"HOME"};
    fs::path dir_;
};

TEST_F(SettingsGlobals, DirectoriesStartFromTheStartDirectoryAndHome) {
    const std::string firma = (dir_ / "Firma").string();
    const std::string data = (dir_ / "koti" / "QuorvData").string();
    struct Case {
        // Points at the global itself, so the comparison reads the value it has at that moment.
        const std::string* setting;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {&WorkDir, firma + "/RAPORTTI"},
        {&DocumentDir, firma + "/RAPORTTI"},
        {&EInvoiceDir, firma + "/RAPORTTI"},
        {&OrderTerminalFile, firma + "/tilauspaate.txt"},
        {&NetworkDir, "/"},
        {&SalesDataDir, data},
        {&StockDataDir, data},
        {&CustomerDataDir, data},
        {&PaytrailDir, "./"},
    };
    for (const Case& c : cases) EXPECT_EQ(*c.setting, c.expected);

    // Taken once: a later change of the current directory does not move them.
    fs::current_path(dir_);
    EXPECT_EQ(WorkDir, firma + "/RAPORTTI");
}

TEST_F(SettingsGlobals, StartDirectoryAtTheRootGivesNoDoubleSlash) {
    // The root path already ends in a slash, so simply appending "/RAPORTTI" to it would give
    // "//RAPORTTI".
    fs::current_path("/");
    InitSettingsDefaults();
    EXPECT_EQ(WorkDir, "/RAPORTTI");
    EXPECT_EQ(OrderTerminalFile, "/tilauspaate.txt");
}

TEST_F(SettingsGlobals, TextsAndNumbersHaveTheirStartValues) {
    struct TextCase {
        const std::string* setting;
        const char* expected;
    };
    const std::vector<TextCase> texts = {
        {&SalesAlias, "QrvDataDB"},      {&StockAlias, "QrvVarastoDB"}, {&CustomerAlias, "QrvAsiakasDB"},
        {&WorkAlias, "QrvRaporttiDB"},   {&OrderLineMarker, "..."},     {&OrderCommentMarker, "???"},
        {&PurchaseLineMarker, "%%%"},    {&ReportCompanyFont, "Arial"}, {&ReportTitleFont, "Arial"},
        {&ReportDataFont, "Arial"},      {&LabelFont, "Arial"},         {&DocCompanyFont, "Arial"},
        {&DocCustomerNameFont, "Arial"}, {&InvoicePrinter, ""},         {&EmvCardDir, ""},
        {&CompanyInvoicingName, ""},     {&FinanceContractId, ""},      {&BankAccounts[3].Iban, ""},
    };
    for (const TextCase& c : texts) EXPECT_EQ(*c.setting, c.expected);

    EXPECT_TRUE(EnterAsTab);
    EXPECT_TRUE(ReceiptPrintingOn);
    EXPECT_FALSE(AutoShowPaymentTerms);
    EXPECT_FALSE(CardTerminalInUse);
    EXPECT_EQ(ReportCompanyFontSize, 14);
    EXPECT_EQ(ReportTitleFontSize, 12);
    EXPECT_EQ(ReportDataFontSize, 10);
    EXPECT_DOUBLE_EQ(ReportBottomMargin, 10.0);
    EXPECT_DOUBLE_EQ(LabelLeftEdge, 5.0);
    EXPECT_EQ(LabelsAcross, 4);
    EXPECT_EQ(LabelsDown, 8);
    EXPECT_EQ(ReportCopies, 1);
    EXPECT_EQ(ReceiptFontSize, 10);
    EXPECT_EQ(SalesPriceDecimals, 2);
    EXPECT_EQ(ProductNumberLength, 24);
    EXPECT_DOUBLE_EQ(MarkkaPerEuro, 5.94573);
}

TEST_F(SettingsGlobals, InitRestoresChangedValuesAndFreeEmptiesTheTexts) {
    ReportDataFontSize = 8;
    EnterAsTab = false;
    BankAccounts[0].Bic = "NDEAFIHH";
    WorkDir = "/muu";
    // The checks below cover a changed path, a font name that this test never changed and a field
    // inside the bank account array.
    FreeSettingsStrings();
    EXPECT_EQ(WorkDir, "");
    EXPECT_EQ(ReportCompanyFont, "");
    EXPECT_EQ(BankAccounts[0].Bic, "");
    InitSettingsDefaults();
    EXPECT_EQ(ReportDataFontSize, 10);
    EXPECT_TRUE(EnterAsTab);
    EXPECT_EQ(ReportCompanyFont, "Arial");
}

TEST_F(SettingsGlobals, PrintRecordCopiesTheReportSettingsWhenMade) {
    ReportLeftMargin = 15.0;
    ReportCopies = 3;
    ReportTitleFont = "Liberation Sans";
    // Both records are made after the changes to margin, copies and title font, but only the
    // second after the change of the data font size. The sizes 10 and 8 show that a record keeps
    // the values from the moment it was made.
    const SRAPTULAsetus before;
    ReportDataFontSize = 8;
    const SRAPTULAsetus after;

    EXPECT_EQ(before.DataFontSize, 10);
    EXPECT_EQ(after.DataFontSize, 8);

    EXPECT_FALSE(after.PrintDialog);
    EXPECT_DOUBLE_EQ(after.LeftMargin, 15.0);
    EXPECT_DOUBLE_EQ(after.RightMargin, 10.0);
    EXPECT_EQ(after.PaperName, "A4");
    EXPECT_EQ(after.Title, "");
    EXPECT_EQ(after.CompanyFont, "Arial");
    EXPECT_EQ(after.CompanyFontSize, 14);
    EXPECT_EQ(after.TitleFont, "Liberation Sans");
    EXPECT_EQ(after.TitleFontSize, 12);
    EXPECT_EQ(after.DataFont, "Arial");
    EXPECT_EQ(after.LinesPerRow, 1);
    EXPECT_EQ(after.Copies, 3);
    EXPECT_EQ(after.HeaderHeight, 83);
    EXPECT_EQ(after.ExtraHeader1, "");
    EXPECT_EQ(after.ExtraHeader2, "");
    EXPECT_EQ(after.ExportMode, 0);
    EXPECT_FALSE(after.VatLine);
}

}  // namespace
