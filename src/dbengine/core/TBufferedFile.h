// A table file cut into fixed-size blocks, numbered from 1 after a header,
// with a cache of blocks in memory. Block n lies at
// GetHeaderSize + (n - 1) * GetIOBlockSize.
//
// Every cached buffer is in a hash table from block number to buffer (its
// count is held to the cache's size limit) or, when it is one of a run of
// blocks appended to the file, in an array of that run, and in a list in
// most-recently used order (a short linear look from the head serves the few
// blocks a cursor keeps asking for; recycling takes from the tail). The tail
// end of the list that the search for a buffer to recycle found changed or
// in use is remembered, so that a cache full of changed blocks is not searched again
// for every block read; using, releasing or writing a buffer takes it out of
// that end. Sequential reads fetch
// several neighbouring blocks in one system read; runs of neighbouring dirty
// blocks go out in one write, the dirty blocks being put in block order only
// when they are flushed. Inside a transaction no dirty block ever
// leaves memory before commit.
//
// A buffer is changed only while it is handed out (GetBuffer to PutBuffer),
// so a flush looks only at the buffers handed out since the last flush, kept
// in a list of their own, never at the whole cache: it keeps those still in
// use or not written, and forgets the rest. Whatever frees or recycles a
// buffer takes it out of that list.
//
// The cache takes no lock of its own: it belongs to one shared table object.
// Only disk transfers take the file section, because the file object may be
// shared with table objects of other sessions. Changes made by others are
// noticed through the data file's update counter, never by the cache itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dbengine/core/TBuffer.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TableFileServices.h"

namespace qdb {

class TBufferedFile : public TEngineFile {
  public:
    TBufferedFile(TDataEngine& engine, TTableFileServices& table);
    ~TBufferedFile() override;

    // Opens the engine file unless it is open already.
    void OpenFile() override;
    void CreateFile() override;
    // Drops every buffer, dirty or not, then closes.
    void CloseFile() override;

