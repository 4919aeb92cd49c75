// The window-state store "QrvIkkuna": an INI file in the workstation directory where the
// windows keep their place. Each list, memo and PX window has the section "Ikkuna"
// followed by its window id in decimal ("Ikkuna27"); the main window keeps its position
// only, in the section "Ohjelma". A section holds the integer keys Left and Top, and
// Width and Height when the size is kept too; split windows add the positions of their
// splitters under keys of their own.
//
// The file is read at each Read and rewritten whole at each Write that changes a value
// (other windows write their own sections meanwhile); a write that fails raises EIniError
// and leaves the old file. A missing file, section or key, or a value that is not a number, reads as no
// saved place, so the window opens where the system puts it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ini {

inline constexpr const char* kWindowStateFileName = "QrvIkkuna";
inline constexpr const char* kMainWindowSection = "Ohjelma";

struct WindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;  // 0 when only the position is kept
    int Height = 0;
};

class WindowStateStore {
  public:
    explicit WindowStateStore(std::string path);
    // "QrvIkkuna" in the workstation directory: QUORV_WORKSTATION_DIR, or
    // ~/.local/share/quorv when it is not set.
    static std::string DefaultPath();
    static std::string SectionFor(int windowId);

    const std::string& Path() const { return path_; }
    std::optional<WindowPlacement> Read(const std::string& section) const;
    // withSize false writes the position only; values are further keys written with it.
    void Write(const std::string& section, const WindowPlacement& placement, bool withSize,
               const std::vector<std::pair<std::string, int>>& values = {}) const;
    // A further key of the section; none when it is missing or not a number.
    std::optional<int> ReadValue(const std::string& section, const std::string& key) const;

  private:
    std::string path_;
};

}  // namespace ini
