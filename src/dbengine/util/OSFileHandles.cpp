// File handles, sharing modes and byte-range locks.
//
// Between processes, locks are open-file-description locks (F_OFD_SETLK): they
// belong to one open() and so separate two handles of one process as well as
// two processes, and closing one descriptor never drops another's locks.
// Inside the process a registry keyed by the physical file (device and inode)
// keeps every range held through each handle, which gives the original
// platform's rules that OFD locks alone do not: a handle cannot take a range
// that overlaps one it already holds, and a lock is released only by its exact
// start and length through its own handle.
//
// Sharing modes use the highest byte offset, which no lock region reaches:
// every opener holds a shared lock on it, an exclusive opener a write lock.
//
// The descriptor of a shared handle that closes without locks is kept for a
// while (up to kKeptDescriptors of them): its sharing lock goes at once, so to
// every other opener, here or in another process, the file is closed as
// before, but the next open of the same path takes the kept descriptor again
// when the path still names the same file (device, inode, mode and owner),
// which saves the system's open and close. A path that names another file, or
// none, closes the kept descriptor and opens afresh. OFD locks make this
// sound: a kept descriptor holds no lock, and closing it drops none. An open
// that the caller's own look at the path just preceded (the engine's check
// that the file exists) judges the path by that look instead of a second one:
// the open then stands as if made at that look, as a change of the path just
// after a fresh open would leave it too.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "dbengine/util/OSLayer.h"
#include "dbengine/util/OSLayerInternal.h"

