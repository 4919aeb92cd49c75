#include "dbengine/core/TPhysicalFile.h"

#include <cerrno>
#include <cstdint>

#include "dbengine/core/TDataEngine.h"

namespace qdb {

TPhysicalFile::TPhysicalFile(TDataEngine& engine) : TBaseFile(engine) {}

TPhysicalFile::~TPhysicalFile() {
    if (IsOpen()) OSFileClose(osHandle_);
}

int64_t TPhysicalFile::GetFileSize() {
    TFileSectionGuard guard(*this);
    return OSFileSeek(osHandle_, 0, OSSeekEnd);
}

int32_t TPhysicalFile::CreateNew() {
    TFileSectionGuard guard(*this);
    if (OpenCount() > 0) return -QDB_OSEACCES;
    // A temporary name must be new, so nobody can have planted a file or a
    // link under it first.
    // A file made new on purpose (a database's lock file) is shared like
    // any other database file; a temporary one stays ours alone.
    OSHandle handle = Temporary || CreateExclusively
                          ? OSFileCreateNew(FileName(), Temporary, Hidden, !Temporary)
                          : OSFileCreate(FileName(), Temporary, Hidden);
    if (handle == OSInvalidHandle) return -Engine().OSError();
    osHandle_ = handle;
    handleReadOnly_ = false;
    ReadOnly = false;
    ReadOnlyAttribute = false;
    return TBaseFile::CreateNew();
}

int32_t TPhysicalFile::OpenOSHandle(const OSPathStatus* seen) {
    ReadOnlyAttribute = false;
    int32_t attr = OSFileAttr(FileName());
    if (attr < 0) return -Engine().OSError();
    if (attr == 1) {
        ReadOnly = true;
        ReadOnlyAttribute = true;
    }
    OSHandle handle = OSFileOpen(FileName(), ReadOnly, Exclusive, Temporary, Hidden, seen);
    if (handle == OSInvalidHandle) {
        // A file we may read but not write is still opened, for reading only.
        // Any other failure, above all another opener's sharing mode, is
        // reported: a file opened read-only by chance would leave a lock file
        // without locks and a table without writes.
        const uint32_t error = OSLastError();
        const bool accessDenied = error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
        if (ReadOnly || !accessDenied) return -Engine().OSError();
        handle = OSFileOpen(FileName(), true, Exclusive, Temporary, Hidden);
        if (handle == OSInvalidHandle) return -Engine().OSError();
        ReadOnly = true;
    }
    osHandle_ = handle;
    handleReadOnly_ = ReadOnly;
    return 0;
}

int32_t TPhysicalFile::Open() {
    return OpenWith(nullptr);
}

int32_t TPhysicalFile::Open(const OSPathStatus& seen) {
    return OpenWith(&seen);
}

int32_t TPhysicalFile::OpenWith(const OSPathStatus* seen) {
    TFileSectionGuard guard(*this);
    if (OpenCount() == 0) {
        int32_t result = OpenOSHandle(seen);
        if (result < 0) return result;
    }
    return TBaseFile::Open();
}

int32_t TPhysicalFile::Close(int32_t handle) {
    TFileSectionGuard guard(*this);
    TBaseFile::Close(handle);
    if (OpenCount() == 0 && IsOpen()) {
        // Closing the OS handle drops every lock still held through it.
        LockLockSection();
        FreeLocks();
        UnlockLockSection();
        OSFileClose(osHandle_);
        osHandle_ = OSInvalidHandle;
    }
    return 0;
}

int32_t TPhysicalFile::Rename(std::string_view newName) {
    TFileSectionGuard guard(*this);
    if (!OSFileRename(FileName(), newName)) return -Engine().OSError();
    return TBaseFile::Rename(newName);
}

int32_t TPhysicalFile::Delete() {
    TFileSectionGuard guard(*this);
    if (!OSFileDelete(FileName())) return -Engine().OSError();
    return 0;
}

int32_t TPhysicalFile::Read(int32_t handle, void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    if (!h) return 0;
    int32_t n = OSFileReadAt(osHandle_, h->Position, buffer, count);
    if (n > 0) h->Position += n;
    return n;
}

int32_t TPhysicalFile::Write(int32_t handle, const void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    if (!h) return 0;
    if (count == 0) {
        // Cutting goes through the OS file pointer, which nothing else uses.
        bool cut = OSFileSeek(osHandle_, h->Position, OSSeekStart) >= 0 && OSSetEndOfFile(osHandle_);
        return cut ? 0 : -1;
    }
    int32_t n = OSFileWriteAt(osHandle_, h->Position, buffer, count);
    if (n > 0) h->Position += n;
    return n;
}

bool TPhysicalFile::Flush(int32_t /*handle*/) {
    TFileSectionGuard guard(*this);
    return OSFileFlush(osHandle_);
}

int64_t TPhysicalFile::Seek(int32_t handle, int64_t offset, uint16_t origin) {
    TFileSectionGuard guard(*this);
    THandleRecord* h = FindHandle(handle);
    if (!h) return 0;
    int64_t position;
    switch (origin) {
        case kSeekFromStart:
            position = offset;
            break;
        case kSeekFromCurrent:
            if (__builtin_add_overflow(h->Position, offset, &position)) position = -1;
            break;
        case kSeekFromEnd:
            // The offset is added to the end, as the system does.
            position = OSFileSeek(osHandle_, offset, OSSeekEnd);
            if (position < 0) return -1;
            break;
        default:
            return h->Position;
    }
    // As the system refuses: the position stays.
    if (position < 0) {
        OSSetLastError(EINVAL);
        return -1;
    }
    h->Position = position;
    return position;
}

bool TPhysicalFile::Lock(int64_t offset, int64_t length, int32_t owner) {
    TFileSectionGuard guard(*this);
    if (!IsOpen()) return false;
    LockLockSection();
    int32_t index;
    bool ok = CanLock(offset, length, index) &&
              OSFileLock(osHandle_, static_cast<uint64_t>(offset), static_cast<uint64_t>(length));
    if (ok) InsertLock(index, offset, length, owner);
    UnlockLockSection();
    return ok;
}

bool TPhysicalFile::Unlock(int64_t offset, int64_t /*length*/, int32_t owner) {
    TFileSectionGuard guard(*this);
    if (!IsOpen()) return false;
    LockLockSection();
    int32_t index = FindOwnedLock(offset, owner);
    // The system releases a range only by its exact start and length.
    bool ok = index >= 0 && OSFileUnlock(osHandle_, static_cast<uint64_t>(Locks()[index].Start),
                                         static_cast<uint64_t>(Locks()[index].Length));
    if (ok) RemoveLock(index);
    UnlockLockSection();
    return ok;
}

void TPhysicalFile::ReleaseLock(const TLockRecord& lock) {
    OSFileUnlock(osHandle_, static_cast<uint64_t>(lock.Start), static_cast<uint64_t>(lock.Length));
}

}  // namespace qdb
