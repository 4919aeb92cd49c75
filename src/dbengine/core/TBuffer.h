// One block of a buffered file held in memory. The record, page and block
// classes of the table files derive from it and convert between the block as
// stored (headers, encryption) and its form in memory in Read and Write.
//
// A buffer sits in its file's sorted list and in its MRU list at once; a
// buffer in use (use count above 0) or dirty is never recycled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "dbengine/core/TBufferMemory.h"

namespace qdb {

class TBufferedFile;

// Bytes laid out right behind a buffer object, in the allocation that holds it.
struct TBytesBehind {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
};

class TBuffer {
  public:
    // size := the owner's GetBufferSize.
    explicit TBuffer(TBufferedFile& file);
    // The same with bytes.size bytes at bytes.bytes, which the buffer does
    // not free (MakeWithBytesBehind). They are left as the allocation had
    // them: the cache initializes every buffer it makes before use.
    TBuffer(TBufferedFile& file, TBytesBehind bytes);
    virtual ~TBuffer();
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    // A buffer of kind T (constructible from the file and TBytesBehind)
    // whose GetBufferSize bytes follow the object in one allocation, taken
    // from memory when given (and serving that size), else from the heap: a
    // cache that makes a buffer for every record slot a long transaction
    // touches then allocates once per slot at most. The allocation goes back
    // where it came from with the buffer; a later change of size moves the
    // bytes to an allocation of their own.
    template <class T, class FileKind>
    static std::unique_ptr<T> MakeWithBytesBehind(FileKind& file, TBufferMemory* memory = nullptr);

    // Dirty flag, number and the first min(size, other's size) bytes.
    virtual void Copy(const TBuffer& other);
    // size bytes in; marks the buffer dirty.
    virtual void CopyBuffer(const void* source);
    virtual void CopyToBuffer(void* destination) const;
    // Zero-fills the data and makes it clean; the kind is for the subclasses.
    virtual void Initialize(uint8_t kind);
    // From / to a block's bytes as they are in the file; both leave the buffer clean.
    virtual void Read(const uint8_t* block);
    virtual void Write(uint8_t* block);
    virtual bool IsEqualTo(const TBuffer& other) const;
    virtual bool IsEqualToBuffer(const void* bytes) const;
    // Asked for again by most lookups (an index branch page): recycling
    // passes it over once before taking it.
    virtual bool KeepLonger() const { return false; }

    void SetNumber(int32_t number) { number_ = number; }
    // Reallocates when the size changes.
    void SetSize(int32_t size);
    // Grows the allocation to at least size bytes; never shrinks it.
    void ResizeFileBuffer(int32_t size);
    void IncUseCount() { ++useCount_; }
    void DecUseCount() {
        if (useCount_ > 0) --useCount_;
    }
    void ClearUseCount() { useCount_ = 0; }

    TBufferedFile& File() const { return file_; }
    int32_t Number() const { return number_; }
    uint16_t UseCount() const { return useCount_; }
    uint8_t* Data() const { return data_; }
    int32_t Size() const { return size_; }
    int32_t Allocated() const { return allocated_; }
    // Towards the least and the most recently used end.
    TBuffer* Next() const { return next_; }
    TBuffer* Previous() const { return previous_; }

    // The contents changed since they were read or written.
    bool Dirty = false;

    // The allocation of a MakeWithBytesBehind buffer whose object is at object.
    static void FreeBytesBehind(void* object);

  protected:
    // Initialize for a subclass whose data lives elsewhere: clean, the bytes
    // left as they are.
    void InitializeKeepingBytes() {
        readOverwrites_ = 0;
        Dirty = false;
    }

  private:
    friend class TBufferedFile;

    // In front of a MakeWithBytesBehind object: where its allocation came from.
    static constexpr size_t kBytesBehindHeader = alignof(std::max_align_t);
    static constexpr size_t kBytesBehindAlign = alignof(std::max_align_t);
    // onlyBytes: the object holds nothing to free but the allocation.
    static void* AllocateBytesBehind(size_t size, TBufferMemory* memory, bool onlyBytes);

    void MoveBytesToHeap();

    TBufferedFile& file_;
    uint16_t useCount_ = 0;
    int32_t number_ = 0;
    uint8_t* data_ = nullptr;
    int32_t allocated_ = 0;
    int32_t size_ = 0;
    TBuffer* next_ = nullptr;
    TBuffer* previous_ = nullptr;
    // Set by the file just before Initialize when a read is about to
    // overwrite the first bytes: those are left as they are.
    int32_t readOverwrites_ = 0;
    // The victim search went past it (changed or in use) and does not look
    // at it again until it is used, released or written.
    bool passed_ = false;
    // KeepLonger's one pass is used up; a hit gives it back.
    bool spared_ = false;
    // Chosen to be dropped by the file's current DropBuffers.
    bool dropping_ = false;
    // Place in the file's list of buffers handed out since the last flush,
    // or -1 when not in it.
    int32_t touchedAt_ = -1;
    // data_ lies behind the object (MakeWithBytesBehind) and is not freed.
    bool bytesBehind_ = false;
};

// True for a buffer class whose objects, while their bytes lie behind them,
// hold nothing that their destruction frees: the cache may then give back
// their memory whole without destroying them one by one. Not inherited.
template <class T>
inline constexpr bool kBufferHoldsOnlyItsBytes = false;
template <>
inline constexpr bool kBufferHoldsOnlyItsBytes<TBuffer> = true;

// The dynamic type of a MakeWithBytesBehind buffer: its allocation is given
// back the way it was taken.
template <class T>
class TBytesBehindBuffer final : public T {
  public:
    using T::T;
    static void operator delete(void* object) { TBuffer::FreeBytesBehind(object); }
};

template <class T, class FileKind>
std::unique_ptr<T> TBuffer::MakeWithBytesBehind(FileKind& file, TBufferMemory* memory) {
    using Made = TBytesBehindBuffer<T>;
    constexpr size_t kObject = (sizeof(Made) + kBytesBehindAlign - 1) / kBytesBehindAlign * kBytesBehindAlign;
    const int32_t size = file.GetBufferSize();
    void* object =
        AllocateBytesBehind(kObject + size_t(size > 0 ? size : 0), memory, kBufferHoldsOnlyItsBytes<T>);
    try {
        return std::unique_ptr<T>(
            ::new (object) Made(file, TBytesBehind{static_cast<uint8_t*>(object) + kObject, size}));
    } catch (...) {
        FreeBytesBehind(object);
        throw;
    }
}

}  // namespace qdb
