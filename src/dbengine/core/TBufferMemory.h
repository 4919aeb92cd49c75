// The memory of the buffers one file's cache makes, all of one size: blocks
// carved from chunks of many blocks, so that a long transaction, which makes
// a buffer for every record slot it touches, allocates and frees once per
// chunk instead of once per buffer.
//
// The memory follows the cache down: a chunk goes back to the heap as soon
// as its last block is given back, and only one emptied chunk is kept for
// the buffers that come next. A chunk holds at most 16 blocks, so whatever
// buffers a shrinking cache keeps, the memory held stays within 16 times
// what they need. A chunk with free blocks is used before a new one is
// made. A block is handed out as it was left (its user clears it).
//
// Errors: Take raises std::bad_alloc. Locking: none of its own; it is used
// under the rules of the cache that owns it. Every block must be given back
// before the memory goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qdb {

class TBufferMemory {
  public:
    TBufferMemory() = default;
    ~TBufferMemory();
    TBufferMemory(const TBufferMemory&) = delete;
    TBufferMemory& operator=(const TBufferMemory&) = delete;

    // A block of size bytes, aligned for any object; null when blocks of
    // another size are still out (the first block taken while none is out
    // sets the size).
    void* Take(size_t size);
    // A block from Take of any memory back to the memory it came from.
    static void Give(void* block);
    // Counts a block out whose object must be destroyed before its block
    // goes back, so that Abandon is refused while it is out; Give with
    // pinned true takes it off again.
    static void Pin(void* block);
    static void Give(void* block, bool pinned);
    // Takes every block back at once, leaving what is in them as it is: for a
    // cache dropping objects that hold nothing but their bytes. False, with
    // nothing changed, while a pinned block is out.
    bool Abandon();

    size_t BlockSize() const { return blockSize_; }
    size_t BlocksOut() const { return blocksOut_; }
    size_t PinnedOut() const { return pinnedOut_; }
    // Chunks held, the kept empty one included.
    size_t ChunkCount() const { return chunkCount_; }

  private:
    struct TChunk;

    TChunk* NewChunk();
    void Release(TChunk* chunk, void* block);
    void Unlink(TChunk* chunk);
    void FreeChunk(TChunk* chunk);

    size_t blockSize_ = 0;
    // Block size with its header, rounded to the alignment.
    size_t stride_ = 0;
    size_t blocksPerChunk_ = 0;
    size_t blocksOut_ = 0;
    size_t pinnedOut_ = 0;
    size_t chunkCount_ = 0;
    // Every chunk held, the kept empty one included.
    TChunk* all_ = nullptr;
    // Chunks with a free or an uncarved block, most recently freed into first.
    TChunk* open_ = nullptr;
    // One emptied chunk kept for the next blocks.
    TChunk* empty_ = nullptr;
};

}  // namespace qdb
