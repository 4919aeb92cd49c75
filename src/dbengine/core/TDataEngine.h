// The one engine object of the process: settings shared by every session, database
// and table, the error context, the lock-region constants and the engine-wide locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/EngineHooks.h"
#include "dbengine/core/TDataLocale.h"
#include "dbengine/core/TLocaleSettings.h"
#include "dbengine/core/TServerObject.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TRankedMutex.h"

namespace qdb {

constexpr const char* kDefaultEngineSignature = "BJJYFP_WQV";
// Its digest, which every engine and every peer accepts besides its own.
const TMD5Digest& DefaultSignatureDigest();
constexpr const char* kDefaultLockFileName = "qdb.lck";

// --- File registry (TFileRegistry.h) ---------------------------------------------
class TDataEngine;
class TFileRegistry;
struct TFileRegistryDeleter {
    void operator()(TFileRegistry* registry) const noexcept;
};
TFileRegistry* NewFileRegistry(TDataEngine& engine);
// --- End of file registry ---------------------------------------------------------

// --- Engine sessions (TDataSession.h) ------------------------------------------------
class TDataSession;
struct TDataSessionDeleter {
    void operator()(TDataSession* session) const noexcept;
};
// --- End of engine sessions ------------------------------------------------------------

// Highest table format version byte plus one.
constexpr uint8_t kTableVersionCount = 7;

// The engine is the error reporter of everything run on it (TErrorReporter.h): its
// context holds the last error raised through it. The process's engine object is
// also the host of the custom functions the expression layer calls.
class TDataEngine : public TErrorReporter, public TCustomFunctionHost {
  public:
    TDataEngine();
    ~TDataEngine();
    TDataEngine(const TDataEngine&) = delete;
    TDataEngine& operator=(const TDataEngine&) = delete;

  private:
    // Declared first so that they outlive every member that takes them.
    TRankedMutex localeSettingsLock_{TLockRank::LocaleSettings};
    TRankedMutex physicalFilesLock_{TLockRank::PhysicalFileList};
    TRankedMutex memoryFilesLock_{TLockRank::MemoryFileList};
    TRankedMutex dataSessionsLock_{TLockRank::DataSessionList};

  public:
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
    void LockPhysicalFileList();
    void UnlockPhysicalFileList();
    void LockMemoryFileList();
    void UnlockMemoryFileList();
    void LockDataSessionList();
    void UnlockDataSessionList();

    // --- Errors ----------------------------------------------------------------------
    // Translates the last operating-system error into an engine code, keeps it pending
    // for the next raise and returns it.
    int OSError();
    static uint16_t ConvertExceptionToCode(const std::exception& e);
    // Constant names for trace records and logs; empty for unknown codes.
    static std::string TranslateErrorConstant(uint16_t code);
    static std::string TranslateRequestConstant(uint16_t code);

    // --- State and settings ----------------------------------------------------------
    bool Active = false;
    bool IsServerEngine = false;
    bool IsWindows95 = false;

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
    // A table's flush journal (TFlushJournal).
    std::string TableJournalExtension = ".jnl";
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

    // --- Hooks (EngineHooks.h, TDataEngine_Hooks.cpp) ----------------------------------
    // Registering a null procedure removes the callback.
    void SetCryptoInitCallback(uint32_t userData, TCryptoInitProc proc);
    void SetEncryptBlockCallback(uint32_t userData, TCryptoBlockProc proc);
    void SetDecryptBlockCallback(uint32_t userData, TCryptoBlockProc proc);
    void SetCryptoResetCallback(uint32_t userData, TCryptoResetProc proc);
    void SetCompressCallback(uint32_t userData, TCompressProc proc);
    void SetDecompressCallback(uint32_t userData, TDecompressProc proc);
    void SetTextIndexFilterCallback(uint32_t userData, TTextIndexFilterProc proc);
    void SetTextIndexTokenFilterCallback(uint32_t userData, TTextIndexTokenFilterProc proc);
    void SetCustomFunctionCallback(uint32_t userData, TCustomFunctionProc proc);
    void SetGetCustomFunctionsCallback(uint32_t userData, TGetCustomFunctionsProc proc);
    void SetTriggerCallback(uint32_t userData, TTriggerProc proc);
    void SetTriggersWantedCallback(uint32_t userData, TTriggersWantedProc proc);
    void SetErrorCallback(uint32_t userData, TErrorProc proc);

