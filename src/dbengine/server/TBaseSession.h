// What a connection needs of a client's server session: its identity, its user and
// the lock a request holds for its whole run. The server's session object builds on
// it; a missing or freed session never passes TSafeObject::IsObject.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "dbengine/util/TSafeObject.h"

namespace qdb {

class TBaseSession : public TSafeObject {
  public:
    explicit TBaseSession(uint32_t sessionID) : SessionID(sessionID) {}

    // Sets Busy until Unlock.
    void Lock();
    // Lock without waiting; false when another thread holds the session. The only
    // way to take a session while holding the server's session-list lock.
    bool TryLock();
    void Unlock();
    bool Busy() const { return busy_.load(); }

    const uint32_t SessionID;
    // Empty until a login; Windows-1252.
    std::string UserName;

  private:
    std::mutex lock_;
    std::atomic<bool> busy_{false};
};

}  // namespace qdb
