// The CSV form (quoting, separator, CR LF, Windows-1252 and its errors), workbooks
// written and read back, and the number texts with a decimal comma.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/sheet/SheetReader.h"
#include "platform/sheet/SheetWriter.h"
#include "support/TempDir.h"

namespace {

std::string CsvFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SheetCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Tuote", "Tuote"},
        {"a;b", "\"a;b\""},
        {"Kuusi \"tuumaa\"", "\"Kuusi \"\"tuumaa\"\"\""},
        {"\"", "\"\"\"\""},
        {"rivi\r\ntoinen", "\"rivi\r\ntoinen\""},
        {"rivi\ntoinen", "\"rivi\ntoinen\""},
        {"a,b", "a,b"},
        {" ", " "},
        {"'-100", "'-100"},
    };
    for (const Case& c : cases) EXPECT_EQ(sheet::CsvField(c.text, ';'), c.expected) << c.text;
}

TEST(SheetCsv, LinesEndInCrLfAndTextIsWindows1252) {
    sheet::Sheet cells;
    cells.SetText(0, 0, "Määrä");
    cells.SetText(1, 0, "€ ja ÿ");
    cells.SetText(0, 1, "x;y");
    cells.AddRow();
    EXPECT_EQ(sheet::CsvBytes(cells, ';'), std::string("M\xE4\xE4r\xE4;\x80 ja \xFF\r\n"
                                                       "\"x;y\";\"\"\r\n"
                                                       "\"\";\"\"\r\n"));
}

TEST(SheetCsv, TextWithNoWindows1252FormIsAnErrorNamingTheRowAndNoFileIsWritten) {
    testsupport::TempDir dir("quorv-sheet-csv");
    const std::string path = dir.File("Reseptierittely.csv");
    sheet::Sheet cells;
    cells.SetText(0, 0, "Otsikko");
    cells.SetText(0, 1, "hyvä");
    cells.SetText(0, 2, "Ωmega");
    try {
        sheet::WriteCsv(cells, path, ';');
        FAIL() << "written";
    } catch (const sheet::ESheetError& e) {
        EXPECT_NE(std::string(e.what()).find("Rivin 3"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::ifstream(path).good());
    cells.SetText(0, 2, "omega");
    sheet::WriteCsv(cells, path, ';');
    EXPECT_EQ(CsvFileBytes(path), "Otsikko\r\nhyv\xE4\r\nomega\r\n");
    // A second write replaces the file whole.
    cells.Clear();
    cells.SetText(0, 0, "uusi");
    sheet::WriteCsv(cells, path, ';');
    EXPECT_EQ(CsvFileBytes(path), "uusi\r\n");
}

TEST(SheetXlsx, AWrittenWorkbookReadsBackCellForCell) {
    testsupport::TempDir dir("quorv-sheet-xlsx");
    const std::string path = sheet::XlsxFileName(dir.File("Varastoarvo.xls"));
    EXPECT_TRUE(path.ends_with("Varastoarvo.xlsx"));
    sheet::Sheet cells;
    cells.SetText(0, 0, "Ryhmä");
    cells.SetNumber(1, 0, 1234.5678, "1234,57");
    cells.SetText(2, 3, "viimeinen");
    sheet::WriteXlsx(cells, path, "Varastoarvo");
    const sheet::Sheet back = sheet::ReadSheet(path, "Varastoarvo");
    EXPECT_EQ(back.Text(0, 0), "Ryhmä");
    EXPECT_EQ(*back.At(1, 0).Number, 1234.5678);
    EXPECT_EQ(back.Text(2, 3), "viimeinen");
    EXPECT_EQ(back.RowCount(), 4);
}

TEST(SheetXlsx, OnlyTheOlderWorkbookEndingIsChanged) {
    EXPECT_EQ(sheet::XlsxFileName("/t/Inventointilista_A1.xls"), "/t/Inventointilista_A1.xlsx");
    EXPECT_EQ(sheet::XlsxFileName("/t/A.XLS"), "/t/A.xlsx");
    EXPECT_EQ(sheet::XlsxFileName("/t/A.xlsx"), "/t/A.xlsx");
    EXPECT_EQ(sheet::XlsxFileName("/t/A.csv"), "/t/A.csv");
}

TEST(SheetNumbers, GeneralAndFixedTextsUseADecimalComma) {
    EXPECT_EQ(sheet::GeneralNumberText(2), "2");
    EXPECT_EQ(sheet::GeneralNumberText(0.5), "0,5");
    EXPECT_EQ(sheet::GeneralNumberText(1.25), "1,25");
    EXPECT_EQ(sheet::GeneralNumberText(-3), "-3");
    EXPECT_EQ(sheet::GeneralNumberText(0), "0");
    EXPECT_EQ(sheet::GeneralNumberText(0.1 + 0.2), "0,30000000000000004");
    EXPECT_EQ(sheet::FixedNumberText(-2, 2), "-2,00");
    EXPECT_EQ(sheet::FixedNumberText(12.5, 4), "12,5000");
}

TEST(SheetNumbers, OnlyTheDecimalCommaIsRead) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"12,50", true, 12.5}, {"1000", true, 1000},  {"-2,5", true, -2.5},
                          {"+3", true, 3},       {"1,5E3", true, 1500}, {"12.50", false, 0},
                          {"", false, 0},        {"abc", false, 0},     {"1,2,3", false, 0},
                          {"inf", false, 0},     {"nan", false, 0},     {"++1", false, 0}};
    for (const Case& c : cases) {
        const auto value = sheet::ParseDecimalComma(c.text);
        EXPECT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok && value) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
}

}  // namespace
