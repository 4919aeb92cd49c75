// The outputs of a report; each runs a fresh pass.
#include <QApplication>

#include "platform/report/PdfExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/RtfExport.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/XlsxExport.h"

namespace report {

void TQuickRep::PrintDocument(const PreparedDocument& document) {
    // Nothing to print (no records and PrintIfEmpty off): no job, no blank sheet.
    if (document.Pages.empty()) return;
    Printers::Instance().At(printerIndex_).PrintJob(document, copies_);
    if (OnAfterPrint) OnAfterPrint(*this);
}

void TQuickRep::Print() {
    PrintDocument(RunPass(false));
}

bool TQuickRep::Preview() {
    const PreparedDocument document = RunPass(false);
    bool printRequested = false;
    {
        ReportPreview preview(document, QApplication::activeWindow());
        preview.exec();
        printRequested = preview.PrintRequested();
    }
    if (!printRequested) return false;
    Print();
    return true;
}

void TQuickRep::ExportToPdf(const std::string& path) {
    WritePdf(RunPass(false), path, author_);
}

void TQuickRep::ExportToRtf(const std::string& path) {
    WriteRtf(RunPass(false), path);
}

void TQuickRep::ExportToXlsx(const std::string& path) {
    WriteXlsx(RunPass(), path);
}

}  // namespace report
