// Workbooks read back through the sheet layer: ".xlsx" written with libxlsxwriter and
// ".xls" written by the test's own BIFF8 writer; the limits, cut and damaged files,
// and files that are no workbook.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Biff8Writer.h"
#include "platform/sheet/SheetReader.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Old content is cut off first, so a shorter version leaves no tail of a longer one. The
    // temporary stream closes before the reader opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sheet "Hinnasto": A1 "Tuotenumero", B1 "Hinta", A2 "X-1", B2 12.5, A3 "Äes öljy",
// B3 12.345678901234, C5 1000; and an empty sheet "Toinen" before it.
void WritePriceListXlsx(const std::string& path) {
    // libxlsxwriter takes the row before the column, both from zero, so (4, 2) is C5. The file is
    // written by workbook_close, which also frees the workbook and its sheets.
    lxw_workbook* book = workbook_new(path.c_str());
    workbook_add_worksheet(book, "Toinen");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hinnasto");
    worksheet_write_string(sheet, 0, 0, "Tuotenumero", nullptr);
    worksheet_write_string(sheet, 0, 1, "Hinta", nullptr);
    worksheet_write_string(sheet, 1, 0, "X-1", nullptr);
    worksheet_write_number(sheet, 1, 1, 12.5, nullptr);
    worksheet_write_string(sheet, 2, 0, "Äes öljy", nullptr);
    worksheet_write_number(sheet, 2, 1, 12.345678901234, nullptr);
    worksheet_write_number(sheet, 4, 2, 1000, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

void WritePriceListXls(const std::string& path) {
    // Holds the same cells as the .xlsx version, so ExpectPriceList serves both. The text with Ä
    // and ö is in Latin-1 as the writer needs, and its literal is split because the "e" after \xC4
    // would otherwise be read as a hex digit.
    sheettest::WriteXls(path, {{"Toinen", {}},
                               {"Hinnasto",
                                {{0, 0, std::string("Tuotenumero")},
                                 {0, 1, std::string("Hinta")},
                                 {1, 0, std::string("X-1")},
                                 {1, 1, 12.5},
                                 {2, 0,
                                  std::string("\xC4"
                                              "es \xF6ljy")},
                                 {2, 1, 12.345678901234},
                                 {4, 2, 1000.0}}}});
}

void ExpectPriceList(const sheet::Sheet& cells) {
    // The sheet layer takes the column first, unlike the writers above: Text(0, 1) is A2.
    EXPECT_EQ(cells.Text(0, 0), "Tuotenumero");
    EXPECT_EQ(cells.Text(1, 0), "Hinta");
    EXPECT_EQ(cells.Text(0, 1), "X-1");
    // The text shows a decimal comma, while Number keeps the value itself.
    EXPECT_EQ(cells.Text(1, 1), "12,5");
    // Stops here if there is no number, because the next line dereferences the optional.
    ASSERT_TRUE(cells.At(1, 1).Number.has_value());
    EXPECT_EQ(*cells.At(1, 1).Number, 12.5);
    EXPECT_EQ(cells.Text(0, 2), "Äes öljy");
    ASSERT_TRUE(cells.At(1, 2).Number.has_value());
    EXPECT_EQ(*cells.At(1, 2).Number, 12.345678901234) << "full precision";
    EXPECT_EQ(cells.Text(2, 4), "1000");
    // Row 4 was never written; it reads as empty but still counts in the five rows below.
    EXPECT_EQ(cells.Text(0, 3), "");
    EXPECT_EQ(cells.RowCount(), 5);
    EXPECT_EQ(cells.ColCount(), 3);
    EXPECT_EQ(cells.Text(7, 70), "") << "outside the sheet";
}

// An empty string means that the sheet was read. Only ESheetError is caught, so an exception of
// another type escapes and fails the test.
std::string ErrorOf(const std::string& path, const std::string& name, const sheet::ReadLimits& limits = {}) {
    try {
        sheet::ReadSheet(path, name, limits);
    } catch (const sheet::ESheetError& e) {
        return e.what();
    }
    return "";
}

// googletest builds the fixture anew for each test, so each one has its own directory object.
class SheetReader : public ::testing::Test {
  protected:
    testsupport::TempDir dir_{"quorv-sheet"};
};

TEST_F(SheetReader, AnXlsxSheetReadsFromA1WithItsTextsNumbersAndRowCount) {
    const std::string path = dir_.File("hinnasto.xlsx");
    WritePriceListXlsx(path);
    ExpectPriceList(sheet::ReadSheet(path, "Hinnasto"));
    // Sheet names match without regard to case.
    ExpectPriceList(sheet::ReadSheet(path, "hinnasto"));
    // The empty sheet stands first in the workbook, so a reader that ignored the name and took the
    // first sheet would fail the checks above.
    EXPECT_EQ(sheet::ReadSheet(path, "Toinen").RowCount(), 0);
}

TEST_F(SheetReader, AnXlsSheetReadsFromA1WithItsTextsNumbersAndRowCount) {
    const std::string path = dir_.File("hinnasto.xls");
    WritePriceListXls(path);
    ExpectPriceList(sheet::ReadSheet(path, "Hinnasto"));
}

TEST_F(SheetReader, AMissingSheetNamesTheSheet) {
    for (const char* name : {"hinnasto.xlsx", "hinnasto.xls"}) {
        const std::string path = dir_.File(name);
        // Only ".xlsx" ends in x, which picks the writer that fits the name.
        if (std::string(name).ends_with("x"))
            WritePriceListXlsx(path);
        else
            WritePriceListXls(path);
        // Neither writer makes a sheet of this name, and the message has to repeat it so that the
        // user knows what was looked for.
        const std::string error = ErrorOf(path, "Ennakkotilauslomake");
        EXPECT_NE(error.find("ei ole taulukkoa Ennakkotilauslomake"), std::string::npos) << name << error;
    }
}

TEST_F(SheetReader, AFileThatIsNoWorkbookGivesTheError) {
    const std::string path = dir_.File("x.xlsx");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last two begin with the right signature but hold no real content, so checking the first
    // bytes alone is not enough. Strings with binary bytes are built with an explicit length.
    const Case cases[] = {
        {"empty", ""},
        {"text", "Tuotenumero;Hinta\r\nX-1;12,5\r\n"},
        {"zip magic only", std::string("PK\x03\x04", 4) + std::string(100, 'x')},
        {"compound magic only", std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, '\0')},
    };
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_NE(ErrorOf(path, "Hinnasto").find("ei ole luettava Excel-työkirja"), std::string::npos)
            << c.what;
    }
    // A file that does not exist gets a message of its own, different from the one for unreadable
    // content.
    EXPECT_NE(ErrorOf(dir_.File("puuttuu.xlsx"), "Hinnasto").find("ei voi avata"), std::string::npos);
}

