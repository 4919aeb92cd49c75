// Printing, previewing and exporting what a grid shows, for the list and report
// windows. The output follows the Tag of the command that asked for it: 2 previews,
// 1 asks the print dialog first (Peruuta prints nothing), anything else prints on the
// report's printer. ExportReportToExcel always writes the workbook, over a file of
// that name without asking.
//
// While the report walks the dataset, the dataset's controls are disabled and the
// cursor is the hourglass; afterwards, also when the output failed, the controls come
// back and the dataset returns to the record that was current (unless it is empty).
// Errors of the printer or the file pass to the caller as exceptions.
#pragma once

#include <QObject>
#include <cstddef>
#include <string>

namespace ui {
class TButton;
class TDBGrid;
class TForm;
class TMenuItem;
class TToolButton;
}  // namespace ui
namespace vcl {
class TDataSet;
}

inline constexpr int kPrintTagPreview = 2;
inline constexpr int kPrintTagDialog = 1;

// The command that asked for the output; only its Tag matters (0 without one).
struct TPrintSender {
    TPrintSender(std::nullptr_t) {}
    TPrintSender(const ui::TMenuItem* item);
    TPrintSender(const ui::TToolButton* button);
    TPrintSender(const ui::TButton* button);
    // A menu item's action, a tool button or a button as a handler's sender.
    TPrintSender(QObject* sender);
    int Tag = 0;
};

void PrintGridReport(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid, vcl::TDataSet& dataSet,
                     int linesPerRow, const std::string& title, const std::string& extraHeader,
                     int dataFontSize);

// Total columns: 1-based grid column numbers, 0 for none.
void PrintSumReport(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid, vcl::TDataSet& dataSet,
                    const std::string& title, int total1, int total2, int total3, int total4, int total5,
                    int total6, const std::string& extraHeader, int dataFontSize, bool vatLine);

// The workbook's first sheet: row 1 the title, row 2 the extra header when it is not
// empty, then the column titles, one row per record and the totals row; numbers stay
// numbers. "\" in the file name is taken as the directory separator "/"; the workbook
// is OOXML, so a name ending in ".xls" is written as ".xlsx".
void ExportReportToExcel(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid,
                         vcl::TDataSet& dataSet, const std::string& title, int total1, int total2, int total3,
                         int total4, int total5, int total6, const std::string& extraHeader,
                         const std::string& fileName, bool vatLine);
