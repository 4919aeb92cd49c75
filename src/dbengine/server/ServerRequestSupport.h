// What the main listener's cursor, block, BLOB, filter, stream and table handlers
// share: handle and argument reading with their size checks, the rights check, the
// client position, the reply blocks that describe a cursor and a table, the BLOB
// buffers that travel with a record, request ids, and the callbacks that the engine
// calls back into the connection while a request runs.
//
// Errors: every reader raises an engine error for bad input before anything is sized
// by it: 11308 for an unknown handle or an item of the wrong size, 15002 for an item
// past the end of the message (the codec), 11288 for a missing right.
// Threads: the callbacks reach the connection whose request runs on the calling
// thread (TRequestThreadScope), so an engine callback always talks to the client that
// caused it, also after a reconnection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TBaseThread.h"

namespace qdb {

class TDataCursor;
class TDataDirectory;
class TServerSession;
class TDataServer;
class TDataSession;

namespace serverrequests {

// Callback kinds of the messages a running request sends (reply code 11284).
constexpr uint16_t kCallbackFilter = 1;
constexpr uint16_t kCallbackProgress = 2;
constexpr uint16_t kCallbackAbortProgress = 3;
constexpr uint16_t kCallbackSteppedProgress = 4;
constexpr uint16_t kCallbackLog = 5;
constexpr uint16_t kCallbackDataLost = 6;
constexpr uint16_t kCallbackCacheError = 8;

// Client versions from which optional items travel.
constexpr int64_t kVersionFilterBuildTime = 40600;
constexpr int64_t kVersionNoFilterExtraItem = 41100;
constexpr int64_t kVersionTablePassword = 41600;
constexpr int64_t kVersionStreamMode = 41700;
constexpr int64_t kVersionCacheErrorFlag = 41900;
constexpr int64_t kVersionIndexDataLost = 42500;

// Sizes of what a client may send or ask for, checked before anything is allocated.
// A reply must fit one message, so a block read asks for no more than this.
constexpr size_t kMaxBlockReplyBytes = 64u * 1024 * 1024;
constexpr uint32_t kMaxBlobBytes = 64u * 1024 * 1024;
constexpr size_t kDefinitionSize = 768;
constexpr size_t kHeaderBlockSize = 512;
constexpr uint16_t kMaxFieldDefinitions = 1024;
constexpr uint8_t kMaxSecondaryDefinitions = 30;
constexpr size_t kLocateFieldBlockSize = 256;

TServerSession& SessionOf(TBaseThread& thread);
// Reads a cursor handle item and resolves it in the thread's session.
TDataCursor& UnpackCursor(TBaseThread& thread);
// The same for the requests that work on records: the cursor must be open (11308
// otherwise) and the session's user must have the read right on its database.
TDataCursor& UnpackOpenCursor(TBaseThread& thread);
// 11288 when the session's user lacks the right on the database.
void CheckRight(TBaseThread& thread, TDataDirectory& directory, TDatabaseRight right);
// The same for a request on a cursor: its database's rights, within the cursor's
// limit (a statement's result, TSessionHandles::LimitRights).
void CheckRight(TBaseThread& thread, TDataCursor& cursor, TDatabaseRight right);
// 11288 unless the user may change rows there (insert, update or delete): a
// transaction locks out every writer of the database while it lasts.
void CheckWriteRight(TBaseThread& thread, TDataDirectory& directory);
// The same on a cursor, within its limit: a table lock holds off the table's writers.
void CheckWriteRight(TBaseThread& thread, TDataCursor& cursor);

// A block item of exactly size bytes; 11308 otherwise.
std::vector<uint8_t> UnpackExact(TWireCodec& codec, size_t size);
// A block item of at most size bytes, zero-filled to size.
std::vector<uint8_t> UnpackPadded(TWireCodec& codec, size_t size);
std::vector<uint8_t> UnpackRecord(TWireCodec& codec, TDataCursor& cursor);
std::vector<uint8_t> UnpackBookmark(TWireCodec& codec, TDataCursor& cursor);
// The client position (bookmark, BOF, EOF), then the cursor moved to it when its
// position is not verified.
void CheckPosition(TWireCodec& codec, TDataCursor& cursor);

void PackCursorInfo(TWireCodec& codec, TDataCursor& cursor);
void PackTableInfo(TBaseThread& thread, TDataCursor& cursor);
void PackBlobBuffers(TWireCodec& codec, TDataCursor& cursor);

// The BLOB contents a client sends with a record: read first, attached after, so a
// request answered from its request id never touches the cursor's BLOBs.
struct TReceivedBlob {
    int32_t Handle = 0;
    bool Modified = false;
    std::vector<uint8_t> Bytes;
};
std::vector<TReceivedBlob> UnpackBlobBuffers(TWireCodec& codec);
// Resolves each BLOB handle (11308 when the cursor has no such open BLOB), gives the
// open BLOB the received content and points the record's field at it.
void AttachBlobs(TDataCursor& cursor, uint8_t* record, std::vector<TReceivedBlob>& blobs);

// Request ids: a write request may end with one more item, an 8-byte id chosen by the
// client. When the session already applied a request with that id the kept reply is
// packed again and true returned: the caller applies nothing.
bool ReplayApplied(TBaseThread& thread, uint64_t& requestID);
// Keeps the reply packed so far for the id (0: none was sent).
void RememberApplied(TBaseThread& thread, uint64_t requestID);

// The connection whose request runs on this thread, for the engine's callbacks.
class TRequestThreadScope {
  public:
    explicit TRequestThreadScope(TBaseThread& thread);
    ~TRequestThreadScope();
    TRequestThreadScope(const TRequestThreadScope&) = delete;
    TRequestThreadScope& operator=(const TRequestThreadScope&) = delete;