    // The caller owns the context (DeAllocMem).
    void CryptoInit(const void* key, int32_t keyLength, void*& context, int32_t& contextSize);
    void EncryptBlock(void* context, void* block);
    void DecryptBlock(void* context, void* block);
    void CryptoReset(void* context);
    // Whole 8-byte blocks as one chain from the start; a shorter tail stays as it is.
    // The context is reset afterwards, also when a block operation raised.
    void Encrypt(void* context, void* buffer, int32_t size);
    void Decrypt(void* context, void* buffer, int32_t size);

    // One complete zlib stream, no size prefix; the out buffer is new and the caller's.
    // Any failure raises QDB_COMPRESS.
    void Compress(const void* source, int32_t sourceSize, uint8_t level, void*& outBuffer, int32_t& outSize);
    // outSize comes in as the expected size of the data and goes out as its size;
    // damaged or truncated data, or more than expected, raises QDB_UNCOMPRESS.
    void Decompress(const void* source, int32_t sourceSize, void*& outBuffer, int32_t& outSize);

    // The text to index: text as the filter callback leaves it, or unchanged
    // without a callback or when it fails.
    std::string TextIndexFilter(std::string_view tableName, std::string_view fieldName, std::string_view text);
    void TextIndexTokenFilter(std::string_view tableName, std::string_view fieldName, std::string_view word,
                              bool& include);
    // Each word's object value is its occurrence count (at most 65535) or, without
    // counting, the zero-based position of its first character.
    void BuildWordList(std::string_view tableName, std::string_view fieldName, const char* text,
                       int32_t textLength, TLocaleStringList& wordList, const TCharSet& spaceChars,
                       const TCharSet& includeChars, bool countOccurrences, bool keepAsterisks);
    // Appends the stop words; the list is not cleared.
    static void GetDefaultTextIndexParams(TLocaleStringList& stopWords, TCharSet& spaceChars,
                                          TCharSet& includeChars);
    static void GetDefaultTextIndexSpaceChars(TCharSet& spaceChars);
    static void GetDefaultTextIndexIncludeChars(TCharSet& includeChars);

    void CustomFunction(std::string_view name, uint16_t paramCount, const TFieldDefinition* paramDefinitions,
                        int32_t paramDataSize, const void* paramData, uint8_t resultType,
                        uint8_t resultSubType, int32_t& resultSize, void*& resultBuffer);
    void GetFunctions();
    void FreeFunctions();
    // Positions run from 1 to FunctionCount.
    TFunctionDefinition* GetFunctionDefinitionByPos(uint16_t position) const;
    TFunctionDefinition* GetFunctionDefinitionByName(std::string_view name) const;
    const TFunctionDefinition* FindCustomFunction(std::string_view name) const override {
        return GetFunctionDefinitionByName(name);
    }
    void CallCustomFunction(std::string_view name, uint16_t paramCount,
                            const TFieldDefinition* paramDefinitions, int32_t paramDataSize,
                            const void* paramData, uint8_t resultType, uint8_t resultSubType,
                            int32_t& resultSize, void*& resultBuffer) override {
        CustomFunction(name, paramCount, paramDefinitions, paramDataSize, paramData, resultType,
                       resultSubType, resultSize, resultBuffer);
    }

    void Trigger(uint8_t kind, TDataSession* session, TDataDirectory* directory, TDataCursor* cursor,
                 int32_t recordValue, uint8_t* buffer, uint8_t* otherBuffer);
    // False only when no trigger procedure is set or the one set says that no
    // handler would run; a procedure that cannot tell counts as wanting rows.
    bool TriggersWanted() const;
    void Error(uint8_t kind, TDataSession* session, TDataDirectory* directory, TDataCursor* cursor,
               int32_t recordValue, uint8_t* buffer, const std::exception& error, uint8_t& action);

    // Owned definitions, positions 1 to FunctionCount at indexes 0 to FunctionCount - 1.
    std::array<TFunctionDefinition*, kMaxCustomFunctions> Functions{};
    TEngineHookSlots HookSlots;
    // --- End of hooks -------------------------------------------------------------------

