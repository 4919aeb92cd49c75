#include "dbengine/core/TFlushJournal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>

#include "dbengine/core/FileFaults.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

constexpr char kMagic[8] = {'Q', 'D', 'B', 'F', 'L', 'U', 'S', 'H'};
constexpr size_t kHeaderSize = 32;
constexpr size_t kEntryHeaderSize = 13;
constexpr size_t kTrailerSize = 16;
// A journal image larger than this is not mapped nor kept by its journal (its
// memory may stay with the process, see TJournalImage), and its file is cut
// back to this size once it is done.
constexpr size_t kKeptImageSize = size_t(1) << 20;
// The journal file grows in steps of this size.
constexpr size_t kFileStep = size_t(64) << 10;

uint32_t Checksum(const uint8_t* bytes, size_t size) {
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, size));
}

}  // namespace

TFlushJournal::TFlushJournal(std::string fileName) : fileName_(std::move(fileName)) {}

// Unique to one flush among all processes: a number drawn once, counted on,
// and the process number, as a forked process goes on from its parent's count.
uint64_t TFlushJournal::NextNonce() {
    static std::atomic<uint64_t> next{[] {
        std::random_device seed;
        return (uint64_t(seed()) << 32) ^ uint64_t(seed());
    }()};
    return next.fetch_add(1, std::memory_order_relaxed) ^ (uint64_t(OSGetProcessID()) << 40);
}

TFlushJournal::~TFlushJournal() {
    Abandon();
    Close();
}

// The descriptor is kept for the table's next open, with its mapping (see
// OSKeepDescriptor): it holds no lock, and a journal deleted or renamed
// meanwhile is opened anew.
void TFlushJournal::Close() {
    if (handle_ >= 0) {
        OSKeepDescriptor(handle_, fileName_, O_RDWR, mapping_, mappedSize_, seen_ ? &*seen_ : nullptr);
        mapping_ = nullptr;
        mappedSize_ = 0;
    }
    Unmap();
    handle_ = -1;
    seen_.reset();
}

void TFlushJournal::Unmap() {
    if (mapping_) munmap(mapping_, mappedSize_);
    mapping_ = nullptr;
    mappedSize_ = 0;
}

// The handle stays open with the table: a table is deleted or renamed, which
// takes its journal along, only while nobody has it open. With map the first
// kKeptImageSize bytes at most are mapped, the file grown (its blocks
// allocated, so that a full disk fails here and not in a store to the
// mapping) to hold need bytes. Nobody cuts the file below that size.
bool TFlushJournal::Open(bool create, size_t need, bool map) {
    if (handle_ < 0) {
        void* mapped = nullptr;
        size_t mappedSize = 0;
        bool reused = false;
        OSPathStatus seen;
        handle_ = OSOpenKeptDescriptor(fileName_, O_RDWR | O_NOCTTY | (create ? O_CREAT : 0), 0666, &mapped,
                                       &mappedSize, &reused, &seen);
        if (handle_ < 0) return false;
        seen_.reset();
        if (reused) seen_ = seen;
        mapping_ = static_cast<uint8_t*>(mapped);
        mappedSize_ = mappedSize;
        // A table opened again and again flushes again and again, its journal
        // kept open between: it maps the journal as one that stays open does,
        // and keeps the mapping with the descriptor.
        if (reused) commits_ = std::max<uint32_t>(commits_, 1);
    }
    if (!map || need <= mappedSize_) return true;
    if (need > kKeptImageSize) return false;
    struct stat info {};
    if (fstat(handle_, &info) != 0) return false;
    size_t size = std::min(size_t(info.st_size), kKeptImageSize);
    if (size < need) {
        size = (need + kFileStep - 1) / kFileStep * kFileStep;
        if (posix_fallocate(handle_, 0, off_t(size)) != 0) return false;
    }
    Unmap();
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle_, 0);
    if (mapped == MAP_FAILED) return false;
    mapping_ = static_cast<uint8_t*>(mapped);
    mappedSize_ = size;
    return true;
}

int32_t TFlushJournal::FileIndex(const TEngineFile& file) const {
    for (size_t i = 0; i < kFiles; ++i)
        if (files_[i] == &file) return int32_t(i);
    return -1;
}

