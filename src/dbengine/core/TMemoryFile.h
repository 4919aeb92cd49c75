// A file that lives only in process memory, in zero-filled 64 KiB chunks:
// byte p lives in chunk p / 65,536 at offset p % 65,536. Each handle has its
// own position. The contents live as long as the object, also while no handle
// is open; only CreateNew, a write of count 0 at position 0 and the object's
// end release them.
#pragma once

#include <memory>
#include <vector>

#include "dbengine/core/TBaseFile.h"

namespace qdb {

constexpr int64_t kMemoryFileChunkSize = 65536;

class TMemoryFile : public TBaseFile {
  public:
    explicit TMemoryFile(TDataEngine& engine);
    ~TMemoryFile() override;

    int32_t CreateNew() override;
    int32_t Read(int32_t handle, void* buffer, int32_t count) override;
    int32_t Write(int32_t handle, const void* buffer, int32_t count) override;

    // size >= 1: grows the chunk store to size rounded up to whole chunks
    // (never shrinks); size <= 0: frees every chunk. False when memory runs
    // out, with the store unchanged.
    bool ResizeFileBuffer(int64_t size);

    int64_t Capacity() const { return capacity_; }
    size_t ChunkCount() const { return chunks_.size(); }

  private:
    void CopyOut(int64_t offset, uint8_t* buffer, int64_t count) const;
    void CopyIn(int64_t offset, const uint8_t* buffer, int64_t count);
    void ZeroFrom(int64_t offset, int64_t end);

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    int64_t capacity_ = 0;
};

}  // namespace qdb
