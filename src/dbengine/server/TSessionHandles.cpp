#include "dbengine/server/TSessionHandles.h"

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"

namespace qdb {

uint32_t TSessionHandles::AddCursor(TDataCursor* cursor, uint32_t databaseHandle) {
    // Handles are never reused, so a stale one cannot name a newer cursor.
    const uint32_t handle = nextHandle_++;
    cursors_[handle] = {cursor, databaseHandle};
    return handle;
}

TDataCursor& TSessionHandles::Cursor(uint32_t handle) const {
    auto it = cursors_.find(handle);
    if (it == cursors_.end() || !TSafeObject::IsObject(it->second.Cursor))
        RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return *it->second.Cursor;
}

void TSessionHandles::FreeCursor(uint32_t handle) {
    TDataCursor& cursor = Cursor(handle);
    cursors_.erase(handle);
    delete &cursor;
}

void TSessionHandles::FreeCursorsOf(uint32_t databaseHandle) {
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        if (it->second.DatabaseHandle != databaseHandle) {
            ++it;
            continue;
        }
        TDataCursor* cursor = it->second.Cursor;
        it = cursors_.erase(it);
        if (TSafeObject::IsObject(cursor)) delete cursor;
    }
}

const std::vector<uint8_t>* TSessionHandles::AppliedReply(uint64_t requestID) const {
    for (const auto& [id, items] : applied_)
        if (id == requestID) return &items;
    return nullptr;
}

void TSessionHandles::RememberApplied(uint64_t requestID, std::vector<uint8_t> replyItems) {
    if (replyItems.size() > kMaxKeptReply) return;
    if (applied_.size() >= kAppliedKept) applied_.pop_front();
    applied_.emplace_back(requestID, std::move(replyItems));
}

}  // namespace qdb
