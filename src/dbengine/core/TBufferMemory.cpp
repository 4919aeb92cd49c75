#include "dbengine/core/TBufferMemory.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace qdb {

namespace {

constexpr size_t kBufferMemoryAlign = alignof(std::max_align_t);
// Few blocks to a chunk: a chunk stays while any of its blocks is out, so the
// memory held is at most this many times what the live blocks need, however
// the cache that shrank chose the buffers it kept. Chunks stay below 64 KiB.
constexpr size_t kBlocksPerBufferChunk = 16;
constexpr size_t kBufferChunkBytes = 64 * 1024;

constexpr size_t RoundToBufferAlign(size_t n) {
    return (n + kBufferMemoryAlign - 1) / kBufferMemoryAlign * kBufferMemoryAlign;
}

}  // namespace

// A chunk: this header, then its blocks. Each block starts with a header
// that names its chunk; a free block holds the next free one after that.
struct TBufferMemory::TChunk {
    TBufferMemory* memory = nullptr;
    TChunk* previous = nullptr;
    TChunk* next = nullptr;
    TChunk* allPrevious = nullptr;
    TChunk* allNext = nullptr;
    uint8_t* free = nullptr;
    size_t carved = 0;
    size_t live = 0;
    bool open = false;
};

namespace {

// The chunk's address in front of every block.
constexpr size_t kBufferBlockHeader = RoundToBufferAlign(sizeof(void*));

}  // namespace

TBufferMemory::~TBufferMemory() {
    assert(blocksOut_ == 0);
    // A block still out would point into freed memory: its chunks are left.
    if (blocksOut_ != 0) return;
    while (open_) {
        TChunk* chunk = open_;
        Unlink(chunk);
        FreeChunk(chunk);
    }
    if (empty_) FreeChunk(empty_);
}

TBufferMemory::TChunk* TBufferMemory::NewChunk() {
    if (TChunk* chunk = empty_) {
        empty_ = nullptr;
        return chunk;
    }
    void* memory = ::operator new(RoundToBufferAlign(sizeof(TChunk)) + blocksPerChunk_ * stride_);
    ++chunkCount_;
    auto* chunk = ::new (memory) TChunk{this};
    chunk->allNext = all_;
    if (all_) all_->allPrevious = chunk;
    all_ = chunk;
    return chunk;
}

void TBufferMemory::FreeChunk(TChunk* chunk) {
    if (chunk->allPrevious)
        chunk->allPrevious->allNext = chunk->allNext;
    else
        all_ = chunk->allNext;
    if (chunk->allNext) chunk->allNext->allPrevious = chunk->allPrevious;
    --chunkCount_;
    ::operator delete(static_cast<void*>(chunk));
}

bool TBufferMemory::Abandon() {
    if (pinnedOut_ != 0) return false;
    while (all_) FreeChunk(all_);
    open_ = nullptr;
    empty_ = nullptr;
    blocksOut_ = 0;
    return true;
}

void TBufferMemory::Unlink(TChunk* chunk) {
    if (chunk->previous)
        chunk->previous->next = chunk->next;
    else
        open_ = chunk->next;
    if (chunk->next) chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
    chunk->open = false;
}

void* TBufferMemory::Take(size_t size) {
    if (blocksOut_ == 0 && size != blockSize_) {
        // A new size: the chunks cut for the old one go.
        while (open_) {
            TChunk* chunk = open_;
            Unlink(chunk);
            FreeChunk(chunk);
        }
        if (empty_) FreeChunk(empty_);
        empty_ = nullptr;
        blockSize_ = size;
        stride_ = kBufferBlockHeader + RoundToBufferAlign(size);
        blocksPerChunk_ = std::clamp<size_t>(kBufferChunkBytes / stride_, 1, kBlocksPerBufferChunk);
    }
    if (size != blockSize_) return nullptr;
    TChunk* chunk = open_;
    if (!chunk) {
        chunk = NewChunk();
        chunk->next = nullptr;
        chunk->previous = nullptr;
        open_ = chunk;
        chunk->open = true;
    }
    uint8_t* block = chunk->free;
    if (block) {
        std::memcpy(&chunk->free, block + kBufferBlockHeader, sizeof chunk->free);
    } else {
        block =
            reinterpret_cast<uint8_t*>(chunk) + RoundToBufferAlign(sizeof(TChunk)) + chunk->carved * stride_;
        ++chunk->carved;
        std::memcpy(block, &chunk, sizeof chunk);
    }
    ++chunk->live;
    ++blocksOut_;
    if (chunk->live == blocksPerChunk_) Unlink(chunk);
    return block + kBufferBlockHeader;
}

void TBufferMemory::Give(void* block) {
    Give(block, false);
}

void TBufferMemory::Pin(void* block) {
    TChunk* chunk = nullptr;
    std::memcpy(&chunk, static_cast<uint8_t*>(block) - kBufferBlockHeader, sizeof chunk);
    ++chunk->memory->pinnedOut_;
}

void TBufferMemory::Give(void* block, bool pinned) {
    uint8_t* start = static_cast<uint8_t*>(block) - kBufferBlockHeader;
    TChunk* chunk = nullptr;
    std::memcpy(&chunk, start, sizeof chunk);
    if (pinned) --chunk->memory->pinnedOut_;
    chunk->memory->Release(chunk, start);
}

void TBufferMemory::Release(TChunk* chunk, void* start) {
    auto* block = static_cast<uint8_t*>(start);
    std::memcpy(block + kBufferBlockHeader, &chunk->free, sizeof chunk->free);
    chunk->free = block;
    --chunk->live;
    --blocksOut_;
    if (chunk->live == 0) {
        if (chunk->open) Unlink(chunk);
        if (empty_) {
            FreeChunk(chunk);
            return;
        }
        chunk->free = nullptr;
        chunk->carved = 0;
        empty_ = chunk;
        return;
    }
    if (!chunk->open) {
        chunk->previous = nullptr;
        chunk->next = open_;
        if (open_) open_->previous = chunk;
        open_ = chunk;
        chunk->open = true;
    }
}

}  // namespace qdb
