/*
 * Gives request handlers their common steps: they unpack and check arguments from the connection's
 * codec, test the user's rights, and pack descriptions of cursors, tables and BLOBs into the
 * reply. Items on the wire carry no names, so the order of the pack and unpack calls is itself the
 * protocol. Register wraps a handler so that its connection is noted in a thread-local pointer
 * while it runs, and the engine callbacks use that pointer to reach the client through RoundTrip.
 * A write handler reads its own items first, then calls ReplayApplied, and calls RememberApplied
 * once its reply is packed.
 */
#include "dbengine/server/ServerRequestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbPaths.h"

namespace qdb::serverrequests {

namespace {

// Null on a thread that runs no request; the callbacks then send nothing and fall back to their
// default answers.
thread_local TBaseThread* tRequestThread = nullptr;

constexpr uint32_t kRequestIDSize = 8;

// Marked noreturn, so callers can go on after a failed check without a return of their own.
[[noreturn]] void InvalidRequest() {
    RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
}

// The right is a bit position and not a mask: a right with value 3 tests the mask 8.
bool HasRight(const TDataDirectory& directory, TDatabaseRight right) {
    return (static_cast<uint32_t>(directory.Rights) & (1u << right)) != 0;
}

// The cursor's limit can only take rights away. Database rights of binary 1111 with a limit of
// 0001 leave 0001, and a limit bit the database lacks adds nothing.
uint32_t CursorRights(TBaseThread& thread, TDataCursor& cursor) {
    return static_cast<uint32_t>(cursor.GetDataDirectory().Rights) &
           SessionOf(thread).Handles.RightsLimit(&cursor);
}

}  // namespace

// The cast is unchecked: the thread must already have a session, and it must be a TServerSession.
TServerSession& SessionOf(TBaseThread& thread) {
    return static_cast<TServerSession&>(*thread.Session);
}

TDataCursor& UnpackCursor(TBaseThread& thread) {
    return SessionOf(thread).Handles.Cursor(thread.Codec.UnpackHandle());
}

TDataCursor& UnpackOpenCursor(TBaseThread& thread) {
    TDataCursor& cursor = UnpackCursor(thread);
    // A cursor made and never opened has no table files behind it.
    if (!cursor.IsOpen() || cursor.GetDataTable() == nullptr) InvalidRequest();
    // Uses the cursor overload, so the cursor's own limit counts as well as the database's rights.
    CheckRight(thread, cursor, drRead);
    return cursor;
}

void CheckRight(TBaseThread& thread, TDataDirectory& directory, TDatabaseRight right) {
    if (!HasRight(directory, right))
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {}, thread.GetSessionUserName(), directory.Name);
}

void CheckWriteRight(TBaseThread& thread, TDataDirectory& directory) {
    // One of the three rights is enough: a user who may only delete still passes, and the error
    // comes when all three are missing.
    if (!HasRight(directory, drInsert) && !HasRight(directory, drUpdate) && !HasRight(directory, drDelete))
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {}, thread.GetSessionUserName(), directory.Name);
}

void CheckWriteRight(TBaseThread& thread, TDataCursor& cursor) {
    const uint32_t write = (1u << drInsert) | (1u << drUpdate) | (1u << drDelete);
    if ((CursorRights(thread, cursor) & write) == 0)
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {}, thread.GetSessionUserName(),
                         cursor.GetDataDirectory().Name);
}

void CheckRight(TBaseThread& thread, TDataCursor& cursor, TDatabaseRight right) {
    if ((CursorRights(thread, cursor) & (1u << right)) == 0)
        RaiseEngineError(nullptr, QDB_REMOTENOTAUTH, {}, thread.GetSessionUserName(),
                         cursor.GetDataDirectory().Name);
}

// The length is compared before the copy is made, so a wrong item costs no allocation. The result
// is the caller's own copy.
std::vector<uint8_t> UnpackExact(TWireCodec& codec, size_t size) {
    const TWireItem item = codec.Unpack();
    if (item.Length != size) InvalidRequest();
    return std::vector<uint8_t>(item.Data, item.Data + item.Length);
}

