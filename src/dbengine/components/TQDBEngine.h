// The engine component: the one per process that holds the engine-wide
// settings, starts and stops the engine object (DataEngine()) and keeps the
// list of session components. Engine() and Session() reach the process's
// engine component and its default session "Default"; both are made on first
// use and freed when the process ends.
//
// Settings marked "inactive" below are refused with "Cannot perform this
// operation when the engine is active" while the engine runs. The session list
// is guarded by the component's own mutex. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/Variant.h"

namespace qdb {

class TDataEngine;
class TQDBDatabase;
class TQDBFunctions;
class TQDBParams;
class TQDBRecord;
class TQDBSession;

enum TEngineType { etClient, etServer };

enum TDatabaseRight {
    drRead,
    drInsert,
    drUpdate,
    drDelete,
    drCreate,
    drAlter,
    drDrop,
    drRename,
    drMaintain,
    drBackup,
    drRestore
};
using TDatabaseRights = vcl::TSet<TDatabaseRight>;
enum TProcedureRight { prExecute };
using TProcedureRights = vcl::TSet<TProcedureRight>;

using TEngineNotifyEvent = std::function<void(vcl::TObject* sender)>;

// Events of the engine's hooks. Buffers handed back through out pointers are
// malloc'ed; the engine frees them. Texts are UTF-8, except the text-index
// texts and tokens, which are the engine's Windows-1252 bytes.
using TCryptoInitEvent = std::function<void(vcl::TObject* sender, const void* key, int32_t keyLength,
                                            void*& outData, int32_t& outDataBytes)>;
using TCryptoBlockEvent = std::function<void(vcl::TObject* sender, void* data, void* blockBuffer)>;
using TCryptoResetEvent = std::function<void(vcl::TObject* sender, void* data)>;
using TCompressEvent = std::function<void(vcl::TObject* sender, const void* inBuffer, int32_t inBytes,
                                          uint8_t level, void*& outBuffer, int32_t& outBytes)>;
// outBytes comes in as the expected size of the data.
using TDecompressEvent = std::function<void(vcl::TObject* sender, const void* inBuffer, int32_t inBytes,
                                            void*& outBuffer, int32_t& outBytes)>;
using TTextIndexFilterEvent = std::function<void(vcl::TObject* sender, const std::string& tableName,
                                                 const std::string& fieldName, std::string& textToIndex)>;
using TTextIndexTokenFilterEvent =
    std::function<void(vcl::TObject* sender, const std::string& tableName, const std::string& fieldName,
                       const std::string& token, bool& include)>;
// result starts as Null; Null or Unassigned answers NULL.
using TCustomFunctionEvent = std::function<void(vcl::TObject* sender, const std::string& functionName,
                                                TQDBParams& functionParams, vcl::Variant& result)>;
using TTriggerEvent = std::function<void(vcl::TObject* sender, TQDBSession* triggerSession,
                                         TQDBDatabase* triggerDatabase, const std::string& tableName,
                                         TQDBRecord* currentRecord)>;
using TErrorEvent = std::function<void(vcl::TObject* sender, TQDBSession* errorSession,
                                       TQDBDatabase* errorDatabase, const std::string& tableName,
                                       TQDBRecord* currentRecord, const std::exception& e,
                                       vcl::TDataAction& action)>;

class TQDBEngine : public vcl::TComponent {
  public:
    // The process's engine component, counted once more. A third instance
    // while two are counted raises "An engine component already exists".
    static TQDBEngine* NewInstance();
    // Counts one instance down; the last one stops the engine and frees the
    // sessions that nobody owns.
    static void FreeInstance();
    static int InstanceCount();

    ~TQDBEngine() override;

    TDataEngine& Handle() const { return handle_; }

    bool Active() const;
    void SetActive(bool value);

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}
    TEngineType EngineType() const { return engineType_; }
    void SetEngineType(TEngineType value);
    std::string EngineSignature() const;
    void SetEngineSignature(const std::string& value);
    bool LargeFileSupport() const;
    void SetLargeFileSupport(bool value);
    // Read by datasets when they count records.
    bool FilterRecordCounts = true;
    const std::string& LockFileName() const { return lockFileName_; }
    void SetLockFileName(const std::string& value);

