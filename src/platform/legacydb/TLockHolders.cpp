#include "platform/legacydb/TLockHolders.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace legacydb {

namespace {

constexpr uint32_t kSlotMagic = 0x4C44424C;  // "LBDL"
// The slots' liveness bytes lie far past any data the file holds.
constexpr off_t kLiveLockBase = off_t(1) << 30;
constexpr off_t kEntriesOffset = 8 + TLockHolderSlot::kUserNameSize;

static_assert(kEntriesOffset + TLockHolderSlot::kEntryCount * TLockHolderSlot::kEntrySize <=
              TLockHolderSlot::kSlotSize);

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PutText(uint8_t* at, const std::string& text, size_t size) {
    std::memset(at, 0, size);
    std::memcpy(at, text.data(), std::min(text.size(), size - 1));
}

std::string GetText(const uint8_t* at, size_t size) {
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size));
}

bool LiveLock(int fd, int slot, short type, int command) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLiveLockBase + slot;
    lock.l_len = 1;
    if (::fcntl(fd, command, &lock) != 0) return false;
    return command != F_OFD_GETLK || lock.l_type != F_UNLCK;
}

}  // namespace

TLockHolderSlot::TLockHolderSlot(const std::string& directory, const std::string& userName)
    : userName_(userName) {
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    // Shared like the engine's own lock file: whoever shares the tables reads the names.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
}

TLockHolderSlot::~TLockHolderSlot() {
    if (fd_ < 0) return;
    if (map_ != nullptr) {
        std::memset(map_, 0, kSlotSize);
        ::munmap(map_, kSlotSize);
    }
    ::close(fd_);  // also drops the slot's liveness lock
}

bool TLockHolderSlot::Claim() {
    if (slot_ >= 0) return true;
    if (fd_ < 0) return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!LiveLock(fd_, slot, F_WRLCK, F_OFD_SETLK)) continue;
        // The slot is written through a shared mapping: a lock's note costs no system call.
        struct stat info {};
        const off_t size = off_t(kSlotCount) * kSlotSize;
        void* map = MAP_FAILED;
        if (::fstat(fd_, &info) == 0 && (info.st_size >= size || ::ftruncate(fd_, size) == 0))
            map =
                ::mmap(nullptr, kSlotSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, off_t(slot) * kSlotSize);
        if (map == MAP_FAILED) {
            LiveLock(fd_, slot, F_UNLCK, F_OFD_SETLK);
            return false;
        }
        map_ = static_cast<uint8_t*>(map);
        std::memset(map_, 0, kSlotSize);
        PutU32(map_ + 4, uint32_t(::getpid()));
        PutText(map_ + 8, userName_, kUserNameSize);
        PutU32(map_, kSlotMagic);
        slot_ = slot;
        entries_.assign(kEntryCount, {std::string(), 0});
        return true;
    }
    return false;
}

void TLockHolderSlot::Add(const std::string& table, int32_t recordID) {
    if (recordID <= 0 || !Claim()) return;
    for (int i = 0; i < kEntryCount; ++i) {
        if (entries_[size_t(i)].second != 0) continue;
        uint8_t* entry = map_ + kEntriesOffset + i * kEntrySize;
        PutText(entry + 4, table, kTableNameSize);
        PutU32(entry, uint32_t(recordID));
        entries_[size_t(i)] = {table, recordID};
        return;
    }
}

void TLockHolderSlot::Remove(const std::string& table, int32_t recordID) {
    if (slot_ < 0) return;
    for (int i = 0; i < kEntryCount; ++i) {
        auto& entry = entries_[size_t(i)];
        if (entry.second != recordID || entry.first != table) continue;
        PutU32(map_ + kEntriesOffset + i * kEntrySize, 0);
        entry = {std::string(), 0};
        return;
    }
}

bool TLockHolderSlot::Holds(const std::string& table, int32_t recordID) const {
    for (const auto& entry : entries_)
        if (entry.second == recordID && entry.first == table) return true;
    return false;
}

std::string TLockHolderSlot::FindHolder(const std::string& table, int32_t recordID) const {
    if (fd_ < 0 || recordID <= 0) return {};
    std::array<uint8_t, kSlotSize> image{};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Our own slot's lock never shows here: an OFD lock does not conflict with itself.
        if (slot == slot_ || !LiveLock(fd_, slot, F_WRLCK, F_OFD_GETLK)) continue;
        if (::pread(fd_, image.data(), image.size(), off_t(slot) * kSlotSize) != ssize_t(image.size()))
            continue;
        if (GetU32(image.data()) != kSlotMagic) continue;
        for (int i = 0; i < kEntryCount; ++i) {
            const uint8_t* entry = image.data() + kEntriesOffset + i * kEntrySize;
            if (int32_t(GetU32(entry)) == recordID && GetText(entry + 4, kTableNameSize) == table)
                return GetText(image.data() + 8, kUserNameSize);
        }
    }
    return {};
}

}  // namespace legacydb
