/*
 * Passes stream calls on to the BLOB functions of the dataset's cursor, addressed by field number
 * and record buffer. The constructor picks the buffer for the dataset's state and opens the BLOB
 * unless an earlier stream left it attached; the destructor frees it again unless the field counts
 * as modified. The field's Modified flag thus carries a written BLOB from one stream to the next,
 * while modified_ records whether this stream changed anything. Without an active record buffer
 * the stream stays unopened, and reads and writes return 0.
 */
#include "dbengine/components/TQDBBlobStream.h"

#include <limits>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBDataSet.h"
#include "dbengine/components/TQDBRecord.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TField.h"

namespace qdb {

using namespace vcl;

namespace {

// The cursor counts BLOB bytes in 32 bits.
int32_t BlobOffset(int64_t value) {
    // Positions and sizes pass through here before they reach the cursor; the largest one accepted
    // is 2,147,483,647.
    if (value < 0 || value > std::numeric_limits<int32_t>::max()) throw EStreamError("Invalid BLOB position");
    return int32_t(value);
}

}  // namespace

TQDBBlobStream::TQDBBlobStream(TField* field, TBlobStreamMode mode)
    : field_(field), dataSet_(dynamic_cast<TQDBBaseDataSet*>(field->DataSet())), mode_(mode) {
    if (dataSet_ == nullptr) DatabaseErrorFmt(SFieldCannotBeModified, {field->DisplayName()});
    fieldNo_ = uint16_t(field->FieldNo());
    if (auto* record = dynamic_cast<TQDBRecordDataSet*>(dataSet_)) physical_ = record->Physical();
    char* recBuf = nullptr;
    // opened_ is still false here, so the destructor and the transfer methods leave the null
    // record_ alone.
    if (!dataSet_->GetActiveRecBuf(recBuf)) return;
    record_ = reinterpret_cast<uint8_t*>(recBuf);
    const TDataSetState state = dataSet_->State();
    TCursorBlobs* blobs = Blobs();
    // A BLOB written through an earlier stream of this buffer stays attached.
    const bool attached =
        field_->Modified && blobs != nullptr && blobs->ValidBlobHandle(fieldNo_, record_, physical_);
    // Drops a stale flag: with no BLOB attached, a leftover true would keep the destructor from
    // freeing the one opened below.
    if (!attached) field_->Modified = false;
    // In the filter and old-value states the BLOB is opened even if attached, and the destructor
    // frees it in these states in turn.
    if (!attached || state == dsFilter || state == dsOldValue) {
        uint8_t openMode = kBlobOpenRead;
        if (mode_ != bmRead) {
            if (field_->ReadOnly) DatabaseErrorFmt(SFieldCannotBeModified, {field_->DisplayName()}, dataSet_);
            const bool editing = state == dsEdit || state == dsInsert || state == dsSetKey;
            // A TQDBDataSet refuses a writing mode outside an edit, whereas a record dataset
            // quietly falls back to reading, after which Write returns 0.
            if (dynamic_cast<TQDBDataSet*>(dataSet_) != nullptr) {
                if (!editing) DatabaseError(SNotEditingTable, dataSet_);
                openMode = kBlobOpenReadWrite;
            } else if (editing) {
                openMode = kBlobOpenReadWrite;
            } else {
                mode_ = bmRead;
            }
        }
        if (blobs != nullptr) blobs->OpenBlob(fieldNo_, record_, false, false, physical_, openMode);
    }
    opened_ = true;
    // Write mode starts from an empty BLOB. Truncate also sets modified_, so a stream closed
    // without a single Write still counts as a change.
    if (mode_ == bmWrite) Truncate();
}

TQDBBlobStream::~TQDBBlobStream() {
    if (!opened_) return;
    try {
        // Must come before the test below, which would otherwise free the BLOB that was just
        // written.
        if (modified_) field_->Modified = true;
        const TDataSetState state = dataSet_->State();
        if ((state == dsFilter || state == dsOldValue || !field_->Modified) && Blobs() != nullptr)
            Blobs()->FreeBlob(fieldNo_, record_, physical_);
    } catch (...) {
    }
    // Announced after the BLOB's fate is settled. A handler may throw, so the exception goes to
    // the dataset's own handling and does not leave the destructor.
    if (modified_) {
        try {
            dataSet_->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field_));
        } catch (...) {
            try {
                dataSet_->InternalHandleException();
            } catch (...) {
            }
        }
    }
}

