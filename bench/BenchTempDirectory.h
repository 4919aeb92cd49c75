// A directory of its own for one benchmark run, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// Makes a uniquely named directory under the system's temporary path and removes it when the
// object goes; copying is barred, since two owners would both remove the same directory.
class TempDirectory {
  public:
    explicit TempDirectory(const std::string& prefix = "qdb-bench") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        path_ = pattern;
    }
    ~TempDirectory() {
        // Removal errors are dropped here, since a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
