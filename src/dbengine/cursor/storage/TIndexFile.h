// The index file of a table as the buffer cache sees it: a 512-byte header,
// 32 index definition slots of 768 bytes, then pages of the data header's
// IndexPageSize, numbered from 1. A stored page is a 13-byte page header and
// its entries; the entry format and the B-tree belong to the index layer.
//
// Index header fields after the common 33 bytes: 33 u8 IndexCount, 34 32 x
// u32 root pages, 162 32 x u32 data root pages, 290 u8 HeaderChanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dbengine/core/TBuffer.h"
#include "dbengine/cursor/storage/TAuxiliaryTableFile.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

constexpr int32_t kIndexDefinitionSlots = 32;
constexpr int32_t kIndexHeaderChangedOffset = 290;
constexpr int32_t kIndexCountOffset = 33;
constexpr int32_t kRootPagesOffset = 34;
constexpr int32_t kDataRootPagesOffset = 162;
// Secondary indexes take slots 1 to 30; slot 31 is the text index.
constexpr uint8_t kMaxSecondaryIndexes = 30;

class TIndexFile;

// Page types of the page header.
constexpr uint8_t kPageRoot = 0;
constexpr uint8_t kPageInterior = 1;
constexpr uint8_t kPageLeaf = 2;
constexpr uint8_t kPageRootLeaf = 3;
constexpr uint8_t kPageData = 4;
// The text index; its data pages hold the text-index parameters.
constexpr uint8_t kTextIndexNumber = 31;

// One page: its stored header apart, the entries as the buffer's data.
// Page header: 0 u8 PageType, 1 u16 NumberOfKeys, 3 u32 LeftNumber,
// 7 u32 RightNumber (the next free page of a free page), 11 u16 CompressedSize.
class TPage : public TBuffer {
  public:
    using Header = std::array<uint8_t, kIndexPageHeaderSize>;

    explicit TPage(TIndexFile& file);

    // Setters mark the page dirty.
    uint8_t GetPageType() const { return header_[0]; }
    void SetPageType(uint8_t type);
    uint16_t GetNumberOfKeys() const;
    void SetNumberOfKeys(uint16_t count);
    int32_t GetLeftNumber() const;
    void SetLeftNumber(int32_t number);
    int32_t GetRightNumber() const;
    void SetRightNumber(int32_t number);

    Header& PageHeader() { return header_; }
    const Header& PageHeader() const { return header_; }

    // Header and entries zero; the kind is the index the page is read for.
    void Initialize(uint8_t kind) override;
    void Copy(const TBuffer& other) override;
    void Read(const uint8_t* block) override;
    void Write(uint8_t* block) override;

  private:
    TIndexFile& indexFile_;
    Header header_{};
};

class TIndexFile : public TAuxiliaryTableFile {
  public:
    TIndexFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile);
    ~TIndexFile() override;

    int32_t GetPageSize();

    // Reads the header and the 32 definition slots (enciphered as one piece
    // in an encrypted table); QDB_HEADERCORRUPT for more than 30 secondary indexes.
    void OpenFile() override;
    void CreateFile() override;
    void ReadIndexes();
    // Writes the definition slots when forced or changed; true when it wrote.
    bool WriteIndexes(bool force);
    void AddPrimaryIndex(const TIndexDefinition& definition);
    // The next slot after the secondary indexes; QDB_INDEXLIMIT past 30.
    void AddSecondaryIndex(const TIndexDefinition& definition);
    void SetIndexDefinition(uint8_t number, const TIndexDefinition& definition);
    const TIndexDefinition& GetIndexDefinition(uint8_t number) const { return definitions_.at(number); }
    uint8_t GetIndexCount() const { return header_.Bytes()[kIndexCountOffset]; }
    // Root page and first data page of index 0 to 31; 0 when it has none.
    int32_t GetRootPageNumber(uint8_t index) const;
    void SetRootPageNumber(uint8_t index, int32_t number);
    int32_t GetDataRootPageNumber(uint8_t index) const;
    void SetDataRootPageNumber(uint8_t index, int32_t number);

    std::unique_ptr<TBuffer> CreateBuffer() override;
    void CorruptError() override;
    int32_t CalculateCapacity() override;
    int32_t CalculateReadAhead() override { return 1; }
    int32_t GetIOBlockSize() override { return GetPageSize(); }
    int32_t GetBufferSize() override;
    int64_t GetHeaderSize() override { return kIndexHeaderSize; }
    uint8_t GetMRUBuffers() override { return kIndexMRUBuffers; }
    uint8_t GetBufferExpand() override { return kIndexBufferExpand; }

  private:
    void SetIndexCount(uint8_t count);

    std::array<TIndexDefinition, kIndexDefinitionSlots> definitions_{};
    bool definitionsChanged_ = false;
};

}  // namespace qdb
