// The client side of a cursor of a remote session: the requests to its server
// twin (TRemoteCursorRequests.h) and what the cursor keeps of the server
// cursor's answers. A cursor of a remote session owns one, made with it; a
// local cursor has none. The cursor's operations send their requests through
// TRemoteCursorForwarder.
//
// Errors: as TRemoteCursorRequests. Used by the cursor's thread alone.
#pragma once

#include <cstdint>

#include "dbengine/cursor/TRemoteCursorRequests.h"

namespace qdb {

class TDataCursor;

class TRemoteCursor {
  public:
    // Makes the server cursor (request 140); with noHandle the handle comes later.
    TRemoteCursor(TDataCursor& cursor, bool noHandle);
    TRemoteCursor(const TRemoteCursor&) = delete;
    TRemoteCursor& operator=(const TRemoteCursor&) = delete;

    TRemoteCursorRequests& Requests() { return requests_; }
    // Records one remote read fetches; the following reads come from the kept reply.
    uint32_t ReadSize = 1;
    // The set's record count as the server cursor last told it.
    int32_t RecordCount() const { return recordCount_; }

    // Follows the server cursor; with position false only the counts and the
    // table's changing values.
    void ApplyCursorInfo(const TRemoteCursorInfo& info, bool position);
    // The server cursor is closed: nothing of where it stood is known.
    void ForgetCursorInfo();
    // A statement's remote result after the statement ran again: its BLOBs, filters
    // and range went with the old result.
    void ResetResult();
    // The table's header and definitions from the open's table information.
    void LoadTableInfo(const TRemoteTableInfo& info);

  private:
    TDataCursor& cursor_;
    TRemoteCursorRequests requests_;
    int32_t recordCount_ = 0;
};

}  // namespace qdb
