/*
 * Keeps the books of one shared file: handles with their own positions, a common size, and
 * byte-range locks sorted by start and never overlapping. Read and Write here move positions and
 * the size but touch no buffer, so a class that stores data overrides them. Close enters the lock
 * section while holding the file section, so code that holds the lock section must not go on to
 * enter the file section.
 */
#include "dbengine/core/TBaseFile.h"

#include <algorithm>
#include <functional>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

TBaseFile::TBaseFile(TDataEngine& engine) : engine_(engine) {
    handles_.reserve(kInitialHandleListRoom);
}

TBaseFile::~TBaseFile() {
    FreeLocks();
    FreeHandles();
}

void TBaseFile::LockLockSection() {
    lockSection_.lock();
}
void TBaseFile::UnlockLockSection() {
    lockSection_.unlock();
}
void TBaseFile::LockFileSection() {
    fileSection_.lock();
}
void TBaseFile::UnlockFileSection() {
    fileSection_.unlock();
}

// std::less orders unrelated pointers reliably, which a plain < does not promise. For copies x to
// y and y to x, both threads take the lower address first. When a and b are the same file, its
// section is entered twice and left twice, which relies on its being re-entrant.
TFileSectionPairGuard::TFileSectionPairGuard(TBaseFile& a, TBaseFile& b)
    : first_(std::less<TBaseFile*>()(&a, &b) ? a : b), second_(&first_ == &a ? b : a) {
    first_.LockFileSection();
    second_.LockFileSection();
}

TFileSectionPairGuard::~TFileSectionPairGuard() {
    second_.UnlockFileSection();
    first_.UnlockFileSection();
}

void TBaseFile::SetFileName(std::string_view name) {
    // A longer name is cut to 255 bytes, not refused.
    fileName_ = std::string(name.substr(0, 255));
}

int64_t TBaseFile::GetFileSize() {
    TFileSectionGuard guard(*this);
    return fileSize_;
}

// The caller holds the file section. Numbers start at 1 and are not reused after Close, so 0 never
// names a handle and a stale number does not reach a later opener's record.
int32_t TBaseFile::AddHandle() {
    ++openCount_;
    handles_.push_back({++lastHandle_, 0});
    return static_cast<int32_t>(lastHandle_);
}

int32_t TBaseFile::CreateNew() {
    TFileSectionGuard guard(*this);
    fileSize_ = 0;
    return AddHandle();
}

int32_t TBaseFile::Open() {
    TFileSectionGuard guard(*this);
    return AddHandle();
}

int32_t TBaseFile::Close(int32_t handle) {
    TFileSectionGuard guard(*this);
    int32_t pos = GetHandlePos(handle);
    // A second Close of the same handle stops here, before openCount_ could fall below the number
    // of handles.
    if (pos < 0) return 0;
    handles_.erase(handles_.begin() + pos);
    --openCount_;
    ReleaseLocksOf(handle);
    return 0;
}

int32_t TBaseFile::Rename(std::string_view newName) {
    TFileSectionGuard guard(*this);
    SetFileName(newName);
    return 0;
}

int32_t TBaseFile::Delete() {
    return 0;
}

int32_t TBaseFile::Read(int32_t handle, void* /*buffer*/, int32_t count) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    if (!h || count < 0 || h->Position < 0 || h->Position > fileSize_) return 0;
    // Cuts the transfer at the end of the file: size 100, position 90 and count 20 give 10 bytes
    // and position 100.
    int64_t n = std::min<int64_t>(count, fileSize_ - h->Position);
    h->Position += n;
    return static_cast<int32_t>(n);
}

int32_t TBaseFile::Write(int32_t handle, const void* /*buffer*/, int32_t count) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    // Nothing can live before the start of a file.
    if (!h || count < 0 || h->Position < 0) return 0;
    if (count == 0) {
        // Other handles keep their positions, which may now lie past the end; Read gives them 0
        // bytes.
        fileSize_ = h->Position;
        return 0;
    }
    h->Position += count;
    // Writing inside the file keeps its size: with size 100, 20 bytes at 10 leave 100, while 20
    // bytes at 95 make it 115.
    fileSize_ = std::max(fileSize_, h->Position);
    return count;
}

bool TBaseFile::Flush(int32_t /*handle*/) {
    return true;
}

