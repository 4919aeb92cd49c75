// The dataset: a state machine over a ring of record buffers that a descendant fills
// from its storage through the virtual record operations below.
//
// Buffers. BufferCount record buffers hold the records around the current one (as many
// as the widest data link shows) plus one spare (TempBuffer) used while records are
// fetched and inserted. RecordCountInBuffers of them are valid; the active record is
// one of them. CurrentRecord is the buffer the descendant's cursor stands on, -1 when
// unknown; UpdateCursorPos puts the cursor back on the active record.
//
// Each buffer is the descendant's own block (AllocRecordBuffer); what this class needs
// from it goes through GetBookmarkFlag/SetBookmarkFlag, GetBookmarkData/SetBookmarkData
// and GetRecord. Calculated and lookup fields have CalcFieldsSize bytes of their own per
// buffer, at a place the descendant chooses; each such field uses Offset .. Offset +
// DataSize inclusive (a present byte, then the value): ReadCalcField/WriteCalcField.
//
// Events run in the platform's order (see Open, Post, ...). Edit, Post and Delete retry
// through OnEditError/OnPostError/OnDeleteError when an EDatabaseError is raised:
// daFail re-raises, daAbort ends silently (EAbort), daRetry tries again.
//
// Errors are EDatabaseError with the platform's texts. Not thread-safe: one thread uses
// a dataset, its fields and its data sources.
//
// A descendant closes the dataset in its own destructor (Destroying(); Close();): the
// record operations that closing runs are the descendant's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TIndexDefs.h"
#include "platform/vcl/TStream.h"
#include "platform/vcl/Variant.h"

namespace vcl {

class TDataSource;
class TDataLink;
class TParams;

using TBlobByteData = std::vector<uint8_t>;
// Makes a field of one class, owned by owner.
using TFieldClass = TField* (*)(TComponent* owner);

class TDataSet : public TComponent {
  public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    // Opening and closing.
    bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return activeRecord_ >= recordCount_; }
    bool CanModify() const { return GetCanModify(); }
    bool DefaultFields() const { return defaultFields_; }

