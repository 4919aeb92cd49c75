// Lifecycle, signature, settings, lock-region constants and locks of the engine object.
#include "dbengine/core/TDataEngine.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

// Lock-region layout without and with large files.
struct TLockLayout {
    uint64_t MaxTableFileSize;
    int32_t MaxTableRecordCount;
    uint64_t LockTop;
};

constexpr TLockLayout kSmallFiles = {4'000'000'000ULL, 200'000'000, 0xFFFFFFFFULL};
constexpr TLockLayout kLargeFiles = {128'000'000'000ULL, 1'000'000'000, 0x7FFFFFFFFFFFFFFFULL};

constexpr uint64_t kLockFileRegionSize = 65535;
constexpr uint64_t kTransLockRegionSize = 4096;
constexpr uint64_t kTableLockRegionSize = 65535;
// One table lock region for each of the 4096 table slots of a database.
constexpr uint64_t kTableSlotCount = 4096;
constexpr uint64_t kMaxSemaphoreCount = 1024;

// Version of the one system family whose case mapping needs a copy.
constexpr int64_t kWindows95Version = 40000;

constexpr const char* kVersionNames[kTableVersionCount] = {"1.00", "1.02", "1.04", "1.08",
                                                           "2.00", "3.00", "4.00"};

}  // namespace

const TMD5Digest& DefaultSignatureDigest() {
    static const TMD5Digest digest = MD5String(kDefaultEngineSignature);
    return digest;
}

TDataEngine::TDataEngine() {
    SetSignature(kDefaultEngineSignature);
}

TDataEngine::~TDataEngine() {
    if (CustomFunctionHost() == this) SetCustomFunctionHost(nullptr);
    Reset();
    // Sessions go while the file lists and their locks still exist.
    FreeDataSessions();
}

void TDataEngine::SetSignature(std::string_view signature) {
    EngineSignature = std::string(signature.substr(0, MaxShortStringLength));
    SignatureDigest = MD5String(EngineSignature);
}

void TDataEngine::Initialize(std::string_view lockFileName, std::string_view serverName,
                             std::string_view serverDescription, std::string_view mainAddress, int mainPort,
                             int mainThreadCacheSize, std::string_view adminAddress, int adminPort,
                             int adminThreadCacheSize, bool encryptedOnly, std::string_view encryptionPassword,
                             std::string_view configFileName, std::string_view configPassword) {
    // Read locks pick a random byte of their region.
    std::srand(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
    IsWindows95 = OSGetVersion() == kWindows95Version && OSGetPlatform() == OSPlatformWin9x;
    LockFileName = std::string(lockFileName.substr(0, MaxShortStringLength));
    SetLockRegionConstants();
    GetFunctions();
    // The server object works on the active engine, so the flag comes first. A
    // database server that starts the engine itself names no server: it is the server.
    Active = true;
    if (IsServerEngine && Server() == nullptr && !serverName.empty()) {
        try {
            MakeServerObject({std::string(serverName), std::string(serverDescription), std::string(mainAddress),
                              mainPort, mainThreadCacheSize, std::string(adminAddress), adminPort,
                              adminThreadCacheSize, encryptedOnly, std::string(encryptionPassword),
                              std::string(configFileName), std::string(configPassword)});
        } catch (...) {
            FreeFunctions();
            Active = false;
            throw;
        }
    }
}

void TDataEngine::Reset() {
    FreeFunctions();
    FreeServerObject();
    FreePhysicalFiles();
    FreeMemoryFiles();
    Active = false;
}

// Each value is derived from the ones set before it.
void TDataEngine::SetLockRegionConstants() {
    const TLockLayout& layout = LargeFileSupport ? kLargeFiles : kSmallFiles;
    MaxTableFileSize = layout.MaxTableFileSize;
    MaxTableRecordCount = layout.MaxTableRecordCount;
    LockFileLockTop = layout.LockTop;
    RecordLockTop = layout.LockTop;
    LockFileRegionSize = kLockFileRegionSize;
    TransLockRegionSize = kTransLockRegionSize;
    TableReadLockRegionSize = kTableLockRegionSize;
    TableWriteLockRegionSize = kTableLockRegionSize;
    TransWriteLockRegionSize = kTableSlotCount * TableWriteLockRegionSize;
    TableLockRegionSize = uint64_t(MaxTableRecordCount);
    TransLockTop = LockFileLockTop - LockFileRegionSize;
    TableReadLockTop = TransLockTop - TransLockRegionSize;
    TableWriteLockTop = TransLockTop - TransLockRegionSize;
    SemaphoreLockTop = RecordLockTop - TableLockRegionSize;
    MaxSemaphoreCount = kMaxSemaphoreCount;
}

bool TDataEngine::ValidVersion(uint8_t version) {
    return version < kTableVersionCount;
}

std::string TDataEngine::VersionToStr(uint8_t version) {
    return ValidVersion(version) ? kVersionNames[version] : "";
}

void TDataEngine::LockLocaleSettings() {
    localeSettingsLock_.lock();
}
void TDataEngine::UnlockLocaleSettings() {
    localeSettingsLock_.unlock();
}
void TDataEngine::LockPhysicalFileList() {
    physicalFilesLock_.lock();
}
void TDataEngine::UnlockPhysicalFileList() {
    physicalFilesLock_.unlock();
}
void TDataEngine::LockMemoryFileList() {
    memoryFilesLock_.lock();
}
void TDataEngine::UnlockMemoryFileList() {
    memoryFilesLock_.unlock();
}
void TDataEngine::LockDataSessionList() {
    dataSessionsLock_.lock();
}
void TDataEngine::UnlockDataSessionList() {
    dataSessionsLock_.unlock();
}

TDataEngine& DataEngine() {
    static TDataEngine engine;
    static const bool hostRegistered = (SetCustomFunctionHost(&engine), true);
    (void)hostRegistered;
    return engine;
}

void DebugMove(const void* source, void* destination, size_t count) {
    std::memmove(destination, source, count);
}

void DebugFillChar(void* destination, size_t count, uint8_t fill) {
    std::memset(destination, fill, count);
}

void DebugFillChar(void* destination, size_t count, int8_t fill) {
    std::memset(destination, uint8_t(fill), count);
}

}  // namespace qdb