    int32_t MaxTableDataBufferSize() const;
    void SetMaxTableDataBufferSize(int32_t value);
    int32_t MaxTableDataBufferCount() const;
    void SetMaxTableDataBufferCount(int32_t value);
    int32_t MaxTableIndexBufferSize() const;
    void SetMaxTableIndexBufferSize(int32_t value);
    int32_t MaxTableIndexBufferCount() const;
    void SetMaxTableIndexBufferCount(int32_t value);
    int32_t MaxTableBlobBufferSize() const;
    void SetMaxTableBlobBufferSize(int32_t value);
    int32_t MaxTableBlobBufferCount() const;
    void SetMaxTableBlobBufferCount(int32_t value);

    // File extensions: a value without the leading separator gets one.
    enum TExtension {
        exData,
        exIndex,
        exBlob,
        exDataBackup,
        exIndexBackup,
        exBlobBackup,
        exDataUpgrade,
        exIndexUpgrade,
        exBlobUpgrade,
        exDataTemp,
        exIndexTemp,
        exBlobTemp
    };
    std::string Extension(TExtension which) const;
    void SetExtension(TExtension which, const std::string& value);
    std::string TableDataExtension() const { return Extension(exData); }
    void SetTableDataExtension(const std::string& v) { SetExtension(exData, v); }
    std::string TableIndexExtension() const { return Extension(exIndex); }
    void SetTableIndexExtension(const std::string& v) { SetExtension(exIndex, v); }
    std::string TableBlobExtension() const { return Extension(exBlob); }
    void SetTableBlobExtension(const std::string& v) { SetExtension(exBlob, v); }

    bool CreateTempTablesInDatabase() const;
    void SetCreateTempTablesInDatabase(bool value);
    uint8_t TableFilterIndexThreshhold() const;
    // Values above 100 are ignored.
    void SetTableFilterIndexThreshhold(uint8_t value);
    enum TTableLockSetting {
        tlReadWait,
        tlReadRetries,
        tlWriteWait,
        tlWriteRetries,
        tlTransWait,
        tlTransRetries
    };
    uint16_t TableLockSetting(TTableLockSetting which) const;
    void SetTableLockSetting(TTableLockSetting which, uint16_t value);
    uint16_t TableMaxReadLockCount() const;
    // 0 is ignored.
    void SetTableMaxReadLockCount(uint16_t value);

    // Server values: stored and handed to the engine object when it starts.
    std::string ServerName = "QDBServer";
    std::string ServerDescription = "QDB Database Server";
    std::string ServerMainAddress;
    int32_t ServerMainPort = 12005;
    int32_t ServerMainThreadCacheSize = 10;
    std::string ServerAdminAddress;
    int32_t ServerAdminPort = 12006;
    int32_t ServerAdminThreadCacheSize = 1;
    bool ServerEncryptedOnly = false;
    std::string ServerEncryptionPassword = "quimbarodex";
    std::string ServerConfigFileName = "qdbsrv.scf";
    std::string ServerConfigPassword = "quimbarodex";

    TEngineNotifyEvent OnStartup, OnShutdown;

    // --- Custom functions and hook events (TQDBEngine_Callbacks.cpp) ----------------
    // Declarations of the custom functions; changed only while inactive.
    TQDBFunctions& Functions() { return *functions_; }
    void SetFunctions(const TQDBFunctions& value);

