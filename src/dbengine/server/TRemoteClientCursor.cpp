/*
 * Works a table cursor on the server through the client's request round trips. The position lives
 * on this side in info_: requests on an open table send it after the cursor handle, and most
 * replies bring a new one that replaces it. Packing and unpacking go through the client's single
 * codec, shared by its cursors, so one call must finish before another starts. Open has to come
 * before record calls, because it sets the record size and the fields.
 */
#include "dbengine/server/TRemoteClientCursor.h"

#include <algorithm>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TRemoteClient.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbNumbers.h"

namespace qdb {

using namespace serverrequests;

namespace {

// Copies the bytes out, so the result does not depend on the codec's next message. An empty item
// gives an empty vector.
std::vector<uint8_t> Item(TWireCodec& codec) {
    const TWireItem item = codec.Unpack();
    return std::vector<uint8_t>(item.Data, item.Data + item.Length);
}

}  // namespace

// The request carries the whole set of session parameters, so a call also sends the fixed values
// packed here, lpPessimistic and kDefaultProgressSteps among them, not just the retries and the
// wait.
void SetRemoteLockRetries(TRemoteClient& client, uint8_t retries, uint16_t waitMs) {
    TWireCodec& c = client.Begin(REQUEST_SESSIONPARAMS);
    c.PackBool(false);
    c.PackBool(false);
    c.PackU8(retries);
    c.PackU16(waitMs);
    c.PackU8(uint8_t(lpPessimistic));
    c.PackU16(kDefaultProgressSteps);
    client.Call();
}

// Keeps a reference, so the client must outlive the cursor. If the request raises, no object
// exists and the destructor does not run.
TRemoteClientCursor::TRemoteClientCursor(TRemoteClient& client, uint32_t database) : client_(client) {
    client_.Begin(REQUEST_CREATECURSOR).PackHandle(database);
    handle_ = client_.Call().UnpackHandle();
}

TRemoteClientCursor::~TRemoteClientCursor() {
    // An exception leaving a destructor would end the program, so errors stop here. The round trip
    // uses the shared codec: don't let a cursor go out of scope while another reply is still being
    // unpacked.
    try {
        if (client_.Connected()) {
            client_.Begin(REQUEST_FREECURSOR).PackHandle(handle_);
            client_.Call();
        }
    } catch (...) {
        // The server frees what the session leaves when the session goes.
    }
}

// Builds a key for Find: one leading byte set to 1, then IntegerKeySize bytes written by
// FlipIntegerBits, starting at offset 1 so the leading byte stays.
std::vector<uint8_t> TRemoteClientCursor::IntegerKey(int32_t value) {
    std::vector<uint8_t> key(1 + IntegerKeySize);
    key[0] = 1;
    FlipIntegerBits(value, key.data() + 1);
    return key;
}

// Adds to the message already begun, so it must follow Begin and the handle and come before the
// request's own items.
void TRemoteClientCursor::PackPosition() {
    TWireCodec& c = client_.Codec();
    c.Pack(info_.Bookmark.data(), uint32_t(info_.Bookmark.size()));
    c.PackBool(info_.IsBOF);
    c.PackBool(info_.IsEOF);
}

// The order of these reads is the layout of the reply. A read added, dropped or moved shifts every
// later one, including what callers unpack afterwards.
void TRemoteClientCursor::UnpackInfo() {
    TWireCodec& c = client_.Codec();
    info_.RecordNumber = c.UnpackI32();
    info_.PhysicalRecordNumber = c.UnpackI32();
    info_.RecordCount = c.UnpackI32();
    info_.PhysicalRecordsUsed = c.UnpackI32();
    info_.LastAutoIncID = c.UnpackI32();
    info_.LastUpdated = c.UnpackDouble();
    info_.TotalRecordCount = c.UnpackI32();
    info_.Bookmark = Item(c);
    info_.IsBOF = c.UnpackBool();
    info_.IsEOF = c.UnpackBool();
}

void TRemoteClientCursor::UnpackTableInfo() {
    TWireCodec& c = client_.Codec();
    c.UnpackBool();
    c.UnpackBool();
    const std::vector<uint8_t> header = Item(c);
    // The last value read from the header is two bytes at offset 47, so 49 bytes is the least that
    // will do.
    if (header.size() < 49) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    recordSize_ = ReadUInt16LE(header.data() + 45);
    const uint16_t fieldCount = ReadUInt16LE(header.data() + 47);
    // This string is in the reply only for clients announcing that version or later. Reading it
    // for an older one would swallow the first field definition.
    if (client_.Settings().EngineVersion >= kVersionTablePassword) c.UnpackString();
    fields_.assign(fieldCount, {});
    for (auto& field : fields_) {
        const std::vector<uint8_t> image = Item(c);
        // ReadFrom gets a bare pointer with no length, so the size is checked before the call.
        if (image.size() != kDefinitionSize) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
        field.ReadFrom(image.data());
    }
    const std::vector<uint8_t> indexHeader = Item(c);
    if (indexHeader.size() < 34) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    // Byte 33 holds the count, hence the minimum of 34 bytes above. The loop skips one item more
    // than the count: with 3 it skips 4. These skips bring the codec to the items UnpackInfo reads
    // next.
    const int secondary = std::min<int>(indexHeader[33], kMaxSecondaryDefinitions);
    for (int i = 0; i <= secondary; ++i) c.SkipUnpack();
    c.SkipUnpack();  // the text index
    c.SkipUnpack();  // the BLOB file's header
}

void TRemoteClientCursor::Open(std::string_view tableName) {
    TWireCodec& c = client_.Begin(REQUEST_OPENCURSOR);
    c.PackHandle(handle_);
    c.PackString(tableName);
    c.PackBool(false);
    c.PackBool(false);
    client_.Call();
    UnpackTableInfo();
    UnpackInfo();
    c.UnpackU8();
}

// For a reply without table information: the layout is copied from another cursor and unpacking
// starts at the position. If the reply did carry the table information, its items would be misread
// as position values. The layout is replaced before the call, so it changes even when the open
// fails.
void TRemoteClientCursor::Open(std::string_view tableName, const TRemoteClientCursor& layoutFrom) {
    recordSize_ = layoutFrom.recordSize_;
    fields_ = layoutFrom.fields_;
    TWireCodec& c = client_.Begin(REQUEST_OPENCURSOR);
    c.PackHandle(handle_);
    c.PackString(tableName);
    c.PackBool(false);
    c.PackBool(false);
    client_.Call();
    UnpackInfo();
    c.UnpackU8();
}

// The server cursor and its handle remain, so Open may be called again. Only the position is
// cleared; the record size and fields stay until then.
void TRemoteClientCursor::Close() {
    client_.Begin(REQUEST_CLOSECURSOR).PackHandle(handle_);
    client_.Call();
    info_ = {};
}

void TRemoteClientCursor::SetIndexName(std::string_view indexName) {
    TWireCodec& c = client_.Begin(REQUEST_SETINDEXNAME);
    c.PackHandle(handle_);
    PackPosition();
    c.PackString(indexName);
    client_.Call();
    UnpackInfo();
}

bool TRemoteClientCursor::Find(const std::vector<uint8_t>& key, int32_t fieldCount, std::vector<uint8_t>& record) {
    TWireCodec& c = client_.Begin(REQUEST_FIND);
    c.PackHandle(handle_);
    PackPosition();
    c.Pack(key.data(), uint32_t(key.size()));
    c.PackI32(fieldCount);
    c.PackBool(false);
    c.PackU16(0);
    c.PackBool(true);
    client_.Call();
    const bool found = c.UnpackBool();
    // The position and the record are replaced whether or not the key was found, so the caller has
    // to look at the returned flag first.
    UnpackInfo();
    record = Item(c);
    return found;
}

uint16_t TRemoteClientCursor::GetCurrentRecord(std::vector<uint8_t>& record, bool lock) {
    // The buffer is sent as well as filled, and takes the table's record size first: with a size
    // of 100, a 40-byte buffer goes out with 60 zero bytes added.
    record.resize(recordSize_);
    TWireCodec& c = client_.Begin(REQUEST_GETCURRECORD);
    c.PackHandle(handle_);
    PackPosition();
    c.Pack(record.data(), uint32_t(record.size()));
    c.PackBool(lock);
    client_.Call();
    // This result comes inside a successful reply, so it raises nothing and the caller must check
    // it. Error replies have already been raised by Call.
    const uint16_t result = c.UnpackU16();
    UnpackInfo();
    record = Item(c);
    return result;
}

void TRemoteClientCursor::ModifyRecord(const std::vector<uint8_t>& record, bool unlockAfterwards) {
    TWireCodec& c = client_.Begin(REQUEST_MODIFYRECORD);
    c.PackHandle(handle_);
    PackPosition();
    c.Pack(record.data(), uint32_t(record.size()));
    c.PackBool(unlockAfterwards);
    c.PackBool(true);
    c.PackU32(0);
    client_.Call();
    UnpackInfo();
}

void TRemoteClientCursor::AppendRecord(const std::vector<uint8_t>& record) {
    TWireCodec& c = client_.Begin(REQUEST_APPENDRECORD);
    c.PackHandle(handle_);
    PackPosition();
    c.Pack(record.data(), uint32_t(record.size()));
    c.PackBool(true);
    c.PackU32(0);
    client_.Call();
    // The reply holds no record. The caller learns the new position and LastAutoIncID from info_.
    UnpackInfo();
}

void TRemoteClientCursor::UnlockRecord(int32_t recordNumber) {
    TWireCodec& c = client_.Begin(REQUEST_UNLOCKRECORD);
    c.PackHandle(handle_);
    PackPosition();
    c.PackI32(recordNumber);
    // Nothing is unpacked from the reply, so info_ stays as it was. The record to unlock is the
    // one named by number, which need not be the current one.
    client_.Call();
}

}  // namespace qdb
