// The main listener's cursor and record requests: a client's cursor has a twin on
// the server, and each move, read, write and lock of it is one request here.
#include <algorithm>
#include <cstring>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataPassword.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

using namespace serverrequests;

namespace {

// Bytes of the cursor info block beside its bookmark: seven numbers and two flags
// with their item lengths.
constexpr size_t kCursorInfoBytes = 7 * 12 + 2 * 5 + 4;
// Locate sends its field numbers as one block of two-byte values, so half the block's bytes is the
// most fields a request can name.
constexpr uint16_t kMaxLocateFields = kLocateFieldBlockSize / 2;

// Opens a cursor that REQUEST_CREATECURSOR made earlier. It uses UnpackCursor, like the close and
// header requests, because the twin need not be open yet; the handlers that work on records use
// UnpackOpenCursor instead.
void OpenCursor(TBaseThread& t) {
    TDataCursor& cursor = UnpackCursor(t);
    CheckRight(t, cursor, drRead);
    const std::string name = t.Codec.UnpackString();
    const bool exclusive = t.Codec.UnpackBool();
    const bool readOnly = t.Codec.UnpackBool();
    // The name and both flags are unpacked before the first one is set, so a request that fails
    // while being read leaves the cursor as it was.
    cursor.SetTableName(name);
    cursor.Exclusive = exclusive;
    cursor.ReadOnly = readOnly;
    cursor.OpenCursor();
    // The client describes a table once, when its first cursor on it opens.
    if (cursor.GetDataTable() != nullptr && cursor.GetDataTable()->UseCount() == 1) PackTableInfo(t, cursor);
    // Cursor info and index position end every successful reply. The table info comes before them
    // only for the first user of the table, so the two kinds of reply differ in length.
    PackCursorInfo(t.Codec, cursor);
    t.Codec.PackU8(cursor.GetIndexPos());
}

// The single-record fetch: up to count records, each as result, cursor info and
// record; stops after the first record that is not there.
template <typename Fetch>
void FetchRecords(TBaseThread& t, Fetch fetch) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckPosition(t.Codec, cursor);
    int32_t count = t.Codec.UnpackI32();
    // A count of zero or less is answered without any record. The position check has already run
    // by then, so the server cursor may still have moved.
    if (count <= 0) return;
    const size_t perRecord = cursor.GetRecordSize() + cursor.GetBookmarkSize() + kCursorInfoBytes + 16;
    // The client's count is cut to what fits in one reply: if the limit holds 20 records of this
    // size, a request for 500 gets at most 20. The count is known to be positive here, so the cast
    // to size_t cannot turn a negative number into a huge one.
    count = int32_t(std::min<size_t>(size_t(count), kMaxBlockReplyBytes / perRecord));
    // The server cursor runs ahead of the client: the next positioned request
    // brings it back.
    if (count > 1) cursor.BookmarkVerified = false;
    std::vector<uint8_t> record(cursor.GetRecordSize());
    for (int32_t i = 0; i < count; ++i) {
        // The result goes out before it is tested, so the record that ends the run has the same
        // three parts as the others and its code tells the client why the run stopped.
        const uint16_t result = fetch(cursor, record.data());
        t.Codec.PackU16(result);
        PackCursorInfo(t.Codec, cursor);
        t.Codec.Pack(record.data(), uint32_t(record.size()));
        if (result != 0) break;
    }
}

// The record write requests may end with a request id; a resent one is answered
// with the reply of the first.
void AppendRecord(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    // The right is checked before the position, so a client that may not insert is refused before
    // its request can move the server cursor.
    CheckRight(t, cursor, drInsert);
    CheckPosition(t.Codec, cursor);
    std::vector<uint8_t> record = UnpackRecord(t.Codec, cursor);
    const bool reposition = t.Codec.UnpackBool();
    std::vector<TReceivedBlob> blobs = UnpackBlobBuffers(t.Codec);
    uint64_t requestID = 0;
    // This test has to wait until the record, flag and blobs are unpacked, since the request id
    // comes last in the request. It must also come before AttachBlobs, or a resent request would
    // change the table a second time.
    if (ReplayApplied(t, requestID)) {
        // The position check above moved the server back; the client stands where the
        // first reply left it, so the next positioned request brings the server there.
        cursor.BookmarkVerified = false;
        return;
    }
    // The blobs travel beside the record, not in it, so they are tied to the record buffer before
    // the engine takes that buffer.
    AttachBlobs(cursor, record.data(), blobs);
    cursor.AppendRecord(record.data(), reposition, true, false, false, false);
    PackCursorInfo(t.Codec, cursor);
    // Remembered only after the append has succeeded and its reply is packed. If the append
    // throws, this line is not reached, so a resent request runs again instead of replaying a
    // success that never was.
    RememberApplied(t, requestID);
}

