// Errors, names, directories, clocks, GUIDs and buffers of the operating-system layer.
#include <pthread.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/OSLayerInternal.h"

namespace qdb {

namespace {

thread_local uint32_t lastError = 0;

// Days from 30 December 1899 to 1 January 1970.
constexpr double UnixEpochDays = 25569.0;

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string EngineText(const std::string& utf8) {
    std::string text;
    return oslayer::FromOsText(utf8, text) ? text : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

namespace oslayer {

void SetError(int e) {
    lastError = static_cast<uint32_t>(e);
}

std::string ToOsPath(std::string_view name) {
    std::string path = Win1252ToUtf8(name);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool FromOsText(std::string_view utf8, std::string& text) {
    return TryUtf8ToWin1252(utf8, text);
}

}  // namespace oslayer

// ---------------------------------------------------------------------------
// Errors

uint32_t OSLastError() {
    return lastError;
}

void OSSetLastError(uint32_t error) {
    lastError = error;
}

uint32_t OSLastSocketError() {
    return static_cast<uint32_t>(errno);
}

uint16_t OSLastNativeError() {
    switch (static_cast<int>(lastError)) {
        case ENOENT:
        case ENOTDIR:
            return QDB_OSENOENT;
        case EMFILE:
        case ENFILE:
            return QDB_OSEMFILE;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case oslayer::SharingViolation:
            return QDB_OSEACCES;
        case EBADF:
            return QDB_OSEBADF;
        case ENOMEM:
            return QDB_OSENOMEM;
        case ENODEV:
        case ENXIO:
            return QDB_OSENODEV;
        case EXDEV:
            return QDB_OSENOTSAM;
        default:
            return QDB_OSUNKNOWN;
    }
}

// ---------------------------------------------------------------------------
// Directories and names

std::string OSGetCurrentDirectory() {
    std::vector<char> buffer(4096);
    if (!getcwd(buffer.data(), buffer.size())) {
        oslayer::SetErrorFromErrno();
        return {};
    }
    return EngineText(buffer.data());
}

std::string OSGetTempDirectory() {
    std::string dir = WithoutTrailingSlash(EnvOr("TMPDIR", "/tmp"));
    std::string text = EngineText(dir);
    if (text.empty()) text = "/tmp";
    return text == "/" ? text : text + "/";
}

std::string OSGetWindowsDirectory() {
    return "/etc";
}

std::string OSGetSystemDirectory() {
    return "/usr/lib";
}

std::string OSGetAppDataDirectory() {
    std::string dir = EnvOr("XDG_DATA_HOME", "");
    if (dir.empty()) dir = EnvOr("HOME", "") + "/.local/share";
    return EngineText(WithoutTrailingSlash(dir));
}

std::string OSGetCommonDataDirectory() {
    return "/var/lib";
}

std::string OSGetComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        oslayer::SetErrorFromErrno();
        return {};
    }
    std::string text = EngineText(name);
    if (text.size() > OSMaxComputerNameLength) text.resize(OSMaxComputerNameLength);
    return text;
}

std::string OSGetUserName() {
    std::string name;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        name = found->pw_name;
    } else {
        name = EnvOr("USER", "");
    }
    std::string text = EngineText(name);
    if (text.size() > 255) text.resize(255);
    return text;
}

namespace {

// The process number, asked of the system once per process: a forked child
// forgets its parent's in its fork handler, before any of its own code runs.
std::atomic<uint32_t> knownProcessID{0};

void ForgetProcessID() {
    knownProcessID.store(0, std::memory_order_relaxed);
}

}  // namespace

uint32_t OSGetProcessID() {
    static const bool forgottenAtFork = pthread_atfork(nullptr, nullptr, ForgetProcessID) == 0;
    uint32_t id = knownProcessID.load(std::memory_order_relaxed);
    if (id != 0) return id;
    id = static_cast<uint32_t>(getpid());
    if (forgottenAtFork) knownProcessID.store(id, std::memory_order_relaxed);
    return id;
}

uint32_t OSGetThreadID() {
    return static_cast<uint32_t>(gettid());
}

// ---------------------------------------------------------------------------
// System

int64_t OSGetVersion() {
    utsname info{};
    if (uname(&info) != 0) return 0;
    unsigned major = 0;
    char minorText[16] = {};
    if (std::sscanf(info.release, "%u.%4[0-9]", &major, minorText) < 1) return 0;
    // The minor number is the decimal digits: 5.1 and 5.10 alike are 5.1.
    int64_t fraction = 0;
    int64_t scale = 1000;
    for (const char* p = minorText; *p; ++p, scale /= 10) fraction += (*p - '0') * scale;
    return static_cast<int64_t>(major) * 10000 + fraction;
}

uint32_t OSGetPlatform() {
    return OSPlatformNT;
}

uint32_t OSGetTickCount() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint32_t OSGetCoarseTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

vcl::TDateTime OSUTCDateTime() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return UnixEpochDays + static_cast<double>(ms) / vcl::MSecsPerDay;
}

std::string OSCreateGUIDString() {
    uint8_t bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
    }
    // A version-4 (random) GUID of the standard variant.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char text[39];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// ---------------------------------------------------------------------------
// Buffers

bool ResizeBuffer(int64_t newSize, void*& buffer, int64_t& size, bool allowShrink) {
    if (newSize < 1) {
        if (size > 0) DeAllocMem(buffer);
        size = 0;
        return true;
    }
    const auto bytes = static_cast<std::size_t>(newSize);
    if (newSize > size) {
        void* grown = size <= 0 ? std::calloc(bytes, 1) : std::realloc(buffer, bytes);
        if (!grown) return false;
        if (size > 0)
            std::memset(static_cast<char*>(grown) + size, 0, bytes - static_cast<std::size_t>(size));
        buffer = grown;
        size = newSize;
    } else if (newSize < size && allowShrink) {
        void* shrunk = std::realloc(buffer, bytes);
        if (!shrunk) return false;
        buffer = shrunk;
        size = newSize;
    }
    return true;
}

namespace {
constexpr uint32_t DebugGuardWord = 0x47424451;  // "QDBG"
constexpr int64_t DebugGuardSize = sizeof(uint32_t);
}  // namespace

bool DebugResizeBuffer(int64_t newSize, void*& buffer, int64_t& size, bool allowShrink) {
    void* block = buffer ? static_cast<char*>(buffer) - DebugGuardSize : nullptr;
    int64_t blockSize = size > 0 ? size + DebugGuardSize : 0;
    if (!ResizeBuffer(newSize < 1 ? 0 : newSize + DebugGuardSize, block, blockSize, allowShrink))
        return false;
    if (!block) {
        buffer = nullptr;
        size = 0;
        return true;
    }
    std::memcpy(block, &DebugGuardWord, sizeof DebugGuardWord);
    buffer = static_cast<char*>(block) + DebugGuardSize;
    size = blockSize - DebugGuardSize;
    return true;
}

}  // namespace qdb