void TFlushJournal::Begin(const TFiles& files, size_t expected) {
    Abandon();
    files_ = files;
    for (TEngineFile* file : files_)
        if (file && file->Opened()) file->Capture = this;
    flushWanted_.fill(false);
    entryCount_ = 0;
    roomGiven_ = false;
    // Only touched pages of the room take memory; the cap keeps a guess
    // from a flush of a huge cache within reason.
    constexpr size_t kMaxReserved = size_t(64) << 20;
    image_.Reserve(kHeaderSize + std::min(expected, kMaxReserved) + kTrailerSize);
    image_.Resize(kHeaderSize);
    capturing_ = true;
}

void TFlushJournal::Abandon() {
    for (TEngineFile* file : files_)
        if (file && file->Capture == this) file->Capture = nullptr;
    capturing_ = false;
    entryCount_ = 0;
    roomGiven_ = false;
    if (image_.Capacity() > kKeptImageSize)
        image_.Release();
    else
        image_.Clear();
}

void TFlushJournal::Captured(TEngineFile& file, int64_t offset, const void* buffer, int32_t count) {
    roomGiven_ = false;
    const int32_t index = FileIndex(file);
    if (!capturing_ || index < 0 || count < 0) {
        file.WriteThrough(offset, buffer, count);
        return;
    }
    uint8_t entry[kEntryHeaderSize];
    entry[0] = uint8_t(index);
    WriteInt64LE(entry + 1, offset);
    WriteInt32LE(entry + 9, count);
    image_.Append(entry, kEntryHeaderSize);
    if (count > 0) image_.Append(buffer, size_t(count));
    ++entryCount_;
}

uint8_t* TFlushJournal::CapturedRoom(TEngineFile& file, int64_t offset, int32_t count) {
    roomGiven_ = false;
    const int32_t index = FileIndex(file);
    if (!capturing_ || index < 0 || count <= 0) return nullptr;
    const size_t at = image_.Size();
    // The room is zero, as a block run's buffer is before its blocks go in.
    image_.Resize(at + kEntryHeaderSize + size_t(count));
    uint8_t* entry = image_.Data() + at;
    entry[0] = uint8_t(index);
    WriteInt64LE(entry + 1, offset);
    WriteInt32LE(entry + 9, count);
    ++entryCount_;
    roomAt_ = at;
    roomGiven_ = true;
    return entry + kEntryHeaderSize;
}

void TFlushJournal::TakeBackRoom() {
    if (!roomGiven_) return;
    roomGiven_ = false;
    image_.Resize(roomAt_);
    --entryCount_;
}

void TFlushJournal::FlushWanted(TEngineFile& file) {
    const int32_t index = FileIndex(file);
    if (index >= 0) flushWanted_[size_t(index)] = true;
}

void TFlushJournal::Apply(const uint8_t* entries, size_t size, const TFiles& files) {
    std::vector<size_t> dataHeaders;
    auto write = [&](size_t at) {
        const uint8_t* entry = entries + at;
        TEngineFile* file = files[entry[0]];
        const int32_t count = ReadInt32LE(entry + 9);
        if (file && file->Opened())
            file->WriteThrough(ReadInt64LE(entry + 1), entry + kEntryHeaderSize, count);
    };
    for (size_t at = 0; at + kEntryHeaderSize <= size;) {
        const uint8_t index = entries[at];
        const int64_t offset = ReadInt64LE(entries + at + 1);
        const int32_t count = ReadInt32LE(entries + at + 9);
        if (index >= kFiles || count < 0 || at + kEntryHeaderSize + size_t(count) > size) break;
        // Readers take the data file's header for the sign of a change: once it
        // is written, everything it stands for is there.
        if (index == 0 && offset == 0)
            dataHeaders.push_back(at);
        else
            write(at);
        at += kEntryHeaderSize + size_t(count);
    }
    for (size_t at : dataHeaders) write(at);
}

