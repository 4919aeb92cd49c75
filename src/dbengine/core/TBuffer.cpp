/*
 * Holds one block's bytes for a buffered file, either in a heap allocation of its own or right
 * behind the object in a shared one. bytesBehind_ tells the two apart and decides who frees the
 * bytes. Any resize that needs other memory first moves bytes behind the object to the heap. The
 * cache calls Initialize before a buffer is used, then Read fills it and Write empties it into a
 * block, both clearing Dirty.
 */
#include "dbengine/core/TBuffer.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/TBufferedFile.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

TBuffer::TBuffer(TBufferedFile& file) : file_(file) {
    SetSize(file.GetBufferSize());
}

TBuffer::TBuffer(TBufferedFile& file, TBytesBehind bytes) : file_(file) {
    // Bytes it gets later are its own.
    if (bytes.size <= 0) {
        // Makes AbandonBuffers destroy the buffers one by one, as dropping their memory whole
        // would leak these bytes.
        file.buffersOwnBytes_ = true;
        return;
    }
    data_ = bytes.bytes;
    allocated_ = size_ = bytes.size;
    bytesBehind_ = true;
}

// The header holds 1 when the allocation is a block of a TBufferMemory, 2
// when it is one pinned there because the object must be destroyed.
void* TBuffer::AllocateBytesBehind(size_t size, TBufferMemory* memory, bool onlyBytes) {
    // The header is a full alignment unit, so the object behind it stays aligned: with 16, a size
    // of 100 takes 116 bytes.
    const size_t total = kBytesBehindHeader + size;
    uint8_t* start = memory ? static_cast<uint8_t*>(memory->Take(total)) : nullptr;
    if (!start) {
        start = static_cast<uint8_t*>(::operator new(total));
        start[0] = 0;
    } else if (onlyBytes) {
        start[0] = 1;
    } else {
        start[0] = 2;
        TBufferMemory::Pin(start);
    }
    return start + kBytesBehindHeader;
}

void TBuffer::FreeBytesBehind(void* object) {
    uint8_t* start = static_cast<uint8_t*>(object) - kBytesBehindHeader;
    if (start[0] == 0)
        ::operator delete(start);
    else
        TBufferMemory::Give(start, start[0] == 2);
}

TBuffer::~TBuffer() {
    if (!bytesBehind_) DeAllocMem(data_);
}

// Bytes behind the object cannot grow or shrink in place.
void TBuffer::MoveBytesToHeap() {
    uint8_t* own = nullptr;
    int32_t allocated = 0;
    if (!ResizeBuffer(allocated_, own, allocated, true)) throw std::bad_alloc();
    std::memcpy(own, data_, size_t(allocated_));
    data_ = own;
    bytesBehind_ = false;
    // Its own bytes must now be freed with it.
    file_.buffersOwnBytes_ = true;
}

void TBuffer::SetSize(int32_t size) {
    // Without the data_ test, a new buffer asked for size 0 would return here unallocated.
    if (size == size_ && data_) return;
    if (bytesBehind_) MoveBytesToHeap();
    if (!ResizeBuffer(size, data_, allocated_, true)) throw std::bad_alloc();
    size_ = size;
}

void TBuffer::ResizeFileBuffer(int32_t size) {
    if (size <= allocated_) return;
    if (bytesBehind_) MoveBytesToHeap();
    // size_ stays, so copies and comparisons still cover the old length.
    if (!ResizeBuffer(size, data_, allocated_, false)) throw std::bad_alloc();
}

void TBuffer::Copy(const TBuffer& other) {
    Dirty = other.Dirty;
    number_ = other.number_;
    std::memcpy(data_, other.data_, size_t(std::min(size_, other.size_)));
}

void TBuffer::CopyBuffer(const void* source) {
    std::memcpy(data_, source, size_t(size_));
    Dirty = true;
}

void TBuffer::CopyToBuffer(void* destination) const {
    std::memcpy(destination, data_, size_t(size_));
}

void TBuffer::Initialize(uint8_t /*kind*/) {
    // With 4096 bytes about to be read into an allocation of 5000, only the last 904 are cleared.
    const int32_t keep = std::clamp(readOverwrites_, 0, allocated_);
    // Good for one call: the next Initialize without a read clears everything.
    readOverwrites_ = 0;
    if (data_ && keep < allocated_) std::memset(data_ + keep, 0, size_t(allocated_ - keep));
    Dirty = false;
}

void TBuffer::Read(const uint8_t* block) {
    std::memcpy(data_, block, size_t(file_.GetBufferSize()));
    Dirty = false;
}

void TBuffer::Write(uint8_t* block) {
    std::memcpy(block, data_, size_t(file_.GetBufferSize()));
    Dirty = false;
}

// The comparison counts 16 bits, as buffer sizes stay below 65,536 bytes.
bool TBuffer::IsEqualTo(const TBuffer& other) const {
    return CompareBytes(data_, other.data_, uint16_t(size_), false) == 0;
}

bool TBuffer::IsEqualToBuffer(const void* bytes) const {
    // The caller must supply at least size_ bytes; Dirty and the number play no part.
    return CompareBytes(data_, bytes, uint16_t(size_), false) == 0;
}

}  // namespace qdb
