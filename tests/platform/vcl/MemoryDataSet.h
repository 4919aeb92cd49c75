// A small dataset kept in memory, written for the framework's tests: rows of record
// images in a vector, a cursor that stands on a row or on the crack before the first
// or after the last one, an optional master link that limits the rows to those whose
// DetailFields equal the master's MasterFields, and counters that make the next
// edits, posts or deletes fail as a storage error would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/DB.h"

namespace testing_vcl {

class MemoryDataSet : public vcl::TDataSet {
  public:
    explicit MemoryDataSet(vcl::TComponent* owner = nullptr);
    ~MemoryDataSet() override;

    // Structure, kept across opens (the field definitions are refilled from it).
    void Define(const std::string& name, vcl::TFieldType type, int size = 0, bool required = false);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // A stored value as text ("" for NULL), read without moving the dataset.
    std::string Stored(int row, const std::string& fieldName);

    // Failures of the next operations: EDatabaseError with this text.
    int FailEdits = 0;
    int FailPosts = 0;
    int FailDeletes = 0;
    std::string FailureText = "Record locked by another user";
    bool ReadOnlyTable = false;

    // Master-detail.
    void SetMasterSource(vcl::TDataSource* source);
    void SetMasterFields(const std::string& masterFields) { masterLink_.SetFieldNames(masterFields); }
    std::string DetailFields;
    vcl::TDataSource* GetDataSource() const override { return masterLink_.DataSource(); }

    bool Locate(const std::string& keyFields, const vcl::Variant& keyValues,
                vcl::TLocateOptions options) override;
    vcl::Variant Lookup(const std::string& keyFields, const vcl::Variant& keyValues,
                        const std::string& resultFields) override;
    bool BookmarkValid(const char* bookmark) override;
    int CompareBookmarks(const char* bookmark1, const char* bookmark2) override;
    bool IsSequenced() const override { return true; }
    void SetRecNo(int value) override;
    void SetFiltered(bool value) override;
    void SetOnFilterRecord(const vcl::TFilterRecordEvent& value) override;
    std::unique_ptr<vcl::TStream> CreateBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode) override;

    using vcl::TDataSet::ActiveBuffer;
    using vcl::TDataSet::BufferCount;
    using vcl::TDataSet::RecordCountInBuffers;

  protected:
    char* AllocRecordBuffer() override;
    void FreeRecordBuffer(char*& buffer) override;
    void GetBookmarkData(const char* buffer, void* data) override;
    vcl::TBookmarkFlag GetBookmarkFlag(const char* buffer) override;
    void SetBookmarkFlag(char* buffer, vcl::TBookmarkFlag flag) override;
    void SetBookmarkData(char* buffer, const void* data) override;
    vcl::TGetResult GetRecord(char* buffer, vcl::TGetMode mode, bool doCheck) override;
    int GetRecordSize() override { return recordSize_; }
    void InternalAddRecord(const void* buffer, bool append) override;
    void InternalClose() override;
    void InternalDelete() override;
    void InternalFirst() override { pos_ = -1; }
    void InternalLast() override { pos_ = static_cast<int>(rows_.size()); }
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalHandleException() override { vcl::HandleApplicationException(this); }
    void InternalInitFieldDefs() override;
    void InternalInitRecord(char* buffer) override;
    void InternalOpen() override;
    void InternalPost() override;
    void InternalSetToRecord(char* buffer) override;
    bool IsCursorOpen() const override { return open_; }
    void InternalEdit() override;
    bool GetFieldData(vcl::TField* field, void* buffer) override;
    void SetFieldData(vcl::TField* field, const void* buffer) override;
    bool GetCanModify() const override { return !ReadOnlyTable; }
    int GetRecordCount() const override;
    int GetRecNo() const override;
    void ClearCalcFields(char* buffer) override;

  private:
    struct Def {
        std::string name;
        vcl::TFieldType type;
        int size;
        bool required;
        int offset = 0;
        int dataSize = 0;
    };
    struct Row {
        int id;
        std::vector<char> image;
        std::map<int, std::string> blobs;  // BLOB bytes by field number
    };
    class BlobStream;

    int RowIndex(int id) const;
    bool Visible(int index);
    void CopyRow(int index, char* buffer);
    int BufferRowId(const char* buffer) const;
    void SetBufferRowId(char* buffer, int id) const;
    char* StateBuffer();
    void MasterChanged();
    bool Matches(int index, const std::vector<vcl::TField*>& fields, const vcl::Variant& values,
                 vcl::TLocateOptions options);
    void Fail(int& counter);

    std::vector<Def> defs_;
    std::vector<Row> rows_;
    int nextId_ = 1;
    int pos_ = -1;
    bool open_ = false;
    int recordSize_ = 0;
    std::vector<char> oldImage_;
    char* filterBuffer_ = nullptr;
    std::map<int, std::string> pendingBlobs_;  // BLOBs written in the record being edited
    vcl::TMasterDataLink masterLink_{this};
    std::vector<vcl::Variant> range_;  // values DetailFields must equal; empty: all rows
};

}  // namespace testing_vcl
