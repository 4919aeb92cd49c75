/*
 * Sends prepared documents to a system printer, to PDF files or to an in-memory record, behind one
 * PrintJob interface. The process-wide Printers list owns the printers and resolves an index to
 * one of them, with -1 standing for the default. System printers are listed once, when the list is
 * first used, while the system default is looked up at each request for it. The file printers
 * share FilePrinter::PathFor for turning a title into a path, and PdfFilePrinter reports each
 * finished file through a single process-wide notice.
 */
#include "platform/report/ReportPrinters.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <filesystem>

#include "platform/report/PageRenderer.h"
#include "platform/report/PdfExport.h"
#include "platform/report/ReportTypes.h"

namespace report {

void QtReportPrinter::PrintJob(const PreparedDocument& document, int copies) {
    // The printer is looked up by name for each job, so one that has gone since the list was made
    // raises the error here.
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name_));
    if (info.isNull()) throw EReportError("Tulostinta " + name_ + " ei löydy");
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(document.Title));
    printer.setCopyCount(std::max(1, copies));
    // Puts the origin at the corner of the paper rather than of the printable area, since the page
    // positions count from the paper's edge.
    printer.setFullPage(true);
    // The paper in portrait and the orientation, so the printer takes its own sheet.
    const QSizeF portrait = document.Landscape ? QSizeF(document.PaperLength, document.PaperWidth)
                                               : QSizeF(document.PaperWidth, document.PaperLength);
    // Page setup comes before painter.begin, which opens the first page with it. A landscape
    // document of 297 x 210 mm is given as a 210 x 297 sheet plus the orientation.
    printer.setPageLayout(QPageLayout(
        QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
        document.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer)) throw EReportError("Tulostus tulostimelle " + name_ + " ei onnistu");
    const double dpi = printer.logicalDpiX();
    for (size_t i = 0; i < document.Pages.size(); ++i) {
        // begin has already opened the first page, so a new one is needed only between pages.
        if (i > 0) printer.newPage();
        RenderPage(document.Pages[i], painter, dpi);
    }
    // Ended explicitly to see the result; the painter's destructor would drop a failure.
    if (!painter.end()) throw EReportError("Tulostus tulostimelle " + name_ + " ei onnistu");
}

// Works on bytes; those of multi-byte UTF-8 characters are above 0x7f and pass unchanged. "a/b"
// becomes "a_b.pdf", and an empty title counts as only dots and becomes "_.pdf".
std::string FilePrinter::PathFor(const std::string& title) const {
    std::string name;
    for (unsigned char c : title)
        name += (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) ? '_' : static_cast<char>(c);
    if (name.find_first_not_of('.') == std::string::npos) name = "_" + name;
    return (std::filesystem::path(directory_) / (name + ".pdf")).string();
}

// The copy count is ignored. Jobs with the same title get the same path, unlike in PdfFilePrinter.
void FilePrinter::PrintJob(const PreparedDocument& document, int) {
    WritePdf(document, PathFor(document.Title), author_);
}

namespace {

std::function<void(const std::string&)>& WrittenFileNotice() {
    static std::function<void(const std::string&)> notice;
    return notice;
}

}  // namespace

void NoteWrittenFile(const std::string& path) {
    if (WrittenFileNotice()) WrittenFileNotice()(path);
}

void SetWrittenFileNotice(std::function<void(const std::string& path)> notice) {
    // There is one slot: a new notice replaces the earlier one, and an empty function turns
    // notices off.
    WrittenFileNotice() = std::move(notice);
}

