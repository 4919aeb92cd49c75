// A table and a data file cut down to what the block cache uses: fixed blocks
// after the data header, so that a test sees the cache and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBufferedFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TableFileServices.h"

namespace cachetest {

class FakeTable : public qdb::TTableFileServices {
  public:
    explicit FakeTable(std::string name) : name_(std::move(name)) {}

    qdb::TDataSession* GetDataSession() override { return session; }
    bool GetIsRemote() override { return false; }
    bool GetInTransaction() override { return inTransaction; }
    bool GetWritten() override { return written; }
    void SetWritten(bool value) override { written = value; }
    std::string GetTableName() override { return name_; }
    std::string GetProperDataDirectoryName() override { return "Tests"; }

    qdb::TDataSession* session = nullptr;
    bool inTransaction = false;
    bool written = false;

  private:
    std::string name_;
};

// What a test file makes of its buffers, header and changes is its own.
class FakeBlockFile : public qdb::TBufferedFile {
  public:
    FakeBlockFile(qdb::TDataEngine& engine, FakeTable& table, int32_t blockSize)
        : qdb::TBufferedFile(engine, table), blockSize_(blockSize) {}

    void CorruptError() override {
        Engine().RaiseError(qdb::QDB_FILECORRUPT, {}, {}, "Tests", GetTableName());
    }
    void CheckMaxBuffers() override {}
    void IncNextBuffer() override { ++blocksUsed; }
    int32_t CalculateCapacity() override { return capacity; }
    int32_t CalculateReadAhead() override { return qdb::CalculateDataReadAhead(capacity); }
    int32_t GetIOBlockSize() override { return blockSize_; }
    int32_t GetBufferSize() override { return blockSize_; }
    int64_t GetHeaderSize() override { return qdb::kDataHeaderSize; }
    int32_t GetIOBlocksUsed() override { return blocksUsed; }
    uint8_t GetMRUBuffers() override { return qdb::kDataMRUBuffers; }
    uint8_t GetBufferExpand() override { return qdb::kDataBufferExpand; }
    void CheckHeader() override {}
    bool RepairHeader(qdb::TCursorFileServices*, const qdb::THeaderFaultLog&, bool) override { return false; }

    int32_t capacity = 16;
    int32_t blocksUsed = 0;

  private:
    int32_t blockSize_;
};

// The engine error code the action raised; 0 when it raised none.
inline uint16_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const qdb::EQDBEngineError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// How many buffers the most-recently-used list holds, each the cached buffer
// of its number; -1 when one is not.
inline int32_t ListedAsCached(const qdb::TBufferedFile& file) {
    int32_t listed = 0;
    for (const qdb::TBuffer* b = file.MRUHead(); b; b = b->Next(), ++listed)
        if (file.CachedBuffer(b->Number()) != b) return -1;
    return listed;
}

}  // namespace cachetest