    // Assigning a hook event registers this component's callback with the
    // engine object; clearing it gives the engine its built-in behaviour back.
    const TCryptoInitEvent& OnCryptoInit() const { return onCryptoInit_; }
    void SetOnCryptoInit(TCryptoInitEvent value);
    const TCryptoBlockEvent& OnEncryptBlock() const { return onEncryptBlock_; }
    void SetOnEncryptBlock(TCryptoBlockEvent value);
    const TCryptoBlockEvent& OnDecryptBlock() const { return onDecryptBlock_; }
    void SetOnDecryptBlock(TCryptoBlockEvent value);
    const TCryptoResetEvent& OnCryptoReset() const { return onCryptoReset_; }
    void SetOnCryptoReset(TCryptoResetEvent value);
    const TCompressEvent& OnCompress() const { return onCompress_; }
    void SetOnCompress(TCompressEvent value);
    const TDecompressEvent& OnDecompress() const { return onDecompress_; }
    void SetOnDecompress(TDecompressEvent value);
    const TTextIndexFilterEvent& OnTextIndexFilter() const { return onTextIndexFilter_; }
    void SetOnTextIndexFilter(TTextIndexFilterEvent value);
    const TTextIndexTokenFilterEvent& OnTextIndexTokenFilter() const { return onTextIndexTokenFilter_; }
    void SetOnTextIndexTokenFilter(TTextIndexTokenFilterEvent value);
    const TCustomFunctionEvent& OnCustomFunction() const { return onCustomFunction_; }
    void SetOnCustomFunction(TCustomFunctionEvent value);

    // Trigger and error events: their callbacks stay registered and look at
    // the handlers themselves. A trigger handler's exception that is no
    // EQDBEngineError comes back as the engine's QDB_TRIGGERERROR with the
    // table and the exception's message.
    TTriggerEvent BeforeInsertTrigger, AfterInsertTrigger, BeforeUpdateTrigger, AfterUpdateTrigger,
        BeforeDeleteTrigger, AfterDeleteTrigger;
    TErrorEvent OnInsertError, OnUpdateError, OnDeleteError;

    // --- Sessions ----------------------------------------------------------------
    // The first session added becomes the default session.
    void AddSession(TQDBSession* session);
    void RemoveSession(TQDBSession* session);
    void CloseAllSessions();
    void FreeAllSessions();
    int GetSessionCount() const;
    TQDBSession* GetSession(int index) const;
    // An empty name is the default session; names compare ignoring case.
    TQDBSession* FindSession(const std::string& name) const;
    // Raises "Session name '%s' is not valid" when none has the name.
    TQDBSession* GetSessionByName(const std::string& name) const;
    void GetSessionNames(std::vector<std::string>& names) const;
    // The lowest free number, which is then taken.
    int GetSessionNumber();
    void PutSessionNumber(int number);
    // An existing session, or a new unowned one of that name; made active.
    TQDBSession* OpenSession(const std::string& name);
    TQDBSession* DefaultSession() const { return defaultSession_; }

    // Engine rights as sets.
    static TDatabaseRights RightsToSet(int32_t rights);
    static int32_t SetToRights(TDatabaseRights rights);
    static TProcedureRights ProcRightsToSet(int32_t rights);
    static int32_t SetToProcRights(TProcedureRights rights);

  private:
    TQDBEngine();
    void CheckInactive() const;
    void SetEngineDefaults();
    void StartEngine();
    void StopEngine();
    void RegisterCallbacks();
    void UnregisterCallbacks();
    void ClearEvents();

    TDataEngine& handle_;
    std::unique_ptr<TQDBFunctions> functions_;
    uint32_t callbackHandle_ = 0;
    TCryptoInitEvent onCryptoInit_;
    TCryptoBlockEvent onEncryptBlock_, onDecryptBlock_;
    TCryptoResetEvent onCryptoReset_;
    TCompressEvent onCompress_;
    TDecompressEvent onDecompress_;
    TTextIndexFilterEvent onTextIndexFilter_;
    TTextIndexTokenFilterEvent onTextIndexTokenFilter_;
    TCustomFunctionEvent onCustomFunction_;
    TEngineType engineType_ = etClient;
    std::string lockFileName_ = "qdb.lck";
    std::vector<TQDBSession*> sessions_;
    std::vector<bool> sessionNumbers_;
    TQDBSession* defaultSession_ = nullptr;
    mutable std::recursive_mutex sessionLock_;
};

// The process's engine component and its default session ("Default").
TQDBEngine& Engine();
TQDBSession& Session();
TQDBSession& DefaultSession();

}  // namespace qdb
