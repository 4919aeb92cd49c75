// One change counter per table slot of a database, kept in a small file beside
// the lock file that every process using the database maps into memory.
//
// A table that writes any of its files advances its slot's counter after the
// write. A table that looks for changes reads the counter first: when it stands
// where the table last saw it, nothing was written since and the data file's
// header need not be read. Otherwise the header is read as before. The counter
// only ever moves forward, so a stale view can cost a read, never a missed
// change, as long as every user of the database maps the same memory.
//
// That holds only on a local file system: on a network file system another
// machine never sees the mapping, so there (and for an in-memory database, or
// when the file cannot be made or mapped) Available() is false and change
// detection reads the header every time. It also holds only when everyone who
// may write the lock file may write the counters: the counter file must have
// the lock file's owner, group and permissions, else nobody uses it.
//
// File image: slot s (1 to kMaxTableSlots) at byte s * 8, a native 64-bit
// counter changed only by atomic increments; the rest is zero. The file is
// never read or written through file calls, only through the mapping.
//
// No lock of its own: the counters are atomic, the object itself belongs to one
// directory object and is used by its session's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qdb {

class TSharedChangeCounters {
  public:
    TSharedChangeCounters() = default;
    ~TSharedChangeCounters();
    TSharedChangeCounters(const TSharedChangeCounters&) = delete;
    TSharedChangeCounters& operator=(const TSharedChangeCounters&) = delete;

    // Maps the counter file beside the lock file, making it when it does not
    // exist. Never raises: any failure leaves the counters unavailable.
    void Open(const std::string& lockFileName);
    void Close();
    bool Available() const { return counters_ != nullptr; }

    // 0 for a slot outside 1 to kMaxTableSlots or when unavailable.
    uint64_t Read(int32_t slot) const;
    // The value before the increment; nothing when unavailable.
    uint64_t Advance(int32_t slot);

    // The name of the counter file beside a lock file.
    static std::string FileNameFor(const std::string& lockFileName);

  private:
    std::atomic<uint64_t>* Counter(int32_t slot) const;

    std::atomic<uint64_t>* counters_ = nullptr;
    size_t mappedBytes_ = 0;
};

}  // namespace qdb