// Looked up again at each call instead of being stored, so the stream follows the dataset's
// current cursor.
TCursorBlobs* TQDBBlobStream::Blobs() const {
    TDataCursor* cursor = nullptr;
    if (auto* dataSet = dynamic_cast<TQDBDataSet*>(dataSet_))
        cursor = dataSet->Handle();
    else if (auto* record = dynamic_cast<TQDBRecordDataSet*>(dataSet_))
        cursor = record->Handle();
    return cursor != nullptr ? &TCursorBlobs::Of(*cursor) : nullptr;
}

int64_t TQDBBlobStream::Read(void* buffer, int64_t count) {
    if (!opened_ || Blobs() == nullptr || count <= 0) return 0;
    const int64_t size = GetBlobSize();
    if (position_ >= size) return 0;
    // Cut to what is left: at position 90 of a 100-byte BLOB, a request for 64 bytes reads 10.
    const int32_t length = int32_t(std::min<int64_t>(count, size - position_));
    const int32_t read =
        Blobs()->GetBlob(fieldNo_, record_, BlobOffset(position_), buffer, length, physical_);
    position_ += read;
    return read;
}

int64_t TQDBBlobStream::Write(const void* buffer, int64_t count) {
    if (!opened_ || count < 0) return 0;
    if (Blobs() != nullptr) {
        if (mode_ == bmRead) return 0;
        // Called for its check alone: an end beyond the 32-bit range throws before a byte is
        // written.
        BlobOffset(position_ + count);
        Blobs()->PutBlob(fieldNo_, record_, BlobOffset(position_), buffer, int32_t(count), physical_);
    }
    position_ += count;
    modified_ = true;
    return count;
}

// The new position is not checked here; a negative one is refused by BlobOffset when the next
// transfer uses it.
int64_t TQDBBlobStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
        case soBeginning: position_ = offset; break;
        case soCurrent: position_ += offset; break;
        case soEnd: position_ = GetBlobSize() + offset; break;
    }
    return position_;
}

void TQDBBlobStream::SetSize(int64_t size) {
    if (!opened_ || mode_ == bmRead) return;
    const int64_t current = GetBlobSize();
    if (size == current) return;
    if (Blobs() != nullptr) {
        // The BLOB grows by putting zero bytes at the new end; shrinking needs a truncation. The
        // stream's position stays where it was in both cases.
        if (size > current)
            Blobs()->PutBlob(fieldNo_, record_, BlobOffset(size), nullptr, 0, physical_);
        else
            Blobs()->TruncateBlob(fieldNo_, record_, BlobOffset(size), physical_);
    }
    modified_ = true;
}

void TQDBBlobStream::Truncate() {
    if (!opened_ || mode_ == bmRead) return;
    if (Blobs() != nullptr) Blobs()->TruncateBlob(fieldNo_, record_, BlobOffset(position_), physical_);
    modified_ = true;
}

int64_t TQDBBlobStream::GetBlobSize() {
    if (!opened_ || Blobs() == nullptr) return 0;
    return Blobs()->GetBlobSize(fieldNo_, record_, physical_);
}

}  // namespace qdb

namespace qdb {

// The caller owns the stream. It holds plain pointers to the field and its dataset, so both must
// outlive it.
std::unique_ptr<vcl::TStream> TQDBDataSet::CreateBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode) {
    return std::make_unique<TQDBBlobStream>(field, mode);
}

}  // namespace qdb