int64_t TBaseFile::Seek(int32_t handle, int64_t offset, uint16_t origin) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    if (!h) return 0;
    switch (origin) {
        case kSeekFromStart:
            // No range check is made here; a negative position is stored, and Read and Write then
            // return 0.
            h->Position = offset;
            break;
        case kSeekFromCurrent:
            h->Position += offset;
            break;
        case kSeekFromEnd:
            h->Position = fileSize_ - offset;
            break;
        default:
            break;
    }
    return h->Position;
}

bool TBaseFile::FindLock(int64_t offset, int32_t& index) const {
    return FindSorted(
        static_cast<int32_t>(locks_.size()), [&](int32_t i) { return CompareLocks(locks_[i].Start, offset); },
        index);
}

// Sets index only once the range check has passed, so callers use it just when the result is true.
bool TBaseFile::CanLock(int64_t offset, int64_t length, int32_t& index) const {
    // Keeps offset + length - 1 within 64 bits: at offset INT64_MAX, length 1 passes and length 2
    // does not.
    if (length < 1 || offset < 0 || offset > INT64_MAX - (length - 1)) return false;
    if (FindLock(offset, index)) return false;
    // In a sorted list without overlaps, checking the two neighbours is enough. With locks 10-19
    // and 30-39, offset 20 gets index 1; length 10 ends at 29 and fits, length 11 reaches 30 and
    // is refused.
    if (index > 0 && locks_[index - 1].End >= offset) return false;
    if (index < static_cast<int32_t>(locks_.size()) && locks_[index].Start <= offset + length - 1)
        return false;
    return true;
}

void TBaseFile::InsertLock(int32_t index, int64_t offset, int64_t length, int32_t owner) {
    // Growing by half keeps a transaction that locks every record it writes linear.
    if (locks_.size() == locks_.capacity())
        locks_.reserve(locks_.empty()
                           ? kInitialLockListRoom
                           : std::max(locks_.capacity() + kLockListGrowth, locks_.capacity() * 3 / 2));
    locks_.insert(locks_.begin() + index, TLockRecord{offset, offset + length - 1, length, owner});
}

int32_t TBaseFile::FindOwnedLock(int64_t offset, int32_t owner) const {
    int32_t index;
    if (!FindLock(offset, index) || locks_[index].Owner != owner) return -1;
    return index;
}

void TBaseFile::RemoveLock(int32_t index) {
    locks_.erase(locks_.begin() + index);
}

bool TBaseFile::Lock(int64_t offset, int64_t length, int32_t owner) {
    LockLockSection();
    int32_t index;
    // The check and the insertion share one hold of the section; otherwise two threads could both
    // find the same range free.
    bool ok = CanLock(offset, length, index);
    if (ok) InsertLock(index, offset, length, owner);
    UnlockLockSection();
    return ok;
}

bool TBaseFile::Unlock(int64_t offset, int64_t /*length*/, int32_t owner) {
    LockLockSection();
    int32_t index = FindOwnedLock(offset, owner);
    if (index >= 0) RemoveLock(index);
    UnlockLockSection();
    return index >= 0;
}

void TBaseFile::ReleaseLock(const TLockRecord& /*lock*/) {}

void TBaseFile::ReleaseLocksOf(int32_t owner) {
    // Handles start at 1, so locks taken without an owner (0) are not swept away here.
    if (owner <= 0) return;
    LockLockSection();
    std::erase_if(locks_, [&](const TLockRecord& lock) {
        if (lock.Owner != owner) return false;
        // Runs inside the lock section while the record still exists, so an override must not
        // enter the file section unless the caller already holds it.
        ReleaseLock(lock);
        return true;
    });
    UnlockLockSection();
}

int32_t TBaseFile::GetHandlePos(int32_t handle) const {
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (static_cast<int32_t>(handles_[i].Handle) == handle) return static_cast<int32_t>(i);
    }
    return -1;
}

// The pointer is good while the file section is held and no handle is added or removed, as either
// may move the records.
THandleRecord* TBaseFile::FindHandle(int32_t handle) {
    int32_t pos = GetHandlePos(handle);
    return pos < 0 ? nullptr : &handles_[pos];
}

// Drops the records without calling ReleaseLock or entering the lock section.
void TBaseFile::FreeLocks() {
    locks_.clear();
}

// lastHandle_ stays, so handles opened later still get new numbers.
void TBaseFile::FreeHandles() {
    handles_.clear();
    openCount_ = 0;
}

}  // namespace qdb