// Every cut of the file, and a byte flipped at every 97th place, gives the error or a
// sheet, never a crash (run under AddressSanitizer too).
void CutAndFlip(const std::string& original, const std::string& path, bool cutsMustFail) {
    const std::string bytes = FileBytes(original);
    // With an empty original both loops would pass without testing anything.
    ASSERT_FALSE(bytes.empty());
    // Runs from the empty file to one byte short of the whole.
    for (size_t length = 0; length < bytes.size(); ++length) {
        WriteBytes(path, bytes.substr(0, length));
        const std::string error = ErrorOf(path, "Hinnasto");
        // A zip cut inside the end record's last bytes still holds every part whole.
        if (cutsMustFail && error.empty()) {
            EXPECT_EQ(sheet::ReadSheet(path, "Hinnasto").RowCount(), 5) << "cut at " << length;
        }
    }
    for (size_t at = 0; at < bytes.size(); at += 97) {
        // Starts from the intact bytes each time, so exactly one byte is wrong: at 0, 97, 194 and
        // so on.
        std::string damaged = bytes;
        // XOR with a value other than zero changes the byte whatever it was.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        WriteBytes(path, damaged);
        // The result is ignored on purpose, since an error and a sheet are both acceptable. The
        // call fails the test only by crashing or by throwing something other than ESheetError.
        ErrorOf(path, "Hinnasto");
    }
}

TEST_F(SheetReader, AnXlsxCutAtEveryLengthOrDamagedGivesTheErrorNeverACrash) {
    const std::string original = dir_.File("hinnasto.xlsx");
    WritePriceListXlsx(original);
    // The damaged versions go to a second path, so the original stays as it was written.
    CutAndFlip(original, dir_.File("cut.xlsx"), true);
}

TEST_F(SheetReader, AnXlsCutAtEveryLengthOrDamagedGivesTheErrorNeverACrash) {
    const std::string original = dir_.File("hinnasto.xls");
    WritePriceListXls(original);
    CutAndFlip(original, dir_.File("cut.xls"), false);
}

TEST_F(SheetReader, EachLimitStopsTheReadWithTheError) {
    const std::string xlsx = dir_.File("hinnasto.xlsx");
    WritePriceListXlsx(xlsx);
    const std::string xls = dir_.File("hinnasto.xls");
    WritePriceListXls(xls);
    struct Case {
        const char* what;
        sheet::ReadLimits limits;
    };
    // Each case starts from the default limits and tightens a single one, so the error can come
    // only from that limit.
    std::vector<Case> cases(5);
    cases[0] = {"rows", {}};
    // The sheet has 5 rows and 3 columns, so 4 here and 2 in the next case are each one too few.
    cases[0].limits.MaxRows = 4;
    cases[1] = {"columns", {}};
    cases[1].limits.MaxColumns = 2;
    cases[2] = {"cell length", {}};
    // "Tuotenumero" has 11 characters, one more than allowed.
    cases[2].limits.MaxCellLength = 10;
    cases[3] = {"unpacked bytes", {}};
    cases[3].limits.MaxUnpackedBytes = 2000;
    cases[4] = {"cells", {}};
    // Only 7 cells are filled, so the refusal expected here means that more than filled cells must
    // count. The area from A1 to C5 is 5 * 3 = 15 cells.
    cases[4].limits.MaxCells = 8;
    for (const Case& c : cases)
        for (const std::string& path : {xlsx, xls})
            EXPECT_NE(ErrorOf(path, "Hinnasto", c.limits).find("liian suuri"), std::string::npos)
                << c.what << " " << path;
}

