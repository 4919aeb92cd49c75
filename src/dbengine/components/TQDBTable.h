// The table component over a database bound by name (TQDBDBDataSet), opening
// one table of it as its cursor: index selection by name or by fields, key
// searches, ranges and a master-detail link. Table maintenance (create,
// alter, empty, repair, import and export) is the table's structure layer's.
//
// DatabaseName, SessionName, TableName, Exclusive and ReadOnly change only
// while closed. Errors as in TQDBDataSet.h. Texts are UTF-8.
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/MaintenanceEvents.h"
#include "dbengine/components/TQDBDataSet.h"
#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/cursor/TDataCursorTypes.h"
#include "dbengine/cursor/TDataLossReport.h"
#include "platform/vcl/TStream.h"

namespace qdb {

class TDataDirectory;
class TQDBDatabase;
class TQDBSession;

class TQDBDBDataSet : public TQDBDataSet {
  public:
    using TQDBDataSet::TQDBDataSet;

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& value);
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& value);
    TQDBDatabase* Database() const { return database_; }
    TDataDirectory* GetDBHandle() const;
    TQDBSession* GetDBSession() const;
    // Holds the database open while any flag is set; returns the flag's previous state.
    virtual bool SetDBFlag(int flag, bool value);
    virtual void Disconnect() { Close(); }

    bool PSIsSQLBased() override { return false; }
    bool PSInTransaction() override;
    void PSStartTransaction() override;
    void PSEndTransaction(bool commit) override;
    // Runs sql with params on this dataset's database (TQDBDBDataSet_Provider.cpp);
    // a result set asked for is a new query that the caller owns. Returns the
    // rows affected.
    int PSExecuteStatement(const std::string& sql, vcl::TParams* params, vcl::TDataSet** resultSet) override;
    // OnUpdateRecord first; else the update object's SQL for the kind, with
    // ":NAME" the new (else old) value and ":OLD_NAME" the old value of delta's
    // field NAME. No row affected raises SRecordChanged.
    bool PSUpdateRecord(vcl::TUpdateKind kind, vcl::TDataSet* delta) override;

  protected:
    void OpenCursor(bool infoQuery) override;
    void CloseCursor() override;
    TQDBDatabase* OpenDatabase();
    void CloseDatabase(TQDBDatabase* database);

  private:
    std::bitset<16> dbFlags_;
    TQDBDatabase* database_ = nullptr;
    std::string databaseName_;
    std::string sessionName_;
};

