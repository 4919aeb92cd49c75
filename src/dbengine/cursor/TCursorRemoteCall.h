// One request of a remote cursor's maintenance, stream or BLOB operation,
// through the cursor's own request plumbing (TRemoteCursorRequests): started
// with the cursor's server handle, packed, sent, and its reply checked; while
// the reply is awaited the server's progress, log, data-lost and cache-error
// messages go to the cursor's own callbacks.
//
// Errors: the server's error is raised with its code; a lost connection is
// retried once through the session's reconnection, then raised.
// Locking: the session's request lock is held for the call's lifetime.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "dbengine/core/TDataSession.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

class TDataCursor;
class TRemoteCursorRequests;
struct TFieldDefinition;
struct TIndexDefinition;
class TLocaleStringList;

class TCursorRemoteCall {
  public:
    // Starts the request; withHandle false leaves the cursor's handle out.
    TCursorRemoteCall(TDataCursor& cursor, uint16_t code, bool withHandle = true);
    TCursorRemoteCall(const TCursorRemoteCall&) = delete;
    TCursorRemoteCall& operator=(const TCursorRemoteCall&) = delete;

    TDataSession& Session() { return session_; }
    // The cursor's bookmark and its two set-boundary flags.
    void PackPosition();
    void PackDefinitions(uint16_t fieldCount, const TFieldDefinition* fields, uint8_t indexCount,
                         const TIndexDefinition* indexes);
    void PackFieldDefinitions(std::span<const TFieldDefinition* const> fields);
    // Stop words (none: the table's own), space and include characters.
    void PackTextIndexParams(const TLocaleStringList* stopWords, const TCharSet& spaceChars,
                             const TCharSet& includeChars);
    // Sends and receives, then raises the server's error when the reply has one.
    void Exchange();
    // The cursor information of the reply; the cursor follows it.
    void UnpackCursorInfo();

  private:
    TDataCursor& cursor_;
    TRemoteCursorRequests& remote_;
    TDataSession& session_;
    TRemoteRequest request_;
};

}  // namespace qdb
