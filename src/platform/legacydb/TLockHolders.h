// Who holds a record lock: the engine refuses a locked record without naming
// the holder, while the older engine's callers show the holder's name. Each
// table directory keeps a small file "legacydb.usr" of slots; a session that
// takes record locks in the directory claims one slot for its lifetime (an OFD
// lock on the slot's byte far past the data, so a dead holder frees it), writes
// its user name there and lists the records it holds. A session that finds a
// record locked reads the live slots for the record's holder.
//
// Layout of the file: kSlotCount slots of kSlotSize bytes, little-endian:
//   slot   +0 u32 magic, +4 u32 process id, +8 user name (64 bytes, NUL-padded),
//          +72 kEntryCount entries of kEntrySize bytes
//   entry  +0 i32 record id (0: free), +4 table name (60 bytes, NUL-padded)
// The names are only for messages: a torn or stale entry can only cost a name,
// never a lock. A session writes its slot through a shared mapping (no system
// call per lock); readers read the file, which the page cache keeps coherent.
//
// A slot object is used by the one thread of its session. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace legacydb {

class TLockHolderSlot {
  public:
    static constexpr const char* kFileName = "legacydb.usr";
    static constexpr int kSlotCount = 256;
    static constexpr int kSlotSize = 4096;
    static constexpr int kEntrySize = 64;
    static constexpr int kEntryCount = 62;
    static constexpr int kUserNameSize = 64;
    static constexpr int kTableNameSize = kEntrySize - 4;

    // Opens (creating) the directory's file; claims no slot yet.
    TLockHolderSlot(const std::string& directory, const std::string& userName);
    ~TLockHolderSlot();
    TLockHolderSlot(const TLockHolderSlot&) = delete;
    TLockHolderSlot& operator=(const TLockHolderSlot&) = delete;

    // Notes a lock this session took; quietly nothing when the file is unusable
    // or the slot is full (the holder then shows without a name).
    void Add(const std::string& table, int32_t recordID);
    void Remove(const std::string& table, int32_t recordID);
    bool Holds(const std::string& table, int32_t recordID) const;
    // The name of another live session that lists the record; empty when none does.
    std::string FindHolder(const std::string& table, int32_t recordID) const;

  private:
    bool Claim();
    int fd_ = -1;
    int slot_ = -1;
    uint8_t* map_ = nullptr;  // the claimed slot, mapped shared
    std::string userName_;
    std::vector<std::pair<std::string, int32_t>> entries_;  // index = entry number
};

}  // namespace legacydb