TEST_F(SheetReader, APackedSheetThatUnpacksPastTheBudgetIsRefused) {
    const std::string path = dir_.File("pommi.xlsx");
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* page = workbook_add_worksheet(book, "Hinnasto");
    // A run of one letter packs to very little, so the file is small on disk while its unpacked
    // parts exceed the budget of 20000 bytes.
    const std::string text(30000, 'a');
    for (int row = 0; row < 200; ++row)
        worksheet_write_number(page, static_cast<lxw_row_t>(row), 0, row, nullptr);
    worksheet_write_string(page, 0, 1, text.c_str(), nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    sheet::ReadLimits limits;
    limits.MaxUnpackedBytes = 20000;
    EXPECT_NE(ErrorOf(path, "Hinnasto", limits).find("liian suuri"), std::string::npos);
    // The same file reads with the default limits, which shows that the budget caused the refusal
    // and not the file.
    EXPECT_EQ(sheet::ReadSheet(path, "Hinnasto").RowCount(), 200);
}

TEST(SheetCellReference, ReferencesReadAsColumnAndRowFromZero) {
    struct Case {
        const char* text;
        bool ok;
        int32_t column, row;
    };
    // Column letters count in base 26 with A as 1, less one at the end: AA is 26 + 1 - 1 = 26 and
    // XFD is 24 * 676 + 6 * 26 + 4 - 1 = 16383. Row 0, digits before letters, lower case, four
    // letters and eight digits are refused.
    const Case cases[] = {{"A1", true, 0, 0},
                          {"B3", true, 1, 2},
                          {"Z10", true, 25, 9},
                          {"AA1", true, 26, 0},
                          {"XFD1048576", true, 16383, 1048575},
                          {"A0", false, 0, 0},
                          {"1A", false, 0, 0},
                          {"a1", false, 0, 0},
                          {"", false, 0, 0},
                          {"ABCD1", false, 0, 0},
                          {"A12345678", false, 0, 0}};
    for (const Case& c : cases) {
        // Starting from -1 shows up an accepted reference whose outputs were never set.
        int32_t column = -1, row = -1;
        EXPECT_EQ(sheet::ParseCellReference(c.text, column, row), c.ok) << c.text;
        // After a refusal the outputs are not checked, so callers should not count on their
        // values.
        if (c.ok) {
            EXPECT_EQ(column, c.column) << c.text;
            EXPECT_EQ(row, c.row) << c.text;
        }
    }
}

}  // namespace

namespace {

// A number that no field can hold is refused where the workbook is read, naming the file
// and the cell; a product code of 13 digits is still a number.
TEST_F(SheetReader, ANumberThatIsNotFiniteOrTooLargeNamesTheFileAndCell) {
    struct Case {
        double value;
        bool read;
    };
    // The size must stay below 1e15: 999999999999999 is read, while 1e15 and -1e15 are refused, as
    // are NaN and both infinities.
    const Case cases[] = {
        {std::nan(""), false}, {INFINITY, false}, {-INFINITY, false},        {1e308, false},
        {-1e15, false},        {1e15, false},     {999999999999999.0, true}, {6412345678901.0, true},
        {-12.5, true}};
    for (const Case& c : cases) {
        // Adds the value to failure messages, since the cases have no names of their own.
        SCOPED_TRACE(c.value);
        const std::string xlsx = dir_.File("luku.xlsx"), xls = dir_.File("luku.xls");
        lxw_workbook* book = workbook_new(xlsx.c_str());
        lxw_worksheet* page = workbook_add_worksheet(book, "Hinnasto");
        worksheet_write_string(page, 0, 0, "Hinta", nullptr);
        // Row 2, column 1 is B3, the cell the message must name. The .xls version below puts the
        // same value in the same place.
        worksheet_write_number(page, 2, 1, c.value, nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        sheettest::WriteXls(xls, {{"Hinnasto", {{0, 0, std::string("Hinta")}, {2, 1, c.value}}}});
        for (const std::string& path : {xlsx, xls}) {
            SCOPED_TRACE(path);
            const std::string error = ErrorOf(path, "Hinnasto");
            if (c.read) {
                EXPECT_EQ(error, "");
                // Compared exactly, so the value must survive writing and reading without
                // rounding.
                EXPECT_EQ(*sheet::ReadSheet(path, "Hinnasto").At(1, 2).Number, c.value);
            } else {
                // Finding the text at position 0 means that the message starts with it. The path
                // is part of it, so each of the two files must be named correctly.
                EXPECT_EQ(error.rfind("Työkirjan " + path + " solun B3 luku ", 0), 0u) << error;
                EXPECT_NE(error.find(" ei kelpaa"), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
