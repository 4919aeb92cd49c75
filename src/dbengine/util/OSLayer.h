// The engine's operating-system layer: every call the engine makes to the
// system goes through these OS functions. Nothing here raises: failures come
// back as false, -1 or 0, and OSLastNativeError turns the thread's last OS
// error into an engine error code.
//
// Texts are the engine's single-byte Windows-1252 short texts; file names are
// converted to UTF-8 paths for the system, and both "\" and "/" separate
// directories.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace qdb {

// ---------------------------------------------------------------------------
// Synchronisation. A critical section is recursive, as on the original
// platform; an event is unnamed, manual-reset and created not signalled.

struct TOSCriticalSection;
struct TOSEvent;

TOSCriticalSection* OSAllocCriticalSection();
void OSInitializeCriticalSection(TOSCriticalSection* cs);
void OSEnterCriticalSection(TOSCriticalSection* cs);
void OSLeaveCriticalSection(TOSCriticalSection* cs);
void OSDeleteCriticalSection(TOSCriticalSection* cs);
// Frees the block and clears the caller's pointer.
void OSDeAllocCriticalSection(TOSCriticalSection*& cs);

TOSEvent* OSAllocEvent();
bool OSSetEvent(TOSEvent* event);
bool OSResetEvent(TOSEvent* event);
// Frees the event and clears the caller's handle.
void OSDeAllocEvent(TOSEvent*& event);

constexpr uint32_t OSInfinite = 0xFFFFFFFF;
constexpr int OSWaitAbandoned = 0;
constexpr int OSWaitSignalled = 1;
constexpr int OSWaitTimeOut = 2;
constexpr int OSWaitFailed = 3;
// OSWaitSignalled, OSWaitTimeOut, or OSWaitFailed for a null event.
// OSInfinite waits without limit.
int OSWaitForEvent(TOSEvent* event, uint32_t milliseconds);

// ---------------------------------------------------------------------------
// Locales. A locale identifier holds the language identifier in its low 16
// bits and the sort identifier above; a language identifier is
// sub-language * 1024 + primary language. Locale 0 is byte order with the
// Windows-1252 case tables; other locales are collated and case-mapped by ICU.

constexpr uint32_t OSLocaleID(uint16_t language, uint16_t sort) {
    return static_cast<uint32_t>(sort) * 65536u + language;
}
constexpr uint16_t OSLanguageID(uint16_t primary, uint16_t sub) {
    return static_cast<uint16_t>(static_cast<uint32_t>(sub) * 1024u + primary);
}
constexpr uint16_t OSPrimaryLanguageID(uint16_t language) {
    return language & 0x3FF;
}
constexpr uint16_t OSSubLanguageID(uint16_t language) {
    return language >> 10;
}

bool OSValidLocale(uint32_t locale);

// -1, 0 or 1. With a locale: accents are ignored, case counts unless
// ignoreCase; each text is cut to length when length is not 0, else taken to
// its terminator. Without a locale: unsigned bytes over length bytes, or over
// a's length + 1 when length is 0 (the terminator takes part).
int OSCompareStrings(uint32_t locale, const char* a, const char* b, uint32_t length, bool ignoreCase);
// One character each; accents and case count.
int OSCompareChar(uint32_t locale, char a, char b);
// One character each; accents are ignored, case counts.
int OSCompareCharNoAccent(uint32_t locale, char a, char b);
// In place over a zero-terminated buffer; the length never changes (a
// character whose mapping has no single Windows-1252 form is kept).
void OSUpperString(uint32_t locale, char* buf);
void OSLowerString(uint32_t locale, char* buf);

// A locale's upper-case mapping of single bytes (locale 0: the ANSI tables),
// made once per locale and kept for the life of the process.
struct TUpperCaseMap {
    uint8_t table[256];
    // Runs of bytes may be mapped 16 at a time (see OSUpperBytes).
    bool latinRule = false;
};
const TUpperCaseMap& OSUpperCaseMap(uint32_t locale);
// size bytes in place, zero bytes and what follows them included, exactly as
// OSUpperString maps a text.
void OSUpperBytes(const TUpperCaseMap& map, uint8_t* buf, size_t size);
// -1, 0 or 1: file names compared without regard to case.
int OSCompareFileNames(std::string_view a, std::string_view b);

// ---------------------------------------------------------------------------
// Path separators.

constexpr std::string_view OSBackSlash = "\\";
constexpr std::string_view OSForwardSlash = "/";
constexpr std::string_view OSColon = ":";
constexpr std::string_view OSExtSeparator = ".";

// ---------------------------------------------------------------------------
// Directories and names. Directories come without a trailing separator,
// except the temporary directory, which ends in one.

