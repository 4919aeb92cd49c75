#include "dbengine/util/QdbPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

constexpr char kBackSlash = '\\';
constexpr char kForwardSlash = '/';
constexpr char kColon = ':';
constexpr char kExtSeparator = '.';
constexpr std::string_view kMemoryDirectory = "Memory";
constexpr int32_t kCopyChunkSize = 65536;

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of(std::string_view("\\/", 2));
}

// Position of the extension separator that belongs to the file name, or npos.
std::size_t ExtensionPos(std::string_view name) {
    std::size_t dot = name.rfind(kExtSeparator);
    if (dot == std::string_view::npos) return dot;
    std::size_t sep = LastSeparator(name);
    return (sep == std::string_view::npos || dot > sep) ? dot : std::string_view::npos;
}

bool SameFileName(std::string_view a, std::string_view b) {
    return OSCompareFileNames(a, b) == 0;
}

// An engine path (Windows-1252, either separator) as a path for the system.
std::string SystemPath(std::string_view path) {
    std::string result = Win1252ToUtf8(path);
    for (char& c : result) {
        if (c == kBackSlash) c = kForwardSlash;
    }
    return result;
}

// Copies src to the current position of dst chunk by chunk until a short read.
bool CopyChunks(OSHandle src, OSHandle dst) {
    std::vector<char> chunk(kCopyChunkSize);
    for (;;) {
        int32_t got = OSFileRead(src, chunk.data(), kCopyChunkSize);
        if (got < 0) return false;
        if (got > 0 && OSFileWrite(dst, chunk.data(), got) != got) return false;
        if (got < kCopyChunkSize) return true;
    }
}

int CopyIntoOpenFile(OSHandle src, OSHandle dst) {
    bool copied = CopyChunks(src, dst);
    bool closed = OSFileClose(dst);
    OSFileClose(src);
    return copied && closed ? 0 : -1;
}

// A drive root such as "C:" stands for a directory that always exists.
bool IsDriveOnly(std::string_view dir) {
    return dir.size() == 2 && dir[1] == kColon;
}

}  // namespace

bool IsPathSeparator(char c) {
    return c == kBackSlash || c == kForwardSlash;
}

std::string AddBS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    if (t.empty() || IsPathSeparator(t.back())) return ToShortString(t);
    return ToShortString(std::string(t) + PathDelimiter);
}

std::string RemoveBS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    if (!t.empty() && IsPathSeparator(t.back())) t.remove_suffix(1);
    return ToShortString(t);
}

std::string RemoveLeadingBS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    if (!t.empty() && IsPathSeparator(t.front())) t.remove_prefix(1);
    return ToShortString(t);
}

std::string RemoveAllTrailingBS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    while (!t.empty() && IsPathSeparator(t.back())) t.remove_suffix(1);
    return ToShortString(t);
}

std::string RemoveAllLeadingBS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    while (!t.empty() && IsPathSeparator(t.front())) t.remove_prefix(1);
    return ToShortString(t);
}

std::string RemoveAllBS(std::string_view path) {
    return RemoveAllLeadingBS(RemoveAllTrailingBS(path));
}

std::string AddFS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    if (t.empty() || t.back() == kForwardSlash) return ToShortString(t);
    return ToShortString(std::string(t) + kForwardSlash);
}

std::string RemoveFS(std::string_view path) {
    std::string_view t = TrimBlanks(path);
    if (!t.empty() && t.back() == kForwardSlash) t.remove_suffix(1);
    return ToShortString(t);
}

std::string RemoveLastDir(std::string_view path) {
    std::size_t sep = LastSeparator(path);
    return ToShortString(sep == std::string_view::npos ? path : path.substr(0, sep));
}