void PdfFilePrinter::PrintJob(const PreparedDocument& document, int) {
    // The provider is asked at each job, so a changed folder takes effect at once. A null
    // provider, as the list starts with, counts as no folder.
    const std::string directory = directory_ ? directory_() : std::string();
    std::error_code error;
    if (directory.empty())
        throw EReportError("PDF-tiedostojen kansiota (asiakirjahakemisto) ei ole asetettu");
    if (!std::filesystem::is_directory(directory, error))
        throw EReportError("PDF-tiedostojen kansiota " + directory + " ei ole");
    const FilePrinter names(kPdfPrinterName, directory);
    const std::string title = document.Title.empty() ? "Tuloste" : document.Title;
    std::string path = names.PathFor(title);
    // The number joins the title, ahead of the extension: with "Lasku.pdf" taken, "Lasku (2).pdf"
    // is tried next. A failing exists call returns false and ends the search.
    for (int n = 2; std::filesystem::exists(path, error); ++n)
        path = names.PathFor(title + " (" + std::to_string(n) + ")");
    WritePdf(document, path, "Quorv");
    // Reached only when WritePdf has not thrown, so a failed job gives no notice.
    NoteWrittenFile(path);
}

void RecordingPrinter::PrintJob(const PreparedDocument& document, int copies) {
    Job job{document.Title, copies, static_cast<int>(document.Pages.size()), {}};
    for (const PreparedPage& page : document.Pages) {
        std::vector<std::string> texts;
        for (const DrawOp& op : page.Ops)
            if (const auto* t = std::get_if<TextOp>(&op)) {
                // A clipped text goes into both lists. Other drawing operations leave no trace,
                // but a page without texts still adds an empty entry, which keeps PageTexts in
                // step with the pages.
                texts.push_back(t->Text);
                if (t->Clip) job.CutTexts.push_back(t->Text);
            }
        job.PageTexts.push_back(std::move(texts));
    }
    jobs_.push_back(std::move(job));
}

Printers& Printers::Instance() {
    static Printers instance;
    return instance;
}

Printers::Printers() {
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers_.push_back(std::make_unique<QtReportPrinter>(name.toStdString()));
    auto pdf = std::make_unique<PdfFilePrinter>(nullptr);
    // The raw pointer is taken before the move; it stays valid because the list takes over the
    // same object.
    pdf_ = pdf.get();
    printers_.push_back(std::move(pdf));
}

std::vector<std::string> Printers::Names() const {
    std::vector<std::string> names;
    for (const auto& p : printers_) names.push_back(p->Name());
    return names;
}

int Printers::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < printers_.size(); ++i)
        if (printers_[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

ReportPrinter& Printers::At(int index) {
    if (index >= 0 && index < Count()) return *printers_[static_cast<size_t>(index)];
    if (index != -1) throw EReportError("Tulostinta " + std::to_string(index) + " ei ole");
    if (chosenDefault_ != nullptr) return *chosenDefault_;
    const QString name = QPrinterInfo::defaultPrinterName();
    // Without a system printer the documents still come out, as PDF files.
    if (name.isEmpty()) return *pdf_;
    // Each call replaces default_, so a reference from an earlier At(-1) must not be kept past the
    // next one.
    default_ = std::make_unique<QtReportPrinter>(name.toStdString());
    return *default_;
}

void Printers::SetDefault(const ReportPrinter* printer) {
    if (printer == nullptr) {
        chosenDefault_ = nullptr;
        return;
    }
    // Compared by address, not by name. The list's own pointer is stored because the argument is
    // const.
    const auto listed =
        std::find_if(printers_.begin(), printers_.end(), [&](const auto& p) { return p.get() == printer; });
    if (listed == printers_.end()) throw EReportError("Tulostin " + printer->Name() + " ei ole luettelossa");
    chosenDefault_ = listed->get();
}

int Printers::Add(std::unique_ptr<ReportPrinter> printer) {
    printers_.push_back(std::move(printer));
    return Count() - 1;
}

void Printers::Remove(const ReportPrinter& printer) {
    // The PDF printer stays in the list for good, because pdf_ points to it and At falls back on
    // it.
    if (&printer == pdf_) return;
    // Cleared before the erase, which destroys the printer and ends the caller's reference.
    // Printers after it move down one index, so indices from Add do not survive a removal.
    if (chosenDefault_ == &printer) chosenDefault_ = nullptr;
    printers_.erase(std::remove_if(printers_.begin(), printers_.end(),
                                   [&](const auto& p) { return p.get() == &printer; }),
                    printers_.end());
}

}  // namespace report