// With size 8, an item of 5 bytes comes back as those 5 followed by three zeros, and an empty item
// as eight zeros; 9 bytes are refused.
std::vector<uint8_t> UnpackPadded(TWireCodec& codec, size_t size) {
    const TWireItem item = codec.Unpack();
    if (item.Length > size) InvalidRequest();
    std::vector<uint8_t> bytes(size, 0);
    // An empty item may have no data pointer, and memcpy must not be given a null one even for
    // zero bytes.
    if (item.Length > 0) std::memcpy(bytes.data(), item.Data, item.Length);
    return bytes;
}

// The expected size comes from the cursor, never from the message, so the bytes can be used as a
// record buffer of this cursor.
std::vector<uint8_t> UnpackRecord(TWireCodec& codec, TDataCursor& cursor) {
    return UnpackExact(codec, cursor.GetRecordSize());
}

std::vector<uint8_t> UnpackBookmark(TWireCodec& codec, TDataCursor& cursor) {
    return UnpackExact(codec, cursor.GetBookmarkSize());
}

// All three items are read before the cursor is touched, so a malformed position raises while the
// cursor still stands where it was.
void CheckPosition(TWireCodec& codec, TDataCursor& cursor) {
    const std::vector<uint8_t> bookmark = UnpackBookmark(codec, cursor);
    const bool bof = codec.UnpackBool();
    const bool eof = codec.UnpackBool();
    cursor.VerifyBookmarkPosition(bookmark.data(), bof, eof);
}

// The client reads these items by position, so adding, dropping or swapping one shifts the meaning
// of all that follow.
void PackCursorInfo(TWireCodec& codec, TDataCursor& cursor) {
    codec.PackI32(cursor.GetRecordNumber());
    codec.PackI32(cursor.GetPhysicalRecordNumber());
    codec.PackI32(cursor.GetRecordCount());
    codec.PackI32(cursor.Header().GetPhysicalRecordsUsed());
    codec.PackI32(cursor.GetLastAutoIncID());
    codec.PackDouble(cursor.Header().GetLastUpdated());
    codec.PackI32(cursor.GetTotalRecordCount());
    std::vector<uint8_t> bookmark(cursor.GetBookmarkSize());
    // With a bookmark size of 0 there is no buffer to fill; an empty item is still packed to keep
    // the sequence intact.
    if (!bookmark.empty()) cursor.GetBookmark(bookmark.data());
    codec.Pack(bookmark.data(), uint32_t(bookmark.size()));
    codec.PackBool(cursor.GetIsBOF());
    codec.PackBool(cursor.GetIsEOF());
}

// The cursor must have a table, as UnpackOpenCursor ensures, because the pointer is dereferenced
// unchecked. The order is flags, data header, password item, field definitions, index header,
// index definitions and BLOB header.
void PackTableInfo(TBaseThread& thread, TDataCursor& cursor) {
    TWireCodec& codec = thread.Codec;
    TDataTable& table = *cursor.GetDataTable();
    auto& files = static_cast<TTableFiles&>(table.Files());
    const uint32_t rights = CursorRights(thread, cursor);
    const bool mayWrite = (rights & ((1u << drInsert) | (1u << drUpdate) | (1u << drDelete))) != 0;
    // The client is told read-only for any of three reasons: no right to change rows through this
    // cursor, a cursor opened read-only, or a read-only table.
    codec.PackBool(!mayWrite || cursor.ReadOnly || table.ReadOnly());
    codec.PackBool(table.ReadOnlyAttribute());
    const TDataHeader& header = files.Data().GetHeader();
    codec.Pack(header.Bytes().data(), kHeaderBlockSize);
    // Older clients do not expect this item, and sending it would shift the rest. Newer ones get
    // it in every case, as an empty string when the table is not encrypted.
    if (thread.ClientVersion() >= kVersionTablePassword)
        codec.PackString(header.Encrypted() ? cursor.Header().GetPassword() : std::string());
    uint8_t image[kDefinitionSize];
    const uint16_t fieldCount = files.Data().GetFieldCount();
    // Field positions start at 1, so the loop includes fieldCount itself.
    for (uint16_t i = 1; i <= fieldCount; ++i) {
        files.Data().GetFieldDefinitionByPos(i)->WriteTo(image);
        codec.Pack(image, kDefinitionSize);
    }
    TIndexFile& index = files.Index();
    codec.Pack(index.GetHeader().Bytes().data(), kHeaderBlockSize);
    // The loop below includes both ends: an index count of 2 sends definitions 0, 1 and 2, and a
    // count of 40 is capped at 30 and sends 31 definitions.
    const uint8_t secondary = std::min<uint8_t>(index.GetIndexCount(), kMaxSecondaryDefinitions);
    for (uint8_t i = 0; i <= secondary; ++i) {
        index.GetIndexDefinition(i).WriteTo(image);
        codec.Pack(image, kDefinitionSize);
    }
    // The last slot is sent whatever the index count is, so it always follows the counted
    // definitions.
    index.GetIndexDefinition(kIndexDefinitionCount - 1).WriteTo(image);
    codec.Pack(image, kDefinitionSize);
    codec.Pack(files.Blob().GetHeader().Bytes().data(), kHeaderBlockSize);
}