std::string OSGetCurrentDirectory();
std::string OSGetTempDirectory();
// The system's configuration directory.
std::string OSGetWindowsDirectory();
// The system's library directory.
std::string OSGetSystemDirectory();
// The user's own application-data directory ($XDG_DATA_HOME or ~/.local/share).
std::string OSGetAppDataDirectory();
// The application-data directory shared by all users.
std::string OSGetCommonDataDirectory();
constexpr std::size_t OSMaxComputerNameLength = 15;
std::string OSGetComputerName();
std::string OSGetUserName();
uint32_t OSGetProcessID();
uint32_t OSGetThreadID();

// ---------------------------------------------------------------------------
// Files. A handle is a 32-bit value; -1 is the invalid handle.
//
// Sharing follows the original platform: an exclusive open (and every create)
// fails while anyone else, in this or another process, has the file open, and
// while a file is open exclusively nobody else can open it; the failure sets
// the sharing-violation error (QDB_OSEACCES). Byte-range locks are exclusive
// and never wait: a range overlapping one held through any handle, this one
// included, fails at once. A lock is released by exactly its start and length
// through the handle that took it, or by closing that handle. Ranges may lie
// anywhere in the 64-bit offset space, far beyond the end of the file.

using OSHandle = int32_t;
constexpr OSHandle OSInvalidHandle = -1;

constexpr int OSSeekStart = 0;
constexpr int OSSeekCurrent = 1;
constexpr int OSSeekEnd = 2;

