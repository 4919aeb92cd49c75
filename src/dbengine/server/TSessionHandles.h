// The objects a server session made for its client, named on the wire by 32-bit
// handles: cursors (with the database handle they were made on), and the replies of
// the last write requests that carried a request id, so that a request resent after a
// lost reply is answered again instead of applied twice.
//
// Errors: a handle that names no live cursor of this session raises engine error
// 11308 (QDB_REMOTEINVREQUEST).
// Ownership: a cursor belongs to its database (TDataDirectory deletes the cursors it
// still holds when it goes); the table only names them. FreeCursor and
// FreeCursorsOf delete them earlier, while the database is still there.
// Locking: used under the session's lock only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace qdb {

class TDataCursor;
class TQueryStatement;

class TSessionHandles {
  public:
    TSessionHandles() = default;
    TSessionHandles(const TSessionHandles&) = delete;
    TSessionHandles& operator=(const TSessionHandles&) = delete;

    uint32_t AddCursor(TDataCursor* cursor, uint32_t databaseHandle);
    // The live cursor of the handle, else 11308.
    TDataCursor& Cursor(uint32_t handle) const;
    // Destroys the cursor; its handle fails from then on.
    void FreeCursor(uint32_t handle);
    // Destroys the cursors made on the database handle (before it closes).
    void FreeCursorsOf(uint32_t databaseHandle);
    size_t CursorCount() const { return cursors_.size(); }
    // A cursor that another object owns (a statement's result): freeing its handle
    // only forgets it.
    uint32_t AddBorrowedCursor(TDataCursor* cursor, uint32_t databaseHandle);
    void ForgetCursor(uint32_t handle);
    // The rights a cursor may be used with at most, beside its database's: a
    // statement's result is limited to what its user may do with its source. Every
    // right for a cursor given no limit.
    void LimitRights(const TDataCursor* cursor, uint32_t rights);
    uint32_t RightsLimit(const TDataCursor* cursor) const;

    // SQL statements, owned here until freed or their database closes.
    uint32_t AddStatement(TQueryStatement* statement, uint32_t databaseHandle);
    // The live statement of the handle, else 11308.
    TQueryStatement& Statement(uint32_t handle) const;
    // The handle the statement's current result cursor goes by (0 for none yet):
    // kept from one execution to the next while the cursor stays the same.
    // described tells whether the client already knows this cursor.
    uint32_t StatementResultHandle(uint32_t statementHandle, TDataCursor* result, bool* described = nullptr);
    uint32_t StatementDatabase(uint32_t statementHandle) const;
    void FreeStatement(uint32_t handle);
    size_t StatementCount() const { return statements_.size(); }
    // The length of the SQL text a statement was last prepared with, and the sum of
    // them over the live statements.
    void SetStatementText(uint32_t handle, uint64_t bytes);
    uint64_t StatementTextBytes(uint32_t handle) const;
    uint64_t StatementTextBytes() const { return statementTextBytes_; }
    // A session whose client is gone keeps its cursors for a reconnection, but not
    // what it can grow: its statements and the BLOB buffers of its cursors go.
    void ReleaseGrowable();
    // Filters are named by numbers the session gives them (the filter keeps its own).
    uint32_t NewFilterHandle() { return nextFilterHandle_++; }

    // The reply items kept for a request id, or null.
    const std::vector<uint8_t>* AppliedReply(uint64_t requestID) const;
    void RememberApplied(uint64_t requestID, std::vector<uint8_t> replyItems);

  private:
    struct TCursorEntry {
        TDataCursor* Cursor = nullptr;
        uint32_t DatabaseHandle = 0;
        bool Owned = true;
    };
    std::map<uint32_t, TCursorEntry> cursors_;
    std::map<const TDataCursor*, uint32_t> rightsLimits_;
    struct TStatementEntry {
        TQueryStatement* Statement = nullptr;
        uint32_t DatabaseHandle = 0;
        TDataCursor* Result = nullptr;
        uint32_t ResultHandle = 0;
        uint64_t TextBytes = 0;
    };
    std::map<uint32_t, TStatementEntry> statements_;
    uint64_t statementTextBytes_ = 0;
    void FreeStatementEntry(std::map<uint32_t, TStatementEntry>::iterator at);
    uint32_t nextHandle_ = 1;
    uint32_t nextFilterHandle_ = 1;

    // A client has one request in flight per session; a few are kept so a client that
    // resends its last requests in a row is served too. A reply larger than the cap is
    // not kept: the only such replies are of block deletes, which find their records
    // gone when applied again and change nothing.
    static constexpr size_t kAppliedKept = 8;
    static constexpr size_t kMaxKeptReply = 1024 * 1024;
    std::deque<std::pair<uint64_t, std::vector<uint8_t>>> applied_;
};

}  // namespace qdb