namespace qdb {

namespace {

constexpr off_t ShareByte = INT64_MAX;
constexpr size_t kKeptDescriptors = 32;

// OFD lock offsets are signed. Offsets below ShareByte are used as they are;
// offsets from ShareByte up to 2^64 - 1 are folded into the band
// [FoldBase, FoldBase + FoldModulus), which lies far above any file's data
// and far below the lock regions under 2^63. The modulus is a divisor of
// 2^63 + 1, so offsets just above 2^63 land at the bottom of the band and
// offsets just below 2^64 at its top: distinct ranges there stay distinct.
constexpr uint64_t DirectLimit = static_cast<uint64_t>(ShareByte);
constexpr uint64_t FoldBase = uint64_t{1} << 62;
constexpr uint64_t FoldModulus = ((uint64_t{1} << 63) + 1) / 3;
static_assert(FoldBase + FoldModulus < DirectLimit - (uint64_t{1} << 40));

struct FileKey {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileKey&) const = default;
};

struct HeldRange {
    uint64_t last;  // inclusive, so that a range may end at 2^64 - 1
    OSHandle handle;
};

struct FileState {
    int openers = 0;
    bool exclusive = false;
    std::map<uint64_t, HeldRange> ranges;  // by start; never overlapping
};

struct HandleInfo {
    FileKey key;
    bool readOnly;  // refuses writes
    bool writable;  // the descriptor itself allows writing (and write locks)
    // The path a shared open came from; empty for creates and exclusive opens,
    // whose descriptors are never kept.
    std::string path;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // The descriptor's own file offset was moved (a seek, or a read or write
    // at the offset): a kept descriptor then goes back to the start.
    bool moved = false;
};

// A descriptor kept after its handle closed, without any lock.
struct KeptDescriptor {
    std::string path;
    FileKey key;
    mode_t mode;
    uid_t owner;
    gid_t group;
    bool moved;
    // A plain descriptor of OSOpenKeptDescriptor, not a handle of OSFileOpen.
    bool plain;
    int access;  // of a plain descriptor: O_RDONLY, O_WRONLY or O_RDWR
    int fd;
    // A plain descriptor's shared mapping of the file's start, kept with it.
    void* mapping = nullptr;
    size_t mappedSize = 0;
};

// Closes a kept descriptor that is not taken again, with its mapping.
void Discard(const KeptDescriptor& kept) {
    if (kept.mapping) munmap(kept.mapping, kept.mappedSize);
    close(kept.fd);
}

struct Registry {
    std::mutex mutex;
    std::map<FileKey, FileState> files;
    std::unordered_map<OSHandle, HandleInfo> handles;
    // Files this process wrote or cut since their last sync, through any
    // handle, closed ones too: a sync of any other file has nothing of ours
    // to write, so it is skipped.
    std::set<FileKey> unsynced;
    uint64_t syncs = 0;
    // Oldest first.
    std::vector<KeptDescriptor> kept;
};

Registry* g_registry = nullptr;

// A child process gets copies of the kept descriptors, whose open file
// descriptions, and so the locks later taken through them, are the parent's:
// the child closes its copies at once, so that it neither uses them nor keeps
// the parent's locks alive after the parent ends.
void LockForFork() {
    g_registry->mutex.lock();
}
void UnlockAfterFork() {
    g_registry->mutex.unlock();
}
void DropKeptInChild() {
    for (const KeptDescriptor& kept : g_registry->kept) Discard(kept);
    g_registry->kept.clear();
    g_registry->mutex.unlock();
}

// Never destroyed: handles may be closed by objects that outlive static data.
Registry& TheRegistry() {
    static auto* registry = [] {
        g_registry = new Registry;
        pthread_atfork(LockForFork, UnlockAfterFork, DropKeptInChild);
        return g_registry;
    }();
    return *registry;
}

bool OfdLock(int fd, short type, off_t start, off_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool IsConflict(int e) {
    return e == EAGAIN || e == EACCES;
}

// Calls f(start, length) for each contiguous OFD range of [first, last].
template <typename F>
bool ForEachOfdRange(uint64_t first, uint64_t last, F f) {
    for (uint64_t cur = first;;) {
        uint64_t pieceLast;
        uint64_t mapped;
        if (cur < DirectLimit) {
            pieceLast = std::min(last, DirectLimit - 1);
            mapped = cur;
        } else {
            uint64_t rest = (cur - DirectLimit) % FoldModulus;
            uint64_t room = FoldModulus - 1 - rest;
            pieceLast = last - cur <= room ? last : cur + room;
            mapped = FoldBase + rest;
        }
        if (!f(static_cast<off_t>(mapped), static_cast<off_t>(pieceLast - cur + 1))) return false;
        if (pieceLast == last) return true;
        cur = pieceLast + 1;
    }
}

void UnlockOfdRanges(int fd, uint64_t first, uint64_t last) {
    ForEachOfdRange(first, last, [fd](off_t start, off_t length) {
        OfdLock(fd, F_UNLCK, start, length);
        return true;
    });
}

// A failed piece gives back the pieces taken before it, found by walking the
// range again: every lock goes through here, and nothing is kept on the way.
bool LockOfdRanges(int fd, short type, uint64_t first, uint64_t last) {
    size_t taken = 0;
    bool ok = ForEachOfdRange(first, last, [&](off_t start, off_t length) {
        if (!OfdLock(fd, type, start, length)) return false;
        ++taken;
        return true;
    });
    if (!ok) {
        int e = errno;
        ForEachOfdRange(first, last, [&](off_t start, off_t length) {
            if (taken == 0) return false;
            --taken;
            OfdLock(fd, F_UNLCK, start, length);
            return true;
        });
        errno = e;
    }
    return ok;
}

OSHandle Fail(int e) {
    oslayer::SetError(e);
    return OSInvalidHandle;
}

OSHandle FailAndClose(int fd, int e) {
    close(fd);
    return Fail(e);
}

bool IsAccessError(int e) {
    return e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY;
}

// Registers a freshly opened descriptor under the sharing rules; the
// descriptor is closed when that fails. A kept descriptor comes with the
// status of its path (known) and keeps the access advice it had.
OSHandle Register(int fd, bool readOnly, bool writable, bool exclusive, bool truncate,
                  const std::string& path = {}, const struct stat* known = nullptr) {
    struct stat st {};
    if (known)
        st = *known;
    else if (fstat(fd, &st) != 0)
        return FailAndClose(fd, errno);
    if (!S_ISREG(st.st_mode)) return FailAndClose(fd, EACCES);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    FileKey key{st.st_dev, st.st_ino};
    FileState& state = registry.files[key];
    auto forget = [&] {
        if (state.openers == 0) registry.files.erase(key);
    };
    if (state.exclusive || (exclusive && state.openers > 0)) {
        forget();
        return FailAndClose(fd, oslayer::SharingViolation);
    }
    // A descriptor without write access can only hold shared locks.
    short type = exclusive && writable ? F_WRLCK : F_RDLCK;
    if (!OfdLock(fd, type, ShareByte, 1)) {
        int e = errno;
        forget();
        return FailAndClose(fd, IsConflict(e) ? oslayer::SharingViolation : e);
    }
    if (truncate) {
        registry.unsynced.insert(key);
        if (ftruncate(fd, 0) != 0) {
            int e = errno;
            forget();
            return FailAndClose(fd, e);
        }
    }
    state.openers++;
    state.exclusive = exclusive;
    const bool keepable = writable && !exclusive && !truncate && !path.empty();
    registry.handles[fd] = HandleInfo{key, readOnly, writable, keepable ? path : std::string(),
                                      st.st_mode, st.st_uid, st.st_gid};
    if (!known) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    return fd;
}

// The kept descriptor of path, taken out of the list; -1 when none is kept.
// The caller holds the registry's mutex.
int TakeKept(Registry& registry, const std::string& path, bool plain, KeptDescriptor& found) {
    for (auto it = registry.kept.begin(); it != registry.kept.end(); ++it) {
        if (it->path != path || it->plain != plain) continue;
        found = std::move(*it);
        registry.kept.erase(it);
        return found.fd;
    }
    return -1;
}

// Adds a descriptor to the kept ones; answers in evicted the one that makes
// room for it (fd -1 when none does), for the caller to discard. The caller
// holds the registry's mutex.
void Keep(Registry& registry, KeptDescriptor kept, KeptDescriptor& evicted) {
    evicted.fd = -1;
    if (registry.kept.size() >= kKeptDescriptors) {
        evicted = std::move(registry.kept.front());
        registry.kept.erase(registry.kept.begin());
    }
    registry.kept.push_back(std::move(kept));
}

// Whether a status names the file a kept descriptor is of, with the same mode
// and owner, so that opening it again would give what the descriptor gives.
bool Names(const struct stat& st, const KeptDescriptor& kept) {
    return st.st_dev == kept.key.device && st.st_ino == kept.key.inode && st.st_mode == kept.mode &&
           st.st_uid == kept.owner && st.st_gid == kept.group;
}

// Whether path, by its status now, still names that file; st receives it.
bool StillNames(const std::string& path, const KeptDescriptor& kept, struct stat& st) {
    return stat(path.c_str(), &st) == 0 && Names(st, kept);
}

// The same, by the status a caller saw of the path just before.
bool SeenNames(const OSPathStatus& seen, const KeptDescriptor& kept, struct stat& st) {
    oslayer::PutStatus(seen, st);
    return Names(st, kept);
}

// A shared open of path through a descriptor kept since its last close: the
// handle, or OSInvalidHandle (with the error) when the sharing rules refuse
// it, as they would refuse a new descriptor; no kept descriptor, or one whose
// path now names another file (by seen, when the caller looked just before),
// gives -2 and the caller opens afresh.
OSHandle OpenKept(const std::string& path, bool readOnly, const OSPathStatus* seen) {
    Registry& registry = TheRegistry();
    KeptDescriptor kept;
    {
        std::lock_guard lock(registry.mutex);
        if (TakeKept(registry, path, false, kept) < 0) return -2;
    }
    struct stat st {};
    const bool same = seen ? SeenNames(*seen, kept, st) : StillNames(path, kept, st);
    // A new descriptor starts at the file's start.
    if (!same || (kept.moved && lseek(kept.fd, 0, SEEK_SET) != 0)) {
        close(kept.fd);
        return -2;
    }
    return Register(kept.fd, readOnly, true, false, false, path, &st);
}

// The open handle's entry; null, with EBADF, for a handle that is not open.
// The caller holds the registry's mutex.
HandleInfo* LookUpHandle(Registry& registry, OSHandle handle) {
    auto it = registry.handles.find(handle);
    if (it == registry.handles.end()) {
        oslayer::SetError(EBADF);
        return nullptr;
    }
    return &it->second;
}

// Notes that the handle's own file offset is about to move.
bool MarkMoved(OSHandle handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    HandleInfo* found = LookUpHandle(registry, handle);
    if (!found) return false;
    found->moved = true;
    return true;
}

// Whether the handle is open; readOnly receives whether it refuses writes.
// Every read and write asks: it copies nothing else of the entry.
bool FindHandle(OSHandle handle, bool& readOnly) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const HandleInfo* found = LookUpHandle(registry, handle);
    if (!found) return false;
    readOnly = found->readOnly;
    return true;
}

bool CheckWritable(OSHandle handle) {
    bool readOnly = true;
    if (!FindHandle(handle, readOnly)) return false;
    if (readOnly) {
        oslayer::SetError(EACCES);
        return false;
    }
    return true;
}

// Notes a change about to be made, and again once made: a sync that ran
// between the two leaves the mark for the next one.
void MarkUnsynced(OSHandle handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (const auto it = registry.handles.find(handle); it != registry.handles.end())
        registry.unsynced.insert(it->second.key);
}

// Repeats io(done, rest) until count bytes are transferred, retrying
// interrupted calls; a read stops early at the end of the file, a write that
// makes no progress fails as a full disk.
template <typename Io>
int32_t TransferAll(int32_t count, bool writing, Io io) {
    int32_t done = 0;
    while (done < count) {
        ssize_t n = io(done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            oslayer::SetErrorFromErrno();
            return -1;
        }
        if (n == 0) {
            if (!writing) break;
            oslayer::SetError(ENOSPC);
            return -1;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

// A positioned transfer must start inside the file's offset range and must
// not run past its top.
bool ValidTransfer(int64_t offset, int32_t count) {
    if (count < 0 || offset < 0 || offset > INT64_MAX - count) {
        oslayer::SetError(EINVAL);
        return false;
    }
    return true;
}

bool LastOfRange(uint64_t offset, uint64_t length, uint64_t& last) {
    if (length == 0 || length - 1 > UINT64_MAX - offset) {
        oslayer::SetError(EINVAL);
        return false;
    }
    last = offset + (length - 1);
    return true;
}

}  // namespace

namespace oslayer {

void DropKeptDescriptors(const std::string& path) {
    Registry& registry = TheRegistry();
    std::vector<KeptDescriptor> dropped;
    {
        std::lock_guard lock(registry.mutex);
        KeptDescriptor kept;
        for (bool plain : {false, true})
            while (TakeKept(registry, path, plain, kept) >= 0) dropped.push_back(kept);
    }
    for (const KeptDescriptor& kept : dropped) Discard(kept);
}

bool FileInUse(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool inUse = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = ShareByte;
        fl.l_len = 1;
        inUse = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    }
    close(fd);
    return inUse;
}

}  // namespace oslayer

namespace {

// Reads leave the access time alone: under relatime the first read after a
// write would dirty the inode, a journal transaction for every statement on a
// table written in between. Only the file's owner may ask for that (EPERM
// otherwise), and then the file opens as it always did.
int OpenWithoutAccessTime(const std::string& path, int flags, mode_t mode = 0) {
    int fd = open(path.c_str(), flags | O_NOATIME, mode);
    if (fd < 0 && errno == EPERM) fd = open(path.c_str(), flags, mode);
    return fd;
}

}  // namespace

OSHandle OSFileOpen(std::string_view name, bool readOnly, bool exclusive, bool /*temporary*/, bool /*hidden*/,
                    const OSPathStatus* seen) {
    std::string path = oslayer::ToOsPath(name);
    if (!exclusive) {
        const OSHandle kept = OpenKept(path, readOnly, seen);
        if (kept != -2) return kept;
    } else {
        oslayer::DropKeptDescriptors(path);
    }
    // A read-only handle still opens for writing when it may, so that its
    // locks exclude other processes; writes through it are refused here.
    int fd = OpenWithoutAccessTime(path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    bool writable = fd >= 0;
    if (fd < 0 && readOnly && IsAccessError(errno))
        fd = OpenWithoutAccessTime(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(errno);
    return Register(fd, readOnly, writable, exclusive, false, path);
}

OSHandle OSFileCreate(std::string_view name, bool /*temporary*/, bool /*hidden*/) {
    std::string path = oslayer::ToOsPath(name);
    oslayer::DropKeptDescriptors(path);
    // Truncated only once the sharing rules allow it, so that a file open
    // elsewhere keeps its contents.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return Fail(errno);
    return Register(fd, false, true, true, true);
}

OSHandle OSFileCreateNew(std::string_view name, bool /*temporary*/, bool /*hidden*/, bool shared) {
    std::string path = oslayer::ToOsPath(name);
    // O_EXCL also refuses a link under the name, dangling or not.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  shared ? 0666 : 0600);
    if (fd < 0) return Fail(errno);
    struct stat created {};
    bool known = fstat(fd, &created) == 0;
    OSHandle handle = Register(fd, false, true, true, false);
    if (handle == OSInvalidHandle) {
        // Somebody opened the new file before us: take the name back unless
        // it is in use or no longer our file.
        uint32_t error = OSLastError();
        struct stat now {};
        if (known && !oslayer::FileInUse(path) && lstat(path.c_str(), &now) == 0 &&
            now.st_dev == created.st_dev && now.st_ino == created.st_ino) {
            unlink(path.c_str());
        }
        OSSetLastError(error);
    }
    return handle;
}

bool OSFileClose(OSHandle handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const HandleInfo* info = LookUpHandle(registry, handle);
    if (!info) return false;
    const FileKey key = info->key;
    KeptDescriptor kept{info->path,  key,   info->mode, info->owner, info->group,
                        info->moved, false, O_RDWR,     handle};
    registry.handles.erase(handle);
    FileState& state = registry.files[key];
    const size_t held =
        std::erase_if(state.ranges, [handle](const auto& entry) { return entry.second.handle == handle; });
    state.exclusive = false;
    if (--state.openers <= 0) registry.files.erase(key);
    // A shared handle without locks keeps its descriptor once its sharing
    // lock is given back; everything else closes, and closing the descriptor
    // drops its OFD locks with it.
    if (!kept.path.empty() && held == 0 && OfdLock(handle, F_UNLCK, ShareByte, 1)) {
        KeptDescriptor evicted;
        Keep(registry, std::move(kept), evicted);
        if (evicted.fd >= 0) Discard(evicted);
        return true;
    }
    if (close(handle) != 0) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

int OSOpenKeptDescriptor(const std::string& path, int flags, unsigned mode, void** mapping,
                         size_t* mappedSize, bool* reused, OSPathStatus* seen) {
    if (reused) *reused = false;
    Registry& registry = TheRegistry();
    KeptDescriptor kept;
    int fd;
    {
        std::lock_guard lock(registry.mutex);
        fd = TakeKept(registry, path, true, kept);
    }
    if (fd >= 0) {
        struct stat st {};
        if (StillNames(path, kept, st) && kept.access == (flags & O_ACCMODE) &&
            (kept.mapping == nullptr || mapping)) {
            if (mapping) {
                *mapping = kept.mapping;
                *mappedSize = kept.mappedSize;
            }
            if (reused) *reused = true;
            if (seen) *seen = oslayer::StatusOf(st);
            return fd;
        }
        Discard(kept);
    }
    return OpenWithoutAccessTime(path, flags | O_CLOEXEC, mode_t(mode));
}

void OSKeepDescriptor(int fd, const std::string& path, int flags, void* mapping, size_t mappedSize,
                      const OSPathStatus* seen) {
    if (fd < 0) return;
    struct stat st {};
    KeptDescriptor kept{path, FileKey{}, 0, 0, 0, false, true, flags & O_ACCMODE, fd, mapping, mappedSize};
    if (seen) oslayer::PutStatus(*seen, st);
    if ((!seen && fstat(fd, &st) != 0) || !S_ISREG(st.st_mode)) {
        Discard(kept);
        return;
    }
    kept.key = FileKey{st.st_dev, st.st_ino};
    kept.mode = st.st_mode;
    kept.owner = st.st_uid;
    kept.group = st.st_gid;
    Registry& registry = TheRegistry();
    KeptDescriptor evicted;
    {
        std::lock_guard lock(registry.mutex);
        Keep(registry, std::move(kept), evicted);
    }
    if (evicted.fd >= 0) Discard(evicted);
}

bool OSFileLock(OSHandle handle, uint64_t offset, uint64_t length) {
    uint64_t last;
    if (!LastOfRange(offset, length, last)) return false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const HandleInfo* info = LookUpHandle(registry, handle);
    if (!info) return false;
    auto& ranges = registry.files[info->key].ranges;
    // The held range with the greatest start not above last is the only one
    // that can overlap, since held ranges never overlap each other.
    auto next = ranges.upper_bound(last);
    if (next != ranges.begin() && std::prev(next)->second.last >= offset) {
        oslayer::SetError(oslayer::LockViolation);
        return false;
    }
    if (!LockOfdRanges(handle, info->writable ? F_WRLCK : F_RDLCK, offset, last)) {
        oslayer::SetError(IsConflict(errno) ? oslayer::LockViolation : errno);
        return false;
    }
    ranges.emplace(offset, HeldRange{last, handle});
    return true;
}

bool OSFileUnlock(OSHandle handle, uint64_t offset, uint64_t length) {
    uint64_t last;
    if (!LastOfRange(offset, length, last)) return false;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const HandleInfo* info = LookUpHandle(registry, handle);
    if (!info) return false;
    auto& ranges = registry.files[info->key].ranges;
    auto held = ranges.find(offset);
    if (held == ranges.end() || held->second.handle != handle || held->second.last != last) {
        oslayer::SetError(oslayer::NotLocked);
        return false;
    }
    ranges.erase(held);
    UnlockOfdRanges(handle, offset, last);
    return true;
}

int64_t OSFileSeek(OSHandle handle, int64_t offset, int origin) {
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < OSSeekStart || origin > OSSeekEnd) {
        oslayer::SetError(EINVAL);
        return -1;
    }
    if (!MarkMoved(handle)) return -1;
    off_t position = lseek(handle, offset, Whence[origin]);
    if (position < 0) oslayer::SetErrorFromErrno();
    return position;
}

int32_t OSFileRead(OSHandle handle, void* buffer, int32_t count) {
    if (count < 0) {
        oslayer::SetError(EINVAL);
        return -1;
    }
    if (!MarkMoved(handle)) return -1;
    auto* p = static_cast<char*>(buffer);
    return TransferAll(count, false, [&](int32_t done, size_t rest) { return read(handle, p + done, rest); });
}

int32_t OSFileWrite(OSHandle handle, const void* buffer, int32_t count) {
    if (count < 0) {
        oslayer::SetError(EINVAL);
        return -1;
    }
    if (!CheckWritable(handle)) return -1;
    const auto* p = static_cast<const char*>(buffer);
    MarkMoved(handle);
    MarkUnsynced(handle);
    const int32_t written =
        TransferAll(count, true, [&](int32_t done, size_t rest) { return write(handle, p + done, rest); });
    MarkUnsynced(handle);
    return written;
}

int32_t OSFileReadAt(OSHandle handle, int64_t offset, void* buffer, int32_t count) {
    if (!ValidTransfer(offset, count)) return -1;
    bool readOnly = true;
    if (!FindHandle(handle, readOnly)) return -1;
    auto* p = static_cast<char*>(buffer);
    return TransferAll(count, false, [&](int32_t done, size_t rest) {
        return pread(handle, p + done, rest, offset + done);
    });
}

int32_t OSFileWriteAt(OSHandle handle, int64_t offset, const void* buffer, int32_t count) {
    if (!ValidTransfer(offset, count)) return -1;
    if (!CheckWritable(handle)) return -1;
    const auto* p = static_cast<const char*>(buffer);
    MarkUnsynced(handle);
    const int32_t written = TransferAll(count, true, [&](int32_t done, size_t rest) {
        return pwrite(handle, p + done, rest, offset + done);
    });
    MarkUnsynced(handle);
    return written;
}

bool OSSetEndOfFile(OSHandle handle) {
    if (!CheckWritable(handle)) return false;
    MarkMoved(handle);
    MarkUnsynced(handle);
    off_t position = lseek(handle, 0, SEEK_CUR);
    const bool cut = position >= 0 && ftruncate(handle, position) == 0;
    MarkUnsynced(handle);
    if (!cut) {
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

bool OSFileFlush(OSHandle handle) {
    Registry& registry = TheRegistry();
    FileKey key{};
    {
        std::lock_guard lock(registry.mutex);
        const HandleInfo* found = LookUpHandle(registry, handle);
        if (!found) return false;
        key = found->key;
        // Taken off before the sync: a write finishing meanwhile marks it again.
        if (registry.unsynced.erase(key) == 0) return true;
        ++registry.syncs;
    }
    if (fdatasync(handle) != 0) {
        const int e = errno;
        {
            std::lock_guard lock(registry.mutex);
            registry.unsynced.insert(key);
        }
        errno = e;
        oslayer::SetErrorFromErrno();
        return false;
    }
    return true;
}

uint64_t OSFileSyncCount() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.syncs;
}

}  // namespace qdb