// Follows the same steps as AppendRecord, and their order matters for the same reasons. The
// position check also decides which record is changed: it brings the server cursor to the client's
// record before the new contents are written.
void ModifyRecord(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckRight(t, cursor, drUpdate);
    CheckPosition(t.Codec, cursor);
    std::vector<uint8_t> record = UnpackRecord(t.Codec, cursor);
    const bool first = t.Codec.UnpackBool();
    const bool second = t.Codec.UnpackBool();
    std::vector<TReceivedBlob> blobs = UnpackBlobBuffers(t.Codec);
    uint64_t requestID = 0;
    if (ReplayApplied(t, requestID)) {
        // The position check above moved the server back; the client stands where the
        // first reply left it, so the next positioned request brings the server there.
        cursor.BookmarkVerified = false;
        return;
    }
    AttachBlobs(cursor, record.data(), blobs);
    cursor.ModifyRecord(record.data(), first, second, false);
    PackCursorInfo(t.Codec, cursor);
    RememberApplied(t, requestID);
}

// Like the other two writes but without blobs. The client sends its own copy of the record, which
// is handed to the engine along with the option.
void DeleteRecord(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckRight(t, cursor, drDelete);
    CheckPosition(t.Codec, cursor);
    std::vector<uint8_t> record = UnpackRecord(t.Codec, cursor);
    const bool option = t.Codec.UnpackBool();
    uint64_t requestID = 0;
    if (ReplayApplied(t, requestID)) {
        // The position check above moved the server back; the client stands where the
        // first reply left it, so the next positioned request brings the server there.
        cursor.BookmarkVerified = false;
        return;
    }
    cursor.DeleteRecord(record.data(), option);
    PackCursorInfo(t.Codec, cursor);
    RememberApplied(t, requestID);
}

void Find(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckPosition(t.Codec, cursor);
    // The key is padded to the full key size, so the finder can read a whole key even when the
    // client sent a shorter one. The minimum of 1 keeps the buffer from being empty, where data()
    // might be null.
    const std::vector<uint8_t> key = UnpackPadded(t.Codec, std::max<size_t>(cursor.GetKeySize(), 1));
    const int32_t fields = t.Codec.UnpackI32();
    const bool nearest = t.Codec.UnpackBool();
    const uint16_t partial = t.Codec.UnpackU16();
    const bool wantRecord = t.Codec.UnpackBool();
    std::vector<uint8_t> record(cursor.GetRecordSize());
    const bool found = cursor.Finder().Find(true, key.data(), fields, nearest, partial,
                                            wantRecord ? record.data() : nullptr);
    t.Codec.PackBool(found);
    PackCursorInfo(t.Codec, cursor);
    // The record is packed whenever it was asked for, even if nothing was found. The shape of the
    // reply thus depends only on the request, and the client must look at the found flag before it
    // uses the record.
    if (wantRecord) t.Codec.Pack(record.data(), uint32_t(record.size()));
}

void Locate(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckPosition(t.Codec, cursor);
    const uint16_t count = t.Codec.UnpackU16();
    // Tested before the search because the finder gets this count together with an array of
    // kMaxLocateFields entries; a larger count would let it read past the end of the array.
    if (count > kMaxLocateFields) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    const std::vector<uint8_t> numbers = UnpackPadded(t.Codec, kLocateFieldBlockSize);
    const std::vector<uint8_t> values = UnpackRecord(t.Codec, cursor);
    const bool caseInsensitive = t.Codec.UnpackBool();
    const uint16_t partial = t.Codec.UnpackU16();
    const bool wantRecord = t.Codec.UnpackBool();
    uint16_t fields[kMaxLocateFields];
    // Every slot is decoded, not just the first count, so no entry stays uninitialized. The low
    // byte comes first: the bytes 3 and 1 give 3 + 1 * 256 = 259.
    for (uint16_t i = 0; i < kMaxLocateFields; ++i) fields[i] = ReadUInt16LE(numbers.data() + 2 * i);
    std::vector<uint8_t> record(cursor.GetRecordSize());
    const bool found = cursor.Finder().Locate(count, fields, values.data(), caseInsensitive, partial,
                                              wantRecord ? record.data() : nullptr);
    t.Codec.PackBool(found);
    PackCursorInfo(t.Codec, cursor);
    if (wantRecord) t.Codec.Pack(record.data(), uint32_t(record.size()));
}

