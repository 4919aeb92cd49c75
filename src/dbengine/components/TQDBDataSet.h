// The dataset core: a platform dataset over one open engine cursor (the
// handle). Record buffers, navigation, bookmarks, field values, editing and
// refreshing go to the cursor; so do the current index's keys, the range
// built from two key buffers, the Filter expression and OnFilterRecord as
// cursor filters, and Locate / Lookup.
//
// A record buffer is one zero-filled block: the cursor's record image, the
// calculated-field area, 8 bytes of record info (u32 record number, u8
// bookmark flag) and the cursor's bookmark. Field values cross in the
// platform's native form; texts are UTF-8 here and Windows-1252 in the record
// image (a character without a Windows-1252 form is refused).
//
// Errors: the dataset's own misuse raises database errors with fixed texts;
// cursor failures pass as EQDBEngineError. One thread uses a dataset.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "platform/vcl/DB.h"

namespace qdb {

class TDataCursor;
class TFilter;
class TQDBDataSetUpdateObject;
struct TFieldDefinition;
struct TFieldDefValues;

enum TFilterOptimizeLevel { foNone, foPartial, foFull };
enum TKeyIndex { kiLookup, kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd, kiSave };
constexpr int kKeyIndexCount = 6;
constexpr int kMaxIndexFields = 128;
// Pseudo field numbers of an index's fields.
constexpr uint16_t kRecordIDFieldNo = 65535;
constexpr uint16_t kRecordHashFieldNo = 65534;

// A key buffer: Modified, the number of leading index fields used, and a
// record image whose index fields hold the key values.
struct TKeyBuffer {
    explicit TKeyBuffer(size_t recordSize) : Bytes(kHeaderSize + recordSize, 0) {}
    static constexpr size_t kHeaderSize = 8;
    std::vector<uint8_t> Bytes;
    bool Modified() const { return Bytes[0] != 0; }
    void SetModified(bool value) { Bytes[0] = value ? 1 : 0; }
    int32_t FieldCount() const;
    void SetFieldCount(int32_t value);
    uint8_t* Record() { return Bytes.data() + kHeaderSize; }
};

// The root of every engine dataset: field definitions from engine records.
class TQDBBaseDataSet : public vcl::TDataSet {
  public:
    using vcl::TDataSet::TDataSet;

  protected:
    friend class TQDBBlobStream;
    void DataConvert(vcl::TField* field, const void* source, void* dest, bool toNative) override;
    virtual bool GetActiveRecBuf(char*& recBuf) = 0;
    // Adds one definition; ftUnknown is skipped.
    virtual void AddFieldDefinition(int fieldNo, const std::string& name, vcl::TFieldType dataType, int size,
                                    bool required, const std::string& defaultValue, const std::string& minValue,
                                    const std::string& maxValue, const std::string& description,
                                    uint8_t charCase, uint8_t compression);
};

class TQDBDataSet : public TQDBBaseDataSet {
  public:
    explicit TQDBDataSet(vcl::TComponent* owner = nullptr);
    ~TQDBDataSet() override;

    TDataCursor* Handle() const { return handle_.get(); }
    bool AutoDisplayLabels() const { return autoDisplayLabels_; }
    void SetAutoDisplayLabels(bool value);
    bool CopyOnAppend = false;

    void FlushBuffers();
    int32_t GetRecordID();
    std::string GetRecordHash();
    TFilterOptimizeLevel GetFilterOptimizeLevel();
    double FilterBuildTime() const { return filterBuildTime_; }
    void SetRemoteReadSize(int32_t value);
    int GetFilterRecordCount();

