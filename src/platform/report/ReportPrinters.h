// Where print jobs go: the printers Qt knows, followed by printers that the
// program adds (a file printer, a recording printer in tests). A job sends a
// prepared document with its title (the document name) and copy count.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/PreparedDocument.h"

namespace report {

class ReportPrinter {
  public:
    virtual ~ReportPrinter() = default;
    virtual std::string Name() const = 0;
    // Raises EReportError when the job cannot be sent.
    virtual void PrintJob(const PreparedDocument& document, int copies) = 0;
};

// A printer of the system, through QPrinter.
class QtReportPrinter : public ReportPrinter {
  public:
    explicit QtReportPrinter(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    void PrintJob(const PreparedDocument& document, int copies) override;

  private:
    std::string name_;
};

// Writes every job as "<dir>/<title>.pdf". Characters of the title that a file
// name cannot hold ('/', '\', control characters) become '_', and a title of
// only dots is not used as a name, so the file always lands in dir.
class FilePrinter : public ReportPrinter {
  public:
    FilePrinter(std::string name, std::string directory, std::string author = "Quorv")
        : name_(std::move(name)), directory_(std::move(directory)), author_(std::move(author)) {}
    std::string Name() const override { return name_; }
    void PrintJob(const PreparedDocument& document, int copies) override;
    std::string PathFor(const std::string& title) const;

  private:
    std::string name_;
    std::string directory_;
    std::string author_;
};

// The printer that every printer choice offers, also where the system has none.
inline constexpr const char* kPdfPrinterName = "PDF-tiedosto";

// The PDF file printer: writes every job as a PDF file into the directory its
// provider names (the program's document folder), under the job's title, with
// " (2)", " (3)" ... added when that name is taken, so no earlier file is
// overwritten; then tells the path through NoteWrittenFile. No directory, or
// one that does not exist, raises EReportError.
class PdfFilePrinter : public ReportPrinter {
  public:
    explicit PdfFilePrinter(std::function<std::string()> directory) : directory_(std::move(directory)) {}
    std::string Name() const override { return kPdfPrinterName; }
    void PrintJob(const PreparedDocument& document, int copies) override;
    void SetDirectory(std::function<std::string()> directory) { directory_ = std::move(directory); }

  private:
    std::function<std::string()> directory_;
};

// Files written for the user to find (PDF printer jobs, documents written as
// files): each path goes to the notice the program installed; without one
// nothing is told.
void NoteWrittenFile(const std::string& path);
void SetWrittenFileNotice(std::function<void(const std::string& path)> notice);

// Keeps what each job would have printed, for tests.
class RecordingPrinter : public ReportPrinter {
  public:
    struct Job {
        std::string Title;
        int Copies = 0;
        int Pages = 0;
        std::vector<std::vector<std::string>> PageTexts;  // per page, the drawn texts in order
        std::vector<std::string> CutTexts;                // texts wider than their boxes, cut
    };
    explicit RecordingPrinter(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    void PrintJob(const PreparedDocument& document, int copies) override;
    const std::vector<Job>& Jobs() const { return jobs_; }

  private:
    std::string name_;
    std::vector<Job> jobs_;
};

// The printer list of the process: the system printers as Qt lists them when
// first asked, the PDF file printer, then the added ones. The default printer
// (index -1) is the system's unless one of the list was made the default; with
// no system default it is the PDF file printer.
class Printers {
  public:
    static Printers& Instance();

    std::vector<std::string> Names() const;
    int Count() const { return static_cast<int>(printers_.size()); }
    // The index of the printer with exactly this name; -1 (the default printer) when none.
    int IndexOf(const std::string& name) const;
    // Index -1 is the default printer; an index out of range or no default
    // printer raises EReportError.
    ReportPrinter& At(int index);
    // Makes a printer of the list the default in place of the system's (tests
    // send default-printer jobs to a recording printer); null gives the
    // system's back. A printer not in the list raises EReportError.
    void SetDefault(const ReportPrinter* printer);

    // Adds a printer at the end of the list; returns its index.
    int Add(std::unique_ptr<ReportPrinter> printer);
    // Removes an added printer (tests clean up after themselves); a removed
    // default gives the system's default back.
    void Remove(const ReportPrinter& printer);

    // The PDF file printer of the list, and where it writes.
    PdfFilePrinter& PdfPrinter() { return *pdf_; }
    void SetPdfDirectory(std::function<std::string()> directory) { pdf_->SetDirectory(std::move(directory)); }

  private:
    Printers();
    std::vector<std::unique_ptr<ReportPrinter>> printers_;
    std::unique_ptr<ReportPrinter> default_;
    ReportPrinter* chosenDefault_ = nullptr;  // one of printers_, or null
    PdfFilePrinter* pdf_ = nullptr;           // one of printers_
};

}  // namespace report
