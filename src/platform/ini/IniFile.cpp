#include "platform/ini/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/ini/IniError.h"

namespace ini {

namespace {

std::string ReadError(const std::string& path, const std::string& reason) {
    return "Asetustiedostoa " + path + " ei voi lukea: " + reason;
}

std::string WriteError(const std::string& path, const std::string& reason) {
    return "Asetustiedostoa " + path + " ei voi tallentaa: " + reason;
}

std::string LoadBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (ec) throw EIniError(ReadError(path, ec.message()));
        return {};
    }
    if (std::filesystem::is_directory(path, ec)) throw EIniError(ReadError(path, "se on hakemisto"));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EIniError(ReadError(path, std::strerror(errno)));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw EIniError(ReadError(path, std::strerror(errno)));
    return bytes.str();
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file that a rewrite replaces: the target of a link, so the link stays.
std::filesystem::path RealTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::canonical(path, ec);
        if (!ec) return target;
    }
    return path;
}

// A new file next to the target under a name nobody else holds; new files get
// the usual permissions through the process's umask.
std::string CreateTempBeside(const std::filesystem::path& target, int& fd) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        std::string name = target.string() + suffix;
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return name;
    }
    return {};
}

}  // namespace

IniFile::IniFile(std::string path)
    : path_(std::move(path)), document_(IniDocument::Parse(LoadBytes(path_))) {}

void IniFile::UpdateFile() const {
    const std::filesystem::path target = RealTarget(path_);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A read-only file stays unchanged, as it would where the file is written in place.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw EIniError(WriteError(path_, std::strerror(errno)));

    int fd = -1;
    const std::string tempName = CreateTempBeside(target, fd);
    if (fd < 0) throw EIniError(WriteError(path_, std::strerror(errno)));

    bool ok = WriteAll(fd, document_.Serialize());
    if (ok && exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 || !ok) {
        const int reason = ok ? errno : writeErrno;
        ::unlink(tempName.c_str());
        throw EIniError(WriteError(path_, std::strerror(reason)));
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(tempName.c_str());
        throw EIniError(WriteError(path_, std::strerror(reason)));
    }
}

}  // namespace ini