    // --- Platform overrides --------------------------------------------------------
    bool BookmarkValid(const char* bookmark) override;
    int CompareBookmarks(const char* bookmark1, const char* bookmark2) override;
    bool GetCurrentRecord(char* buffer) override;
    int GetBlobFieldData(int fieldNo, vcl::TBlobByteData& buffer) override;
    void CloseBlob(vcl::TField* field) override;
    std::unique_ptr<vcl::TStream> CreateBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode) override;
    bool IsSequenced() const override;
    void SetRecNo(int value) override;
    void Post() override;
    void Cancel() override;
    bool Locate(const std::string& keyFields, const vcl::Variant& keyValues, vcl::TLocateOptions options) override;
    vcl::Variant Lookup(const std::string& keyFields, const vcl::Variant& keyValues,
                        const std::string& resultFields) override;
    void SetFiltered(bool value) override;
    void SetFilterText(const std::string& value) override;
    void SetFilterOptions(vcl::TFilterOptions value) override;
    void SetOnFilterRecord(const vcl::TFilterRecordEvent& value) override;
    void SetBlockReadSize(int value) override;
    bool PSIsSQLSupported() override { return true; }
    void PSReset() override;
    bool PSUpdateRecord(vcl::TUpdateKind kind, vcl::TDataSet* delta) override;
    std::unique_ptr<vcl::EUpdateError> PSGetUpdateException(std::exception_ptr error,
                                                            vcl::EUpdateError* previous) override;
    vcl::TUpdateRecordEvent OnUpdateRecord;