void PackBlobBuffers(TWireCodec& codec, TDataCursor& cursor) {
    for (int32_t i = 0; i < cursor.Blobs().OpenBlobCount(); ++i) {
        const TBlobBuffer& buffer = cursor.Blobs().GetBlobBuffer(i);
        codec.PackU32(uint32_t(buffer.Size()));
        // An empty BLOB sends its size of 0 and no content item; UnpackBlobBuffers expects the
        // same form from the client.
        if (buffer.Size() > 0) codec.Pack(buffer.Data(), uint32_t(buffer.Size()));
    }
}

std::vector<TReceivedBlob> UnpackBlobBuffers(TWireCodec& codec) {
    // Each BLOB takes at least three items of 4, 1 and 4 bytes: 9 bytes and two more
    // lengths beside the one the count check adds.
    const uint32_t count = codec.UnpackCount(17);
    std::vector<TReceivedBlob> blobs(count);
    for (TReceivedBlob& blob : blobs) {
        blob.Handle = int32_t(codec.UnpackHandle());
        blob.Modified = codec.UnpackBool();
        const uint32_t size = codec.UnpackU32();
        // The size travels twice, as a number and as the length of the item, and UnpackExact
        // refuses the message when the two differ.
        if (size > 0) blob.Bytes = UnpackExact(codec, size);
    }
    return blobs;
}

// Moves the content out of the received list, so a list can be attached only once.
void AttachBlobs(TDataCursor& cursor, uint8_t* record, std::vector<TReceivedBlob>& blobs) {
    for (TReceivedBlob& blob : blobs) {
        int32_t index = -1;
        if (blob.Handle <= 0 || !cursor.Blobs().ValidBlobBufferHandle(blob.Handle, index)) InvalidRequest();
        TBlobBuffer& buffer = cursor.Blobs().GetBlobBuffer(index);
        buffer.Assign(std::move(blob.Bytes));
        // The record stores the handle negated: handle 7 is written as -7. Handles of 0 or less
        // were refused above, so the stored value is always negative.
        const int32_t reference = -buffer.Handle;
        cursor.InternalPutField(buffer.Field(), record, &reference, false, buffer.Size() == 0);
        // Set after Assign, so the client's flag is the one that remains.
        buffer.Modified = blob.Modified;
    }
}

// Call this after the request's own items are read and before anything is applied, since whatever
// is left in the message is taken for the id. On false the caller applies the request and later
// passes requestID to RememberApplied; it is 0 when the client sent none.
bool ReplayApplied(TBaseThread& thread, uint64_t& requestID) {
    requestID = 0;
    TWireCodec& codec = thread.Codec;
    if (codec.RemainingItemBytes() == 0) return false;
    const std::vector<uint8_t> id = UnpackExact(codec, kRequestIDSize);
    requestID = uint64_t(ReadInt64LE(id.data()));
    const std::vector<uint8_t>* reply = SessionOf(thread).Handles.AppliedReply(requestID);
    if (reply == nullptr) return false;
    // The kept items go out again as they were packed.
    size_t at = 0;
    // Each kept item is a 4-byte little-endian length and then its bytes. The bytes 02 00 00 00 41
    // 42 give length 2, pack 41 42 and move on by 6.
    while (at + 4 <= reply->size()) {
        const uint32_t length = ReadUInt32LE(reply->data() + at);
        codec.Pack(reply->data() + at + 4, length);
        at += 4 + length;
    }
    return true;
}

