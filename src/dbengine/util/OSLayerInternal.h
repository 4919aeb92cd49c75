// Helpers shared by the files of the operating-system layer.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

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

}  // namespace qdb::oslayer