void SetRange(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckPosition(t.Codec, cursor);
    // Both ends of the range are padded to this one size. How many fields of each key count is
    // sent separately, so the two ends may use different numbers of fields.
    const size_t keySize = std::max<size_t>(cursor.GetKeySize(), 1);
    const std::vector<uint8_t> begin = UnpackPadded(t.Codec, keySize);
    const int32_t beginFields = t.Codec.UnpackI32();
    const std::vector<uint8_t> end = UnpackPadded(t.Codec, keySize);
    const int32_t endFields = t.Codec.UnpackI32();
    cursor.SetRange(true, begin.data(), beginFields, end.data(), endFields);
    PackCursorInfo(t.Codec, cursor);
}

// Reads the header of a table by name, without opening the cursor. The reply has two items in
// every case: the header block and a password string.
void GetDataHeader(TBaseThread& t) {
    TDataCursor& cursor = UnpackCursor(t);
    cursor.SetTableName(t.Codec.UnpackString());
    const TDataHeader header = cursor.Header().GetDataHeader();
    t.Codec.Pack(header.Bytes().data(), kHeaderBlockSize);
    std::string password;
    // The string stays empty when the table is not encrypted, when the cursor has no session, or
    // when none of the session's passwords matches the header's digest. The cast also turns a
    // match of another type into no match.
    if (header.Encrypted()) {
        TDataSession* session = cursor.GetDataSession();
        auto* match = session != nullptr
                          ? dynamic_cast<TDataPassword*>(session->CheckForDigest(header.PasswordDigest()))
                          : nullptr;
        if (match != nullptr) password = match->Password();
    }
    t.Codec.PackString(password);
}

// A request that only moves the cursor and answers with where it stands.
template <typename Move>
std::function<void(TBaseThread&)> Moving(bool positioned, Move move) {
    // The request is read in the order of these calls: the cursor, the position if positioned is
    // true, then whatever move unpacks itself. Changing positioned for a request therefore changes
    // what the client has to send.
    return [positioned, move](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        if (positioned) CheckPosition(t.Codec, cursor);
        move(t, cursor);
        PackCursorInfo(t.Codec, cursor);
    };
}

}  // namespace

