// A large read-mostly dataset for the grid tests and benchmark: rows are generated from
// their number (NUMERO, NIMI, SUMMA, PVM, RYHMA) so a million of them cost no memory;
// an edited row keeps its own image. Bookmarks are row numbers, RecNo is exact, and
// every record the dataset fetches (GetRecord) is counted, so a test can tell how many
// rows a grid read.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/vcl/DB.h"

namespace ui_test {

class RowsDataSet : public vcl::TDataSet {
  public:
    RowsDataSet(int rowCount, vcl::TComponent* owner = nullptr);
    ~RowsDataSet() override;

    // Records fetched from the rows since the last reset.
    int64_t Reads = 0;
    // Makes persistent fields for the five columns (calculated and lookup fields
    // can then be added before opening).
    void CreatePersistentFields();

    bool IsSequenced() const override { return true; }
    void SetRecNo(int value) override;
    bool BookmarkValid(const char* bookmark) override;
    int CompareBookmarks(const char* bookmark1, const char* bookmark2) override;

    // The generated value of a row's NIMI (0-based row).
    static std::string NameOf(int row);

  protected:
    char* AllocRecordBuffer() override;
    void FreeRecordBuffer(char*& buffer) override;
    void GetBookmarkData(const char* buffer, void* data) override;
    vcl::TBookmarkFlag GetBookmarkFlag(const char* buffer) override;
    void SetBookmarkFlag(char* buffer, vcl::TBookmarkFlag flag) override;
    void SetBookmarkData(char* buffer, const void* data) override;
    vcl::TGetResult GetRecord(char* buffer, vcl::TGetMode mode, bool doCheck) override;
    int GetRecordSize() override { return kRecordSize; }
    void InternalClose() override;
    void InternalDelete() override;
    void InternalFirst() override { pos_ = -1; }
    void InternalLast() override { pos_ = count_; }
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalHandleException() override;
    void InternalInitFieldDefs() override;
    void InternalInitRecord(char* buffer) override;
    void InternalOpen() override;
    void InternalPost() override;
    void InternalSetToRecord(char* buffer) override;
    bool IsCursorOpen() const override { return open_; }
    bool GetFieldData(vcl::TField* field, void* buffer) override;
    void SetFieldData(vcl::TField* field, const void* buffer) override;
    int GetRecordCount() const override { return count_; }
    int GetRecNo() const override;
    void ClearCalcFields(char* buffer) override;

  private:
    // Record image: per field a present byte and the native value.
    static constexpr int kNameSize = 20;
    static constexpr int kOffsets[5] = {0, 5, 5 + 1 + 4 * kNameSize + 1, 5 + 1 + 4 * kNameSize + 1 + 9,
                                        5 + 1 + 4 * kNameSize + 1 + 9 + 5};
    static constexpr int kRecordSize = kOffsets[4] + 5;
    void FillRow(int row, char* image) const;
    char* StateBuffer();
    int InfoOffset() const { return kRecordSize + CalcFieldsSize(); }
    int BufferRow(const char* buffer) const;

    int count_;
    int pos_ = -1;
    bool open_ = false;
    std::unordered_map<int, std::vector<char>> edited_;
};

}  // namespace ui_test
