// A walk over every record of one cursor's set in physical order, for a
// statement's read-only pass: the records come one after another through the
// seek cache's scan window, without the steps of a cursor move for each, and
// changes are looked for before each window. A cursor in index order, with a
// filter bitmap, remote, caching its updates or on an encrypted file takes
// the GetNextRecord steps instead. Made on the stack for one walk.
//
// Errors: engine errors of the cursor's reads.
// Locks: each window read and each record read takes and releases its read
// locks, as a cursor step would.
#pragma once

#include <cstdint>
#include <functional>

namespace qdb {

class TDataCursor;

class TPhysicalWalk {
  public:
    explicit TPhysicalWalk(TDataCursor& cursor) : cursor_(cursor) {}
    TPhysicalWalk(const TPhysicalWalk&) = delete;
    TPhysicalWalk& operator=(const TPhysicalWalk&) = delete;

    // From the first record to the last, each copied into buffer and handed to
    // visit with its physical number, as GetNextRecord steps would give them.
    void Walk(uint8_t* buffer, const std::function<void(int32_t)>& visit);
    // What a screen of the walk says of one record.
    enum class TWalkScreen : uint8_t { Skip, Take, Stop };
    // The same walk, with each record first shown to screen: in the window's
    // image when that holds every field of the cursor's record, else after
    // the copy into buffer. A taken record is copied into buffer and made the
    // current record, as a GetNextRecord step leaves it, then handed to
    // visit, which answers false to stop there; Stop stops before it.
    void Walk(uint8_t* buffer, const std::function<TWalkScreen(const uint8_t*)>& screen,
              const std::function<bool(int32_t)>& visit);

  private:
    // The records can come through the scan window rather than by steps.
    bool WindowWalkAllowed();

    TDataCursor& cursor_;
};

}  // namespace qdb
