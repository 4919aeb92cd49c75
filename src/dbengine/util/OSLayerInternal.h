// Helpers shared by the files of the operating-system layer.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/util/OSLayer.h"

namespace qdb::oslayer {

// The error a failed open, create, delete or rename reports when another
// opener's sharing mode forbids it.
constexpr int SharingViolation = EBUSY;
// The error of a byte-range lock that overlaps one held elsewhere.
constexpr int LockViolation = EAGAIN;
// The error of an unlock that matches no lock of the handle.
constexpr int NotLocked = ENOLCK;

// Records errno value e as the calling thread's last OS error.
void SetError(int e);
inline void SetErrorFromErrno() {
    SetError(errno);
}

// An engine file name as a path for the system: Windows-1252 to UTF-8, with
// back slashes as directory separators.
std::string ToOsPath(std::string_view name);
// A name from the system as engine text; false when it has no Windows-1252 form.
bool FromOsText(std::string_view utf8, std::string& text);

}  // namespace qdb::oslayer

namespace qdb::oslayer {

// True when some opener, in this or another process, has the file at path
// open; false also when that cannot be told (the caller's own call then
// reports what is wrong).
bool FileInUse(const std::string& path);

// Closes the descriptors kept for the file at path since its last close
// (see OSFileClose), so that a file this process deletes or renames leaves
// no descriptor of ours behind.
void DropKeptDescriptors(const std::string& path);

// What the layer tells of a file's status, and back (the fields it keeps).
inline OSPathStatus StatusOf(const struct stat& st) {
    return OSPathStatus{uint64_t(st.st_dev), uint64_t(st.st_ino), uint32_t(st.st_mode), uint32_t(st.st_uid),
                        uint32_t(st.st_gid)};
}
inline void PutStatus(const OSPathStatus& status, struct stat& st) {
    st.st_dev = dev_t(status.device);
    st.st_ino = ino_t(status.inode);
    st.st_mode = mode_t(status.mode);
    st.st_uid = uid_t(status.owner);
    st.st_gid = gid_t(status.group);
}

}  // namespace qdb::oslayer
