#include "dbengine/core/TPhysicalFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayerInternal.h"

namespace qdb {

namespace {

// Takes the name for ourselves: fails when it exists already, so nobody can
// have planted a file or a link under a predictable temporary name.
bool ClaimNewFile(std::string_view name) {
    std::string path = oslayer::ToOsPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    close(fd);
    return true;
}

}  // namespace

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
    bool claimed = false;
    if (Temporary) {
        if (!ClaimNewFile(FileName())) return -Engine().OSError();
        claimed = true;
    }
    OSHandle handle = OSFileCreate(FileName(), Temporary, Hidden);
    if (handle == OSInvalidHandle) {
        int32_t result = -Engine().OSError();
        if (claimed) OSFileDelete(FileName());
        return result;
    }
    osHandle_ = handle;
    ReadOnly = false;
    ReadOnlyAttribute = false;
    return TBaseFile::CreateNew();
}

int32_t TPhysicalFile::OpenOSHandle() {
    ReadOnlyAttribute = false;
    int32_t attr = OSFileAttr(FileName());
    if (attr < 0) return -Engine().OSError();
    if (attr == 1) {
        ReadOnly = true;
        ReadOnlyAttribute = true;
    }
    OSHandle handle = OSFileOpen(FileName(), ReadOnly, Exclusive, Temporary, Hidden);
    if (handle == OSInvalidHandle) {
        if (ReadOnly) return -Engine().OSError();
        // A file we may read but not write is still opened, for reading only.
        handle = OSFileOpen(FileName(), true, Exclusive, Temporary, Hidden);
        if (handle == OSInvalidHandle) return -Engine().OSError();
        ReadOnly = true;
    }
    osHandle_ = handle;
    return 0;
}

int32_t TPhysicalFile::Open() {
    TFileSectionGuard guard(*this);
    if (OpenCount() == 0) {
        int32_t result = OpenOSHandle();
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

int32_t TPhysicalFile::Read(int32_t /*handle*/, void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    return OSFileRead(osHandle_, buffer, count);
}

int32_t TPhysicalFile::Write(int32_t /*handle*/, const void* buffer, int32_t count) {
    TFileSectionGuard guard(*this);
    if (count == 0) return OSSetEndOfFile(osHandle_) ? 0 : -1;
    return OSFileWrite(osHandle_, buffer, count);
}

bool TPhysicalFile::Flush(int32_t /*handle*/) {
    TFileSectionGuard guard(*this);
    return OSFileFlush(osHandle_);
}

int64_t TPhysicalFile::Seek(int32_t /*handle*/, int64_t offset, uint16_t origin) {
    TFileSectionGuard guard(*this);
    if (origin > kSeekFromEnd) return OSFileSeek(osHandle_, 0, OSSeekCurrent);
    return OSFileSeek(osHandle_, offset, origin);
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
