/*
 * Runs a grid's dataset through a report object and sends the result to the preview, the printer
 * or a workbook. Each entry point fills the settings first, then freezes the dataset with
 * DataSetBusy, builds the report on it and lets pending events run. The two print functions share
 * Output, which picks the destination from the sender's tag; the export takes the prepared
 * document instead and writes it itself. DataSetBusy undoes its changes when the function is left,
 * normally or by an exception.
 */
#include "forms/Ckvl3printfactory.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl1struc.h"
#include "forms/TKVL3Rapprn.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/XlsxExport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/DB.h"

TPrintSender::TPrintSender(const ui::TMenuItem* item) : Tag(item != nullptr ? item->Tag : 0) {}
TPrintSender::TPrintSender(const ui::TToolButton* button) : Tag(button != nullptr ? button->Tag : 0) {}
TPrintSender::TPrintSender(const ui::TButton* button) : Tag(button != nullptr ? button->Tag : 0) {}

// The sender's real type is found by trial; whatever is neither button type is read through its
// "Tag" property, which gives 0 when it is not set. A null sender also leaves the tag at 0.
TPrintSender::TPrintSender(QObject* sender) {
    if (auto* tool = dynamic_cast<ui::TToolButton*>(sender))
        Tag = tool->Tag;
    else if (auto* button = dynamic_cast<ui::TButton*>(sender))
        Tag = button->Tag;
    else if (sender != nullptr)
        Tag = sender->property("Tag").toInt();  // a menu item's action
}

namespace {

// The dataset while a report walks it: its place kept, its controls frozen, the
// hourglass shown; all undone on every way out.
class DataSetBusy {
  public:
    explicit DataSetBusy(vcl::TDataSet& dataSet) : dataSet_(dataSet), bookmark_(dataSet.GetBookmark()) {
        dataSet_.DisableControls();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The move back to the bookmark comes before EnableControls, so the controls do not follow it.
    // Exceptions are caught because one leaving a destructor would end the program.
    ~DataSetBusy() {
        RestoreCursor();
        try {
            if (!dataSet_.IsEmpty() && !bookmark_.empty() && dataSet_.BookmarkValid(bookmark_.data()))
                dataSet_.GotoBookmark(bookmark_);
        } catch (...) {
            // The record went away meanwhile: the dataset stays where the report left it.
        }
        dataSet_.EnableControls();
    }
    // Qt stacks override cursors, so each one set must be taken off exactly once. The flag lets
    // the preview restore the cursor early without the destructor removing another's.
    void RestoreCursor() {
        if (cursorShown_) QApplication::restoreOverrideCursor();
        cursorShown_ = false;
    }
    DataSetBusy(const DataSetBusy&) = delete;
    DataSetBusy& operator=(const DataSetBusy&) = delete;

  private:
    vcl::TDataSet& dataSet_;
    vcl::TBookmark bookmark_;
    bool cursorShown_ = true;
};

// Handles the events already queued, such as repaints; other handlers may therefore run before it
// returns.
void LetMessagesRun() {
    QCoreApplication::processEvents();
}

void Output(TKVL3Rapprn& report, int mode, DataSetBusy& busy) {
    report::TQuickRep& rep = report.QuickRep();
    if (mode == kPrintTagPreview) {
        // The user works in the preview, so the hourglass goes first; the dataset stays frozen
        // until the caller's guard is destroyed.
        busy.RestoreCursor();
        LetMessagesRun();
        rep.Preview();
        LetMessagesRun();
    } else if (mode == kPrintTagDialog) {
        TPrintChoiceDialog dialog(report.Owner(), rep.PrinterIndex(), rep.Copies());
        if (dialog.ShowModal() != ui::mrOk) return;
        // The choices must reach the report before Print, which runs with them.
        rep.SetPrinterIndex(dialog.PrinterIndex());
        rep.SetCopies(dialog.Copies());
        rep.Print();
    } else {
        rep.Print();
    }
}

// Workbooks are written as OOXML: a name ending in ".xls" gets its "x".
std::string NativePath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    // Exactly four characters must remain from the last dot: "out\sales.XLS" becomes
    // "out/sales.XLSx", while "sales.xlsx" has five and is left alone.
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.size() - dot == 4 &&
        QString::fromStdString(path.substr(dot)).toLower() == ".xls")
        path += 'x';
    return path;
}

