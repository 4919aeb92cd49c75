// The BLOB file's header against the file itself: a partly written last
// block, a block count that disagrees with the size, a free-chain head
// outside the file.
#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

// Zero passes because it stands for an empty free chain, and the highest number allowed is the
// last block in use. With NextIOBlock at 5, the numbers 0 to 4 pass. The 64-bit subtraction turns
// a NextIOBlock of 0 into -1, so every number is then refused.
bool TBlobFile::CheckBlockNumber(int32_t number) const {
    return number >= 0 && int64_t(number) <= int64_t(header_.NextIOBlock()) - 1;
}

void TBlobFile::CheckHeader() {
    TAuxiliaryTableFile::CheckHeader();
    if (!CheckBlockNumber(int32_t(header_.NextFree()))) Raise(QDB_HEADERCORRUPT);
}

bool TBlobFile::RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) {
    const auto log = [&](const std::string& fault) {
        if (faultLog) faultLog(verifyOnly ? fault : fault + ", error fixed");
    };
    bool valid = true;
    const int64_t blockSize = GetBlockSize();
    int64_t size = GetSize();
    // With 512-byte blocks and 1300 bytes behind the header, 276 bytes are left over, so the end
    // moves back to 1024 bytes, two whole blocks.
    if (blockSize > 0 && size > kBlobHeaderSize && (size - kBlobHeaderSize) % blockSize != 0) {
        valid = false;
        log("BLOB blocks not aligned on even block size boundaries");
        if (!verifyOnly) {
            const int64_t end = size - (size - kBlobHeaderSize) % blockSize;
            {
                TEngineFileLock lock(*this);
                Seek(end, kSeekFromStart);
                Write(nullptr, 0);
            }
            if (cursor != nullptr && cursor->GetDataSession() != nullptr &&
                cursor->GetDataSession()->ForceBufferFlush())
                Flush();
            size = GetSize();
        }
    }
    // Blocks count from 1 and NextIOBlock is one past the last: two blocks need 3, an empty file
    // needs 1.
    const int64_t blocks = blockSize > 0 && size > kBlobHeaderSize ? (size - kBlobHeaderSize) / blockSize : 0;
    if (blocks + 1 != int64_t(header_.NextIOBlock())) {
        valid = false;
        log("Physical BLOB block count not correct");
        if (!verifyOnly) {
            header_.SetNextIOBlock(uint32_t(blocks + 1));
            MarkChanged();
        }
    }
    // CheckBlockNumber reads NextIOBlock, so the block count has to be corrected before this test.
    if (!CheckBlockNumber(int32_t(header_.NextFree()))) {
        valid = false;
        log("Invalid free BLOB block pointer in header");
        if (!verifyOnly) header_.SetNextFree(0);
    }
    // Runs without a fault too, and its MarkChanged also covers the free pointer reset above.
    if (!verifyOnly) {
        header_.SetVersionNum(kTableFormatVersion);
        MarkChanged();
    }
    return valid;
}

}  // namespace qdb