// Handlers registered here return nothing, unlike the bool handlers that RegisterHandlers stores
// itself. They report a failure by raising an engine error, not by a return value.
void RegisterCursorRequests(TRequestHandlers& h) {
    Register(h, REQUEST_CREATECURSOR, [](TBaseThread& t) {
        TServerSession& session = SessionOf(t);
        const uint32_t database = t.Codec.UnpackHandle();
        TDataDirectory* directory = session.FindDirectory(database);
        // A negative setting is raised to 0 first, since cast to size_t it would become a huge
        // limit. With -1 the limit is 0, and even the first cursor is refused.
        if (session.Handles.CursorCount() >= size_t(std::max(session.Server.Settings().MaxSessionCursors, 0)))
            RaiseEngineError(nullptr, QDB_OSENOMEM);
        // The cursor is filed under its database handle, so closing that database can find and
        // free it through FreeCursorsOf.
        t.Codec.PackHandle(session.Handles.AddCursor(new TDataCursor(*directory), database));
    });
    Register(h, REQUEST_OPENCURSOR, OpenCursor);
    Register(h, REQUEST_CLOSECURSOR, [](TBaseThread& t) { UnpackCursor(t).CloseCursor(true); });
    // Closing only closes the table and leaves the handle in place, so the cursor can be opened
    // again. This request is the one that ends the handle.
    Register(h, REQUEST_FREECURSOR,
             [](TBaseThread& t) { SessionOf(t).Handles.FreeCursor(t.Codec.UnpackHandle()); });
    Register(h, REQUEST_SETINDEXNAME,
             Moving(true, [](TBaseThread& t, TDataCursor& c) { c.SetIndexName(t.Codec.UnpackString()); }));
    // The start, the end and a record number are the same place wherever the cursor stands now, so
    // these three moves skip the position check.
    Register(h, REQUEST_SETTOBEGIN, Moving(false, [](TBaseThread&, TDataCursor& c) { c.SetToBegin(); }));
    Register(h, REQUEST_SETTOEND, Moving(false, [](TBaseThread&, TDataCursor& c) { c.SetToEnd(); }));
    Register(h, REQUEST_SETTORECNO,
             Moving(false, [](TBaseThread& t, TDataCursor& c) { c.SetToRecordNumber(t.Codec.UnpackI32()); }));
    Register(h, REQUEST_SETTOCURSOR, Moving(true, [](TBaseThread& t, TDataCursor& c) {
                 // Both cursors have to stand where the client has them: Moving has checked c
                 // already, and the other is checked here before c is set to it. The reply
                 // describes c alone.
                 TDataCursor& other = UnpackOpenCursor(t);
                 CheckPosition(t.Codec, other);
                 c.SetToDataCursor(other);
             }));
    Register(h, REQUEST_GETCURRECORD, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckPosition(t.Codec, cursor);
        // The buffer starts with the record the client sent, while the clone request below starts
        // from zeros.
        std::vector<uint8_t> record = UnpackRecord(t.Codec, cursor);
        const bool lock = t.Codec.UnpackBool();
        const uint16_t result = cursor.GetCurrentRecord(record.data(), lock);
        t.Codec.PackU16(result);
        PackCursorInfo(t.Codec, cursor);
        t.Codec.Pack(record.data(), uint32_t(record.size()));
    });
    Register(h, REQUEST_CLONECURRECORD, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckPosition(t.Codec, cursor);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        const uint16_t result = cursor.CloneCurrentRecord(record.data());
        t.Codec.PackU16(result);
        PackCursorInfo(t.Codec, cursor);
        t.Codec.Pack(record.data(), uint32_t(record.size()));
        PackBlobBuffers(t.Codec, cursor);
    });
    Register(h, REQUEST_GETNEXTRECORD, [](TBaseThread& t) {
        FetchRecords(t, [](TDataCursor& c, uint8_t* record) { return c.GetNextRecord(record); });
    });
    Register(h, REQUEST_GETPRIORRECORD, [](TBaseThread& t) {
        FetchRecords(t, [](TDataCursor& c, uint8_t* record) { return c.GetPriorRecord(record); });
    });
    Register(h, REQUEST_APPENDRECORD, AppendRecord);
    Register(h, REQUEST_MODIFYRECORD, ModifyRecord);
    Register(h, REQUEST_DELETERECORD, DeleteRecord);
    Register(h, REQUEST_CANCELRECORD, [](TBaseThread& t) { UnpackOpenCursor(t).CancelRecord(); });
    Register(h, REQUEST_FLUSHBUFFERS, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        // The flags are read into an array in a loop because C++ does not fix the order in which
        // function arguments are evaluated. Five UnpackBool calls inside the FlushBuffers call
        // could swap flags.
        bool flags[5];
        for (bool& flag : flags) flag = t.Codec.UnpackBool();
        cursor.FlushBuffers(flags[0], flags[1], flags[2], flags[3], flags[4]);
    });
    Register(h, REQUEST_FLUSHOSBUFFERS, [](TBaseThread& t) { UnpackOpenCursor(t).FlushOSBuffers(); });
    Register(h, REQUEST_REFRESH, Moving(true, [](TBaseThread&, TDataCursor& c) { c.Refresh(); }));
    Register(h, REQUEST_SETTOBOOKMARK, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        // The bookmark here is the destination, not the client's present position, so it is
        // unpacked directly and no position check comes before it.
        const std::vector<uint8_t> bookmark = UnpackBookmark(t.Codec, cursor);
        const bool first = t.Codec.UnpackBool();
        const bool second = t.Codec.UnpackBool();
        const bool result = cursor.SetToBookmark(bookmark.data(), first, second);
        t.Codec.PackBool(result);
        PackCursorInfo(t.Codec, cursor);
    });
    Register(h, REQUEST_FIND, Find);
    Register(h, REQUEST_LOCATE, Locate);
    Register(h, REQUEST_SETRANGE, SetRange);
    Register(h, REQUEST_RESETRANGE, Moving(true, [](TBaseThread&, TDataCursor& c) { c.ResetRange(); }));
    Register(h, REQUEST_LOCKTABLE, Moving(false, [](TBaseThread& t, TDataCursor& c) {
                 // Locking a table needs a write right, so a client that can only read cannot hold
                 // up the others. Unlocking asks for none.
                 CheckWriteRight(t, c);
                 c.Locks().LockTable();
             }));
    Register(h, REQUEST_UNLOCKTABLE, [](TBaseThread& t) { UnpackOpenCursor(t).Locks().UnlockTable(); });
    Register(h, REQUEST_UNLOCKRECORD, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckPosition(t.Codec, cursor);
        cursor.Locks().UnlockRecord(t.Codec.UnpackI32(), false);
    });
    Register(h, REQUEST_LOCKSEMAPHORE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        t.Codec.PackBool(cursor.Locks().LockSemaphore(t.Codec.UnpackI32()));
    });
    Register(h, REQUEST_UNLOCKSEMAPHORE, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        t.Codec.PackBool(cursor.Locks().UnlockSemaphore(t.Codec.UnpackI32()));
    });
    Register(h, REQUEST_GETDATAHEADER, GetDataHeader);
}

}  // namespace qdb
