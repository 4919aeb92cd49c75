#include "dbengine/core/TSharedChangeCounters.h"

#include <string>

#include "dbengine/core/TDataDirectoryLocks.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace qdb {

namespace {

constexpr size_t kCounterBytes = size_t(kMaxTableSlots + 1) * sizeof(uint64_t);

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counters are shared between processes");

#if defined(__linux__)
// File systems whose pages every process of the machine shares, and that no
// other machine writes to: on those a mapping sees every writer.
bool IsLocalFileSystem(int fd) {
    struct statfs info {};
    if (fstatfs(fd, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // XFS
        case 0x9123683EUL:  // Btrfs
        case 0x01021994UL:  // tmpfs
        case 0x794C7630UL:  // overlayfs
        case 0xF2F52010UL:  // F2FS
        case 0x2FC12FC1UL:  // ZFS
            return true;
        default:
            return false;
    }
}
#endif

}  // namespace

TSharedChangeCounters::~TSharedChangeCounters() {
    Close();
}

// "qdb.lck" -> "qdb.chg.lck": beside the lock file, so that every process that
// shares the database directory shares the counters, also processes whose
// shared memory is not shared (containers with the directory mounted in).
std::string TSharedChangeCounters::FileNameFor(const std::string& lockFileName) {
    const size_t slash = lockFileName.find_last_of('/');
    const size_t dot = lockFileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return lockFileName + ".chg";
    return lockFileName.substr(0, dot) + ".chg" + lockFileName.substr(dot);
}

void TSharedChangeCounters::Open(const std::string& lockFileName) {
    Close();
#if defined(__linux__)
    struct stat lock {};
    if (stat(lockFileName.c_str(), &lock) != 0 || !S_ISREG(lock.st_mode)) return;
    const int lockFd = open(lockFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (lockFd < 0) return;
    const bool local = IsLocalFileSystem(lockFd);
    close(lockFd);
    const std::string path = FileNameFor(lockFileName);
    if (!local || path.empty()) return;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    struct stat info {};
    // Whoever may write the lock file may write here too, or a writer could
    // change a table without moving its counter.
    const mode_t permissions = lock.st_mode & 0666;
    if (fstat(fd, &info) == 0 && info.st_uid == lock.st_uid && (info.st_mode & 0666) != permissions)
        fchmod(fd, permissions);
    const bool sameAccess = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == lock.st_uid &&
                            info.st_gid == lock.st_gid && (info.st_mode & 0666) == permissions;
    // Only ever grown, so a size that others mapped stays valid.
    const bool usable =
        sameAccess && (size_t(info.st_size) >= kCounterBytes || ftruncate(fd, off_t(kCounterBytes)) == 0);
    if (usable) {
        void* mapped = mmap(nullptr, kCounterBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            counters_ = static_cast<std::atomic<uint64_t>*>(mapped);
            mappedBytes_ = kCounterBytes;
        }
    }
    // The mapping outlives the descriptor.
    close(fd);
#else
    (void)lockFileName;
#endif
}

void TSharedChangeCounters::Close() {
#if defined(__linux__)
    if (counters_) munmap(static_cast<void*>(counters_), mappedBytes_);
#endif
    counters_ = nullptr;
    mappedBytes_ = 0;
}

std::atomic<uint64_t>* TSharedChangeCounters::Counter(int32_t slot) const {
    if (!counters_ || slot < 1 || slot > kMaxTableSlots) return nullptr;
    return counters_ + slot;
}

uint64_t TSharedChangeCounters::Read(int32_t slot) const {
    std::atomic<uint64_t>* counter = Counter(slot);
    return counter ? counter->load(std::memory_order_acquire) : 0;
}

uint64_t TSharedChangeCounters::Advance(int32_t slot) {
    std::atomic<uint64_t>* counter = Counter(slot);
    return counter ? counter->fetch_add(1, std::memory_order_acq_rel) : 0;
}

}  // namespace qdb
