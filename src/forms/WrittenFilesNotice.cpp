/*
 * Tells the user which files were written, either at once or through the innermost standing batch,
 * which one file-level pointer names. Batches nest like a stack, so each must be destroyed in the
 * reverse order of its construction.
 */
#include "forms/WrittenFilesNotice.h"

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/report/ReportPrinters.h"

namespace forms {

namespace {

WrittenFilesBatch* batch = nullptr;

}  // namespace

std::string WrittenFilesText(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return "Tuloste tallennettiin tiedostoon\n" + paths.front();
    std::string text = "Tulosteet tallennettiin tiedostoihin:";
    for (const std::string& path : paths) text += "\n" + path;
    return text;
}

void NoteForUser(const std::string& path) {
    if (batch != nullptr) {
        batch->paths_.push_back(path);
        return;
    }
    ShowInfo(0, WrittenFilesText({path}));
}

void InstallWrittenFileNotice() {
    report::Printers::Instance().SetPdfDirectory([] { return DocumentDir; });
    report::SetWrittenFileNotice(NoteForUser);
}

WrittenFilesBatch::WrittenFilesBatch() : outer_(batch) {
    batch = this;
}

WrittenFilesBatch::~WrittenFilesBatch() {
    // Unstacking comes before the early return, so a batch that gathered nothing still hands the
    // pointer back instead of leaving it on a destroyed object.
    batch = outer_;
    if (paths_.empty()) return;
    // An outer batch takes them over; the outermost one tells.
    if (outer_ != nullptr) {
        outer_->paths_.insert(outer_->paths_.end(), paths_.begin(), paths_.end());
        return;
    }
    ShowInfo(0, WrittenFilesText(paths_));
}

}  // namespace forms
