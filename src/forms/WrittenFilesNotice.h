// Telling the user where printed files went: the PDF printer writes into the
// document folder, and every file written for the user (PDF printer jobs,
// documents written as files) is named in a message, at once, or gathered
// into one message while a WrittenFilesBatch stands (a run over many orders).
#pragma once

#include <string>
#include <vector>

namespace forms {

// Points the PDF printer at the document folder setting and installs the notice.
void InstallWrittenFileNotice();

// The message naming the files.
std::string WrittenFilesText(const std::vector<std::string>& paths);

class WrittenFilesBatch {
  public:
    WrittenFilesBatch();
    // Shows one message naming every file written while it stood (none: no message).
    ~WrittenFilesBatch();
    WrittenFilesBatch(const WrittenFilesBatch&) = delete;
    WrittenFilesBatch& operator=(const WrittenFilesBatch&) = delete;

  private:
    WrittenFilesBatch* outer_;
    std::vector<std::string> paths_;
    friend void NoteForUser(const std::string& path);
};

// What the installed notice does with a path.
void NoteForUser(const std::string& path);

}  // namespace forms