// Call it when the whole reply is packed, because items added later would be absent from a replay.
void RememberApplied(TBaseThread& thread, uint64_t requestID) {
    if (requestID == 0) return;
    const std::vector<uint8_t>& message = thread.Codec.Message();
    // The message header is left out: ReplayApplied walks bare items and packs them into a new
    // message.
    SessionOf(thread).Handles.RememberApplied(
        requestID, std::vector<uint8_t>(message.begin() + kWireHeaderSize, message.end()));
}

// --- Callbacks -----------------------------------------------------------------------------------

TRequestThreadScope::TRequestThreadScope(TBaseThread& thread) : previous_(tRequestThread) {
    tRequestThread = &thread;
}

// Restores the earlier value instead of null, so scopes can nest, and runs also when the handler
// throws.
TRequestThreadScope::~TRequestThreadScope() {
    tRequestThread = previous_;
}

TBaseThread* RequestThread() {
    return tRequestThread;
}

namespace {

// Sends a callback message whose items pack() adds; true when the message went out
// and, when an answer is awaited, the answer is in the codec for read().
template <typename PackItems, typename ReadAnswer>
bool RoundTrip(uint16_t kind, bool awaitAnswer, PackItems pack, ReadAnswer read) {
    TBaseThread* thread = RequestThread();
    if (thread == nullptr) return false;
    bool answered = false;
    // Paired with EndCallback below, which is reached after a failed pack, send or read too,
    // because the catch block does not rethrow.
    thread->BeginCallback(kind);
    try {
        pack(thread->Codec);
        answered = thread->SendCallback(awaitAnswer);
        if (answered && awaitAnswer) read(thread->Codec);
    } catch (const std::exception& e) {
        // A malformed answer counts as none.
        thread->LogException(e, "Callback");
        // SendCallback may have succeeded before read() threw, so the flag has to be taken back.
        answered = false;
    }
    thread->EndCallback();
    return answered;
}

// A thread without a request counts as ending, so callbacks that need a decision use their default
// at once.
bool ConnectionEnding() {
    TBaseThread* thread = RequestThread();
    return thread == nullptr || !thread->Transport().Active();
}

}  // namespace

// The result of the send is ignored: losing a progress message does not stop the operation.
bool ProgressCallback(uint32_t, uint16_t percentDone) {
    RoundTrip(
        kCallbackProgress, false, [&](TWireCodec& c) { c.PackU16(percentDone); }, [](TWireCodec&) {});
    return true;
}

bool SteppedProgressCallback(uint32_t, std::string_view step, uint16_t percentDone) {
    RoundTrip(
        kCallbackSteppedProgress, false,
        [&](TWireCodec& c) {
            c.PackString(step);
            c.PackU16(percentDone);
        },
        [](TWireCodec&) {});
    return true;
}

bool LogCallback(uint32_t, std::string_view message) {
    RoundTrip(
        kCallbackLog, false, [&](TWireCodec& c) { c.PackString(message); }, [](TWireCodec&) {});
    return true;
}

// Without an answer the operation does not continue, and stopAsking keeps the value the engine
// passed in.
bool DataLostCallback(uint32_t, uint8_t cause, std::string_view context, bool& continueOperation,
                      bool& stopAsking) {
    bool goOn = false;
    bool stop = stopAsking;
    if (!ConnectionEnding()) {
        RoundTrip(
            kCallbackDataLost, true,
            [&](TWireCodec& c) {
                c.PackU8(cause);
                c.PackString(context);
                c.PackBool(continueOperation);
                c.PackBool(stopAsking);
            },
            [&](TWireCodec& c) {
                // Both flags are read into locals first, so an answer cut off after the first one
                // changes neither result.
                const bool answerGoOn = c.UnpackBool();
                const bool answerStop = c.UnpackBool();
                goOn = answerGoOn;
                stop = answerStop;
            });
    }
    continueOperation = goOn;
    stopAsking = stop;
    return true;
}

bool AbortProgressCallback(uint32_t, uint16_t percentDone, bool& abort) {
    // Starts from abort, so a lost client cannot leave a long statement running. If the engine
    // passes false and no answer comes, it gets true back.
    bool stop = true;
    if (!ConnectionEnding()) {
        const bool answered = RoundTrip(
            kCallbackAbortProgress, true,
            [&](TWireCodec& c) {
                c.PackU16(percentDone);
                c.PackBool(abort);
            },
            [&](TWireCodec& c) { stop = c.UnpackBool(); });
        if (!answered) stop = true;
    }
    abort = stop;
    return true;
}

