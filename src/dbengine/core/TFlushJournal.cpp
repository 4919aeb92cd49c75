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
#include "dbengine/error/EQDBEngineError.h"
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
// A flush that would not be mapped writes its appended blocks direct.
static_assert(TFlushJournal::kDirectFrom >= kKeptImageSize);
// The cut journal, of one cut entry per file, lies within the first page of
// the journal file, as does its header.
constexpr size_t kCutJournalSize = kHeaderSize + TFlushJournal::kFiles * kEntryHeaderSize + kTrailerSize;
static_assert(kCutJournalSize <= 512);
constexpr int64_t kNoDirect = INT64_MAX;

uint32_t Checksum(const uint8_t* bytes, size_t size) {
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, size));
}

void WriteEntryHeader(uint8_t* entry, int32_t index, int64_t offset, int32_t count) {
    entry[0] = uint8_t(index);
    WriteInt64LE(entry + 1, offset);
    WriteInt32LE(entry + 9, count);
}

// Header and trailer around the entries of image, which has room for both.
void Seal(uint8_t* image, size_t entries, uint32_t entryCount, uint64_t nonce) {
    std::memcpy(image, kMagic, sizeof kMagic);
    WriteInt64LE(image + 8, int64_t(nonce));
    WriteInt64LE(image + 16, int64_t(entries));
    WriteUInt32LE(image + 24, Checksum(image + kHeaderSize, entries));
    WriteUInt32LE(image + 28, entryCount);
    WriteInt64LE(image + kHeaderSize + entries, int64_t(nonce));
    std::memcpy(image + kHeaderSize + entries + 8, kMagic, sizeof kMagic);
}

