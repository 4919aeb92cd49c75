// The index file of a table as the buffer cache sees it: a 512-byte header,
// 32 index definition slots of 768 bytes, then pages of the data header's
// IndexPageSize, numbered from 1 (TPage.h holds the page format).
//
// Index header fields after the common 33 bytes: 33 u8 IndexCount, 34 32 x
// u32 root pages, 162 32 x u32 data root pages, 290 u8 HeaderChanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dbengine/core/TBuffer.h"
#include "dbengine/cursor/storage/TAuxiliaryTableFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

constexpr int32_t kIndexDefinitionSlots = 32;
constexpr int32_t kIndexHeaderChangedOffset = 290;
constexpr int32_t kIndexCountOffset = 33;
constexpr int32_t kRootPagesOffset = 34;
constexpr int32_t kDataRootPagesOffset = 162;
// Secondary indexes take slots 1 to 30; slot 31 is the text index.
constexpr uint8_t kMaxSecondaryIndexes = 30;

class TIndexFile : public TAuxiliaryTableFile {
  public:
    TIndexFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile);
    ~TIndexFile() override;

    int32_t GetPageSize();

    // Reads the header and the 32 definition slots (enciphered as one piece
    // in an encrypted table); QDB_HEADERCORRUPT for more than 30 secondary indexes.
    void OpenFile() override;
    void CreateFile() override;
    // Empty state: no pages, so no index has a root or data pages either.
    void ClearHeader() override;
    void ReadIndexes();
    // Writes the definition slots when forced or changed; true when it wrote.
    bool WriteIndexes(bool force);
    void AddPrimaryIndex(const TIndexDefinition& definition);
    // The next slot after the secondary indexes; QDB_INDEXLIMIT past 30.
    void AddSecondaryIndex(const TIndexDefinition& definition);
    void SetIndexDefinition(uint8_t number, const TIndexDefinition& definition);
    const TIndexDefinition& GetIndexDefinition(uint8_t number) const { return definitions_.at(number); }
    uint8_t GetIndexCount() const { return header_.Bytes()[kIndexCountOffset]; }
    // A remote table's index header and definitions as its server sent them
    // (TableFiles_Remote.cpp).
    void SetRemoteDescription(const TTableFileHeader::Image& header,
                              const std::array<TIndexDefinition, kIndexDefinitionSlots>& definitions);
    // Root page and first data page of index 0 to 31; 0 when it has none.
    int32_t GetRootPageNumber(uint8_t index) const;
    void SetRootPageNumber(uint8_t index, int32_t number);
    int32_t GetDataRootPageNumber(uint8_t index) const;
    void SetDataRootPageNumber(uint8_t index, int32_t number);
    // Index 0 is the record-ID index a table has without a primary index of its own.
    bool GetAutoPrimaryIndex() const;
    // With remove, secondary index i goes and the later ones move down;
    // index 0 reverts to the automatic primary index; otherwise index i is
    // only emptied. Freeing the pages is the caller's work.
    void DeleteIndex(uint8_t i, bool remove);

    std::unique_ptr<TBuffer> CreateBuffer() override;
    void CorruptError() override;
    int32_t CalculateCapacity() override;
    int32_t CalculateReadAhead() override { return 1; }
    int32_t GetIOBlockSize() override { return GetPageSize(); }
    int32_t GetBufferSize() override;
    int64_t GetHeaderSize() override { return kIndexHeaderSize; }
    uint8_t GetMRUBuffers() override { return kIndexMRUBuffers; }
    uint8_t GetBufferExpand() override { return kIndexBufferExpand; }

    // Header checks and repair of the page pointers (TIndexFile_Headers.cpp).
    void CheckHeader() override;
    bool RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) override;
    // 0, or a page from 1 to the pages used.
    bool CheckPageNumber(int32_t number) const;

  private:
    static constexpr size_t kDefinitionBytes = kIndexDefinitionSlots * TIndexDefinition::ImageSize;

    void SetIndexCount(uint8_t count);
    // Takes the definition slots from their image as read (deciphered here).
    void TakeIndexes(uint8_t* bytes);

    std::array<TIndexDefinition, kIndexDefinitionSlots> definitions_{};
    bool definitionsChanged_ = false;
};

}  // namespace qdb
