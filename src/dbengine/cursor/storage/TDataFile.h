// The data file of a table: its header and field definitions in memory and
// the record cache (TBufferedFile) over its slots. Created closed by the
// shared table (TDataTable), which owns it, opens it for the first cursor and
// writes header and definitions when it flushes.
//
// Errors are engine errors naming the table and its directory. Header and
// definition transfers hold the file section; record, table and semaphore
// locks are byte ranges far beyond the end of the file. Used by one thread
// at a time through its table. Names and texts are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TableFileServices.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

// Largest record ID and auto-increment value; the next one is refused, never
// wrapped, because an old record may still carry it.
constexpr int32_t kMaxIdentifier = 2147483647;

// Final: what its own members and the cursors ask of its sizes (blocks used,
// record and file size) for every record slot appended needs no virtual call.
class TDataFile final : public TBufferedFile {
  public:
    TDataFile(TDataEngine& engine, TTableFileOwner& table);
    ~TDataFile() override;

    TTableFileOwner& Owner() const { return owner_; }

    // --- Opening and closing ---------------------------------------------------------
    // Reads and checks header and definitions (QDB_OLDVERSION, QDB_BADSIGNATURE,
    // QDB_HEADERCORRUPT; the password digest through the table).
    void OpenFile() override;
    // A new file: version, signature, one (empty) unit position, header changed.
    void CreateFile() override;
    void CloseFile() override;
    void FreeFieldDefinitions();

