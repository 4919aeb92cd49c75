/*
 * Maps the numbers a client sends to live cursors and statements, and keeps recent write replies.
 * Cursors and statements draw from one counter, so they do not share numbers. A statement's result
 * is entered as a borrowed cursor and goes when the statement does. Since a database can delete
 * its objects first, pointers are checked with TSafeObject::IsObject before use or deletion.
 */
#include "dbengine/server/TSessionHandles.h"

#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/sql/TQueryStatement.h"

namespace qdb {

uint32_t TSessionHandles::AddCursor(TDataCursor* cursor, uint32_t databaseHandle) {
    // Handles are never reused, so a stale one cannot name a newer cursor.
    const uint32_t handle = nextHandle_++;
    cursors_[handle] = {cursor, databaseHandle};
    return handle;
}

// An entry alone is not enough: the database may have deleted the cursor while its handle stayed
// in the map.
TDataCursor& TSessionHandles::Cursor(uint32_t handle) const {
    auto it = cursors_.find(handle);
    if (it == cursors_.end() || !TSafeObject::IsObject(it->second.Cursor))
        RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return *it->second.Cursor;
}

void TSessionHandles::FreeCursor(uint32_t handle) {
    // Raises before anything changes if the handle is unknown or its cursor is gone.
    TDataCursor& cursor = Cursor(handle);
    const bool owned = cursors_[handle].Owned;
    cursors_.erase(handle);
    // Limits are keyed by address, so one left behind could apply to a later cursor allocated at
    // the same place.
    rightsLimits_.erase(&cursor);
    if (owned) delete &cursor;
}

uint32_t TSessionHandles::AddBorrowedCursor(TDataCursor* cursor, uint32_t databaseHandle) {
    const uint32_t handle = AddCursor(cursor, databaseHandle);
    // This flag keeps FreeCursor and FreeCursorsOf from deleting a cursor its statement will
    // delete.
    cursors_[handle].Owned = false;
    return handle;
}

// An unknown handle is ignored, because a client may already have freed the result handle that a
// statement still remembers.
void TSessionHandles::ForgetCursor(uint32_t handle) {
    auto it = cursors_.find(handle);
    if (it == cursors_.end()) return;
    rightsLimits_.erase(it->second.Cursor);
    cursors_.erase(it);
}

void TSessionHandles::LimitRights(const TDataCursor* cursor, uint32_t rights) {
    rightsLimits_[cursor] = rights;
}

uint32_t TSessionHandles::RightsLimit(const TDataCursor* cursor) const {
    auto it = rightsLimits_.find(cursor);
    return it != rightsLimits_.end() ? it->second : ~0u;
}

uint32_t TSessionHandles::AddStatement(TQueryStatement* statement, uint32_t databaseHandle) {
    const uint32_t handle = nextHandle_++;
    statements_[handle] = {statement, databaseHandle, nullptr, 0, 0};
    return handle;
}

TQueryStatement& TSessionHandles::Statement(uint32_t handle) const {
    auto it = statements_.find(handle);
    if (it == statements_.end() || !TSafeObject::IsObject(it->second.Statement))
        RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return *it->second.Statement;
}

uint32_t TSessionHandles::StatementResultHandle(uint32_t statementHandle, TDataCursor* result,
                                                bool* described) {
    auto it = statements_.find(statementHandle);
    if (it == statements_.end()) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    TStatementEntry& entry = it->second;
    // The handle is kept only if the cursor is the same and the client has not freed it. Otherwise
    // the old handle is forgotten and a new one given; a null result gives 0.
    const bool known =
        entry.Result == result && entry.ResultHandle != 0 && cursors_.count(entry.ResultHandle) != 0;
    if (described != nullptr) *described = known;
    if (known) return entry.ResultHandle;
    if (entry.ResultHandle != 0) ForgetCursor(entry.ResultHandle);
    entry.Result = result;
    entry.ResultHandle = result != nullptr ? AddBorrowedCursor(result, entry.DatabaseHandle) : 0;
    return entry.ResultHandle;
}

uint32_t TSessionHandles::StatementDatabase(uint32_t statementHandle) const {
    auto it = statements_.find(statementHandle);
    if (it == statements_.end()) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return it->second.DatabaseHandle;
}

void TSessionHandles::SetStatementText(uint32_t handle, uint64_t bytes) {
    auto it = statements_.find(handle);
    if (it == statements_.end()) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    // The old length is part of the sum, so subtracting it first cannot go below zero: with 500 in
    // total, changing a statement from 200 to 50 gives 350.
    statementTextBytes_ = statementTextBytes_ - it->second.TextBytes + bytes;
    it->second.TextBytes = bytes;
}

uint64_t TSessionHandles::StatementTextBytes(uint32_t handle) const {
    auto it = statements_.find(handle);
    return it != statements_.end() ? it->second.TextBytes : 0;
}

// Statements go first, taking their borrowed results out of cursors_, so the loop below meets the
// cursors that stay.
void TSessionHandles::ReleaseGrowable() {
    while (!statements_.empty()) FreeStatementEntry(statements_.begin());
    for (auto& [handle, entry] : cursors_)
        if (entry.Owned && TSafeObject::IsObject(entry.Cursor))
            entry.Cursor->Blobs().FreeAllBlobs(true, true);
}

void TSessionHandles::FreeStatementEntry(std::map<uint32_t, TStatementEntry>::iterator at) {
    TQueryStatement* statement = at->second.Statement;
    statementTextBytes_ -= at->second.TextBytes;
    // The result handle must go before the statement is deleted, as the statement owns that
    // cursor.
    if (at->second.ResultHandle != 0) ForgetCursor(at->second.ResultHandle);
    statements_.erase(at);
    // The database may have freed it already when it closed.
    if (TSafeObject::IsObject(statement)) delete statement;
}

void TSessionHandles::FreeStatement(uint32_t handle) {
    // Called for its check: it raises on a bad handle, so the find below always succeeds.
    Statement(handle);
    FreeStatementEntry(statements_.find(handle));
}

void TSessionHandles::FreeCursorsOf(uint32_t databaseHandle) {
    // Statements first: their results are cursors they own.
    for (auto it = statements_.begin(); it != statements_.end();) {
        if (it->second.DatabaseHandle != databaseHandle) {
            ++it;
            continue;
        }
        // Taken before the entry is erased, which invalidates only its own iterator.
        auto next = std::next(it);
        FreeStatementEntry(it);
        it = next;
    }
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        if (it->second.DatabaseHandle != databaseHandle) {
            ++it;
            continue;
        }
        TDataCursor* cursor = it->second.Cursor;
        const bool owned = it->second.Owned;
        rightsLimits_.erase(cursor);
        it = cursors_.erase(it);
        if (owned && TSafeObject::IsObject(cursor)) delete cursor;
    }
}

// The pointer stays valid until RememberApplied drops that entry.
const std::vector<uint8_t>* TSessionHandles::AppliedReply(uint64_t requestID) const {
    for (const auto& [id, items] : applied_)
        if (id == requestID) return &items;
    return nullptr;
}

void TSessionHandles::RememberApplied(uint64_t requestID, std::vector<uint8_t> replyItems) {
    if (replyItems.size() > kMaxKeptReply) return;
    // With ids 1 to 8 kept, storing 9 drops 1, and a resend of 1 then finds no reply.
    if (applied_.size() >= kAppliedKept) applied_.pop_front();
    applied_.emplace_back(requestID, std::move(replyItems));
}

}  // namespace qdb