// The report's title and, when given, its extra title, one line each above the
// column titles, as the print's header shows them.
void PutTitleLines(report::PreparedDocument& document, const std::string& title,
                   const std::string& extraHeader) {
    std::vector<std::vector<report::SheetCell>> lines{{report::SheetCell{title}}};
    if (!extraHeader.empty()) lines.push_back({report::SheetCell{extraHeader}});
    // Inserted in front of the existing head rows, so the title comes first, then the extra title
    // if there is one.
    document.HeadRows.insert(document.HeadRows.begin(), lines.begin(), lines.end());
}

}  // namespace

void PrintGridReport(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid, vcl::TDataSet& dataSet,
                     int linesPerRow, const std::string& title, const std::string& extraHeader,
                     int dataFontSize) {
    const int mode = sender.Tag;
    SRAPTULAsetus settings;
    settings.PrintDialog = mode == kPrintTagDialog;
    settings.Title = title;
    if (!extraHeader.empty()) settings.ExtraHeader1 = extraHeader;
    // A size of 0 keeps the default of the settings.
    if (dataFontSize != 0) settings.DataFontSize = dataFontSize;
    settings.LinesPerRow = linesPerRow;
    // Declared before the report, so it is destroyed after it: the dataset gets its place and
    // controls back only once the report is gone.
    DataSetBusy busy(dataSet);
    TKVL3Rapprn report(owner, dataSet, grid, settings);
    LetMessagesRun();
    Output(report, mode, busy);
}

void PrintSumReport(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid, vcl::TDataSet& dataSet,
                    const std::string& title, int total1, int total2, int total3, int total4, int total5,
                    int total6, const std::string& extraHeader, int dataFontSize, bool vatLine) {
    const int mode = sender.Tag;
    SRAPTULAsetus settings;
    settings.PrintDialog = mode == kPrintTagDialog;
    settings.Title = title;
    if (!extraHeader.empty()) settings.ExtraHeader1 = extraHeader;
    if (dataFontSize != 0) settings.DataFontSize = dataFontSize;
    if (vatLine) settings.VatLine = true;
    DataSetBusy busy(dataSet);
    TKVL3RapprnSum report(owner, dataSet, grid, settings, {total1, total2, total3, total4, total5, total6});
    LetMessagesRun();
    Output(report, mode, busy);
}

void ExportReportToExcel(ui::TForm* owner, TPrintSender sender, const ui::TDBGrid& grid,
                         vcl::TDataSet& dataSet, const std::string& title, int total1, int total2, int total3,
                         int total4, int total5, int total6, const std::string& extraHeader,
                         const std::string& fileName, bool vatLine) {
    SRAPTULAsetus settings;
    settings.PrintDialog = sender.Tag == kPrintTagDialog;
    settings.Title = title;
    if (!extraHeader.empty()) settings.ExtraHeader1 = extraHeader;
    if (vatLine) settings.VatLine = true;
    // Must be set before the report is built, since the settings are handed to its constructor.
    settings.ExportMode = 1;
    DataSetBusy busy(dataSet);
    TKVL3RapprnSum report(owner, dataSet, grid, settings, {total1, total2, total3, total4, total5, total6});
    LetMessagesRun();
    // The pass yields the document in memory; the title lines have to be added before it is
    // written.
    report::PreparedDocument document = report.QuickRep().RunPass();
    PutTitleLines(document, title, extraHeader);
    report::WriteXlsx(document, NativePath(fileName));
    LetMessagesRun();
}
