// The engine's list of sessions.
#include <algorithm>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TScopedLock.h"

namespace qdb {

// Creates and destroys the sessions, which the list owns; StartDataSession lends out a pointer
// that is good until CloseDataSession or FreeDataSessions, and sessions are destroyed while the
// list's lock is held.
void TDataSessionDeleter::operator()(TDataSession* session) const noexcept {
    delete session;
}

// Holds the engine's list of sessions for a scope.
using TSessionListLock =
    TScopedLock<TDataEngine, &TDataEngine::LockDataSessionList, &TDataEngine::UnlockDataSessionList>;

TDataSession* TDataEngine::StartDataSession() {
    TSessionListLock lock(*this);
    // Owned before it enters the list, so a failing push_back does not leak it.
    std::unique_ptr<TDataSession, TDataSessionDeleter> session(new TDataSession(*this));
    DataSessions.push_back(std::move(session));
    return DataSessions.back().get();
}

void TDataEngine::CloseDataSession(TDataSession* session) {
    TSessionListLock lock(*this);
    auto found = std::find_if(DataSessions.begin(), DataSessions.end(),
                              [&](const auto& s) { return s.get() == session; });
    // A null or unlisted pointer is ignored; it is compared, not followed.
    if (found != DataSessions.end()) DataSessions.erase(found);
}

void TDataEngine::FreeDataSessions() {
    TSessionListLock lock(*this);
    while (!DataSessions.empty()) DataSessions.pop_back();
}

}  // namespace qdb
