// BLOBs of a cursor of a remote session. Opening a BLOB brings its whole value
// from the server, which keeps an open buffer of its own; the server's handle
// of that buffer stands negated in the record image and is this cursor's
// handle too. Reads and changes work on the value here; a record write sends
// the changed values along and the server saves them.
#include <cstring>
#include <limits>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorRemoteCall.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

constexpr int32_t kRemoteBlobBlockOffset = 1;
constexpr size_t kRemoteMaxOpenBlobs = 128;

int32_t RemoteBlobFieldValue(const TFieldDefinition& field, const uint8_t* record) {
    return ReadInt32LE(record + field.Offset + kRemoteBlobBlockOffset);
}

// The value that follows a BLOB in a reply: its size and (always, or only
// when it has bytes) an item with the bytes.
std::vector<uint8_t> UnpackBlobValue(TDataSession& s, bool itemAlways) {
    const uint32_t size = s.UnpackU32();
    if (size == 0 && !itemAlways) return {};
    const TRemoteItem bytes = s.UnpackItem();
    if (bytes.Length != size) s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
    return std::vector<uint8_t>(bytes.Data, bytes.Data + bytes.Length);
}

}  // namespace

int32_t TRemoteCursorForwarder::RemoteOpenBlob(uint16_t field, uint8_t* record, bool noRemoteRequest,
                                               bool temporary, bool physical, uint8_t mode) {
    TCursorBlobs& blobs = cursor_.Blobs();
    const TFieldDefinition& definition = blobs.BlobFieldDefinition(field, physical);
    const int32_t value = RemoteBlobFieldValue(definition, record);
    if (TBlobBuffer* open = blobs.OpenBufferOf(definition, record)) {
        if (mode == kBlobOpenReadWrite && open->Temporary && !temporary)
            open->Temporary = false;
        else
            open->IncUseCount();
        return open->Size();
    }
    if (value < 0 && !noRemoteRequest) cursor_.Raise(QDB_INVALIDBLOBOFFSET);
    if (blobs.buffers_.size() >= kRemoteMaxOpenBlobs) cursor_.Raise(QDB_OPENBLOBLIMIT);
    auto buffer = std::make_unique<TBlobBuffer>(cursor_.Engine(), definition);
    // Freeing the BLOB puts the image's own value back.
    buffer->FirstBlockNumber = value > 0 ? value : 0;
    buffer->RecordNumber = GetRecordNo(record);
    buffer->OpenMode = mode;
    buffer->Temporary = temporary;
    TDataSession& s = cursor_.directory_.Session();
    if (noRemoteRequest) {
        // The value came with the reply being read (a cloned record's BLOBs).
        buffer->Assign(UnpackBlobValue(s, false));
    } else {
        TCursorRemoteCall call(cursor_, REQUEST_OPENBLOB);
        s.PackU16(field);
        s.Pack(record, cursor_.recordSize_);
        s.PackU8(mode);
        s.PackBool(physical);
        s.PackBool(temporary);
        call.Exchange();
        if (s.Unpack(record, cursor_.recordSize_) != cursor_.recordSize_)
            s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
        buffer->Assign(UnpackBlobValue(s, true));
    }
    const int32_t handle = RemoteBlobFieldValue(definition, record);
    int32_t index;
    if (handle >= 0 || handle == std::numeric_limits<int32_t>::min() ||
        blobs.ValidBlobBufferHandle(-handle, index))
        cursor_.Raise(QDB_INVALIDBLOBHANDLE);
    buffer->Handle = -handle;
    buffer->UseCount = 1;
    blobs.buffers_.push_back(std::move(buffer));
    blobs.WriteBlobHandle(*blobs.buffers_.back(), definition, record);
    return blobs.buffers_.back()->Size();
}

void TRemoteCursorForwarder::RemoteFreeBlob(uint16_t field, uint8_t* record, bool physical) {
    TCursorBlobs& blobs = cursor_.Blobs();
    const TFieldDefinition& definition = blobs.BlobFieldDefinition(field, physical);
    int32_t value = RemoteBlobFieldValue(definition, record);
    int32_t index;
    blobs.VerifyBlobHandle(value, index);
    TBlobBuffer& buffer = *blobs.buffers_[size_t(index)];
    buffer.DecUseCount();
    if (buffer.UseCount > 0) return;
    {
        TCursorRemoteCall call(cursor_, REQUEST_FREEBLOB);
        TDataSession& s = call.Session();
        s.PackU16(field);
        s.Pack(record, cursor_.recordSize_);
        s.PackBool(physical);
        call.Exchange();
    }
    blobs.ReleaseBuffer(index, definition, record);
}

void TRemoteCursorForwarder::RemoteFreeAllBlobs(bool all, bool noRemoteRequest) {
    if (!noRemoteRequest) {
        TCursorRemoteCall call(cursor_, REQUEST_FREEALLBLOBS);
        call.Session().PackBool(all);
        call.Exchange();
    }
    std::vector<std::unique_ptr<TBlobBuffer>>& buffers = cursor_.Blobs().buffers_;
    for (size_t i = buffers.size(); i-- > 0;) {
        if (all || buffers[i]->Temporary) buffers.erase(buffers.begin() + int64_t(i));
    }
}

}  // namespace qdb