    // Navigation.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // The number of records actually moved (negative backwards).
    int MoveBy(int distance);
    // -1 when the dataset does not number its records.
    int RecNo() const { return GetRecNo(); }
    virtual void SetRecNo(int value);
    int RecordCount() const { return GetRecordCount(); }
    // Whether RecNo and RecordCount are exact.
    virtual bool IsSequenced() const { return false; }
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }

    // Bookmarks: an empty bookmark when the active record has none.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkAvailable() const;
    virtual bool BookmarkValid(const char* bookmark);
    // -1, 0, 1; a null bookmark sorts after any other.
    virtual int CompareBookmarks(const char* bookmark1, const char* bookmark2);
    virtual bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options);
    virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                           const std::string& resultFields);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    virtual void Cancel();
    // Cancels an insert instead of deleting.
    void Delete();
    void Refresh();
    // Inserts or appends a record with the values in field order (Unassigned skips one).
    void InsertRecord(const std::vector<Variant>& values);
    void AppendRecord(const std::vector<Variant>& values);
    void ClearFields();
    void CheckBrowseMode();
    // Asks the data links to write pending control values into the fields.
    void UpdateRecord();
    void Resync(TResyncMode mode);
    void UpdateCursorPos();
    void CursorPosChanged() { currentRecord_ = -1; }
    // Copies the active record into buffer; false when there is none.
    virtual bool GetCurrentRecord(char* buffer);

    // Fields.
    TFields& Fields() { return *fields_; }
    const TFields& Fields() const { return *fields_; }
    int FieldCount() const { return fields_->Count(); }
    TField* FindField(const std::string& name) const { return fields_->FindField(name); }
    TField* FieldByName(const std::string& name) const { return fields_->FieldByName(name); }
    TField* FieldByNumber(int fieldNo) const { return fields_->FieldByNumber(fieldNo); }
    // Fields named in a ";"-separated list, each of which must exist.
    void GetFieldList(std::vector<TField*>& list, const std::string& fieldNames) const;
    void GetFieldNames(std::vector<std::string>& names) const;
    Variant FieldValues(const std::string& fieldNames) const;
    void SetFieldValues(const std::string& fieldNames, const Variant& values);
    TFieldDefs& FieldDefs() { return *fieldDefs_; }
    // Reads the field definitions, opening the dataset for structure only when closed.
    virtual void InitFieldDefs();
    // Told when field or index definitions change outside the dataset's own filling.
    virtual void DefChanged(TObject* sender) { (void)sender; }
    // The master's fields and this dataset's fields of a master-detail link, in pairs.
    virtual void GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields);
    // Fills the index definitions of datasets that keep them (tables).
    virtual void UpdateIndexDefs() {}
    void CheckFieldName(const std::string& name) const;
    virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
    // Releases what a BLOB stream of the active record kept open.
    virtual void CloseBlob(TField* field) { (void)field; }
    // The class of field made for a definition's type; null when there is none.
    virtual TFieldClass GetFieldClass(TFieldType type) const;
    // Size of the BLOB; buffer receives its bytes.
    virtual int GetBlobFieldData(int fieldNo, TBlobByteData& buffer);

    // Field buffers in the given form (see TField.h). Most reads need no
    // conversion and go straight to the dataset's own read.
    bool GetFieldData(TField* field, void* buffer, bool nativeFormat) {
        if (nativeFormat || !NeedsConversion(field->DataType())) return GetFieldData(field, buffer);
        return GetConvertedFieldData(field, buffer);
    }
    // A text field's value (UTF-8) into value, reusing its storage; false, and
    // value empty, when the field has no value. A dataset whose records hold
    // the text in another form converts it here without a field buffer.
    virtual bool GetFieldText(TField* field, std::string& value);
    // Most writes need no conversion either and go straight to the dataset's own write.
    void SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
        if (nativeFormat || buffer == nullptr || !NeedsConversion(field->DataType())) {
            SetFieldData(field, buffer);
            return;
        }
        SetConvertedFieldData(field, buffer);
    }
    virtual Variant GetStateFieldValue(TDataSetState state, TField* field);
    virtual void SetStateFieldValue(TDataSetState state, TField* field, const Variant& value);

    // Data-aware controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ != 0; }
    // Whether this dataset reaches source through master links (circular links).
    bool IsLinkedTo(TDataSource* source) const;
    // The master source, for datasets that have one.
    virtual TDataSource* GetDataSource() const { return nullptr; }

    // Filtering.
    const std::string& Filter() const { return filterText_; }
    bool Filtered() const { return filtered_; }
    TFilterOptions FilterOptions() const { return filterOptions_; }
    const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
    virtual void SetFilterText(const std::string& value);
    virtual void SetFiltered(bool value);
    virtual void SetFilterOptions(TFilterOptions value);
    virtual void SetOnFilterRecord(const TFilterRecordEvent& value);

    bool AutoCalcFields = true;
    int BlockReadSize() const { return blockReadSize_; }
    virtual void SetBlockReadSize(int value);

    // Provider support: how a provider reads and writes this dataset. The defaults
    // describe a dataset that is not SQL-based and applies no updates itself.
    virtual bool PSIsSQLBased() { return false; }
    virtual bool PSIsSQLSupported() { return false; }
    virtual std::string PSGetQuoteChar() { return "\""; }
    virtual std::string PSGetTableName() { return ""; }
    virtual std::string PSGetKeyFields() { return ""; }
    virtual void PSSetCommandText(const std::string& text) { (void)text; }
    virtual void PSSetParams(TParams* params) { (void)params; }
    // A copy of the index definitions that have the options, or of the default order; null: none.
    virtual std::unique_ptr<TIndexDefs> PSGetIndexDefs(TIndexOptions options);
    virtual std::unique_ptr<TIndexDef> PSGetDefaultOrder() { return nullptr; }
    virtual bool PSInTransaction() { return false; }
    virtual void PSStartTransaction() {}
    virtual void PSEndTransaction(bool commit) { (void)commit; }
    // Runs a statement; a result set, when asked for, is handed out through resultSet.
    virtual int PSExecuteStatement(const std::string& sql, TParams* params, TDataSet** resultSet);
    virtual void PSReset();
    // True when the change of delta was applied here.
    virtual bool PSUpdateRecord(TUpdateKind kind, TDataSet* delta);
    // The exception of a failed update as an update error; previous is the last one, or null.
    virtual std::unique_ptr<EUpdateError> PSGetUpdateException(std::exception_ptr error,
                                                               EUpdateError* previous);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

  protected:
    // Record buffers of the descendant.
    virtual char* AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(char*& buffer) = 0;
    virtual void GetBookmarkData(const char* buffer, void* data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(const char* buffer) = 0;
    virtual void SetBookmarkFlag(char* buffer, TBookmarkFlag flag) = 0;
    virtual void SetBookmarkData(char* buffer, const void* data) = 0;
    // Fills buffer with the current, next or prior record and moves the cursor there.
    // grBOF/grEOF leave the cursor on the crack; doCheck asks for errors to be raised.
    virtual TGetResult GetRecord(char* buffer, TGetMode mode, bool doCheck) = 0;
    virtual int GetRecordSize() = 0;
    // Adds a whole record image at once (the framework's own operations do not call it).
    virtual void InternalAddRecord(const void* buffer, bool append) {
        (void)buffer;
        (void)append;
    }
    virtual void InternalClose() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalGotoBookmark(const void* bookmark) = 0;
    virtual void InternalHandleException() = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalInitRecord(char* buffer) = 0;
    virtual void InternalOpen() = 0;
    virtual void InternalPost() = 0;
    virtual void InternalSetToRecord(char* buffer) = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    // Field values of the buffer the state reads (native form). False: no value.
    virtual bool GetFieldData(TField* field, void* buffer);
    virtual bool GetFieldData(int fieldNo, void* buffer);
    // Writes into the buffer the state writes; calls field->Validate and fires deFieldChange.
    virtual void SetFieldData(TField* field, const void* buffer);
    virtual void DataConvert(TField* field, const void* source, void* dest, bool toNative);

    virtual bool GetCanModify() const { return true; }
    virtual int GetRecordCount() const { return -1; }
    virtual int GetRecNo() const { return -1; }
    virtual bool GetIsIndexField(TField*) const { return false; }
    virtual bool FindRecord(bool restart, bool goForward);

    // Buffer ring.
    virtual bool GetNextRecord();
    virtual bool GetPriorRecord();
    virtual int GetNextRecords();
    virtual int GetPriorRecords();
    virtual void InitRecord(char* buffer);
    virtual void ClearCalcFields(char* buffer);
    virtual void CalculateFields(char* buffer);
    void GetCalcFields(char* buffer);
    char* ActiveBuffer() const {
        return buffers_.empty() ? nullptr : buffers_[static_cast<size_t>(activeRecord_)];
    }
    char* TempBuffer() const { return buffers_.empty() ? nullptr : buffers_.back(); }
    char* CalcBuffer() const { return calcBuffer_; }
    char* Buffers(int index) const { return buffers_.at(static_cast<size_t>(index)); }
    int BufferCount() const { return bufferCount_; }
    int RecordCountInBuffers() const { return recordCount_; }
    int ActiveRecord() const { return activeRecord_; }
    int CurrentRecord() const { return currentRecord_; }
    int CalcFieldsSize() const { return calcFieldsSize_; }
    int BookmarkSize = 0;
    // Grows or shrinks the buffer list (count includes the spare buffer).
    void SetBufListSize(int count);
    void SetBufferCount(int value);
    void UpdateBufferCount();
    void ClearBuffers();
    void ActivateBuffers();
    void MoveBuffer(int curIndex, int newIndex);
    void SetCurrentRecord(int index);

    // Calculated-field area helpers for descendants: area is the start of the buffer's
    // calculated-field area.
    static bool ReadCalcField(const char* area, const TField* field, void* buffer);
    static void WriteCalcField(char* area, const TField* field, const void* buffer);

    // States.
    void SetState(TDataSetState value);
    // A state that only this code sees: controls are not told and Modified is kept.
    TDataSetState SetTempState(TDataSetState value);
    void RestoreState(TDataSetState value);
    void SetModified(bool value) { modified_ = value; }
    void CheckActive() const;
    void CheckInactive() const;
    void CheckCanModify() const;
    void CheckRequiredFields();
    // Field value buffers of structured fields; plain fields keep none.
    void FreeFieldBuffers() {}
    virtual void DataEvent(TDataEvent event, intptr_t info);

    // Opening.
    virtual void OpenCursor(bool infoQuery);
    virtual void CloseCursor();
    void CreateFields();
    void DestroyFields();
    // Ties fields to their definitions (field numbers) and places calculated fields.
    void BindFields(bool binding);

    // Event runners; descendants override them to act around the events.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnCalcFields();
    virtual void DoOnNewRecord();

    void SetFilteredValue(bool value) { filtered_ = value; }
    void SetFilterTextValue(const std::string& value) { filterText_ = value; }
    void SetFilterOptionsValue(TFilterOptions value) { filterOptions_ = value; }
    void SetOnFilterRecordValue(const TFilterRecordEvent& value) { onFilterRecord_ = value; }

  private:
    // Kept out of DataEvent, which a scan calls twice a record with no source to tell.
    void TellDataSources(TDataEvent event, intptr_t info);

    friend class TDataSource;
    friend class TDataLink;
    friend class TCustomConnection;
    friend class TField;
    friend class TFields;
    friend class TFieldDef;
    friend class TFieldDefs;

    using Operation = void (TDataSet::*)();
    void CheckOperation(Operation operation, const TDataSetErrorEvent& errorEvent);
    void DoInternalOpen();
    void OpenCursorComplete();
    void BeginInsertAppend();
    void EndInsertAppend();
    void PostOperation();
    void SetActiveRecord(int index);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void UpdateCalcFields();
    void CalcLookupValue(TField* field);
    void InsertOrAppendRecord(const std::vector<Variant>& values, bool append);
    static bool NeedsConversion(TFieldType type) {
        return type == ftDate || type == ftTime || type == ftDateTime || type == ftBCD;
    }
    // Reads a field whose native form differs from its buffer form, and converts.
    bool GetConvertedFieldData(TField* field, void* buffer);
    // Converts a value to its native form and writes that.
    void SetConvertedFieldData(TField* field, const void* buffer);
    // The dataset's own work for a field's change, before the data sources hear of it.
    void FieldChanged(TField* field);
    static int NativeSize(const TField* field);

    TDataSetState state_ = dsInactive;
    bool modified_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool defaultFields_ = false;
    bool internalOpenComplete_ = false;
    std::unique_ptr<TFields> fields_;
    std::unique_ptr<TFieldDefs> fieldDefs_;
    std::vector<TDataSource*> dataSources_;

    std::vector<char*> buffers_;  // bufferCount_ + 1 while open; the last is the spare
    int bufferCount_ = 0;
    int recordCount_ = 0;
    int activeRecord_ = 0;
    int currentRecord_ = -1;
    char* calcBuffer_ = nullptr;
    int calcFieldsSize_ = 0;

    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    TDataEvent enableEvent_ = deDataSetChange;
    int blockReadSize_ = 0;

    std::string filterText_;
    bool filtered_ = false;
    TFilterOptions filterOptions_;
    TFilterRecordEvent onFilterRecord_;
};

}  // namespace vcl