    // The object that writes this dataset's changes when it cannot write them
    // itself (not owned). An object serves one dataset: taking it detaches it
    // from the one it served.
    TQDBDataSetUpdateObject* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TQDBDataSetUpdateObject* value);

    // --- Index fields ----------------------------------------------------------------
    vcl::TField* GetIndexField(int index);
    void SetIndexField(int index, vcl::TField* value);
    int GetIndexFieldCount() const { return indexFieldCount_; }

  protected:
    // --- Record buffers and navigation ---------------------------------------------
    char* AllocRecordBuffer() override;
    void FreeRecordBuffer(char*& buffer) override;
    void GetBookmarkData(const char* buffer, void* data) override;
    vcl::TBookmarkFlag GetBookmarkFlag(const char* buffer) override;
    void SetBookmarkFlag(char* buffer, vcl::TBookmarkFlag flag) override;
    void SetBookmarkData(char* buffer, const void* data) override;
    vcl::TGetResult GetRecord(char* buffer, vcl::TGetMode mode, bool doCheck) override;
    int GetRecordSize() override { return int(recordSize_); }
    void InternalAddRecord(const void* buffer, bool append) override;
    void InternalClose() override;
    void InternalDelete() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalHandleException() override;
    void InternalInitFieldDefs() override;
    void InternalInitRecord(char* buffer) override;
    void InternalOpen() override;
    void InternalPost() override;
    void InternalSetToRecord(char* buffer) override;
    bool IsCursorOpen() const override { return handle_ != nullptr; }
    void InternalEdit() override;
    void InternalCancel() override;
    void InternalRefresh() override;
    void InitRecord(char* buffer) override;
    void ClearCalcFields(char* buffer) override;
    int GetNextRecords() override;
    int GetPriorRecords() override;
    bool GetCanModify() const override { return canModify_; }
    int GetRecordCount() const override;
    int GetRecNo() const override;
    bool GetIsIndexField(vcl::TField* field) const override;
    bool FindRecord(bool restart, bool goForward) override;
    void OpenCursor(bool infoQuery) override;
    void CloseCursor() override;
    void DoBeforeClose() override;
    void DoBeforeDelete() override;
    void DoOnNewRecord() override;

    // --- Field values ------------------------------------------------------------------
    bool GetActiveRecBuf(char*& recBuf) override;
    bool GetFieldData(vcl::TField* field, void* buffer) override;
    bool GetFieldData(int fieldNo, void* buffer) override;
    bool GetFieldText(vcl::TField* field, std::string& value) override;
    void SetFieldData(vcl::TField* field, const void* buffer) override;
    void SetStateFieldValue(vcl::TDataSetState state, vcl::TField* field, const vcl::Variant& value) override;

    // --- New operations for the components --------------------------------------------
    virtual void SaveRangeAndFilterData();
    virtual void ClearRangeAndFilterData();
    virtual void RestoreRangeAndFilterData();
    // The cursor to open; null here.
    virtual std::unique_ptr<TDataCursor> CreateHandle();
    virtual void DestroyHandle();
    virtual void InternalClearFieldDefs();
    virtual void PrepareCursor() {}
    virtual void SetFieldDisplayLabels();
    virtual void SetFieldOrigins();

    // --- Keys, ranges, filters (TQDBDataSet_Keys.cpp) ----------------------------------
    void GetIndexInfo();
    void SwitchToIndex(const std::string& indexName);
    void AllocKeyBuffers();
    void FreeKeyBuffers();
    TKeyBuffer* InitKeyBuffer(TKeyBuffer* buffer);
    void SaveKeyBuffers();
    void RestoreKeyBuffers();
    TKeyBuffer* GetKeyBuffer(TKeyIndex index) { return keyBuffers_[index].get(); }
    void SetKeyBuffer(TKeyIndex index, bool clear);
    void PostKeyBuffer(bool commit);
    void CheckSetKeyMode();
    int GetKeyFieldCount();
    void SetKeyFieldCount(int value);
    void SetKeyFields(TKeyIndex index, const std::vector<vcl::Variant>& values);
    bool SetCursorRange();
    bool ResetCursorRange();
    void SetLinkRanges(const std::vector<vcl::TField*>& masterFields);
    void ActivateFilters();
    void DeactivateFilters();
    TFilter* CreateExprFilter(const std::string& text, vcl::TFilterOptions options);
    TFilter* CreateFuncFilter();
    void SetFilterHandle(TFilter*& slot, TFilter* value);
    void SetFilterData(const std::string& text, vcl::TFilterOptions options);
    void InternalSetFiltered(bool value);
    bool LocateRecord(const std::string& keyFields, const vcl::Variant& keyValues, vcl::TLocateOptions options);
    // The candidate record of a cursor scan, judged by OnFilterRecord.
    bool RecordFilter(const uint8_t* record);

    std::unique_ptr<TDataCursor> handle_;
    TKeyBuffer* keyBuffer_ = nullptr;

  private:
    friend struct TDataSetFilterBridge;
    void ComputeBufferOffsets();
    bool FieldDefsMatch(const std::vector<TFieldDefValues>& values);
    // Asked at every field read of a scan: inline, as is the browsing case of
    // the record buffer, which no descendant answers differently.
    const TFieldDefinition* EngineField(int fieldNo) const {
        if (fieldNo < 1 || size_t(fieldNo) >= engineFields_.size()) return nullptr;
        return engineFields_[size_t(fieldNo)];
    }
    bool FieldRecBuf(char*& recBuf) {
        if (State() != vcl::dsBrowse) return GetActiveRecBuf(recBuf);
        recBuf = IsEmpty() ? nullptr : ActiveBuffer();
        return recBuf != nullptr;
    }
    uint8_t* RecordInfo(const char* buffer) const {
        return reinterpret_cast<uint8_t*>(const_cast<char*>(buffer)) + recordInfoOffset_;
    }
    uint32_t RecordNumberOf(const char* buffer) const;
    void SetRecordNumberOf(char* buffer, uint32_t number);
    void ClearFilterState();
    void CheckCursorCode(uint16_t code);

    TQDBDataSetUpdateObject* updateObject_ = nullptr;
    TFilter* exprFilter_ = nullptr;
    TFilter* funcFilter_ = nullptr;
    bool filtersActive_ = false;
    char* filterBuffer_ = nullptr;
    double filterBuildTime_ = 0;
    struct SavedFilterState {
        bool filtered = false, internal = false;
        std::string text;
        vcl::TFilterOptions options;
        TFilter* exprFilter = nullptr;
        TFilter* funcFilter = nullptr;
        double buildTime = 0;
    } saved_;
    std::array<uint16_t, kMaxIndexFields> indexFieldMap_{};
    int32_t indexFieldCount_ = 0;
    bool canModify_ = false;
    std::vector<char> oldRecord_;
    std::array<std::unique_ptr<TKeyBuffer>, kKeyIndexCount> keyBuffers_;
    std::array<std::unique_ptr<TKeyBuffer>, kKeyIndexCount> savedKeyBuffers_;
    // A record may take 65,528 bytes, so the offsets past it need more than 16 bits.
    uint32_t recordSize_ = 0;
    uint32_t bookmarkOffset_ = 0;
    uint32_t recordInfoOffset_ = 0;
    uint32_t recordBufferSize_ = 0;
    bool autoDisplayLabels_ = false;
    int32_t readSize_ = 1;
    uint32_t filterHandle_ = 0;
    std::vector<const TFieldDefinition*> engineFields_;
};

// Registers the dataset for the cursor's filter callback (a 32-bit tag).
struct TDataSetFilterBridge {
    static bool Callback(int32_t tag, int32_t recordSize, const uint8_t* record, int32_t recordNumber);
};

}  // namespace qdb
