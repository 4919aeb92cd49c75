// A banded report: page set-up, bands with their items, the data it runs over,
// its events and its outputs.
//
// Every output (Prepare, Print, Preview, ExportToPdf, ExportToRtf, ExportToXlsx)
// runs a fresh pass over the data: BeforePrint, then per page OnStartPage before
// that page's header and footer are laid out, the calculation hook and the
// detail band's BeforePrint per record. A detail band that does not fit above
// the footer moves whole to the next page. AfterPrint runs only when a job has
// really gone to a printer. PageNumber() and RecordNumber() are readable during
// a pass. Errors (an unknown field, a file that cannot be written, a printer
// that is not there) raise EReportError with a Finnish text; nothing is written
// on failure except what the failing output had begun.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/PreparedDocument.h"
#include "platform/report/RowSource.h"
#include "platform/report/TQRBand.h"

namespace vcl {
class TDataSet;
}

namespace report {

// The per-record calculation of a report form: its row data set sends this
// message (WM_APP + 114, both parameters 0) to the form from its calculated-field
// event, and the form fills the calculated fields and switches the detail items
// of that record. A data-set row source refetches every record it moves onto
// (First, Next), so the message arrives once per record before its detail band,
// in every pass; a report over a plain row source uses OnCalcRecord instead.
inline constexpr unsigned kMsgCalcRecord = 0x8000 + 114;

enum class TQRPaperSize { A4, Custom };
enum class TPrinterOrientation { poPortrait, poLandscape };

// Page values in mm. For a custom paper Width and Length are the paper as it
// lies in portrait; landscape turns it.
struct TQRPage {
    TQRPaperSize PaperSize = TQRPaperSize::A4;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    double Width = 210;
    double Length = 297;
    double TopMargin = 10;
    double BottomMargin = 10;
    double LeftMargin = 10;
    double RightMargin = 10;
    int Columns = 1;
    double ColumnSpace = 0;

    // By index: 0 bottom margin, 1 page length, 2 top margin, 3 page width,
    // 4 left margin, 5 right margin, 6 column space. Other indexes read 0 and
    // are not written.
    double Value(int index) const;
    void SetValue(int index, double mm);

    // The paper as the page lies.
    double PaperWidth() const;
    double PaperLength() const;
};

class TQuickRep {
  public:
    explicit TQuickRep(std::string name = "");
    ~TQuickRep();
    TQuickRep(const TQuickRep&) = delete;
    TQuickRep& operator=(const TQuickRep&) = delete;

    const std::string& Name() const { return name_; }
    TQRPage& Page() { return page_; }
    const TQRPage& Page() const { return page_; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }

    // The job and document name.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& Author() const { return author_; }
    void SetAuthor(const std::string& author) { author_ = author; }
    int Copies() const { return copies_; }
    void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    // An index of Printers::Instance(); -1 the default printer.
    int PrinterIndex() const { return printerIndex_; }
    void SetPrinterIndex(int index) { printerIndex_ = index; }

    // Options: the page header also on the first page, the page footer also on
    // the last page, and a page (header and footer) even without records.
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
    bool PrintIfEmpty = true;

    // Not owned; null runs the report without records.
    void SetDataSet(RowSource* source) {
        ownSource_.reset();
        source_ = source;
    }
    // A dataset of the data-access framework (not owned), through an adapter
    // the report keeps.
    void SetDataSet(vcl::TDataSet* dataSet);
    RowSource* DataSet() const { return source_; }

    // Bands are made with the report's font; items take it when they are made.
    TQRBand& AddBand(TQRBandType type, std::string name);
    const std::vector<std::unique_ptr<TQRBand>>& Bands() const { return bands_; }
    double BandWidth(const TQRBand& band) const;

    std::function<void(TQuickRep& sender)> OnBeforePrint;
    std::function<void(TQuickRep& sender)> OnAfterPrint;
    // The start-of-page event: runs before the page's header is laid out, and the
    // page's footer (laid out when the page ends) sees what it set.
    std::function<void(TQuickRep& sender)> OnStartPage;
    // The per-record calculation hook: runs for every record, after the row
    // source stands on it (and a data set's kMsgCalcRecord has been answered)
    // and before its detail band.
    std::function<void(TQuickRep& sender)> OnCalcRecord;

    // During a pass: the page being laid out (from 1) and the current record (from 1).
    int PageNumber() const { return pageNumber_; }
    int RecordNumber() const;
    // Pages of the last pass.
    int PageCount() const { return pageCount_; }

    // Lays out everything without output; returns the page count.
    int Prepare();
    // A fresh pass, for the outputs and tests; the sheet rows are gathered only
    // when asked for (only the workbook uses them).
    PreparedDocument RunPass(bool withSheetRows = true);

    // To the printer PrinterIndex, Copies copies, the title as the document name.
    void Print();
    // The preview window, modal; true when the user printed from it.
    bool Preview();
    void ExportToPdf(const std::string& path);
    void ExportToRtf(const std::string& path);
    // The detail records, one row each, their items as columns.
    void ExportToXlsx(const std::string& path);

  private:
    class Pass;
    void PrintDocument(const PreparedDocument& document);

    std::string name_;
    TQRPage page_;
    TFont font_;
    std::string title_;
    std::string author_ = "Quorv";
    int copies_ = 1;
    int printerIndex_ = -1;
    RowSource* source_ = nullptr;
    std::unique_ptr<RowSource> ownSource_;
    std::vector<std::unique_ptr<TQRBand>> bands_;
    int pageNumber_ = 0;
    int pageCount_ = 0;
    bool inPass_ = false;
};

}  // namespace report
