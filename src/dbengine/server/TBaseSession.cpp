/*
 * Pairs the session's mutex with a busy flag that Busy can read without locking.
 */
#include "dbengine/server/TBaseSession.h"

namespace qdb {

void TBaseSession::Lock() {
    lock_.lock();
    busy_ = true;
}

bool TBaseSession::TryLock() {
    if (!lock_.try_lock()) return false;
    busy_ = true;
    return true;
}

void TBaseSession::Unlock() {
    // Cleared before the mutex is released; afterwards it could wipe out the flag of the next
    // holder.
    busy_ = false;
    lock_.unlock();
}

}  // namespace qdb