    // --- Supplied by the file kinds ----------------------------------------------------
    virtual std::unique_ptr<TBuffer> CreateBuffer() = 0;
    // Raises the file kind's "buffers corrupt" engine error.
    virtual void CorruptError() = 0;
    // Raises when the file may not grow by one more block.
    virtual void CheckMaxBuffers() = 0;
    // Counts one more block in the header.
    virtual void IncNextBuffer() = 0;
    virtual int32_t CalculateCapacity() = 0;
    virtual int32_t CalculateReadAhead() = 0;
    virtual int32_t GetIOBlockSize() = 0;
    virtual int32_t GetBufferSize() = 0;
    virtual int64_t GetHeaderSize() = 0;
    virtual int32_t GetIOBlocksUsed() = 0;
    virtual int32_t GetLastUpdateStamp() = 0;
    // Buffers from the MRU head a lookup examines before the sorted search.
    virtual uint8_t GetMRUBuffers() = 0;
    // Growth of the cache when no buffer can be recycled.
    virtual uint8_t GetBufferExpand() = 0;
    // Blocks worth reading in one go from the requested one in the direction.
    virtual int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction);
    virtual void InitializeBuffers();
    virtual void ReadHeader() = 0;
    // Writes when forced or changed in memory; true when it wrote.
    virtual bool WriteHeader(bool force) = 0;
    virtual void UpdateHeaderStamp() = 0;
    // Cuts the file after the header.
    virtual void ClearHeader();
    virtual void CheckHeader() = 0;
    virtual bool RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool flag) = 0;
    // Off for opens without header checks (repair, alter): the free-chain
    // head is then not refused at open, so the header repair can mend it.
    bool CheckFreePointerAtOpen = true;
    // Re-reads the header; true when its update counter differs from the one held.
    virtual bool CheckForChanges() = 0;

    // --- The cache -------------------------------------------------------------------
    // The buffer of block number with its use count raised; release it with
    // PutBuffer. The block just past the end grows the file without a read.
    // False, with buffer null, when a read lock taken on the miss found the
    // table changed and emptied its caches: the caller restarts its operation.
    bool GetBuffer(TCursorFileServices* cursor, uint8_t kind, int32_t number, bool readAhead,
                   uint8_t direction, TBuffer*& buffer);
    // As GetBuffer, but a miss reads count blocks (the requested one first) in
    // the direction: for a caller that knows which blocks come next.
    bool GetBufferRun(TCursorFileServices* cursor, uint8_t kind, int32_t number, int32_t count,
                      uint8_t direction, TBuffer*& buffer);
    void PutBuffer(TBuffer* buffer);
    // Writes the dirty buffers that nobody uses; true when anything was
    // written. Unless forced, a dirty buffer still in use is corruption.
    bool FlushBuffers(bool force);
    // Drops every buffer, dirty ones unwritten.
    void FreeBuffers();
    // Drops the buffers of blocks from number on, dirty ones unwritten (the
    // undo of blocks a failed write had added); none may be in use.
    void DiscardBuffersFrom(int32_t number);
    // Shrinks the cache back to CalculateCapacity.
    void AdjustBuffers();
    // Reads count blocks from block number on straight into bytes, passing
    // the cache by (whose changed blocks the caller must prefer); the bytes
    // that arrived.
    int32_t ReadBlocksUncached(int32_t number, int32_t count, uint8_t* bytes);

    // For a writer that alone fills new blocks at the end of the file and
    // writes them itself, passing the cache by: GrowUncached counts one more
    // block (raising as a growing read does) and answers its number; the
    // block is neither cached nor on disk until WriteBlocksUncached writes
    // count counted blocks from number on. Nobody may read such a block before.
    int32_t GrowUncached();
    void WriteBlocksUncached(int32_t number, int32_t count, const uint8_t* bytes);
    // Takes count counted blocks, none cached yet, from bytes into the cache
    // while it has room for them all: clean when they are on disk already,
    // otherwise changed, written with the next flush that writes. False,
    // taking nothing, when there is no room.
    bool KeepBlocks(uint8_t kind, int32_t number, int32_t count, const uint8_t* bytes, bool written);
    // Header size + blocks used * block size.
    int64_t GetFileSize() { return GetHeaderSize() + int64_t(GetIOBlocksUsed()) * GetIOBlockSize(); }
    std::string GetTableName();
    std::string GetProperDataDirectoryName();
    void ResizeReadBuffer(int32_t size);
    void ResizeWriteBuffer(int32_t size);

    TTableFileServices& Table() const { return table_; }
    int64_t BlockOffset(int32_t number) { return GetHeaderSize() + int64_t(number - 1) * GetIOBlockSize(); }
    // At most the bytes a flush writes now: every block touched since the
    // last one and the header, each with room for a journal entry's header.
    int64_t FlushBytesAtMost() {
        return (int64_t(touched_.size()) + 1) * 16 + int64_t(touched_.size()) * GetIOBlockSize() +
               GetHeaderSize();
    }

    // --- Statistics and inspection ---------------------------------------------------
    uint32_t CacheHits() const { return cacheHits_; }
    uint32_t CacheMisses() const { return cacheMisses_; }
    uint32_t Reads() const { return reads_; }
    int64_t BytesRead() const { return bytesRead_; }
    uint32_t Writes() const { return writes_; }
    int32_t ReadAhead() const { return readAhead_; }
    int32_t BufferCapacity() const { return capacity_; }
    int32_t CachedBufferCount() const { return count_; }
    // Places of the run of appended blocks, its holes included.
    int32_t RunLength() const { return int32_t(run_.size()); }
    // The cached buffer of block number, or null; changes nothing.
    TBuffer* CachedBuffer(int32_t number) const;
    // True when every block from first to last has a cached buffer.
    bool InCache(int32_t first, int32_t last) const;
    // Moves on with every buffer handed out and every time buffers are dropped:
    // a block changes in memory only through a buffer handed out, so while the
    // mark stands still no block of the file has changed since it was taken.
    uint64_t ChangeMark() const { return changeMark_; }
    const TBufferMemory& Memory() const { return bufferMemory_; }
    TBuffer* MRUHead() const { return mruHead_; }
    TBuffer* MRUTail() const { return mruTail_; }

  protected:
    // Calls CorruptError, which must not return.
    [[noreturn]] void RaiseCorrupt();
    // Where the file kind's CreateBuffer may take its buffers' memory from
    // (TBuffer::MakeWithBytesBehind); it outlives every buffer of the cache.
    // Null outside the cache's own making of a buffer.
    TBufferMemory* BufferMemory() { return makingBuffer_ ? &bufferMemory_ : nullptr; }

  private:
    friend class TBuffer;

    // One place of the hash table; number 0 marks a free place.
    struct TSlot {
        int32_t number;
        TBuffer* buffer;
    };
    // Places that start zeroed, taken zeroed from the allocator: a table grown
    // for a long transaction gets its pages as the system clears them, not
    // cleared once more place by place.
    class TSlots {
      public:
        explicit TSlots(size_t size = 0);
        ~TSlots() { std::free(slots_); }
        TSlots(const TSlots&) = delete;
        TSlots& operator=(const TSlots&) = delete;
        void swap(TSlots& other) noexcept {
            std::swap(slots_, other.slots_);
            std::swap(size_, other.size_);
        }
        size_t size() const { return size_; }
        TSlot& operator[](size_t i) { return slots_[i]; }
        const TSlot& operator[](size_t i) const { return slots_[i]; }
        TSlot* begin() { return slots_; }
        TSlot* end() { return slots_ + size_; }
        const TSlot* begin() const { return slots_; }
        const TSlot* end() const { return slots_ + size_; }

      private:
        TSlot* slots_ = nullptr;
        size_t size_ = 0;
    };

    // readCount -1: as many as GetReadAheadBuffers says.
    bool FetchBuffer(TCursorFileServices* cursor, uint8_t kind, int32_t number, int32_t readCount,
                     uint8_t direction, TBuffer*& buffer);
    void KeepSpare(std::unique_ptr<TBuffer> buffer);
    void ClearBuffers(bool keepSpares);
    bool FindFirstBuffer(int32_t number, TBuffer*& buffer);
    // The cached buffer of block number, or null.
    TBuffer* Lookup(int32_t number) const;
    // Block number lies in the run: it is found there or not at all.
    bool InRun(int32_t number) const { return uint32_t(number) - uint32_t(runFirst_) < run_.size(); }
    // Readies the run for the block just appended to the file, which then
    // lies inside the run or right after it: a run spent on holes is closed
    // up or handed to the table first, one the block does not follow is
    // handed to the table. False, changing no entry, when the table holds
    // the block.
    bool RunTakesAppended(int32_t number);
    // Hands every buffer of the run to the table and empties the run.
    void ReleaseRun();
    // Runs of four neighbouring blocks share one spread home, so that a scan or
    // a growing file probes a new cache line once per run, not once per block.
    // The table has at least 16 slots, so the run fits inside it.
    size_t HomeSlot(int32_t number) const {
        const uint32_t run = uint32_t(number) >> 2;
        return (size_t((run * 0x9E3779B1u) >> (slotShift_ + 2)) << 2) | (uint32_t(number) & 3u);
    }
    void HashInsert(TBuffer* buffer);
    // Doubles the table when one more entry would fill it past half.
    void RoomForOneMore();
    // Enters the entries of a table's old places into the new ones.
    void Reenter(const TSlots& old);
    // The place of block number, or the free place where its probe ends.
    size_t FindSlot(int32_t number) const;
    // The cached buffer of block number, else a new one (GetNewBuffer) entered
    // in the table or the run; made tells which. appended: the block is the
    // one just past the end of the file.
    TBuffer* FindOrMakeBuffer(uint8_t kind, int32_t number, int32_t readBytes, bool& made,
                              bool appended = false);
    // The erased buffer, or null when the number is not there; from the run
    // or the table.
    TBuffer* EraseBuffer(int32_t number);
    TBuffer* HashErase(int32_t number);
    void HashClear();
    // The table size for the cache's count and capacity.
    size_t WantedSlots() const;
    static uint32_t SlotShift(size_t size);
    // Closing: lets every buffer go with its memory whole, undestroyed, when
    // all of them may (see kBufferHoldsOnlyItsBytes); false when they must go one by one.
    bool AbandonBuffers();
    bool ShrinkSlots();
    void InsertAsFirstBuffer(TBuffer* buffer);
    void MoveToFirstBuffer(TBuffer* buffer);
    void DeleteBuffer(TBuffer* buffer);
    // The least recently used buffer that is clean and unused, or null.
    TBuffer* FindBufferToDelete(bool lookAgain);
    // Forgets which buffers the search went past: it starts at the tail again.
    void ForgetPassedBuffers();
    // A passed buffer that became clean and unused goes just in front of the
    // passed end, where the next search looks first.
    void ReturnPassedBuffer(TBuffer* buffer);
    // A buffer for block number at the MRU head, not yet in the hash table.
    // The first readBytes bytes, which a read fills at once, are not cleared.
    TBuffer* GetNewBuffer(uint8_t kind, int32_t number, int32_t readBytes);
    TBuffer* CreateNewBuffer(uint8_t kind, int32_t number, int32_t readBytes);
    TBuffer* ClearLastBuffer(uint8_t kind, int32_t number, int32_t readBytes);
    // victims holds each buffer once.
    void DropBuffers(const std::vector<TBuffer*>& victims);
    // Replaces the hash table with one of the wanted size holding the buffers
    // of the MRU list, from which dropped buffers were just taken off.
    void RebuildSlotsWithout(size_t dropped);
    TBuffer* ReadBuffers(uint8_t kind, int32_t number, int32_t count, uint8_t direction);
    void WriteRun(size_t first, size_t count);
    // In and out of touched_, in constant time.
    void NoteTouched(TBuffer* buffer);
    void ForgetTouched(TBuffer* buffer);
    // Puts a listed buffer at place at of touched_, which its old place is
    // not before, and moves at on.
    void Keep(TBuffer* buffer, size_t& at);
    bool InReadWindow(int32_t number);

    TTableFileServices& table_;
    bool remote_;
    uint8_t* readBuffer_ = nullptr;
    int32_t readBufferSize_ = 0;
    int32_t readLength_ = 0;
    int64_t readOffset_ = 0;
    uint8_t* writeBuffer_ = nullptr;
    int32_t writeBufferSize_ = 0;
    TBuffer* mruHead_ = nullptr;
    TBuffer* mruTail_ = nullptr;
    // The buffer nearest the head of the run at the MRU tail that the search
    // went past, or null when that run is empty.
    TBuffer* passedTop_ = nullptr;
    // Declared before the buffers, whose memory it may hold, so that it goes after them.
    TBufferMemory bufferMemory_;
    // Owns every buffer in no particular order; slots_ finds them by number.
    // Recycling a buffer moves only pointers.
    std::vector<std::unique_ptr<TBuffer>> pool_;
    // Dropped buffers of the current size, reused before new ones are made.
    std::vector<std::unique_ptr<TBuffer>> spare_;
    // Set while CreateBuffer runs for the cache.
    bool makingBuffer_ = false;
    // A buffer may have bytes of their own allocation, to be freed with it,
    // since the cache last held none.
    bool buffersOwnBytes_ = false;
    TSlots slots_;
    uint32_t slotShift_ = 32;
    // Buffers of the table and of the run.
    int32_t count_ = 0;
    // The run: run_[k] is the buffer of block runFirst_ + k, or null. A
    // transaction's appends land in it one after another, in order, rather
    // than at a new place of a large table every few blocks, and the table
    // does not grow for them. No block of the run's range is in the table.
    std::vector<TBuffer*> run_;
    int32_t runFirst_ = 0;
    int32_t runCount_ = 0;
    // No block above it is in the table: an append past it needs no probe.
    int32_t hashTop_ = 0;
    int32_t capacity_ = 0;
    std::vector<TBuffer*> flushList_;
    // Every buffer that may have changed since the last flush, each once; a
    // buffer's touchedAt_ is its place here.
    std::vector<TBuffer*> touched_;
    uint64_t changeMark_ = 0;
    uint32_t cacheHits_ = 0;
    uint32_t cacheMisses_ = 0;
    uint32_t reads_ = 0;
    int64_t bytesRead_ = 0;
    uint32_t writes_ = 0;
    int32_t readAhead_ = 0;
};

}  // namespace qdb