  private:
    TBaseThread* previous_;
};
TBaseThread* RequestThread();

// Engine callbacks; the user value is not used (see RequestThread).
bool ProgressCallback(uint32_t userData, uint16_t percentDone);
bool SteppedProgressCallback(uint32_t userData, std::string_view step, uint16_t percentDone);
bool LogCallback(uint32_t userData, std::string_view message);
bool DataLostCallback(uint32_t userData, uint8_t cause, std::string_view context, bool& continueOperation,
                      bool& stopAsking);
// Progress of a statement: forwards the percent and the abort flag; a client that
// gives no answer, or a connection that is ending, aborts.
bool AbortProgressCallback(uint32_t userData, uint16_t percentDone, bool& abort);
bool FilterCallback(int32_t tag, int32_t recordSize, const uint8_t* record, int32_t recordNumber);
// A record of applied cached updates failed: the client's answer is the action
// (0 fail, 1 abort, 2 retry, 3 skip); no answer fails.
void CacheErrorCallback(uint32_t context, int32_t originalNumber, uint16_t recordSize,
                        const uint8_t* newRecord, const uint8_t* oldRecord, const std::exception& error,
                        uint8_t kind, bool retrying, uint8_t& action);

// The full path of a file a client names inside the database's directory. A name
// that is absolute, climbs with "..", resolves (links followed) out of the
// directory, or a database without a directory calls refuse, which must raise.
std::string ConfinedFileName(TDataDirectory& directory, const std::string& name,
                             const std::function<void(const char* why)>& refuse);

// Registers a handler that runs with its connection as the request thread.
void Register(TRequestHandlers& handlers, uint16_t code, std::function<void(TBaseThread&)> handler);

}  // namespace serverrequests

// The handler tables of the main listener's data requests, by file.
void RegisterCursorRequests(TRequestHandlers& handlers);
void RegisterBlockRequests(TRequestHandlers& handlers);
void RegisterBlobRequests(TRequestHandlers& handlers);
void RegisterTableRequests(TRequestHandlers& handlers);
void RegisterBackupRequests(TRequestHandlers& handlers);
void RegisterSqlRequests(TRequestHandlers& handlers, TDataServer& server);
// The path and rights callbacks through which the engine session asks, while a
// request runs, where a database lies and what the session's user may do there.
void InstallServerSessionCallbacks(TDataSession& session);

}  // namespace qdb
