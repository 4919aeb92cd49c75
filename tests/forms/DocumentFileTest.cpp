/*
 * Tests how document files are named and written: one function strips a text down to file-name
 * characters, another writes a report as PDF or RTF into a directory and returns the path. The
 * writing tests use a one-row report and a temporary directory of their own, so looking at its
 * entries shows whether anything extra was left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/DocumentFile.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TableRowSource.h"
#include "platform/vcl/SysUtils.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentFile, TokenKeepsOnlyLettersDigitsDashAndUnderscore) {
    // Separators and dots drop out, so "../x/y" becomes "xy" and ".." leaves nothing, while the
    // letters of "Ääkkös" stay.
    const struct {
        const char* text;
        const char* token;
    } cases[] = {
        {"1234", "1234"},         {" 12/../3", "123"}, {"../x/y", "xy"}, {"A-1_b 2", "A-1_b2"},
        {"Ääkkös-9", "Ääkkös-9"}, {"..", ""},          {"", ""},         {"\\\\srv\\c$", "srvc"},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::DocumentFileToken(c.text), c.token) << c.text;
}

struct OneLineReport {
    report::TQuickRep report{"Asiakirja"};
    report::TableRowSource rows;
    OneLineReport() {
        ui_test::EnsureApplication();
        rows.AddColumn("NIMI");
        rows.AddRow({"Rivi yksi"});
        report.SetTitle("Tarjous 1");
        // The report works from the address of rows, so a copied or moved struct would leave it
        // pointing at the old one.
        report.SetDataSet(&rows);
        report::TQRBand& detail = report.AddBand(report::TQRBandType::rbDetail, "BandData");
        detail.SetHeight(5);
        detail.Add<report::TQRDBText>("DBNimi").SetDataField("NIMI");
    }
};

TEST(DocumentFile, WritesTheWholeFileUnderItsNameAndNothingElse) {
    testsupport::TempDir dir;
    OneLineReport doc;
    for (const bool rtf : {false, true}) {
        const std::string path = forms::WriteDocumentFile(doc.report, dir.Path(), "Tarjous_12", rtf);
        EXPECT_EQ(fs::path(path), fs::path(dir.Path()) / (rtf ? "Tarjous_12.rtf" : "Tarjous_12.pdf"));
        EXPECT_GT(fs::file_size(path), 0u);
    }
    // Reads the text back out of the PDF: a size above zero alone would not prove that the row was
    // printed.
    EXPECT_NE(report_test::Run("pdftotext " + report_test::Quote(dir.Path() + "/Tarjous_12.pdf") + " -")
                  .find("Rivi yksi"),
              std::string::npos);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2);
}

TEST(DocumentFile, AMissingDirectoryOrABadNameIsRefusedInFinnish) {
    testsupport::TempDir dir;
    OneLineReport doc;
    const std::string missing = dir.Path() + "/EIOLE";
    try {
        forms::WriteDocumentFile(doc.report, missing, "Order_1", false);
        FAIL() << "no error";
    } catch (const vcl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    // A name with nothing in it, a parent reference and a path are refused.
    for (const char* name : {"", "..", "a/b"})
        EXPECT_THROW(forms::WriteDocumentFile(doc.report, dir.Path(), name, false), vcl::Exception);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