void TFlushJournal::MarkDone(size_t written) {
    static constexpr uint8_t kCleared[sizeof kMagic] = {};
    WriteCutPoint();
    if (mapping_)
        std::memcpy(mapping_, kCleared, sizeof kCleared);
    else if (pwrite(handle_, kCleared, sizeof kCleared, 0) != ssize_t(sizeof kCleared))
        return;
    // A large journal gives its space back, down to what may be mapped.
    if (written > kKeptImageSize && ftruncate(handle_, off_t(kKeptImageSize)) != 0) {
        // Only space is lost.
    }
}

bool TFlushJournal::Commit(bool flushOS) {
    for (TEngineFile* file : files_)
        if (file && file->Capture == this) file->Capture = nullptr;
    capturing_ = false;
    if (entryCount_ == 0) {
        for (size_t i = 0; i < kFiles; ++i)
            if (flushWanted_[i] && files_[i] && files_[i]->Opened()) files_[i]->Flush();
        Abandon();
        return false;
    }
    const size_t entries = image_.Size() - kHeaderSize;
    const uint64_t nonce = NextNonce();
    uint8_t* header = image_.Data();
    std::memcpy(header, kMagic, sizeof kMagic);
    WriteInt64LE(header + 8, int64_t(nonce));
    WriteInt64LE(header + 16, int64_t(entries));
    WriteUInt32LE(header + 24, Checksum(header + kHeaderSize, entries));
    WriteUInt32LE(header + 28, entryCount_);
    const size_t at = image_.Size();
    image_.Resize(at + kTrailerSize);
    WriteInt64LE(image_.Data() + at, int64_t(nonce));
    std::memcpy(image_.Data() + at + 8, kMagic, sizeof kMagic);

    // Without a journal the writes are made as they always were.
    WriteCutPoint();
    // A table that flushes again and again writes its journal through a
    // mapping: stores reach the file's pages, which outlive the process,
    // without a write call and the time stamps it updates. Its first flush,
    // which may be its only one, writes once rather than map the file, and
    // so does a large one.
    const size_t size = image_.Size();
    const bool map = ++commits_ > 1 && size <= kKeptImageSize;
    const bool opened = Open(true, size, map);
    bool journaled = false;
    if (opened && map) {
        std::memcpy(mapping_ + sizeof kMagic, image_.Data() + sizeof kMagic, size - sizeof kMagic);
        std::memcpy(mapping_, image_.Data(), sizeof kMagic);
        if (flushOS) msync(mapping_, size, MS_SYNC);
        journaled = true;
    } else if (opened) {
        journaled = pwrite(handle_, image_.Data(), size, 0) == ssize_t(size);
        if (journaled && flushOS) fdatasync(handle_);
    }
    Apply(image_.Data() + kHeaderSize, entries, files_);
    for (size_t i = 0; i < kFiles; ++i)
        if (flushWanted_[i] && files_[i] && files_[i]->Opened()) files_[i]->Flush();
    if (opened) MarkDone(size);
    Abandon();
    return journaled;
}

bool TFlushJournal::Recover(const TFiles& files) {
    uint8_t header[kHeaderSize];
    if (!Open(false, 0, false) || pread(handle_, header, kHeaderSize, 0) != ssize_t(kHeaderSize) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return false;
    const uint64_t nonce = uint64_t(ReadInt64LE(header + 8));
    const int64_t entries = ReadInt64LE(header + 16);
    struct stat info {};
    bool sound = fstat(handle_, &info) == 0 && entries >= 0 &&
                 entries <= int64_t(info.st_size) - int64_t(kHeaderSize + kTrailerSize);
    std::vector<uint8_t> image;
    if (sound) {
        image.resize(kHeaderSize + size_t(entries) + kTrailerSize);
        const uint8_t* trailer = image.data() + kHeaderSize + entries;
        sound = pread(handle_, image.data(), image.size(), 0) == ssize_t(image.size()) &&
                uint64_t(ReadInt64LE(trailer)) == nonce &&
                std::memcmp(trailer + 8, kMagic, sizeof kMagic) == 0 &&
                Checksum(image.data() + kHeaderSize, size_t(entries)) == ReadUInt32LE(header + 24);
    }
    // Cut short: the flush had made none of its writes.
    if (sound) Apply(image.data() + kHeaderSize, size_t(entries), files);
    MarkDone(image.size());
    return sound;
}

}  // namespace qdb