    // --- Header ----------------------------------------------------------------------
    void ReadHeader() override;
    bool WriteHeader(bool force) override;
    void UpdateHeaderStamp() override;
    void ClearHeader() override;
    bool CheckForChanges() override;
    // Raises QDB_HEADERCORRUPT when header and definitions disagree.
    void CheckHeader() override;
    // Reports whether the header is sound; this file kind repairs nothing here.
    bool RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) override;
    const TDataHeader& GetHeader() const { return header_; }
    // Puts back an earlier image of the header, keeping the update stamp
    // (it never goes back, or other openers would miss a change).
    void RestoreHeaderImage(const TTableFileHeader::Image& image);
    void UpdateHeader(uint32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                      const TMD5Digest& passwordDigest, std::string_view description, int32_t lastAutoIncID,
                      uint32_t blobBlockSize, uint32_t indexPageSize);

    // --- Field definitions -----------------------------------------------------------
    // Replaces the definitions (their offsets set by the caller); QDB_BLOBLIMIT,
    // QDB_RECTOOBIG, QDB_FLDLIMIT.
    void AddFields(uint16_t count, const TFieldDefinition* fields);
    // start: the bytes that follow the header as far as a read already took
    // them (the open's); only the rest is read.
    void ReadFields(std::span<uint8_t> start = {});
    bool WriteFields();
    // Position 1 to FieldCount; raises QDB_OUTOFRANGE outside.
    void UpdateFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field);
    // 65535 and 65534 give the pseudo fields; null for no definition.
    TFieldDefinition* GetFieldDefinitionByPos(uint16_t position);
    TFieldDefinition* GetFieldDefinitionByNumber(uint16_t fieldNumber);
    TFieldDefinition* GetFieldDefinitionByName(std::string_view name);
    // -1 "RecordID", -2 "RecordHash", the position, or 0.
    int32_t GetFieldNumber(std::string_view name);
    bool DefinitionsChanged() const { return definitionsChanged_; }
    // A remote table's description as its server sent it (TableFiles_Remote.cpp).
    void SetRemoteDescription(const TTableFileHeader::Image& header, const std::vector<TFieldDefinition>& fields);
    // The header values the cursor information of a remote table carries.
    void SetRemoteVariableInfo(int32_t recordsUsed, int32_t lastAutoIncID, double lastUpdated,
                               int32_t recordCount);

    // --- Header values ---------------------------------------------------------------
    int32_t GetRecordCount() const { return int32_t(header_.RecordCount()); }
    void SetRecordCount(int32_t count) { header_.SetRecordCount(uint32_t(count)); }
    void IncRecordCount() { SetRecordCount(GetRecordCount() + 1); }
    void DecRecordCount() { SetRecordCount(GetRecordCount() - 1); }
    int32_t GetLastRecordID() const { return int32_t(header_.LastRecordID()); }
    void SetLastRecordID(int32_t id) { header_.SetLastRecordID(uint32_t(id)); }
    // QDB_TABLEFULL once 2,147,483,647 has been handed out.
    int32_t GetNextRecordID();
    int32_t GetLastAutoIncID() const { return int32_t(header_.LastAutoIncID()); }
    void SetLastAutoIncID(int32_t id) { header_.SetLastAutoIncID(uint32_t(id)); }
    int32_t GetLastBlobSignature() const { return int32_t(header_.LastBlobSignature()); }
    void SetLastBlobSignature(int32_t signature) { header_.SetLastBlobSignature(uint32_t(signature)); }
    // 2,147,483,647 is followed by 1.
    int32_t GetNextBlobSignature();
    // The chain head, or the append position when the chain is empty.
    int32_t GetNextFreeRecordNumber() const;
    void SetNextFreeRecordNumber(int32_t number) { header_.SetNextFree(uint32_t(number)); }
    int32_t GetNextIOBlock() const { return int32_t(header_.NextIOBlock()); }
    uint16_t GetFieldCount() const { return header_.FieldCount(); }
    uint16_t GetRecordSize() const { return header_.RecordSize(); }
    uint16_t GetBlobFieldCount() const { return header_.BlobFieldCount(); }
    uint32_t GetBlobBlockSize() const { return header_.BlobBlockSize(); }
    uint32_t GetIndexPageSize() const { return header_.IndexPageSize(); }
    uint32_t GetLocaleID() const { return header_.LocaleID(); }
    uint16_t GetUserMajorVersion() const { return header_.UserMajorVersion(); }
    uint16_t GetUserMinorVersion() const { return header_.UserMinorVersion(); }
    uint8_t GetVersionNum() const { return header_.VersionNum(); }
    std::string GetDescription() const { return header_.Description(); }
    bool GetEncrypted() const { return header_.Encrypted(); }
    double GetLastUpdated() const { return header_.LastUpdated() + TDataHeader::LastUpdatedBias; }

    // --- Locks (no waiting; false when not obtained) ---------------------------------
    bool LockRecord(int32_t recordNumber);
    bool UnlockRecord(int32_t recordNumber);
    bool LockTable();
    bool UnlockTable();
    bool LockSemaphore(int32_t slot);
    bool UnlockSemaphore(int32_t slot);

    // --- Cache parameters ------------------------------------------------------------
    std::unique_ptr<TBuffer> CreateBuffer() override;
    void CorruptError() override;
    // QDB_TABLEFULL at the engine's slot or file-size limit.
    void CheckMaxBuffers() override;
    void IncNextBuffer() override;
    int32_t CalculateCapacity() override;
    int32_t CalculateReadAhead() override;
    int32_t GetIOBlockSize() override { return GetRecordSize(); }
    int32_t GetBufferSize() override { return GetRecordSize(); }
    int64_t GetHeaderSize() override { return DataFileHeaderSize(GetFieldCount()); }
    int32_t GetIOBlocksUsed() override { return GetNextIOBlock() - 1; }
    int32_t GetLastUpdateStamp() override { return int32_t(header_.UpdateStamp()); }
    uint8_t GetMRUBuffers() override { return kDataMRUBuffers; }
    uint8_t GetBufferExpand() override { return kDataBufferExpand; }
    int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) override;

  private:
    [[noreturn]] void Raise(uint16_t code, std::string_view fieldName = {});
    void ReadHeaderImage(TDataHeader& header);
    void SetPseudoFields();

    TTableFileOwner& owner_;
    TDataHeader header_;
    std::vector<TFieldDefinition> fields_;
    TFieldDefinition recordIDField_;
    TFieldDefinition recordHashField_;
    bool definitionsChanged_ = false;
};

}  // namespace qdb