bool WriteAll(int handle, const uint8_t* bytes, size_t size, size_t at) {
    return size == 0 || pwrite(handle, bytes, size, off_t(at)) == ssize_t(size);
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

void TFlushJournal::Begin(const TFiles& files, size_t expected, bool syncs) {
    Abandon();
    files_ = files;
    flushWanted_.fill(false);
    entryCount_ = 0;
    roomGiven_ = false;
    // A synced flush keeps its one sync of the journal before the writes.
    const bool direct = !syncs && expected >= kDirectFrom && BeginDirect();
    // Only touched pages of the room take memory; the cap keeps a guess
    // from a flush of a huge cache within reason. Direct, most of it goes
    // to the files.
    constexpr size_t kMaxReserved = size_t(64) << 20;
    if (!direct) image_.Reserve(kHeaderSize + std::min(expected, kMaxReserved) + kTrailerSize);
    image_.Resize(kHeaderSize);
    // Captured only once the journal is ready: a failure before leaves the
    // files writing as usual.
    for (TEngineFile* file : files_)
        if (file && file->Opened()) file->Capture = this;
    capturing_ = true;
}

bool TFlushJournal::BeginDirect() {
    if (!Open(true, 0, false)) return false;
    uint8_t cut[kCutJournalSize];
    uint32_t count = 0;
    size_t at = kHeaderSize;
    for (size_t i = 0; i < kFiles; ++i) {
        notedLength_[i] = -1;
        directFrom_[i] = kNoDirect;
        TEngineFile* file = files_[i];
        if (!file || !file->Opened()) continue;
        const int64_t length = file->GetSize();
        if (length < 0) return false;
        WriteEntryHeader(cut + at, int32_t(i), length, 0);
        at += kEntryHeaderSize;
        ++count;
        notedLength_[i] = length;
    }
    if (count == 0) return false;
    const size_t size = at + kTrailerSize;
    Seal(cut, at - kHeaderSize, count, NextNonce());
    WriteCutPoint();
    if (!WriteAll(handle_, cut, size, 0)) return false;
    for (size_t i = 0; i < kFiles; ++i)
        if (notedLength_[i] >= 0) directFrom_[i] = notedLength_[i];
    cutSize_ = size;
    wroteDirect_ = false;
    return true;
}

void TFlushJournal::Abandon() {
    for (TEngineFile* file : files_)
        if (file && file->Capture == this) file->Capture = nullptr;
    capturing_ = false;
    entryCount_ = 0;
    roomGiven_ = false;
    roomPending_ = false;
    if (cutSize_ > 0) UndoDirect();
    if (image_.Capacity() > kKeptImageSize)
        image_.Release();
    else
        image_.Clear();
    // Only large flushes use the scratch room: its memory goes to the
    // process's kept mapping (see TJournalImage) for the next one of any
    // table. It is cleared wherever it is given.
    if (scratch_.Mapped()) scratch_.Release();
}

// Never raises: it runs where a flush is given up.
void TFlushJournal::UndoDirect() {
    bool undone = true;
    if (wroteDirect_) {
        for (size_t i = 0; i < kFiles; ++i) {
            TEngineFile* file = files_[i];
            if (notedLength_[i] < 0 || !file || !file->Opened()) continue;
            try {
                file->WriteThrough(notedLength_[i], nullptr, 0);
            } catch (const EQDBEngineError&) {
                undone = false;
            }
        }
    }
    if (undone) MarkDone(cutSize_);
    cutSize_ = 0;
    wroteDirect_ = false;
}

bool TFlushJournal::GoesDirect(int32_t index, int64_t offset) const {
    return cutSize_ > 0 && offset >= directFrom_[size_t(index)];
}

void TFlushJournal::Journal(int32_t index, int64_t offset, const void* buffer, int32_t count) {
    uint8_t entry[kEntryHeaderSize];
    WriteEntryHeader(entry, index, offset, count);
    image_.Append(entry, kEntryHeaderSize);
    if (count > 0) image_.Append(buffer, size_t(count));
    ++entryCount_;
    NoteJournaled(index, offset, count);
}

// The journal makes this write after every direct one: no direct write may
// follow where it writes, nor any at all after a cut.
void TFlushJournal::NoteJournaled(int32_t index, int64_t offset, int32_t count) {
    if (cutSize_ == 0) return;
    int64_t& from = directFrom_[size_t(index)];
    from = count == 0 ? kNoDirect : std::max(from, offset + count);
}

void TFlushJournal::WriteDirect(int32_t index, int64_t offset, const uint8_t* bytes, int32_t count) {
    wroteDirect_ = true;
    try {
        files_[size_t(index)]->WriteThrough(offset, bytes, count);
    } catch (const EQDBEngineError&) {
        Journal(index, offset, bytes, count);
    }
}

void TFlushJournal::WritePendingRoom() {
    if (!roomPending_) return;
    roomPending_ = false;
    WriteDirect(pendingFile_, pendingOffset_, scratch_.Data(), int32_t(scratch_.Size()));
}

void TFlushJournal::Captured(TEngineFile& file, int64_t offset, const void* buffer, int32_t count) {
    WritePendingRoom();
    roomGiven_ = false;
    const int32_t index = FileIndex(file);
    if (!capturing_ || index < 0 || count < 0) {
        file.WriteThrough(offset, buffer, count);
        return;
    }
    if (count > 0 && GoesDirect(index, offset))
        WriteDirect(index, offset, static_cast<const uint8_t*>(buffer), count);
    else
        Journal(index, offset, buffer, count);
}

uint8_t* TFlushJournal::CapturedRoom(TEngineFile& file, int64_t offset, int32_t count) {
    WritePendingRoom();
    roomGiven_ = false;
    const int32_t index = FileIndex(file);
    if (!capturing_ || index < 0 || count <= 0) return nullptr;
    // The room is zero, as a block run's buffer is before its blocks go in.
    if (GoesDirect(index, offset)) {
        scratch_.Resize(0);
        scratch_.Resize(size_t(count));
        pendingFile_ = index;
        pendingOffset_ = offset;
        roomPending_ = true;
        return scratch_.Data();
    }
    const size_t at = image_.Size();
    image_.Resize(at + kEntryHeaderSize + size_t(count));
    uint8_t* entry = image_.Data() + at;
    WriteEntryHeader(entry, index, offset, count);
    ++entryCount_;
    NoteJournaled(index, offset, count);
    roomAt_ = at;
    roomGiven_ = true;
    return entry + kEntryHeaderSize;
}

void TFlushJournal::TakeBackRoom() {
    roomPending_ = false;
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

// The cut journal stands until the full one is whole: the bytes past it go
// first, then the full journal's first bytes replace it in one write within
// the first page. Never through the mapping, whose stores a kill may leave
// half made.
bool TFlushJournal::WriteOverCutJournal() {
    const size_t size = image_.Size();
    const size_t head = std::min(cutSize_, size);
    if (!WriteAll(handle_, image_.Data() + head, size - head, head)) return false;
    WriteCutPoint();
    return WriteAll(handle_, image_.Data(), head, 0);
}

bool TFlushJournal::Commit(bool flushOS) {
    for (TEngineFile* file : files_)
        if (file && file->Capture == this) file->Capture = nullptr;
    capturing_ = false;
    WritePendingRoom();
    const bool direct = cutSize_ > 0;
    if (entryCount_ == 0) {
        for (size_t i = 0; i < kFiles; ++i)
            if (flushWanted_[i] && files_[i] && files_[i]->Opened()) files_[i]->Flush();
        // Left standing, the cut journal would take the direct writes away.
        const bool wrote = direct && wroteDirect_;
        if (direct) MarkDone(cutSize_);
        cutSize_ = 0;
        Abandon();
        return wrote;
    }
    const size_t entries = image_.Size() - kHeaderSize;
    image_.Resize(image_.Size() + kTrailerSize);
    Seal(image_.Data(), entries, entryCount_, NextNonce());

    // Without a journal the writes are made as they always were.
    WriteCutPoint();
    const size_t size = image_.Size();
    bool opened = false;
    bool journaled = false;
    if (direct) {
        ++commits_;
        opened = true;
        journaled = WriteOverCutJournal();
        if (journaled && flushOS) fdatasync(handle_);
        // Nor may the cut journal take away what writes made without a
        // journal add.
        if (!journaled) MarkDone(cutSize_);
        cutSize_ = 0;
    } else {
        // A table that flushes again and again writes its journal through a
        // mapping: stores reach the file's pages, which outlive the process,
        // without a write call and the time stamps it updates. Its first
        // flush, which may be its only one, writes once rather than map the
        // file, and so does a large one.
        const bool map = ++commits_ > 1 && size <= kKeptImageSize;
        opened = Open(true, size, map);
        if (opened && map) {
            std::memcpy(mapping_ + sizeof kMagic, image_.Data() + sizeof kMagic, size - sizeof kMagic);
            std::memcpy(mapping_, image_.Data(), sizeof kMagic);
            if (flushOS) msync(mapping_, size, MS_SYNC);
            journaled = true;
        } else if (opened) {
            journaled = WriteAll(handle_, image_.Data(), size, 0);
            if (journaled && flushOS) fdatasync(handle_);
        }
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
