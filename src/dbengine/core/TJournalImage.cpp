#include "dbengine/core/TJournalImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace qdb {

namespace {

// An image that needs more than this many bytes is mapped.
constexpr size_t kMappedFrom = size_t(64) << 10;

size_t PageRound(size_t bytes) {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The mapping one image let go, for the next one. Never destroyed, so that an
// image going at the process's end finds it: what it holds then goes with the process.
struct TKeptMapping {
    std::mutex lock;
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
    size_t zeroFrom = 0;
};

TKeptMapping& Kept() {
    static TKeptMapping* kept = new TKeptMapping;
    return *kept;
}

}  // namespace

TJournalImage::~TJournalImage() {
    Release();
}

void TJournalImage::Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > kMappedFrom) return MoveToMapping(capacity);
    void* grown = std::realloc(bytes_, capacity);
    if (!grown) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(grown);
    capacity_ = capacity;
    // Nothing of heap memory is known to be zero.
    zeroFrom_ = capacity_;
}

void TJournalImage::Grow(size_t atLeast) {
    Reserve(std::max({atLeast, capacity_ * 2, size_t(256)}));
}

// A mapping grows in place or moves by its pages (mremap), and the pages it
// gains are zero.
void TJournalImage::MoveToMapping(size_t capacity) {
    capacity = PageRound(capacity);
    if (mapped_) {
        void* moved = mremap(bytes_, capacity_, capacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        bytes_ = static_cast<uint8_t*>(moved);
        capacity_ = capacity;
        return;
    }
    uint8_t* mapping = nullptr;
    size_t mappedSize = 0;
    size_t zeroFrom = 0;
    {
        TKeptMapping& kept = Kept();
        std::lock_guard<std::mutex> guard(kept.lock);
        std::swap(mapping, kept.bytes);
        std::swap(mappedSize, kept.capacity);
        std::swap(zeroFrom, kept.zeroFrom);
    }
    if (mapping && mappedSize < capacity) {
        void* moved = mremap(mapping, mappedSize, capacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            munmap(mapping, mappedSize);
            mapping = nullptr;
        } else {
            mapping = static_cast<uint8_t*>(moved);
            mappedSize = capacity;
        }
    }
    if (!mapping) {
        void* fresh = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) throw std::bad_alloc();
        mapping = static_cast<uint8_t*>(fresh);
        mappedSize = capacity;
        zeroFrom = 0;
    }
    if (size_ > 0) std::memcpy(mapping, bytes_, size_);
    std::free(bytes_);
    bytes_ = mapping;
    capacity_ = mappedSize;
    zeroFrom_ = std::max(zeroFrom, size_);
    mapped_ = true;
}

void TJournalImage::Resize(size_t size) {
    if (size > capacity_) Grow(size);
    if (size > size_) {
        const size_t cleared = std::min(size, zeroFrom_);
        if (cleared > size_) std::memset(bytes_ + size_, 0, cleared - size_);
        zeroFrom_ = std::max(zeroFrom_, size);
    }
    size_ = size;
}

void TJournalImage::Append(const void* bytes, size_t count) {
    if (count == 0) return;
    if (size_ + count > capacity_) Grow(size_ + count);
    std::memcpy(bytes_ + size_, bytes, count);
    size_ += count;
    zeroFrom_ = std::max(zeroFrom_, size_);
}

// A kept mapping's pages may be taken back by the system (MADV_FREE) until
// they are written again: each then reads as it was or as zero, and the bytes
// from zeroFrom on, never written, stay zero either way.
void TJournalImage::Release() {
    if (mapped_) {
        uint8_t* unmap = bytes_;
        size_t unmapSize = capacity_;
        if (capacity_ <= kKeptBytes) {
            madvise(bytes_, std::min(PageRound(zeroFrom_), capacity_), MADV_FREE);
            TKeptMapping& kept = Kept();
            std::lock_guard<std::mutex> guard(kept.lock);
            // The larger of the two is kept.
            if (capacity_ > kept.capacity) {
                unmap = kept.bytes;
                unmapSize = kept.capacity;
                kept.bytes = bytes_;
                kept.capacity = capacity_;
                kept.zeroFrom = zeroFrom_;
            }
        }
        if (unmap) munmap(unmap, unmapSize);
    } else {
        std::free(bytes_);
    }
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    zeroFrom_ = 0;
    mapped_ = false;
}

}  // namespace qdb
