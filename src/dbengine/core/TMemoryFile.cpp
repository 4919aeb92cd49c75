/*
 * Serves file reads and writes from a list of separately allocated chunks, while the base class
 * keeps handles, positions and the file size. Read and Write let the base call move the position
 * first, then derive the byte range from where it ended and copy that range chunk by chunk. Write
 * grows the store before the base call, so CopyIn finds a chunk for each byte it touches.
 */
#include "dbengine/core/TMemoryFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dbengine/util/OSLayer.h"

namespace qdb {

// Every chunk byte at or beyond the file size is zero, so that a file that
// grows again reads zeros where nothing was written.

TMemoryFile::TMemoryFile(TDataEngine& engine) : TBaseFile(engine) {}

TMemoryFile::~TMemoryFile() {
    ResizeFileBuffer(0);
}

bool TMemoryFile::ResizeFileBuffer(int64_t size) {
    if (size <= 0) {
        while (!chunks_.empty()) chunks_.pop_back();
        capacity_ = 0;
        return true;
    }
    // A size of 65,537 rounds to 131,072, so two chunks are wanted.
    int64_t rounded = BlockOffset(size, kMemoryFileChunkSize);
    if (rounded < 0) return false;
    if (rounded <= capacity_) return true;
    size_t wanted = static_cast<size_t>(rounded / kMemoryFileChunkSize);
    size_t before = chunks_.size();
    try {
        chunks_.reserve(wanted);
        while (chunks_.size() < wanted)
            chunks_.push_back(std::make_unique<uint8_t[]>(static_cast<size_t>(kMemoryFileChunkSize)));
    } catch (const std::bad_alloc&) {
        // Drops the chunks added before the failure, so the chunk count still matches capacity_,
        // which has not been changed yet.
        chunks_.resize(before);
        return false;
    }
    capacity_ = rounded;
    return true;
}

int32_t TMemoryFile::CreateNew() {
    TFileSectionGuard guard(*this);
    ResizeFileBuffer(0);
    return TBaseFile::CreateNew();
}

// The range must lie within the allocated chunks, as nothing here checks it. Ten bytes at offset
// 65,530 go as 6 from the end of chunk 0 and 4 from the start of chunk 1.
void TMemoryFile::CopyOut(int64_t offset, uint8_t* buffer, int64_t count) const {
    while (count > 0) {
        int64_t within = offset % kMemoryFileChunkSize;
        int64_t piece = std::min(count, kMemoryFileChunkSize - within);
        std::memcpy(buffer, chunks_[offset / kMemoryFileChunkSize].get() + within,
                    static_cast<size_t>(piece));
        buffer += piece;
        offset += piece;
        count -= piece;
    }
}

void TMemoryFile::CopyIn(int64_t offset, const uint8_t* buffer, int64_t count) {
    while (count > 0) {
        int64_t within = offset % kMemoryFileChunkSize;
        int64_t piece = std::min(count, kMemoryFileChunkSize - within);
        std::memcpy(chunks_[offset / kMemoryFileChunkSize].get() + within, buffer,
                    static_cast<size_t>(piece));
        buffer += piece;
        offset += piece;
        count -= piece;
    }
}

void TMemoryFile::ZeroFrom(int64_t offset, int64_t end) {
    // Bytes past the capacity have no chunk; after a cut to 0 the capacity is 0 and the loop does
    // not run.
    end = std::min(end, capacity_);
    while (offset < end) {
        int64_t within = offset % kMemoryFileChunkSize;
        int64_t piece = std::min(end - offset, kMemoryFileChunkSize - within);
        std::memset(chunks_[offset / kMemoryFileChunkSize].get() + within, 0, static_cast<size_t>(piece));
        offset += piece;
    }
}

int32_t TMemoryFile::Read(int32_t handle, void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    int32_t n = TBaseFile::Read(handle, buffer, count);
    if (n <= 0) return n;
    // The base read has already advanced the position by n, so the bytes start at p - n.
    int64_t p = Seek(handle, 0, kSeekFromCurrent);
    CopyOut(p - n, static_cast<uint8_t*>(buffer), n);
    return n;
}

int32_t TMemoryFile::Write(int32_t handle, const void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    if (GetHandlePos(handle) < 0 || count < 0) return 0;
    int64_t position = Seek(handle, 0, kSeekFromCurrent);
    if (position < 0) return 0;
    int64_t oldSize = fileSize_;
    if (count == 0) {
        // A cut to 0 frees all memory; any other cut keeps the chunks.
        if (!ResizeFileBuffer(position)) return -1;
        // Clears the cut-off tail, since the kept chunks would otherwise show old bytes when the
        // file grows again.
        if (position < oldSize) ZeroFrom(position, oldSize);
        return TBaseFile::Write(handle, buffer, 0);
    }
    // Keeps position + count from overflowing below.
    if (position > INT64_MAX - count) return 0;
    // Grown before the size moves, so that a lack of memory changes nothing.
    if (!ResizeFileBuffer(position + count)) return 0;
    int32_t n = TBaseFile::Write(handle, buffer, count);
    int64_t p = Seek(handle, 0, kSeekFromCurrent);
    CopyIn(p - n, static_cast<const uint8_t*>(buffer), n);
    return n;
}

}  // namespace qdb
