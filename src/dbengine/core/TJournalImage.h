// The bytes of a flush journal's image while they are collected: a growable
// array of bytes whose new bytes are zero, as a std::vector's are, without
// clearing memory that is zero already.
//
// A small image lives on the heap. A large one lives in memory mapped for it
// alone, which starts zero, grows in place or is moved by its pages rather
// than copied, and is kept for the next large image of any table of the
// process when it goes (up to kKeptBytes, its pages left for the system to
// take back when it needs them): a bulk commit, which fills an image of
// megabytes once, then finds its pages faulted in already instead of faulting
// in fresh ones at every commit.
//
// Errors: growing raises std::bad_alloc. Locking: an image is used by one
// thread at a time; the kept memory is shared under a lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qdb {

class TJournalImage {
  public:
    // Memory of at most this many bytes is kept when an image lets it go.
    static constexpr size_t kKeptBytes = size_t(16) << 20;

    TJournalImage() = default;
    ~TJournalImage();
    TJournalImage(const TJournalImage&) = delete;
    TJournalImage& operator=(const TJournalImage&) = delete;

    uint8_t* Data() { return bytes_; }
    const uint8_t* Data() const { return bytes_; }
    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // True while the bytes lie in memory mapped for the image.
    bool Mapped() const { return mapped_; }

    // Room for capacity bytes without moving; never shrinks.
    void Reserve(size_t capacity);
    // Bytes added are zero.
    void Resize(size_t size);
    void Append(const void* bytes, size_t count);
    // Size 0; the memory stays.
    void Clear() { size_ = 0; }
    // Lets the memory go (a large image's to be kept), size and capacity 0.
    void Release();

  private:
    void Grow(size_t atLeast);
    void MoveToMapping(size_t capacity);

    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    // Bytes from here on are known to be zero.
    size_t zeroFrom_ = 0;
    bool mapped_ = false;
};

}  // namespace qdb
