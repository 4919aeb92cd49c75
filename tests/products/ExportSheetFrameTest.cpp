// Workbooks read back through the sheet frame as the imports read them: one written
// with libxlsxwriter and a small BIFF8 ".xls" from the test's own writer; A1 is (0, 0),
// the row count covers the used rows, numbers and texts read as the imports expect;
// a missing sheet and a file that is no workbook give the error.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>
#include <string>

#include "platform/sheet/Biff8Writer.h"
#include "products/TKVL3ExcelFrame.h"
#include "support/TempDir.h"

namespace {

void WritePreOrderXlsx(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Ennakkotilauslomake");
    worksheet_write_string(sheet, 0, 0, "Ryhmä", nullptr);
    worksheet_write_string(sheet, 0, 1, "Tuotenumero", nullptr);
    worksheet_write_string(sheet, 2, 0, "A1", nullptr);
    worksheet_write_string(sheet, 2, 1, "A1-05", nullptr);
    worksheet_write_number(sheet, 2, 4, 12.75, nullptr);
    worksheet_write_string(sheet, 2, 5, " 3,5 ", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

void WritePreOrderXls(const std::string& path) {
    sheettest::WriteXls(path, {{"Ennakkotilauslomake",
                                {{0, 0, std::string("Ryhm\xE4")},
                                 {0, 1, std::string("Tuotenumero")},
                                 {2, 0, std::string("A1")},
                                 {2, 1, std::string("A1-05")},
                                 {2, 4, 12.75},
                                 {2, 5, std::string(" 3,5 ")}}}});
}

TEST(ExportSheetFrame, BothWorkbookFormsReadBackThroughTheFrameFromA1) {
    testsupport::TempDir dir("quorv-sheet-frame");
    for (const std::string name : {"ennakko.xlsx", "ennakko.xls"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        if (name.ends_with("x"))
            WritePreOrderXlsx(path);
        else
            WritePreOrderXls(path);
        TKVL3ExcelFrame frame(nullptr);
        frame.ExcelGrid.LoadFromXLSSheet(path, "Ennakkotilauslomake");
        EXPECT_EQ(frame.ExcelGrid.Cells(0, 0), "Ryhmä");
        EXPECT_EQ(frame.ExcelGrid.Cells(1, 2), "A1-05");
        EXPECT_EQ(frame.ExcelGrid.RowCount(), 3);
        EXPECT_EQ(frame.ExcelGrid.Cells(4, 2), "12,75");
        EXPECT_EQ(frame.CellText(4, 2), 12.75);
        EXPECT_EQ(frame.CellText(5, 2), 3.5) << "a number typed as text";
        EXPECT_EQ(frame.CellText(1, 0), 0) << "a heading";
        EXPECT_THROW(frame.ExcelGrid.LoadFromXLSSheet(path, "Hinnasto"), sheet::ESheetError);
    }
    const std::string text = dir.File("hinnasto.xlsx");
    std::ofstream(text) << "Tuotenumero;Hinta\r\n";
    TKVL3ExcelFrame frame(nullptr);
    try {
        frame.ExcelGrid.LoadFromXLSSheet(text, "Hinnasto");
        FAIL() << "read";
    } catch (const sheet::ESheetError& e) {
        EXPECT_NE(std::string(e.what()).find("ei ole luettava Excel-työkirja"), std::string::npos)
            << e.what();
    }
}

}  // namespace