    // --- Locales (TDataEngine_Locales.cpp) ---------------------------------------------
    // Fills Locales once, before any table is opened: "ANSI Standard" first, the
    // system's locales after it in name order.
    void PopulateLocales();
    void FreeLocales();
    bool IsValidLocale(int32_t localeID) const;
    // Names are compared without regard to case.
    bool IsValidLocaleConstant(std::string_view name) const;
    // 0 for "ANSI Standard" and for an unknown name alike.
    int32_t ConvertLocaleConstantToID(std::string_view name) const;
    // Empty for an id not in the list.
    std::string ConvertIDToLocaleConstant(int32_t localeID) const;
    // The map of "ANSI Standard" for an id not in the list.
    const uint8_t* GetLocaleCharMap(int32_t localeID);
    // LastCharOf the id's GetLocaleCharMap, found once: for a listed locale,
    // and before the list is filled; -1 for an id not in a filled list.
    int32_t GetLocaleLastChar(int32_t localeID);
    void GetLocaleNames(std::vector<TLocaleNameEntry>& names) const;
    // Copy between the record and the process-wide format settings; callers hold
    // LockLocaleSettings from saving the settings until restoring them.
    void GetLocaleSettings(TLocaleSettings& settings) const;
    void SetLocaleSettings(const TLocaleSettings& settings);
    void GetDefaultLocaleSettings(int32_t localeID, TLocaleSettings& settings) const;

    // Filled once and only read afterwards, so it takes no lock.
    std::vector<std::unique_ptr<TDataLocale>> Locales;

    // Joins for the layers built on the engine object: the custom function
    // definitions and callback slots, the database server of a server engine, and
    // the physical-file, in-memory-file and session lists. Each list already has its
    // lock above.

    // --- File registry: the physical-file and in-memory-file lists (TFileRegistry.h) --
    TFileRegistry& FileRegistry() { return *fileRegistry_; }
    // Free every file object of the list, last to first, under the list's lock.
    void FreePhysicalFiles();
    void FreeMemoryFiles();

  private:
    std::unique_ptr<TFileRegistry, TFileRegistryDeleter> fileRegistry_{NewFileRegistry(*this)};

  public:
    // --- End of file registry ---------------------------------------------------------

    // --- Engine sessions (TDataEngine_Sessions.cpp) ------------------------------------
    // Each runs under the session-list lock.
    TDataSession* StartDataSession();
    // A session that is not in the list is left alone.
    void CloseDataSession(TDataSession* session);
    // Last to first.
    void FreeDataSessions();
    std::vector<std::unique_ptr<TDataSession, TDataSessionDeleter>> DataSessions;
    // --- End of engine sessions ---------------------------------------------------------

    // --- Database server of a server engine (TDataEngine_Server.cpp) -----------------
    // Made by Initialize in a server engine when the server library is installed,
    // freed by Reset. Null otherwise.
    TServerObject* Server() const { return server_.get(); }

    // Administration: in a client engine each does nothing (lists are cleared) and
    // gives its neutral value. Errors carry the server's name as the remote name.
    void GetServerUserNames(std::vector<std::string>& list);
    // The password comes back empty: it is never read back.
    void GetServerUser(std::string_view user, std::string& password, std::string& description, bool& admin,
                       uint16_t& maxConnections);
    void AddServerUser(std::string_view user, std::string_view password, std::string_view description,
                       bool admin, uint16_t maxConnections);
    // An empty password keeps the current one.
    void ModifyServerUser(std::string_view user, std::string_view password, std::string_view description,
                          bool admin, uint16_t maxConnections);
    void ModifyServerUserPassword(std::string_view user, std::string_view password);
    void DeleteServerUser(std::string_view user);
    void GetServerDatabaseNames(std::vector<std::string>& list);
    void GetServerDatabase(std::string_view database, std::string& description, std::string& directory);
    void AddServerDatabase(std::string_view database, std::string_view description, std::string_view directory);
    void ModifyServerDatabase(std::string_view database, std::string_view description,
                              std::string_view directory);
    void DeleteServerDatabase(std::string_view database);
    void GetServerDatabaseUserNames(std::string_view database, std::vector<std::string>& list);
    void GetServerDatabaseUser(std::string_view database, std::string_view user, int32_t& rights);
    void AddServerDatabaseUser(std::string_view database, std::string_view user, int32_t rights);
    void ModifyServerDatabaseUser(std::string_view database, std::string_view user, int32_t rights);
    void DeleteServerDatabaseUser(std::string_view database, std::string_view user);
    void GetServerProcedureNames(std::vector<std::string>& list);
    void GetServerProcedure(std::string_view procedure, std::string& description);
    void AddServerProcedure(std::string_view procedure, std::string_view description);
    void ModifyServerProcedure(std::string_view procedure, std::string_view description);
    void DeleteServerProcedure(std::string_view procedure);
    void GetServerProcedureUserNames(std::string_view procedure, std::vector<std::string>& list);
    void GetServerProcedureUser(std::string_view procedure, std::string_view user, int32_t& rights);
    void AddServerProcedureUser(std::string_view procedure, std::string_view user, int32_t rights);
    void ModifyServerProcedureUser(std::string_view procedure, std::string_view user, int32_t rights);
    void DeleteServerProcedureUser(std::string_view procedure, std::string_view user);
    void GetServerEventNames(std::vector<std::string>& list);
    void GetServerEvent(std::string_view event, TServerEventValues& values);
    void AddServerEvent(std::string_view event, const TServerEventValues& values);
    void ModifyServerEvent(std::string_view event, const TServerEventValues& values);
    void DeleteServerEvent(std::string_view event);
    void GetServerConfig(TServerConfigValues& values);
    // A connection timeout below 60 seconds is raised to 60.
    void ModifyServerConfig(const TServerConfigValues& values);

