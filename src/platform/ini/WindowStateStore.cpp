#include "platform/ini/WindowStateStore.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ini/IniFile.h"

namespace ini {

namespace {

bool ReadInt(const IniDocument& doc, const std::string& section, const char* key, int& value) {
    const int64_t missing = INT64_MIN;
    const int64_t v = doc.ReadInteger(section, key, missing);
    if (v == missing || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

WindowStateStore::WindowStateStore(std::string path) : path_(std::move(path)) {}

std::string WindowStateStore::DefaultPath() {
    // Per-user state: never beside the program, which many users may share.
    std::filesystem::path directory;
    const char* workstation = std::getenv("QUORV_WORKSTATION_DIR");
    const char* home = std::getenv("HOME");
    if (workstation != nullptr && *workstation != '\0')
        directory = workstation;
    else if (home != nullptr && *home != '\0')
        directory = std::filesystem::path(home) / ".local/share/quorv";
    else
        return kWindowStateFileName;
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return (directory / kWindowStateFileName).string();
}

std::string WindowStateStore::SectionFor(int windowId) {
    return "Ikkuna" + std::to_string(windowId);
}

std::optional<WindowPlacement> WindowStateStore::Read(const std::string& section) const {
    const IniFile file(path_);
    const IniDocument& doc = file.Document();
    WindowPlacement p;
    if (!ReadInt(doc, section, "Left", p.Left) || !ReadInt(doc, section, "Top", p.Top)) return std::nullopt;
    int width = 0, height = 0;
    if (ReadInt(doc, section, "Width", width) && ReadInt(doc, section, "Height", height) && width > 0 &&
        height > 0) {
        p.Width = width;
        p.Height = height;
    }
    return p;
}

std::optional<int> WindowStateStore::ReadValue(const std::string& section, const std::string& key) const {
    const IniFile file(path_);
    int value = 0;
    if (!ReadInt(file.Document(), section, key.c_str(), value)) return std::nullopt;
    return value;
}

void WindowStateStore::Write(const std::string& section, const WindowPlacement& placement, bool withSize,
                             const std::vector<std::pair<std::string, int>>& values) const {
    IniFile file(path_);
    IniDocument& doc = file.Document();
    bool changed = false;
    const auto put = [&](const std::string& key, int value) {
        int stored = 0;
        if (ReadInt(doc, section, key.c_str(), stored) && stored == value) return;
        doc.WriteInteger(section, key, value);
        changed = true;
    };
    put("Left", placement.Left);
    put("Top", placement.Top);
    if (withSize) {
        put("Width", placement.Width);
        put("Height", placement.Height);
    }
    for (const auto& [key, value] : values) put(key, value);
    // A window closed where it was opened leaves the file as it is.
    if (changed) file.UpdateFile();
}

}  // namespace ini
