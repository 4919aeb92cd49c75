// One record that the engine is about to write, or has just written, as
// trigger and error handlers see it. TQDBRecordDataSet is a dataset of exactly
// one record whose image is a buffer the caller owns: field reads and writes
// go straight into that buffer through the cursor's field operations, nothing
// is ever posted to the table, and what a handler writes is what the engine
// then stores. TQDBRecord wraps it with the edit bracket the engine opens and
// closes around a handler.
//
// Writes count only between StartUpdateableTrigger and EndUpdateableTrigger;
// anywhere else they are ignored without an error, as are writes of old
// values. The buffers stay the caller's and must live from Initialize until
// the handler returned and the bracket closed. Texts are UTF-8 here and
// Windows-1252 in the record image. Used by the thread of the engine
// operation that runs the handler.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBDataSet.h"

namespace qdb {

class TDataCursor;

class TQDBRecordDataSet : public TQDBBaseDataSet {
  public:
    explicit TQDBRecordDataSet(vcl::TComponent* owner = nullptr) : TQDBBaseDataSet(owner) {}
    ~TQDBRecordDataSet() override;

    void SetHandle(TDataCursor* cursor, bool physical);
    void SetRecordNumber(int value) { recordNumber_ = value; }
    void SetRecordBuffer(char* buffer) { recordBuffer_ = buffer; }
    void SetOldRecordBuffer(char* buffer) { oldRecordBuffer_ = buffer; }
    TDataCursor* Handle() const { return handle_; }
    bool Physical() const { return physical_; }
    char* RecordBuffer() const { return recordBuffer_; }

    int32_t GetRecordID();
    std::string GetRecordHash();
    void GetIndexInfo();
    vcl::TField* GetIndexField(int index);
    void SetIndexField(int index, vcl::TField* value);
    int GetIndexFieldCount() const { return indexFieldCount_; }

    int GetRecordSize() override;
    std::unique_ptr<vcl::TStream> CreateBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode) override;
    int GetBlobFieldData(int fieldNo, vcl::TBlobByteData& buffer) override;
    void CloseBlob(vcl::TField* field) override;
    bool GetFieldData(vcl::TField* field, void* buffer) override;
    bool GetFieldData(int fieldNo, void* buffer) override;

  protected:
    bool GetCanModify() const override { return true; }
    bool GetIsIndexField(vcl::TField* field) const override;
    int GetRecordCount() const override { return 1; }
    int GetRecNo() const override { return recordNumber_; }
    void SetStateFieldValue(vcl::TDataSetState state, vcl::TField* field, const vcl::Variant& value) override;

    char* AllocRecordBuffer() override { return recordBuffer_; }
    void FreeRecordBuffer(char*& buffer) override { buffer = nullptr; }
    void GetBookmarkData(const char*, void*) override {}
    vcl::TBookmarkFlag GetBookmarkFlag(const char*) override { return vcl::bfCurrent; }
    vcl::TGetResult GetRecord(char* buffer, vcl::TGetMode mode, bool doCheck) override;
    void InternalAddRecord(const void*, bool) override {}
    void InternalClose() override;
    void InternalDelete() override {}
    // First and Last put the one-record navigation before or after the record,
    // so that they find it again after the buffers were filled.
    void InternalFirst() override { position_ = 0; }
    void InternalGotoBookmark(const void*) override {}
    void InternalHandleException() override;
    void InternalInitFieldDefs() override;
    void InternalInitRecord(char*) override {}
    void InternalLast() override { position_ = 2; }
    void InternalOpen() override;
    void InternalPost() override {}
    void InternalSetToRecord(char*) override {}
    bool IsCursorOpen() const override { return handle_ != nullptr; }
    void SetBookmarkFlag(char*, vcl::TBookmarkFlag) override {}
    void SetBookmarkData(char*, const void*) override {}
    void SetFieldData(vcl::TField* field, const void* buffer) override;

    bool GetActiveRecBuf(char*& recBuf) override;
    virtual void InternalClearFieldDefs();

  private:
    friend class TQDBBlobStream;
    const TFieldDefinition* Definition(int fieldNo) const;

    TDataCursor* handle_ = nullptr;
    bool physical_ = false;
    int32_t position_ = 0;
    std::array<uint16_t, kMaxIndexFields> indexFieldMap_{};
    int32_t recordNumber_ = 0;
    char* recordBuffer_ = nullptr;
    char* oldRecordBuffer_ = nullptr;
    int32_t indexFieldCount_ = 0;
    std::vector<char> textBuffer_;
};

class TQDBRecord : public vcl::TObject {
  public:
    TQDBRecord();
    ~TQDBRecord() override;

    // Gives the dataset the cursor, the record number and both buffers; then
    // refreshes it when open, else opens it.
    void Initialize(TDataCursor* cursor, int recordNumber, char* recordBuffer, char* oldRecordBuffer,
                    bool physical);
    void StartUpdateableTrigger();
    // Posts when a field was written, else cancels; nothing outside an edit.
    void EndUpdateableTrigger();
    bool Updating() const;
    // Initialize and StartUpdateableTrigger unless already updating on this
    // cursor and buffer; an edit left open on another buffer is ended first,
    // so a handler never sees a buffer that its write no longer owns.
    void BeginUpdate(TDataCursor* cursor, int recordNumber, char* recordBuffer, char* oldRecordBuffer);

    int GetFieldCount() const;
    vcl::TFields& GetFields();
    vcl::Variant GetFieldValue(const std::string& fieldName) const;
    void SetFieldValue(const std::string& fieldName, const vcl::Variant& value);
    bool GetModified() const;
    int GetRecNo() const;
    int32_t GetRecordID();
    std::string GetRecordHash();
    uint16_t GetRecordSize();
    std::unique_ptr<vcl::TStream> CreateBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode);
    vcl::TField* FieldByName(const std::string& name) const;
    vcl::TField* FindField(const std::string& name) const;
    int GetBlobFieldData(int fieldNo, vcl::TBlobByteData& buffer);
    void GetFieldNames(std::vector<std::string>& names) const;

    TQDBRecordDataSet& DataSet() { return *dataSet_; }

  private:
    std::unique_ptr<TQDBRecordDataSet> dataSet_;
};

}  // namespace qdb