    void StartAdminServer();
    void StopAdminServer();
    void StartMainServer();
    void StopMainServer();
    double GetServerUTCDateTime();
    int64_t GetServerUpTime();
    double GetServerMemoryUsage();
    int GetServerSessionCount();
    int GetServerConnectedSessionCount();
    bool GetServerSessionInfo(int index, TServerSessionInfo& info);
    bool DisconnectServerSession(uint32_t sessionID);
    bool RemoveServerSession(uint32_t sessionID);

    // Notifications, called by the server. Each does nothing in a client engine or
    // without its callback; the callbacks run on the server's threads, unlocked.
    void SetServerStartCallback(uint32_t userData, TServerNotifyProc proc);
    void SetServerStopCallback(uint32_t userData, TServerNotifyProc proc);
    void SetServerLogEventCallback(uint32_t userData, TServerLogEventProc proc);
    void SetServerLogCountCallback(uint32_t userData, TServerLogCountProc proc);
    void SetServerLogRecordCallback(uint32_t userData, TServerLogRecordProc proc);
    void SetServerConnectCallback(uint32_t userData, TServerConnectProc proc);
    void SetServerReconnectCallback(uint32_t userData, TServerReconnectProc proc);
    void SetServerLoginCallback(uint32_t userData, TServerLoginProc proc);
    void SetServerLogoutCallback(uint32_t userData, TServerLogoutProc proc);
    void SetServerDisconnectCallback(uint32_t userData, TServerDisconnectProc proc);
    void SetServerScheduledEventCallback(uint32_t userData, TServerScheduledEventProc proc);
    void SetServerProcedureCallback(uint32_t userData, TServerProcedureProc proc);

    void ServerStart();
    void ServerStop();
    void LogServerEvent(const TServerLogRecord& record);
    int32_t GetServerLogCount();
    // All zero when nobody answers.
    TServerLogRecord GetServerLogRecord(int32_t number);
    void* ServerConnect(bool isEncrypted, std::string_view address);
    void ServerReconnect(bool isEncrypted, std::string_view address, void* connection);
    void ServerLogin(std::string_view userName, void* connection);
    void ServerLogout(void*& connection);
    void ServerDisconnect(void* connection, std::string_view lastAddress);
    void ServerScheduledEvent(std::string_view eventName, bool& completed);
    // The output starts empty; the session is marked inside the engine meanwhile.
    void ServerProcedure(TDataSession& session, std::string_view procedureName, const TProcedureParameters& input,
                         TProcedureParameters& output);

    TServerHookSlots ServerHookSlots;

  private:
    void MakeServerObject(const TServerObjectSettings& settings);
    void FreeServerObject();
    std::unique_ptr<TServerObject> server_;

  public:
    // --- End of database server ---------------------------------------------------------

  private:
    void SetLockRegionConstants();
};

// The engine object of the process, created on first use.
TDataEngine& DataEngine();

// Plain block copy and fill.
void DebugMove(const void* source, void* destination, size_t count);
void DebugFillChar(void* destination, size_t count, uint8_t fill);
void DebugFillChar(void* destination, size_t count, int8_t fill);

}  // namespace qdb
