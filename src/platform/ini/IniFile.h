// An INI file on disk: read whole when opened, written whole by UpdateFile.
// The file is replaced only by a complete new copy, so a failed write (read-only
// file, full disk) leaves the old file as it was and raises EIniError.
#pragma once

#include <string>

#include "platform/ini/IniDocument.h"

namespace ini {

class IniFile {
  public:
    // A missing file reads as an empty one; an unreadable file raises EIniError.
    explicit IniFile(std::string path);

    const std::string& Path() const { return path_; }
    IniDocument& Document() { return document_; }
    const IniDocument& Document() const { return document_; }

    void UpdateFile() const;

  private:
    std::string path_;
    IniDocument document_;
};

}  // namespace ini