std::string RemoveDriveRoot(std::string_view path) {
    std::size_t colon = path.find(kColon);
    if (colon != std::string_view::npos) {
        if (colon + 1 < path.size() && IsPathSeparator(path[colon + 1])) {
            return ToShortString(path.substr(colon + 2));
        }
        return ToShortString(path.substr(colon + 1));
    }
    std::size_t sep = path.find_first_of(std::string_view("\\/", 2));
    return ToShortString(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFileRoot(std::string_view name, std::string_view ext) {
    std::size_t dot = ExtensionPos(name);
    if (dot != std::string_view::npos && (ext.empty() || SameFileName(name.substr(dot), ext))) {
        return ToShortString(name.substr(0, dot));
    }
    return ToShortString(name);
}

std::string StripFilePathAndExtension(std::string_view name, std::string_view ext) {
    std::size_t sep = LastSeparator(name);
    return ExtractFileRoot(sep == std::string_view::npos ? name : name.substr(sep + 1), ext);
}

std::string EnsureFileExt(std::string_view name, std::string_view checkExt, std::string_view newExt) {
    std::string_view t = TrimBlanks(name);
    std::size_t dot = ExtensionPos(t);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : t.substr(dot);
    if (SameFileName(ext, checkExt)) t = t.substr(0, t.size() - ext.size());
    return ToShortString(std::string(t) + std::string(newExt));
}

bool ContainsDirectory(std::string_view name) {
    return name.find_first_of(std::string_view(":\\/", 3)) != std::string_view::npos;
}

bool MemoryDirectory(std::string_view dir) {
    return AnsiSameText(RemoveAllBS(dir), kMemoryDirectory);
}

bool DirectoryExists(std::string_view dir) {
    if (dir.empty()) return false;
    struct stat info {};
    return ::stat(SystemPath(dir).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ForceDirectories(std::string_view dir) {
    if (dir.empty()) return false;
    // "a//" is the directory "a"; the root "/" strips to nothing and always exists.
    while (!dir.empty() && IsPathSeparator(dir.back())) dir.remove_suffix(1);
    if (dir.empty() || IsDriveOnly(dir) || DirectoryExists(dir)) return true;
    std::size_t sep = LastSeparator(dir);
    if (sep != std::string_view::npos && !ForceDirectories(dir.substr(0, sep + 1))) return false;
    std::string path = SystemPath(dir);
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

std::string ConvertSlashes(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == kBackSlash) c = PathDelimiter;
    }
    return ToShortString(result);
}

std::string ResolveInsideDirectory(std::string_view directory, std::string_view name) {
    namespace fs = std::filesystem;
    const std::string given = SystemPath(name);
    if (directory.empty() || given.empty() || (given.size() >= 2 && given[1] == kColon)) return {};
    std::error_code error;
    const fs::path base = fs::canonical(SystemPath(directory), error);
    if (error || !fs::is_directory(base, error)) return {};
    const fs::path full = fs::weakly_canonical(base / given, error);
    if (error) return {};
    const auto [inBase, inFull] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (inBase != base.end() || inFull == full.end()) return {};
    // Every link of the existing part is resolved by now: one still met is
    // dangling, and creating the file would follow it wherever it points.
    fs::path prefix;
    for (const fs::path& part : full) {
        prefix /= part;
        if (fs::is_symlink(fs::symlink_status(prefix, error))) return {};
    }
    std::string resolved;
    if (!TryUtf8ToWin1252(full.string(), resolved)) return {};
    return resolved;
}

std::string Escape(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        result += c;
        if (c == kBackSlash) result += kBackSlash;
    }
    return ToShortString(result);
}

int CopyDiskFile(std::string_view src, std::string_view dst) {
    OSHandle in = OSFileOpen(src, true, true, false, false);
    if (in == OSInvalidHandle) return -1;
    OSHandle out = OSFileCreate(dst, false, false);
    if (out == OSInvalidHandle) {
        OSFileClose(in);
        return -1;
    }
    return CopyIntoOpenFile(in, out);
}

int AppendDiskFile(std::string_view src, std::string_view dst) {
    OSHandle in = OSFileOpen(src, true, true, false, false);
    if (in == OSInvalidHandle) return -1;
    OSHandle out =
        OSFileExists(dst) ? OSFileOpen(dst, false, true, false, false) : OSFileCreate(dst, false, false);
    if (out == OSInvalidHandle || OSFileSeek(out, 0, OSSeekEnd) < 0) {
        if (out != OSInvalidHandle) OSFileClose(out);
        OSFileClose(in);
        return -1;
    }
    return CopyIntoOpenFile(in, out);
}

}  // namespace qdb