class TQDBTable : public TQDBDBDataSet {
  public:
    explicit TQDBTable(vcl::TComponent* owner = nullptr);
    ~TQDBTable() override;

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}
    const std::string& TableName() const { return tableName_; }
    // A name with a directory part moves the directory into DatabaseName.
    void SetTableName(const std::string& value);
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool StoreDefs = false;
    TQDBFieldDefs& QDBFieldDefs() { return *fieldDefs_; }
    TQDBIndexDefs& IndexDefs() { return *indexDefs_; }

    // Index selection: an index name, or ";"-separated fields of an index.
    std::string IndexName() const { return fieldsIndex_ ? std::string() : indexName_; }
    void SetIndexName(const std::string& value) { SetIndex(value, false); }
    std::string IndexFieldNames() const { return fieldsIndex_ ? indexName_ : std::string(); }
    void SetIndexFieldNames(const std::string& value) { SetIndex(value, !value.empty()); }
    void GetIndexNames(std::vector<std::string>& names);

    // Keys and ranges.
    void SetKey() { SetKeyBuffer(kiLookup, true); }
    void EditKey() { SetKeyBuffer(kiLookup, false); }
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const std::vector<vcl::Variant>& values);
    void FindNearest(const std::vector<vcl::Variant>& values);
    void SetRangeStart() { SetKeyBuffer(kiRangeStart, true); }
    void SetRangeEnd() { SetKeyBuffer(kiRangeEnd, true); }
    void EditRangeStart() { SetKeyBuffer(kiRangeStart, false); }
    void EditRangeEnd() { SetKeyBuffer(kiRangeEnd, false); }
    void ApplyRange();
    void CancelRange();
    void SetRange(const std::vector<vcl::Variant>& startValues, const std::vector<vcl::Variant>& endValues);
    bool GetRanged() const;
    using TQDBDataSet::GetKeyFieldCount;
    using TQDBDataSet::SetKeyFieldCount;
    // Moves to the record where the other table on the same table stands.
    void GotoCurrent(TQDBTable& table);

    // Master-detail.
    void SetMasterSource(vcl::TDataSource* source);
    vcl::TDataSource* GetDataSource() const override;
    const std::string& MasterFields() const;
    void SetMasterFields(const std::string& value);

    // Table state.
    bool GetExists();
    int32_t GetPhysicalRecordCount();
    // Read from the table's header, so the table need not be open.
    int32_t GetIndexPageSize();
    std::string GetFullTableName();
    void LockTable();
    void UnlockTable();
    bool RecordIsLocked();
    bool TableIsLocked();
    bool LockSemaphore(int32_t slot);
    bool UnlockSemaphore(int32_t slot);

    // Structure and maintenance (TQDBTable_Structure.cpp).
    void CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                     const std::string& password, const std::string& description, int32_t indexPageSize,
                     int32_t blobBlockSize, int32_t lastAutoIncValue, const std::string& textIndexFields,
                     const std::vector<std::string>* textIndexStopWords, const std::string& textIndexSpaceChars,
                     const std::string& textIndexIncludeChars);
    void AddIndex(const std::string& name, const std::string& fields, vcl::TIndexOptions options,
                  const std::string& descFields = "", TIndexCompression compression = icNone,
                  bool noKeyStatistics = false);
    void DeleteIndex(const std::string& name);
    void DeleteAllIndexes();
    void EmptyTable();
    void DeleteTable();
    void RenameTable(const std::string& newTableName);

    void InitFieldDefs() override;
    void UpdateIndexDefs() override;
    void DefChanged(vcl::TObject* sender) override;
    void GetDetailLinkFields(std::vector<vcl::TField*>& masterFields,
                             std::vector<vcl::TField*>& detailFields) override;
    std::string PSGetTableName() override { return tableName_; }
    void PSSetCommandText(const std::string& text) override;
    std::string PSGetKeyFields() override;
    std::unique_ptr<vcl::TIndexDef> PSGetDefaultOrder() override;
    std::unique_ptr<vcl::TIndexDefs> PSGetIndexDefs(vcl::TIndexOptions options) override;
    void PSSetParams(vcl::TParams* params) override;

  protected:
    std::unique_ptr<TDataCursor> CreateHandle() override;
    void DestroyHandle() override;
    void PrepareCursor() override;
    bool GetCanModify() const override;
    void DataEvent(vcl::TDataEvent event, intptr_t info) override;
    void DoOnNewRecord() override;
    void InternalClearFieldDefs() override;
    void AddFieldDefinition(int fieldNo, const std::string& name, vcl::TFieldType dataType, int size,
                            bool required, const std::string& defaultValue, const std::string& minValue,
                            const std::string& maxValue, const std::string& description, uint8_t charCase,
                            uint8_t compression) override;
    void SaveRangeAndFilterData() override;
    void RestoreRangeAndFilterData() override;

  private:
    std::unique_ptr<TDataCursor> GetHandle(bool open, bool exclusive);
    void SetIndex(const std::string& value, bool fieldsIndex);
    std::string GetIndexParams(const std::string& value, bool fieldsIndex);
    void CheckMasterRange();
    void MasterChanged();
    void MasterDisabled();
    void DecodeIndexDefinition(TDataCursor& cursor, uint8_t number);
    bool HasAllFields(const TQDBIndexDef& index, bool noFieldsPasses) const;
    void CheckForEmptyFieldDefs();
    TFieldDefinition EncodeFieldDefinition(const TQDBFieldDef& def);
    TIndexDefinition EncodeIndexDefinition(const std::string& name, const std::string& fields,
                                           vcl::TIndexOptions options, const std::string& descFields,
                                           TIndexCompression compression, bool noKeyStatistics);
    uint16_t KeyFieldNumber(const std::string& name);

    bool addingDefs_ = false;
    bool clearingDefs_ = false;
    std::unique_ptr<TQDBFieldDefs> fieldDefs_;
    std::unique_ptr<TQDBIndexDefs> indexDefs_;
    std::unique_ptr<vcl::TMasterDataLink> masterLink_;
    bool exclusive_ = false;
    // The cursor CreateHandle is opening: the definitions are read from it, as
    // an exclusive table cannot be opened a second time to read them.
    TDataCursor* openingHandle_ = nullptr;
    bool readOnly_ = false;
    bool fieldsIndex_ = false;
    std::string tableName_;
    std::string indexName_;
    vcl::TDataSource* savedMasterSource_ = nullptr;
    std::string savedMasterFields_;

  public:
    // --- Verify, repair, upgrade (TQDBTable_Repair.cpp); the table closed ------
    // True when the table was found intact; the faults go to the log events.
    bool VerifyTable();
    // rebuildIndexes: rebuild every index even when it matches the records.
    bool RepairTable(bool rebuildIndexes = false);
    void UpgradeTable();
    TSteppedProgressEvent OnVerifyProgress;
    TLogEvent OnVerifyLog;
    TSteppedProgressEvent OnRepairProgress;
    TLogEvent OnRepairLog;
    TSteppedProgressEvent OnUpgradeProgress;
    TLogEvent OnUpgradeLog;

    // --- Altering, optimizing, copying (TQDBTable_Alter.cpp) -----------------------------
    // Data-lost reports of an alteration: cause (qdb::TDataLossCause),
    // the field or index name, and the answers (go on; do not ask again).
    using TDataLostEvent = std::function<void(TQDBTable& sender, uint8_t cause, const std::string& context,
                                              bool& continueOperation, bool& stopAsking)>;
    using TTableProgressEvent = std::function<void(TQDBTable& sender, uint16_t percentDone)>;
    TDataLostEvent OnDataLost;
    TTableProgressEvent OnAlterProgress;
    TTableProgressEvent OnOptimizeProgress;
    TTableProgressEvent OnCopyProgress;
    // Restructures the closed table to FieldDefs and IndexDefs: existing field
    // numbers stay tied to their fields, new definitions (number 0) get numbers
    // after the highest in use. Losses go to OnDataLost; without it they are
    // refused (an engine error, the table unchanged) unless acceptDataLoss.
    // discard deletes the old files instead of keeping them as backups.
    qdb::TDataLossReport AlterTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                                            bool encrypted, const std::string& password,
                                            const std::string& description, int32_t indexPageSize,
                                            int32_t blobBlockSize, int32_t lastAutoIncValue,
                                            const std::string& textIndexFields,
                                            const std::vector<std::string>* textIndexStopWords,
                                            const std::string& textIndexSpaceChars,
                                            const std::string& textIndexIncludeChars, bool discard,
                                            bool acceptDataLoss = false);
    // The records into a new table of the database (empty: this table's); an
    // existing table of that name is replaced only with replaceExisting.
    void CopyTable(const std::string& destDatabaseName, const std::string& destTableName,
                   bool replaceExisting = false);
    // Rewrites the closed table in the order of the index; returns the records written.
    int32_t OptimizeTable(const std::string& indexName, bool discard);

    // --- Delimited text and table streams (TQDBTable_Transfer.cpp) ---------------------
    // Open: on the component's cursor (browse mode first, then resynchronised);
    // closed: on a temporary cursor. Names and texts are UTF-8; the file is
    // Windows-1252. fields null: every field in order (or, when reading
    // headers, the file's header line names them); a listed name the table
    // lacks leaves that column of the file unread.
  public:
    void ImportTable(const std::string& fileName, char delimiter, bool readHeaders,
                     const std::vector<std::string>* fields, const std::string& dateFormat,
                     const std::string& timeFormat, char decSeparator);
    // Every listed name must be a field; an existing file is replaced only when
    // asked, and then only after the whole text was written.
    void ExportTable(const std::string& fileName, char delimiter, bool writeHeaders,
                     const std::vector<std::string>* fields, const std::string& dateFormat,
                     const std::string& timeFormat, char decSeparator, bool replaceExisting = false);
    // The whole stream from position 0, in the engine's stream format (plain records).
    void LoadFromStream(vcl::TStream& stream);
    // The stream is emptied and receives the view's records.
    void SaveToStream(vcl::TStream& stream);
};

}  // namespace qdb