bool FilterCallback(int32_t, int32_t recordSize, const uint8_t* record, int32_t recordNumber) {
    bool passes = false;
    RoundTrip(
        kCallbackFilter, true,
        [&](TWireCodec& c) {
            // A negative size becomes an empty item; cast directly, -1 would turn into 4294967295.
            c.Pack(record, uint32_t(std::max(recordSize, 0)));
            c.PackU32(uint32_t(recordNumber));
        },
        [&](TWireCodec& c) { passes = c.UnpackU8() == 1; });
    // Only an answer of exactly 1 accepts the record; 0, 2 or no answer leaves it out.
    return passes;
}

// The failure travels as its code and the texts and position of an error reply.
void CacheErrorCallback(uint32_t, int32_t originalNumber, uint16_t recordSize, const uint8_t* newRecord,
                        const uint8_t* oldRecord, const std::exception& error, uint8_t kind, bool retrying,
                        uint8_t& action) {
    // Set before anything can go wrong, so each early way out leaves the action at fail.
    action = 0;
    if (ConnectionEnding()) return;
    uint8_t answer = 0;
    const bool answered = RoundTrip(
        kCallbackCacheError, true,
        [&](TWireCodec& c) {
            c.Pack(newRecord, recordSize);
            c.Pack(oldRecord, recordSize);
            c.PackU32(uint32_t(originalNumber));
            c.PackU8(kind);
            if (c.PeerVersion >= kVersionCacheErrorFlag) c.PackBool(retrying);
            // An exception from outside the engine has no code or names: it travels as
            // QDB_REMOTEUNKNOWN with its what() text, empty names and position 0, so the number of
            // items stays the same.
            const auto* engineError = dynamic_cast<const EQDBEngineError*>(&error);
            c.PackU16(engineError != nullptr ? engineError->ErrorCode() : uint16_t(QDB_REMOTEUNKNOWN));
            c.PackString(engineError != nullptr ? engineError->ErrorUserName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorDatabaseName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorTableName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorFieldName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorIndexName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorMessage() : std::string(error.what()));
            c.PackString(engineError != nullptr ? engineError->ErrorProcedureName() : std::string());
            c.PackString(engineError != nullptr ? engineError->ErrorEventName() : std::string());
            c.PackI32(engineError != nullptr ? engineError->ErrorLine() : 0);
            c.PackI32(engineError != nullptr ? engineError->ErrorColumn() : 0);
        },
        [&](TWireCodec& c) { answer = c.UnpackU8(); });
    if (answered) action = answer;
}

void Register(TRequestHandlers& handlers, uint16_t code, std::function<void(TBaseThread&)> handler) {
    // Assigning replaces a handler already set for the code. The wrapper always returns true, so a
    // handler reports failure by throwing.
    handlers[code] = [handler = std::move(handler)](TBaseThread& thread) {
        TRequestThreadScope scope(thread);
        handler(thread);
        return true;
    };
}

// A file a client names is a file of the database's own directory, never one
// elsewhere on the server.
std::string ConfinedFileName(TDataDirectory& directory, const std::string& name,
                             const std::function<void(const char* why)>& refuseWith) {
    namespace fs = std::filesystem;
    auto refuse = [&](const char* why) {
        refuseWith(why);
        throw std::runtime_error(why);  // a refusal never lets the name through
    };
    if (directory.GetInMemory() || directory.GetDirectoryPath().empty())
        refuse("The database has no directory for files");
    std::string relative = name;
    // Done before the path is split, so that "..\x" is seen as a climb also on systems where a
    // backslash is an ordinary character.
    for (char& c : relative)
        if (c == '\\') c = '/';
    const fs::path given(relative);
    // The root name test catches Windows names such as "C:x", which have a drive but are not
    // absolute.
    if (relative.empty() || given.is_absolute() || given.has_root_name()) refuse("Invalid file name");
    // Whole parts are compared: "a..b" is accepted, while "a/../b" is refused even though it would
    // stay inside.
    for (const auto& part : given)
        if (part == "..") refuse("Invalid file name");
    // A link inside the directory must not lead out of it either.
    std::string full = ResolveInsideDirectory(directory.GetDirectoryPath(), relative);
    // An empty result means the name could not be resolved to a place inside the directory.
    if (full.empty()) refuse("Invalid file name");
    return full;
}

}  // namespace qdb::serverrequests