// What a path named when it was looked at (OSFileExists): the file and the
// mode and owner it had then.
struct OSPathStatus {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// Opens an existing file. A read-only handle refuses writes. The temporary and
// hidden attributes have no meaning here and are accepted for the callers' sake.
// seen, the status of name from a look just before, stands in for the look
// that tells whether a descriptor kept for name is still of the same file.
// Reads leave the file's access time alone where its owner opens it (this and
// OSOpenKeptDescriptor).
OSHandle OSFileOpen(std::string_view name, bool readOnly, bool exclusive, bool temporary, bool hidden,
                    const OSPathStatus* seen = nullptr);
// Creates the file, or truncates an existing one that nobody has open; opened
// for reading and writing without sharing.
OSHandle OSFileCreate(std::string_view name, bool temporary, bool hidden);
// Creates a file that must not exist yet, readable and writable by us alone
// (unless shared: then as OSFileCreate makes files, for other users of a
// shared directory too), opened as OSFileCreate opens. Fails with the
// sharing-violation error when the name exists in any form (a link included),
// which is left untouched.
OSHandle OSFileCreateNew(std::string_view name, bool temporary, bool hidden, bool shared = false);
// Closes the handle. The descriptor of a shared handle that holds no lock is
// kept, without its sharing lock, for the next OSFileOpen of the same path
// while that path names the same file: to every other opener the file is
// closed.
bool OSFileClose(OSHandle handle);
// A plain descriptor of path for positioned reads and writes (open(2) flags;
// O_CLOEXEC is added), taken from those kept by OSKeepDescriptor while path
// still names the same file, else newly opened; -1 with errno. The descriptor
// is no handle of this layer and must hold no lock. With mapping, a shared
// mapping of the file kept with the descriptor comes back in mapping and
// mappedSize (null and 0 for a new descriptor; the caller sets them first);
// reused tells whether the descriptor is a kept one; for a kept one, seen
// receives the status of the path that the check for the same file looked at.
int OSOpenKeptDescriptor(const std::string& path, int flags, unsigned mode, void** mapping = nullptr,
                         size_t* mappedSize = nullptr, bool* reused = nullptr, OSPathStatus* seen = nullptr);
// Keeps such a descriptor, opened with flags, with its mapping if it has one,
// for the next OSOpenKeptDescriptor of path with the same access mode (a few
// are kept, the oldest closing), or closes it and unmaps the mapping. seen,
// the status OSOpenKeptDescriptor gave, stands for a look at the descriptor:
// a change of rights since then only makes the next open a new one.
void OSKeepDescriptor(int fd, const std::string& path, int flags, void* mapping = nullptr,
                      size_t mappedSize = 0, const OSPathStatus* seen = nullptr);
// Both fail while the file is open anywhere; a rename never replaces an
// existing file.
bool OSFileDelete(std::string_view name);
bool OSFileRename(std::string_view oldName, std::string_view newName);
bool OSFileLock(OSHandle handle, uint64_t offset, uint64_t length);
bool OSFileUnlock(OSHandle handle, uint64_t offset, uint64_t length);
// The new position, or -1.
int64_t OSFileSeek(OSHandle handle, int64_t offset, int origin);
// Bytes transferred, or -1 when the call fails.
int32_t OSFileRead(OSHandle handle, void* buffer, int32_t count);
int32_t OSFileWrite(OSHandle handle, const void* buffer, int32_t count);
// As OSFileRead and OSFileWrite, but at offset, with one positioned system
// call per transfer: the handle's file pointer is neither used nor moved, so
// callers sharing a handle cannot disturb each other's positions. A negative
// offset fails.
int32_t OSFileReadAt(OSHandle handle, int64_t offset, void* buffer, int32_t count);
int32_t OSFileWriteAt(OSHandle handle, int64_t offset, const void* buffer, int32_t count);
// Cuts or extends the file at the current position.
bool OSSetEndOfFile(OSHandle handle);
// Syncs the file's data to the device. A file this process has not written or
// cut since its last sync, through any handle, closed ones too, has nothing of
// ours to sync: the call then succeeds without a system call.
bool OSFileFlush(OSHandle handle);
// The syncs OSFileFlush has made in this process so far (read by tests).
uint64_t OSFileSyncCount();

// -1 (last error "file not found") when the name does not exist; else 1 when
// the file is read-only for us, 0 when we may write it.
int32_t OSFileAttr(std::string_view name);
// Last-write time in local time as a packed DOS date-time; -1 when the name
// does not exist, is not a file, or its time has no DOS form.
int32_t OSFileAge(std::string_view name);
// True for files only, and only for those OSFileAge gives a time.
bool OSFileExists(std::string_view name);
// As OSFileExists; when true, status is what the name named.
bool OSFileExists(std::string_view name, OSPathStatus& status);
// 0 when not found.
int64_t OSSizeOfFile(std::string_view name);
// Last-write time in local time; 0 when not found.
vcl::TDateTime OSTimeStampOfFile(std::string_view name);
// Bare names of the files matching mask ("*" and "?", without regard to
// case), in file-name order; without their extensions unless withExtension.
void OSListFiles(std::vector<std::string>& list, std::string_view mask, bool withExtension);
void OSDeleteFiles(std::string_view mask);
// A new, empty file of our own for temporary use: inside a private directory
// that this process makes under directory, named after the thread and a
// counter, with extension. Empty when it could not be made.
std::string OSTempFileName(std::string_view directory, std::string_view extension);

// ---------------------------------------------------------------------------
// Errors. The last OS error belongs to the calling thread.

uint32_t OSLastError();
void OSSetLastError(uint32_t error);
uint32_t OSLastSocketError();
// The engine error code of the last OS error.
uint16_t OSLastNativeError();

// ---------------------------------------------------------------------------
// System.

// Major and minor version of the system kernel as a currency raw value
// (value * 10,000): 6.1 is 61000.
int64_t OSGetVersion();
constexpr uint32_t OSPlatformWin9x = 1;
constexpr uint32_t OSPlatformNT = 2;
// Never the Windows 9x family here.
uint32_t OSGetPlatform();
// Milliseconds of a monotonic clock, wrapping at 2^32.
uint32_t OSGetTickCount();
// Milliseconds of the monotonic clock as of the kernel's last tick, wrapping
// at 2^32: it steps by the tick (a few milliseconds), like the tick count
// that elapsed times were always measured with, and is read without a
// counter read, so it is cheap enough for every run of a statement.
uint32_t OSGetCoarseTickCount();
// now - start, tolerating one wrap of the counter.
constexpr uint32_t OSCalcElapsedTime(uint32_t start, uint32_t now) {
    return now - start;
}
vcl::TDateTime OSUTCDateTime();
// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string OSCreateGUIDString();

// ---------------------------------------------------------------------------
// Buffers.

inline void DeAllocMem(void*& p) {
    std::free(p);
    p = nullptr;
}
template <typename T>
void DeAllocMem(T*& p) {
    std::free(p);
    p = nullptr;
}

// newSize below 1 frees the buffer and sets size to 0; growing allocates
// zeroed memory or reallocates and zeroes the added tail; shrinking happens
// only when allowShrink. False, with buffer and size untouched, when memory
// runs out.
bool ResizeBuffer(int64_t newSize, void*& buffer, int64_t& size, bool allowShrink);
// As ResizeBuffer, with a guard word in front of the buffer for a debugging
// watch. Buffers of one kind are never passed to the other or to DeAllocMem.
bool DebugResizeBuffer(int64_t newSize, void*& buffer, int64_t& size, bool allowShrink);

template <typename T, typename S>
bool ResizeBuffer(int64_t newSize, T*& buffer, S& size, bool allowShrink) {
    void* p = buffer;
    int64_t s = size;
    bool ok = ResizeBuffer(newSize, p, s, allowShrink);
    buffer = static_cast<T*>(p);
    size = static_cast<S>(s);
    return ok;
}

// n rounded up to the next multiple of block (n itself when already one); -1
// when that multiple is past INT64_MAX.
constexpr int64_t BlockOffset(int64_t n, int64_t block) {
    if (block <= 0 || n % block == 0) return n;
    const int64_t blocks = n / block + (n > 0 ? 1 : 0);
    if (blocks > INT64_MAX / block) return -1;
    return blocks * block;
}

}  // namespace qdb
