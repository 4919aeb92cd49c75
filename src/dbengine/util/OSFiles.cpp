// File queries, listing, deleting and renaming by name, and temporary files.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/OSLayerInternal.h"

namespace qdb {

namespace {

bool StatPath(std::string_view name, struct stat& st) {
    if (stat(oslayer::ToOsPath(name).c_str(), &st) != 0) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

bool LocalTime(const struct stat& st, std::tm& local) {
    time_t seconds = st.st_mtim.tv_sec;
    return localtime_r(&seconds, &local) != nullptr;
}

// The last-write time of st as a packed DOS date-time in local time; -1 when
// it has no DOS form.
int32_t DosAge(const struct stat& st) {
    std::tm local{};
    if (!LocalTime(st, local)) return -1;
    int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return -1;
    uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    uint32_t time = static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return static_cast<int32_t>((date << 16) | time);
}

// Win32 wildcards: "*" any run, "?" one character, letters without regard to
// case; a trailing ".*" also matches a name without extension.
bool MatchPart(std::string_view mask, std::string_view name) {
    std::size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || AnsiUpperChar(mask[m]) == AnsiUpperChar(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

bool MatchMask(std::string_view mask, std::string_view name) {
    if (MatchPart(mask, name)) return true;
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos && MatchPart(mask.substr(0, mask.size() - 2), name);
}

// The position after the mask's directory part, or 0 without one.
std::size_t NameStart(std::string_view mask) {
    std::size_t sep = mask.find_last_of("/\\");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Names (engine text) of the files in mask's directory matching its name part.
std::vector<std::string> MatchingFiles(std::string_view mask) {
    std::vector<std::string> names;
    std::size_t start = NameStart(mask);
    std::string dir = start ? oslayer::ToOsPath(mask.substr(0, start)) : std::string("./");
    std::string_view pattern = mask.substr(start);
    if (pattern.empty()) return names;
    DIR* d = opendir(dir.c_str());
    if (!d) {
        oslayer::SetErrorFromErrno();
        return names;
    }
    while (dirent* entry = readdir(d)) {
        std::string name;
        // A name without a Windows-1252 form can be no engine file.
        if (!oslayer::FromOsText(entry->d_name, name) || !MatchMask(pattern, name)) continue;
        if (IsRegularFile(dir + entry->d_name)) names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int order = OSCompareFileNames(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Private directories of this process for temporary files, one per parent
// directory; removed at exit when empty.
struct PrivateDirectories {
    std::mutex mutex;
    std::map<std::string, std::string> byParent;
    ~PrivateDirectories() {
        for (const auto& [parent, dir] : byParent) rmdir(dir.c_str());
    }
};

// The private directory under parent (a path ending in "/"), made when missing.
std::string PrivateDirectory(const std::string& parent) {
    static PrivateDirectories dirs;
    std::lock_guard lock(dirs.mutex);
    auto it = dirs.byParent.find(parent);
    struct stat st {};
    if (it != dirs.byParent.end() && lstat(it->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return it->second;
    std::string templ = parent + "qdb-XXXXXX";
    if (!mkdtemp(templ.data())) {
        oslayer::SetErrorFromErrno();
        return {};
    }
    dirs.byParent[parent] = templ;
    return templ;
}

}  // namespace

bool OSFileDelete(std::string_view name) {
    std::string path = oslayer::ToOsPath(name);
    oslayer::DropKeptDescriptors(path);
    if (oslayer::FileInUse(path)) {
        oslayer::SetError(oslayer::SharingViolation);
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

bool OSFileRename(std::string_view oldName, std::string_view newName) {
    std::string from = oslayer::ToOsPath(oldName);
    std::string to = oslayer::ToOsPath(newName);
    oslayer::DropKeptDescriptors(from);
    oslayer::DropKeptDescriptors(to);
    if (oslayer::FileInUse(from)) {
        oslayer::SetError(oslayer::SharingViolation);
        return false;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    // A file system that cannot refuse to replace: a hard link can, and does so
    // atomically, which a file put in place once by several processes needs;
    // the old name goes afterwards.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) == 0) return true;
        const int e = errno;
        unlink(to.c_str());
        oslayer::SetError(e);
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    // No hard link either (a directory, or a file system without them): look first.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        oslayer::SetError(EEXIST);
        return false;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

int32_t OSFileAttr(std::string_view name) {
    // A file we may write exists: the stat is needed only to tell a missing
    // file from one we may not write.
    if (access(oslayer::ToOsPath(name).c_str(), W_OK) == 0) return 0;
    struct stat st {};
    if (!StatPath(name, st)) {
        oslayer::SetError(ENOENT);
        return -1;
    }
    return 1;
}

int32_t OSFileAge(std::string_view name) {
    struct stat st {};
    if (!StatPath(name, st) || !S_ISREG(st.st_mode)) return -1;
    return DosAge(st);
}

bool OSFileExists(std::string_view name) {
    OSPathStatus status;
    return OSFileExists(name, status);
}

bool OSFileExists(std::string_view name, OSPathStatus& status) {
    struct stat st {};
    if (!StatPath(name, st) || !S_ISREG(st.st_mode) || DosAge(st) == -1) return false;
    status = oslayer::StatusOf(st);
    return true;
}

int64_t OSSizeOfFile(std::string_view name) {
    struct stat st {};
    return StatPath(name, st) ? static_cast<int64_t>(st.st_size) : 0;
}

vcl::TDateTime OSTimeStampOfFile(std::string_view name) {
    struct stat st {};
    std::tm local{};
    if (!StatPath(name, st) || !LocalTime(st, local)) return 0;
    vcl::TDateTime date, time;
    int seconds = std::min(local.tm_sec, 59);  // a leap second counts as the one before
    int ms = static_cast<int>(st.st_mtim.tv_nsec / 1000000);
    if (!vcl::TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
        !vcl::TryEncodeTime(local.tm_hour, local.tm_min, seconds, ms, time)) {
        return 0;
    }
    return date >= 0 ? date + time : date - time;
}

void OSListFiles(std::vector<std::string>& list, std::string_view mask, bool withExtension) {
    list.clear();
    for (std::string& name : MatchingFiles(mask)) {
        if (!withExtension) {
            std::size_t dot = name.rfind('.');
            if (dot != std::string::npos) name.resize(dot);
        }
        list.push_back(std::move(name));
    }
}

void OSDeleteFiles(std::string_view mask) {
    std::string dir(mask.substr(0, NameStart(mask)));
    for (const std::string& name : MatchingFiles(mask)) OSFileDelete(dir + name);
}

std::string OSTempFileName(std::string_view directory, std::string_view extension) {
    std::string parent = oslayer::ToOsPath(directory);
    if (!parent.empty() && parent.back() != '/') parent += '/';
    std::string dir = PrivateDirectory(parent);
    if (dir.empty()) return {};
    std::string thread = std::to_string(OSGetThreadID()).substr(0, 5);
    std::string ext = oslayer::ToOsPath(extension);
    for (unsigned counter = 0;; ++counter) {
        std::string path = dir + "/" + thread + std::to_string(counter) + ext;
        // Made here, so that the name is ours before anyone else can take it.
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            std::string name;
            if (oslayer::FromOsText(path, name)) return name;
            unlink(path.c_str());
            oslayer::SetError(EINVAL);
            return {};
        }
        if (errno != EEXIST) {
            oslayer::SetErrorFromErrno();
            return {};
        }
    }
}

}  // namespace qdb
