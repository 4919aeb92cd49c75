#include "dbengine/sql/SqlTablePaths.h"

#include <vector>

namespace qdb {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (IsSeparator(c)) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

bool IsAbsolute(std::string_view name) {
    if (!name.empty() && IsSeparator(name.front())) return true;
    // A drive letter ("C:") is absolute too: such a name never means a file here.
    return name.size() >= 2 && name[1] == ':';
}

// Whether the directory of name (its components but the last) lies in base.
bool Inside(const std::vector<std::string>& directory, std::string_view base) {
    if (base.empty()) return false;
    const std::vector<std::string> root = Components(base);
    // The file system's root would confine nothing (a private directory
    // defaults to the working directory, which may be "/").
    if (root.empty() || directory.size() < root.size()) return false;
    for (size_t i = 0; i < root.size(); ++i)
        if (directory[i] != root[i]) return false;
    return true;
}

}  // namespace

bool NamesDirectory(std::string_view name) {
    return IsAbsolute(name) || Components(name).size() > 1;
}

std::string CheckConfinedPath(std::string_view name, std::string_view databasePath,
                              std::string_view privatePath) {
    std::vector<std::string> parts = Components(name);
    if (parts.size() <= 1 && !IsAbsolute(name)) return {};
    for (const std::string& part : parts)
        if (part == "..")
            return "The path of " + std::string(name) + " may not leave the database directory with ..";
    if (!IsAbsolute(name)) return {};
    parts.pop_back();
    if (name.size() >= 2 && name[1] == ':') parts.clear();
    if (Inside(parts, databasePath) || Inside(parts, privatePath)) return {};
    return "The path of " + std::string(name) +
           " lies outside the database directory and the private directory";
}

}  // namespace qdb
