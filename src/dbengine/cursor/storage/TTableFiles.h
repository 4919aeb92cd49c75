// The three files of a shared open table (TDataTable) as the cursor layer
// makes them: the data, index and BLOB file, with the table as their owner
// for the cipher, the password check and the transaction state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/core/TableFileServices.h"
#include "dbengine/core/TableFileSet.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

class TDataTable;

class TTableFiles : public TTableFileSet, private TTableFileOwner {
  public:
    explicit TTableFiles(TDataTable& table);
    ~TTableFiles() override;

    TBufferedFile& DataFile() override { return data_; }
    TBufferedFile& IndexFile() override { return index_; }
    TBufferedFile& BlobFile() override { return blob_; }
    TDataFile& Data() { return data_; }
    TIndexFile& Index() { return index_; }
    TBlobFile& Blob() { return blob_; }

    uint16_t GetBlobFieldCount() override { return data_.GetBlobFieldCount(); }
    bool GetEncrypted() override { return data_.GetEncrypted(); }
    void UpdateHeader(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                      const TMD5Digest& checkValue, std::string_view description, int32_t indexPageSize,
                      int32_t blobBlockSize, int32_t lastAutoIncID) override;
    void AddFields(uint16_t fieldCount, const TFieldDefinition* definitions) override;
    bool WriteFields() override { return data_.WriteFields(); }
    bool WriteIndexes(bool force) override { return index_.WriteIndexes(force); }
    void ReadIndexes() override { index_.ReadIndexes(); }
    void AddPrimaryIndex(const TIndexDefinition& definition) override { index_.AddPrimaryIndex(definition); }
    void AddSecondaryIndex(const TIndexDefinition& definition) override {
        index_.AddSecondaryIndex(definition);
    }
    void SetIndexDefinition(uint8_t number, const TIndexDefinition& definition) override {
        index_.SetIndexDefinition(number, definition);
    }

  private:
    // TTableFileOwner: everything goes to the table.
    TDataSession* GetDataSession() override;
    bool GetIsRemote() override;
    bool GetInTransaction() override;
    bool GetWritten() override;
    void SetWritten(bool written) override;
    std::string GetTableName() override;
    std::string GetProperDataDirectoryName() override;
    bool IsPrivateResultTable() override;
    void VerifyDigest(const TMD5Digest& digest) override;
    void Encrypt(void* buffer, int32_t size) override;
    void Decrypt(void* buffer, int32_t size) override;

    TDataTable& table_;
    TDataFile data_;
    TIndexFile index_;
    TBlobFile blob_;
};

// Makes every shared table open its files as TTableFiles unless another
// factory is registered; any number of calls.
void RegisterTableFiles();

}  // namespace qdb
