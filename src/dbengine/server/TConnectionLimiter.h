// Connections of one listener that have not logged in yet, counted in all and per
// client address: silent or slow peers can hold only so many, and one address never
// all of them, so a client from elsewhere always finds a place.
// Locking: its own lock; the accept thread takes slots, connection threads give them back.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace qdb {

class TConnectionLimiter {
  public:
    void SetLimits(int maxTotal, int maxPerAddress);
    // Takes a slot for the address; false, with nothing taken, when either limit is reached.
    bool TryAcquire(const std::string& address);
    void Release(const std::string& address);
    int Count() const;
    int CountOf(const std::string& address) const;

  private:
    mutable std::mutex lock_;
    int maxTotal_ = 64;
    int maxPerAddress_ = 8;
    int total_ = 0;
    std::unordered_map<std::string, int> perAddress_;
};

}  // namespace qdb
