// What the index and BLOB files share: a 512-byte header whose first 33 bytes
// mean what they mean in the data file, enciphered as one piece in an
// encrypted table, and units whose size the data file's header gives. The
// unit formats themselves (pages, blocks) belong to the file kinds.
#pragma once

#include <cstdint>
#include <span>

#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TableFileServices.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

class TDataFile;

class TAuxiliaryTableFile : public TBufferedFile {
  public:
    // changedOffset: the header byte that marks unwritten changes in memory.
    TAuxiliaryTableFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile,
                        int32_t changedOffset);

    TTableFileOwner& Owner() const { return owner_; }
    TDataFile& DataFile() const { return dataFile_; }
    const TTableFileHeader& GetHeader() const { return header_; }
    // Puts back an earlier image of the header, keeping the update stamp.
    void RestoreHeaderImage(const TTableFileHeader::Image& image);
    bool HeaderChanged() const { return header_.Bytes()[size_t(changedOffset_)] != 0; }

    // Checks version and signature as the data file does.
    void OpenFile() override;
    void CreateFile() override;
    void ReadHeader() override;
    bool WriteHeader(bool force) override;
    void UpdateHeaderStamp() override;
    void ClearHeader() override;
    bool CheckForChanges() override;
    void CheckHeader() override;
    bool RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) override;

    void IncNextBuffer() override;
    int32_t GetIOBlocksUsed() override { return int32_t(header_.NextIOBlock()) - 1; }
    int32_t GetLastUpdateStamp() override { return int32_t(header_.UpdateStamp()); }
    // At the engine's file-size limit: QDB_TABLEFULL.
    void CheckMaxBuffers() override;

    // The chain head, or the append position when the chain is empty.
    int32_t GetNextFreeNumber() const;
    void SetNextFreeNumber(int32_t number);

  protected:
    [[noreturn]] void Raise(uint16_t code);
    void MarkChanged() { header_.Bytes()[size_t(changedOffset_)] = 1; }
    uint16_t CheckHeaderImage(const TTableFileHeader& header) const;
    void ReadHeaderImage(TTableFileHeader& header);
    // Opens as OpenFile does, reading what follows the header into the rest
    // of start in the same read; the bytes read, short of start's size at
    // the end of the file (less than a header when it was read alone).
    int32_t OpenFileReading(std::span<uint8_t> start);

    TTableFileHeader header_;

  private:
    // Makes a header image as read the one in memory: deciphered, without
    // the changed mark.
    void FinishHeaderImage(TTableFileHeader& header);

    TTableFileOwner& owner_;
    TDataFile& dataFile_;
    int32_t changedOffset_;
};

}  // namespace qdb
