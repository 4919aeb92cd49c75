// The one engine object of the process: settings shared by every session, database
// and table, the error context, the lock-region constants and the engine-wide locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

// A message text fits a buffer of this size with its NUL.
constexpr size_t kErrorStringBufferSize = 255;

constexpr const char* kDefaultEngineSignature = "BJJYFP_WQV";
constexpr const char* kDefaultLockFileName = "qdb.lck";

// Highest table format version byte plus one.
constexpr uint8_t kTableVersionCount = 7;

// Context of the last raised engine error. Strings are Windows-1252 short strings.
struct TErrorContext {
    uint16_t ErrorCode = 0;
    int32_t OSErrorCode = 0;
    int32_t SocketErrorCode = 0;
    std::string ErrorRemoteName;
    std::string ErrorUserName;
    std::string ErrorDatabaseName;
    std::string ErrorTableName;
    std::string ErrorFieldName;
    std::string ErrorIndexName;
    std::string ErrorMessage;
    std::string ErrorProcedureName;
    std::string ErrorEventName;
    int32_t ErrorLine = 0;
    int32_t ErrorColumn = 0;
};

class TDataEngine {
  public:
    TDataEngine();
    ~TDataEngine();
    TDataEngine(const TDataEngine&) = delete;
    TDataEngine& operator=(const TDataEngine&) = delete;

    // --- Lifecycle -------------------------------------------------------------------
    // The server values and passwords are handed to the database server of a server
    // engine only; they are never kept or shown by the engine object itself.
    void Initialize(std::string_view lockFileName, std::string_view serverName,
                    std::string_view serverDescription, std::string_view mainAddress, int mainPort,
                    int mainThreadCacheSize, std::string_view adminAddress, int adminPort,
                    int adminThreadCacheSize, bool encryptedOnly, std::string_view encryptionPassword,
                    std::string_view configFileName, std::string_view configPassword);
    void Reset();

    void SetSignature(std::string_view signature);

    static bool ValidVersion(uint8_t version);
    static std::string VersionToStr(uint8_t version);

    // --- Engine-wide locks -----------------------------------------------------------
    void LockLocaleSettings();
    void UnlockLocaleSettings();
    void LockErrorInformation();
    void UnlockErrorInformation();
    void LockPhysicalFileList();
    void UnlockPhysicalFileList();
    void LockMemoryFileList();
    void UnlockMemoryFileList();
    void LockDataSessionList();
    void UnlockDataSessionList();

    // --- Errors ----------------------------------------------------------------------
    void ClearErrorContexts();
    void AssignErrorContexts(uint16_t code, int32_t osError, int32_t socketError, std::string_view remoteName,
                             std::string_view userName, std::string_view databaseName,
                             std::string_view tableName, std::string_view fieldName,
                             std::string_view indexName, std::string_view message,
                             std::string_view procedureName, std::string_view eventName, int32_t line,
                             int32_t column);
    // Records the context and throws EQDBEngineError; the names are Windows-1252.
    [[noreturn]] void RaiseError(uint16_t code, std::string_view remoteName = {},
                                 std::string_view userName = {}, std::string_view databaseName = {},
                                 std::string_view tableName = {}, std::string_view fieldName = {},
                                 std::string_view indexName = {}, std::string_view message = {},
                                 std::string_view procedureName = {}, std::string_view eventName = {},
                                 int32_t line = 0, int32_t column = 0);
    // Translates the last operating-system error into an engine code, keeps it pending
    // for the next raise and returns it.
    int OSError();
    // Writes the message of the code, filled from the current context, as a
    // NUL-terminated text into buffer (at least kErrorStringBufferSize bytes).
    void GetErrorString(uint16_t code, char* buffer) const;
    static uint16_t ConvertExceptionToCode(const std::exception& e);
    // Constant names for trace records and logs; empty for unknown codes.
    static std::string TranslateErrorConstant(uint16_t code);
    static std::string TranslateRequestConstant(uint16_t code);

    // --- State and settings ----------------------------------------------------------
    bool Active = false;
    bool IsServerEngine = false;
    bool IsWindows95 = false;

    int32_t LastOSError = 0;
    int32_t LastSocketError = 0;
    TErrorContext ErrorContext;

    bool LargeFileSupport = false;
    uint64_t MaxTableFileSize = 0;
    int32_t MaxTableRecordCount = 0;
    std::string LockFileName = kDefaultLockFileName;

    // Byte-range lock regions, set by Initialize from LargeFileSupport. The tops are
    // exclusive upper ends far beyond any real file content.
    uint64_t LockFileLockTop = 0;
    uint64_t RecordLockTop = 0;
    uint64_t LockFileRegionSize = 0;
    uint64_t TransLockRegionSize = 0;
    uint64_t TableReadLockRegionSize = 0;
    uint64_t TableWriteLockRegionSize = 0;
    uint64_t TransWriteLockRegionSize = 0;
    uint64_t TableLockRegionSize = 0;
    uint64_t TransLockTop = 0;
    uint64_t TableReadLockTop = 0;
    uint64_t TableWriteLockTop = 0;
    uint64_t SemaphoreLockTop = 0;
    uint64_t MaxSemaphoreCount = 0;

    std::string EngineSignature;
    TMD5Digest SignatureDigest{};

    std::string TableDataExtension = ".dat";
    std::string TableIndexExtension = ".idx";
    std::string TableBlobExtension = ".blb";
    std::string TableDataBackupExtension = ".dbk";
    std::string TableIndexBackupExtension = ".ibk";
    std::string TableBlobBackupExtension = ".bbk";
    std::string TableDataUpgradeExtension = ".dup";
    std::string TableIndexUpgradeExtension = ".iup";
    std::string TableBlobUpgradeExtension = ".bup";
    std::string TableDataTempExtension = ".dat";
    std::string TableIndexTempExtension = ".idx";
    std::string TableBlobTempExtension = ".blb";
    bool CreateTempTablesInDatabase = false;

    int32_t MaxTableDataBufferSize = 32768;
    int32_t MaxTableDataBufferCount = 8192;
    int32_t MaxTableIndexBufferSize = 65536;
    int32_t MaxTableIndexBufferCount = 8192;
    int32_t MaxTableBlobBufferSize = 32768;
    int32_t MaxTableBlobBufferCount = 8192;
    uint8_t TableFilterIndexThreshhold = 1;

    uint16_t TableReadLockWaitTime = 3;
    uint16_t TableReadLockRetryCount = 32768;
    uint16_t TableWriteLockWaitTime = 3;
    uint16_t TableWriteLockRetryCount = 32768;
    uint16_t TableTransLockWaitTime = 3;
    uint16_t TableTransLockRetryCount = 32768;
    uint16_t TableMaxReadLockCount = 100;

    uint16_t FunctionCount = 0;

    // Joins for the layers built on the engine object: the locale list
    // (PopulateLocales), the custom function definitions and callback slots, the
    // database server of a server engine, and the physical-file, in-memory-file and
    // session lists. Each list already has its lock above.

  private:
    void SetLockRegionConstants();
    std::string FormatErrorText(uint16_t code) const;

    struct Sections;
    std::unique_ptr<Sections> sections_;
};

// The engine object of the process, created on first use.
TDataEngine& DataEngine();

// Plain block copy and fill.
void DebugMove(const void* source, void* destination, size_t count);
void DebugFillChar(void* destination, size_t count, uint8_t fill);
void DebugFillChar(void* destination, size_t count, int8_t fill);

}  // namespace qdb
