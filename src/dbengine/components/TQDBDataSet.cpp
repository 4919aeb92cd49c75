/*
 * Runs a dataset over an engine cursor. OpenCursor takes the cursor from CreateHandle, and
 * InternalOpen derives fields, buffer offsets and filters from it. A record buffer holds the
 * engine record, the calculated fields, the record info and the bookmark in a row; GetRecord fills
 * it, and GetActiveRecBuf chooses the buffer that suits the dataset's state. Field reads and
 * writes convert text between the record's Windows-1252 and the platform's UTF-8, while oldRecord_
 * keeps the image from before a change. Posting, deleting and cancelling hand the active buffer
 * back to the cursor.
 */
#include "dbengine/components/TQDBDataSet.h"

#include <algorithm>
#include <cstring>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/components/TQDBUpdateSQL.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbMD5.h"
#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

using namespace vcl;

namespace {

// Bytes 0 to 3 hold the record number and byte 4 the bookmark flag; the bookmark itself starts
// after the eighth byte.
constexpr uint16_t kRecordInfoSize = 8;

// Wide strings are left out, since their bytes are not Windows-1252; they take the general path
// through the cursor.
bool IsTextField(const TFieldDefinition& field) {
    return field.DataType == NativeType::String && field.SubType != NativeSubType::WideChar;
}

// The tail is read as the last whole word, over bytes already seen, instead of
// byte by byte: names and codes are mostly a little over a word long.
bool IsAscii(std::string_view text) {
    const char* bytes = text.data();
    const size_t size = text.size();
    if (size >= 8) {
        uint64_t bits = 0;
        uint64_t word;
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&word, bytes + i, 8);
            bits |= word;
        }
        // With 11 bytes the loop covers 0 to 7 and this word 3 to 10; the overlap is harmless
        // because the bits are merely joined.
        if (i < size) {
            std::memcpy(&word, bytes + size - 8, 8);
            bits |= word;
        }
        // ASCII bytes have their top bit clear, so one test of the joined word answers for all
        // eight byte positions.
        return (bits & 0x8080808080808080u) == 0;
    }
    uint32_t bits = 0;
    // Four to seven bytes are covered by two words that may overlap: for five bytes, 0 to 3 and 1
    // to 4.
    if (size >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        bits = head | tail;
    } else {
        // An empty text leaves the bits at zero and so counts as ASCII.
        for (size_t i = 0; i < size; ++i) bits |= uint8_t(bytes[i]);
    }
    return (bits & 0x80808080u) == 0;
}

// Records fetched at once while the platform fills its buffers.
class ReadSizeRaise {
  public:
    // The size can go up but not down: a larger size already set stays in force.
    ReadSizeRaise(int32_t& readSize, int32_t wanted) : readSize_(readSize), saved_(readSize) {
        readSize_ = std::max(readSize_, wanted);
    }
    // Restored by the destructor, so an exception while reading does not leave the raised size
    // behind.
    ~ReadSizeRaise() { readSize_ = saved_; }

  private:
    int32_t& readSize_;
    int32_t saved_;
};

}  // namespace

// The count lives in bytes 4 to 7 of the key buffer's own block, so it travels along whenever the
// bytes are copied.
int32_t TKeyBuffer::FieldCount() const {
    int32_t value = 0;
    std::memcpy(&value, Bytes.data() + 4, 4);
    return value;
}

void TKeyBuffer::SetFieldCount(int32_t value) {
    std::memcpy(Bytes.data() + 4, &value, 4);
}

// --- TQDBBaseDataSet --------------------------------------------------------------------

void TQDBBaseDataSet::DataConvert(TField* field, const void* source, void* dest, bool toNative) {
    // Clears the whole image first, so bytes that the conversion does not write hold zeros and no
    // leftovers.
    if (toNative && field->DataType() == ftBCD) std::memset(dest, 0, TBcd::ImageSize);
    TDataSet::DataConvert(field, source, dest, toNative);
}

// The unnamed arguments are ignored here. FieldDefsMatch compares against what this method
// produces, so a change to the attributes set here needs the same change there.
void TQDBBaseDataSet::AddFieldDefinition(int fieldNo, const std::string& name, TFieldType dataType, int size,
                                         bool required, const std::string&, const std::string&,
                                         const std::string&, const std::string&, uint8_t, uint8_t) {
    if (dataType == ftUnknown) return;
    FieldDefs().BeginUpdate();
    try {
        TFieldDef* def = FieldDefs().AddFieldDef();
        def->SetName(name);
        def->SetDataType(dataType);
        def->SetSize(size);
        // An autoinc field is not marked as required even if its definition says so; otherwise a
        // post could demand a value that the user is not meant to enter.
        def->SetRequired(dataType == ftAutoInc ? false : required);
        def->SetFieldNo(fieldNo);
    } catch (...) {
        // BeginUpdate must be balanced on the failing path too, or the definitions would stay
        // locked in their update state.
        FieldDefs().EndUpdate();
        throw;
    }
    FieldDefs().EndUpdate();
}

// --- Lifecycle --------------------------------------------------------------------------

TQDBDataSet::TQDBDataSet(TComponent* owner) : TQDBBaseDataSet(owner) {}

TQDBDataSet::~TQDBDataSet() {
    // Breaks the link from the update object, which would otherwise keep a pointer to a destroyed
    // dataset.
    SetUpdateObject(nullptr);
}

// The link runs both ways, and an update object serves one dataset at a time. The old object is
// let go first, then the new one is taken from its former dataset, and last it is pointed here.
void TQDBDataSet::SetUpdateObject(TQDBDataSetUpdateObject* value) {
    if (value == updateObject_) return;
    if (updateObject_ != nullptr && updateObject_->GetDataSet() == this) updateObject_->SetDataSet(nullptr);
    updateObject_ = value;
    if (value == nullptr) return;
    // Must be asked before SetDataSet overwrites the answer; afterwards the former dataset could
    // not be found and would keep its pointer.
    if (TQDBDataSet* other = value->GetDataSet(); other != nullptr && other != this && other->UpdateObject() == value)
        other->SetUpdateObject(nullptr);
    value->SetDataSet(this);
}

void TQDBDataSet::OpenCursor(bool infoQuery) {
    // The cursor has to exist before the inherited call, which leads to InternalOpen; that method
    // does nothing without one.
    handle_ = CreateHandle();
    if (!handle_) DatabaseError(SHandleError, this);
    TDataSet::OpenCursor(infoQuery);
}

void TQDBDataSet::InternalOpen() {
    if (!handle_) return;
    recordSize_ = handle_->GetRecordSize();
    BookmarkSize = handle_->GetBookmarkSize();
    canModify_ = !handle_->ReadOnly;
    // Marks the definitions as stale, so that Update reads them from the new cursor.
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    GetIndexInfo();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    SetFieldDisplayLabels();
    SetFieldOrigins();
    // Comes after BindFields, which settles how much room the calculated fields take, and before
    // the allocation of oldRecord_, which needs the total size.
    ComputeBufferOffsets();
    oldRecord_.assign(recordBufferSize_, 0);
    AllocKeyBuffers();
    PrepareCursor();
    // Stepping forward reads runs of neighbouring records from the file in
    // one go, past the cache (which keeps every change it holds first).
    handle_->SeekCache().SetScanWindow(true);
    if (Filtered()) {
        filtersActive_ = true;
        ActivateFilters();
    }
    // Undoes any movement from the preparation above, so reading starts from the beginning of the
    // set.
    handle_->SetToBegin();
}

// With a record of 100 bytes, 20 bytes of calculated fields and a 16-byte bookmark, the info
// starts at 120, the bookmark at 128, and the buffer is 144 bytes long.
void TQDBDataSet::ComputeBufferOffsets() {
    recordSize_ = handle_->GetRecordSize();
    BookmarkSize = handle_->GetBookmarkSize();
    recordInfoOffset_ = recordSize_ + uint32_t(CalcFieldsSize());
    bookmarkOffset_ = recordInfoOffset_ + kRecordInfoSize;
    recordBufferSize_ = bookmarkOffset_ + uint32_t(BookmarkSize);
    // One entry more than there are fields: engine fields are numbered from 1, and entry 0 stays
    // null.
    engineFields_.assign(size_t(handle_->GetFieldCount()) + 1, nullptr);
    for (uint16_t n = 1; n <= handle_->GetFieldCount(); ++n)
        engineFields_[n] = handle_->Fields().GetFieldDefinition(n);
}

void TQDBDataSet::InternalClose() {
    exprFilter_ = funcFilter_ = nullptr;
    filtersActive_ = false;
    // The key buffers wait for the next opening, which clears them.
    keyBuffer_ = nullptr;
    oldRecord_.clear();
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    indexFieldCount_ = 0;
    canModify_ = false;
    // The entries point to definitions obtained from the cursor, so they are dropped before
    // CloseCursor lets it go.
    engineFields_.clear();
}

// Abandons a pending edit, insert or key entry while buffers and cursor still exist, and before
// the inherited handlers run.
void TQDBDataSet::DoBeforeClose() {
    if (State() == dsEdit || State() == dsInsert || State() == dsSetKey) Cancel();
    TDataSet::DoBeforeClose();
}

void TQDBDataSet::CloseCursor() {
    // The inherited close goes first because it still works with the open cursor; destroying the
    // handle earlier would pull it away.
    TDataSet::CloseCursor();
    DestroyHandle();
    handle_.reset();
}

// This class has no source of its own: a descendant must supply a cursor, or OpenCursor raises
// SHandleError.
std::unique_ptr<TDataCursor> TQDBDataSet::CreateHandle() {
    return nullptr;
}

void TQDBDataSet::DestroyHandle() {
    if (!handle_) return;
    if (handle_->IsResultSet) {
        // A statement's result belongs to the statement.
        handle_.release();
        return;
    }
    handle_->CloseCursor(true);
    handle_.reset();
}

void TQDBDataSet::InternalHandleException() {
    HandleApplicationException(this);
}

// --- Field definitions ------------------------------------------------------------------

void TQDBDataSet::InternalClearFieldDefs() {
    FieldDefs().Clear();
}

void TQDBDataSet::InternalInitFieldDefs() {
    std::vector<TFieldDefValues> values;
    values.reserve(handle_->GetFieldCount());
    for (uint16_t n = 1; n <= handle_->GetFieldCount(); ++n) {
        const TFieldDefinition* field = handle_->Fields().GetFieldDefinition(n);
        // Hidden fields get no definition. The others keep the number from their engine
        // definition, so gaps in the numbering are possible.
        if (field == nullptr || field->Hidden) continue;
        values.push_back(FieldDefinitionToFieldDef(*field));
    }
    // A statement opened again over the same structure keeps its definitions.
    if (FieldDefsMatch(values)) return;
    InternalClearFieldDefs();
    for (const TFieldDefValues& v : values)
        AddFieldDefinition(v.FieldNo, v.Name, v.DataType, v.Size, v.Required, v.DefaultValue, v.MinValue,
                           v.MaxValue, v.Description, uint8_t(v.CharCase), v.Compression);
}

// Whether the definitions hold exactly what AddFieldDefinition makes of the values.
bool TQDBDataSet::FieldDefsMatch(const std::vector<TFieldDefValues>& values) {
    // Counts the definitions matched so far. Unknown types are passed over without advancing it,
    // just as AddFieldDefinition adds nothing for them.
    size_t next = 0;
    const int count = FieldDefs().Count();
    for (const TFieldDefValues& v : values) {
        if (v.DataType == ftUnknown) continue;
        if (next >= size_t(count)) return false;
        const TFieldDef* def = FieldDefs().Items(int(next++));
        const bool required = v.DataType == ftAutoInc ? false : v.Required;
        if (def->Name() != v.Name || def->DataType() != v.DataType || def->Size() != v.Size ||
            def->FieldNo() != v.FieldNo || def->Precision() != 0 || def->InternalCalcField() ||
            def->Attributes() != (required ? TFieldAttributes{faRequired} : TFieldAttributes{}))
            return false;
    }
    // Definitions left over also mean a mismatch: five held against four wanted gives false,
    // although the first four agree.
    return next == size_t(count);
}

// Switching this off does not take back labels already set; it stops later calls from setting
// them.
void TQDBDataSet::SetAutoDisplayLabels(bool value) {
    if (value == autoDisplayLabels_) return;
    autoDisplayLabels_ = value;
    SetFieldDisplayLabels();
}

void TQDBDataSet::SetFieldDisplayLabels() {
    if (!handle_ || !autoDisplayLabels_) return;
    for (TField* field : Fields()) {
        // Calculated and lookup fields have no engine definition to take a label from.
        if (field->FieldKind() != fkData || field->FieldNo() < 1) continue;
        const TFieldDefinition* def = EngineField(field->FieldNo());
        if (def != nullptr && !def->Description.empty()) field->DisplayLabel = Win1252ToUtf8(def->Description);
    }
}

void TQDBDataSet::SetFieldOrigins() {
    if (!handle_) return;
    for (TField* field : Fields()) {
        if (field->FieldKind() != fkData || field->FieldNo() < 1) continue;
        const TFieldDefinition* def = handle_->Fields().GetFieldDefinition(uint16_t(field->FieldNo()));
        if (def != nullptr) field->Origin = Win1252ToUtf8(def->OriginName);
    }
}

// --- Record buffers ---------------------------------------------------------------------

char* TQDBDataSet::AllocRecordBuffer() {
    // The trailing parentheses zero the buffer, so a fresh one has record number 0 and empty
    // calculated fields.
    return new char[recordBufferSize_]();
}

void TQDBDataSet::FreeRecordBuffer(char*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

// Copied byte by byte because the info follows the record and calculated fields at an offset that
// need not be aligned for a 32-bit read.
uint32_t TQDBDataSet::RecordNumberOf(const char* buffer) const {
    uint32_t number = 0;
    std::memcpy(&number, RecordInfo(buffer), 4);
    return number;
}

void TQDBDataSet::SetRecordNumberOf(char* buffer, uint32_t number) {
    std::memcpy(RecordInfo(buffer), &number, 4);
}

TBookmarkFlag TQDBDataSet::GetBookmarkFlag(const char* buffer) {
    return TBookmarkFlag(RecordInfo(buffer)[4]);
}

void TQDBDataSet::SetBookmarkFlag(char* buffer, TBookmarkFlag flag) {
    RecordInfo(buffer)[4] = uint8_t(flag);
}

void TQDBDataSet::GetBookmarkData(const char* buffer, void* data) {
    std::memcpy(data, buffer + bookmarkOffset_, size_t(BookmarkSize));
}

void TQDBDataSet::SetBookmarkData(char* buffer, const void* data) {
    std::memcpy(buffer + bookmarkOffset_, data, size_t(BookmarkSize));
}

void TQDBDataSet::InternalInitRecord(char* buffer) {
    handle_->Rules().InitRecord(reinterpret_cast<uint8_t*>(buffer));
}

// The number 0 and the inserted flag mark a record that is not in the table yet; GetCurrentRecord
// relies on the flag to refuse such a buffer.
void TQDBDataSet::InitRecord(char* buffer) {
    TDataSet::InitRecord(buffer);
    SetRecordNumberOf(buffer, 0);
    SetBookmarkFlag(buffer, bfInserted);
}

void TQDBDataSet::ClearCalcFields(char* buffer) {
    std::memset(buffer + recordSize_, 0, size_t(CalcFieldsSize()));
}

// --- Reading ----------------------------------------------------------------------------

TGetResult TQDBDataSet::GetRecord(char* buffer, TGetMode mode, bool doCheck) {
    if (!handle_) return grError;
    auto* record = reinterpret_cast<uint8_t*>(buffer);
    uint16_t code = 0;
    // A remote cursor fetches as many as the dataset is about to read.
    if (TRemoteCursor* remote = handle_->Remote()) remote->ReadSize = uint32_t(std::max(readSize_, 1));
    switch (mode) {
        case gmCurrent: code = handle_->GetCurrentRecord(record, false); break;
        case gmNext: code = handle_->GetNextRecord(record); break;
        case gmPrior: code = handle_->GetPriorRecord(record); break;
    }
    // Counting within a filtered set walks its bitmap: numbers are for plain sets.
    const uint32_t number = handle_->GetBitmapNavigation() ? 0 : uint32_t(handle_->GetRecordNumber());
    if (code == 0) {
        SetRecordNumberOf(buffer, number);
        SetBookmarkFlag(buffer, bfCurrent);
        GetCalcFields(buffer);
        // Read from the cursor while it still stands on this record; InternalSetToRecord later
        // uses it to come back here.
        handle_->GetBookmark(reinterpret_cast<uint8_t*>(buffer + bookmarkOffset_));
        return grOK;
    }
    if (code == QDB_BOF || code == QDB_EOF) {
        SetRecordNumberOf(buffer, number);
        return code == QDB_BOF ? grBOF : grEOF;
    }
    if (code == QDB_NOCURRREC) SetRecordNumberOf(buffer, number);
    if (doCheck) CheckCursorCode(code);
    return grError;
}

// Turns a cursor's result code into an engine exception naming the directory and table; zero
// passes. The cursor must exist.
void TQDBDataSet::CheckCursorCode(uint16_t code) {
    if (code == 0) return;
    TDataCursor& cursor = *handle_;
    RaiseEngineError(&cursor.GetDataDirectory().Engine(), code, {}, {}, cursor.GetProperDataDirectoryName(),
                     cursor.GetProperTableName());
}

// Gives the stored record, not the edited buffer. The cursor may have run ahead while buffers were
// filled, so UpdateCursorPos brings it back to the active record first. A failing read returns
// false without raising.
bool TQDBDataSet::GetCurrentRecord(char* buffer) {
    if (!handle_ || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return false;
    UpdateCursorPos();
    return handle_->GetCurrentRecord(reinterpret_cast<uint8_t*>(buffer), false) == 0;
}

// A full ring takes no record: every Post and Append of a one-record ring asks.
int TQDBDataSet::GetNextRecords() {
    if (RecordCountInBuffers() >= BufferCount()) return 0;
    // With 20 buffers and a read size of 1, GetRecord asks a remote cursor for 20 records at a
    // time until this call ends.
    ReadSizeRaise raise(readSize_, BufferCount());
    return TDataSet::GetNextRecords();
}

int TQDBDataSet::GetPriorRecords() {
    if (RecordCountInBuffers() >= BufferCount()) return 0;
    ReadSizeRaise raise(readSize_, BufferCount());
    return TDataSet::GetPriorRecords();
}

void TQDBDataSet::SetBlockReadSize(int value) {
    TDataSet::SetBlockReadSize(value);
    SetRemoteReadSize(value);
}

// A local cursor reads through the table's cache; the size is kept for a remote one.
void TQDBDataSet::SetRemoteReadSize(int32_t value) {
    // Zero is ignored, so ending a block read with size 0 leaves the last fetch size in place.
    if (value <= 0 || value == readSize_) return;
    readSize_ = value;
}

void TQDBDataSet::InternalFirst() {
    handle_->SetToBegin();
}

void TQDBDataSet::InternalLast() {
    handle_->SetToEnd();
}

// With FilterRecordCounts on, the count is the cursor's own. With it off, sets navigated by bitmap
// and SQL result sets report the total count instead; GetFilterRecordCount gives the cursor's own
// count in either case.
int TQDBDataSet::GetRecordCount() const {
    CheckActive();
    if (!handle_) return 0;
    if (Engine().FilterRecordCounts) return handle_->GetRecordCount();
    if (handle_->GetBitmapNavigation() || (handle_->IsResultSet && handle_->IsSQLSource))
        return handle_->GetTotalRecordCount();
    return handle_->GetRecordCount();
}

int TQDBDataSet::GetFilterRecordCount() {
    CheckActive();
    return handle_ ? handle_->GetRecordCount() : 0;
}

// Follows the choice in GetRecordCount: the sets treated specially there are unsequenced while
// FilterRecordCounts is on.
bool TQDBDataSet::IsSequenced() const {
    if (!handle_) return false;
    if (!Engine().FilterRecordCounts) return true;
    return !handle_->GetBitmapNavigation() && !(handle_->IsResultSet && handle_->IsSQLSource);
}

int TQDBDataSet::GetRecNo() const {
    CheckActive();
    const char* buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
    if (buffer == nullptr) return 0;
    // The number was stored when the buffer was filled. It is 0 for a newly inserted record and
    // for sets navigated by bitmap.
    return int(RecordNumberOf(buffer));
}

void TQDBDataSet::SetRecNo(int value) {
    // Settles a pending edit before the cursor moves; moving first would leave the edit tied to a
    // different record.
    CheckBrowseMode();
    if (value == RecNo()) return;
    DoBeforeScroll();
    handle_->SetToRecordNumber(value);
    // Refills the buffers around the cursor's new place, with the record in the middle where
    // possible.
    Resync(TResyncMode{rmCenter});
    DoAfterScroll();
}

int32_t TQDBDataSet::GetRecordID() {
    CheckActive();
    // While fields are calculated, the record concerned is in the calculation buffer and need not
    // be the active one.
    char* buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
    if (buffer == nullptr) return 0;
    return qdb::GetRecordID(reinterpret_cast<const uint8_t*>(buffer));
}

std::string TQDBDataSet::GetRecordHash() {
    CheckActive();
    char* buffer = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
    if (buffer == nullptr) return {};
    return MD5DigestToString(qdb::GetRecordHash(reinterpret_cast<const uint8_t*>(buffer)));
}

// --- Bookmarks --------------------------------------------------------------------------

void TQDBDataSet::InternalGotoBookmark(const void* bookmark) {
    handle_->SetToBookmark(static_cast<const uint8_t*>(bookmark), false, false);
}

void TQDBDataSet::InternalSetToRecord(char* buffer) {
    InternalGotoBookmark(buffer + bookmarkOffset_);
}

// Two null bookmarks are equal, and a null one sorts after a real one. Without a cursor, real
// bookmarks count as equal as well.
int TQDBDataSet::CompareBookmarks(const char* bookmark1, const char* bookmark2) {
    if (bookmark1 == nullptr && bookmark2 == nullptr) return 0;
    if (bookmark1 == nullptr) return 1;
    if (bookmark2 == nullptr) return -1;
    if (!handle_) return 0;
    const int32_t result = handle_->CompareBookmarks(reinterpret_cast<const uint8_t*>(bookmark1),
                                                     reinterpret_cast<const uint8_t*>(bookmark2));
    // The cursor's result 2 is folded into 0, so callers meet it as plain equality.
    return result == 2 ? 0 : result;
}

bool TQDBDataSet::BookmarkValid(const char* bookmark) {
    if (!handle_ || bookmark == nullptr) return false;
    // The test really moves the cursor, so the dataset must first forget where it believed the
    // cursor to be; the next UpdateCursorPos then puts it back.
    CursorPosChanged();
    return handle_->SetToBookmark(reinterpret_cast<const uint8_t*>(bookmark), false, false);
}

// --- Field values -----------------------------------------------------------------------

bool TQDBDataSet::GetActiveRecBuf(char*& recBuf) {
    // Browsing, what every field read of a scan meets, is answered before the switch.
    if (State() == dsBrowse) {
        recBuf = IsEmpty() ? nullptr : ActiveBuffer();
        return recBuf != nullptr;
    }
    recBuf = nullptr;
    switch (State()) {
        case dsInactive:
        case dsBrowse:
        case dsBlockRead:
            if (!IsEmpty()) recBuf = ActiveBuffer();
            break;
        // No test for an empty set here: the first record inserted into an empty table has an
        // active buffer to write to.
        case dsEdit:
        case dsInsert:
        case dsNewValue:
            recBuf = ActiveBuffer();
            break;
        case dsSetKey:
            if (keyBuffer_ != nullptr) recBuf = reinterpret_cast<char*>(keyBuffer_->Record());
            break;
        case dsCalcFields:
            recBuf = CalcBuffer();
            break;
        case dsFilter:
            recBuf = filterBuffer_;
            break;
        case dsOldValue:
            recBuf = oldRecord_.empty() ? nullptr : oldRecord_.data();
            break;
        default:
            break;
    }
    return recBuf != nullptr;
}

bool TQDBDataSet::GetFieldData(int fieldNo, void* buffer) {
    char* recBuf = nullptr;
    if (!FieldRecBuf(recBuf)) return false;
    const TFieldDefinition* def = EngineField(fieldNo);
    if (def == nullptr) return false;
    const auto* record = reinterpret_cast<const uint8_t*>(recBuf);
    bool isNull = true;
    // A null buffer asks just whether the field is null, which the cursor answers without copying
    // a text.
    if (buffer == nullptr || !IsTextField(*def)) {
        handle_->InternalGetField(*def, record, buffer, isNull);
        return !isNull;
    }
    // The text goes from the record straight into the field buffer (4 bytes per
    // character and the terminator), converted only when it is not plain ASCII.
    const std::string_view text = handle_->InternalFieldText(*def, record, isNull);
    if (isNull) return false;
    char* out = static_cast<char*>(buffer);
    if (IsAscii(text)) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = 0;
        return true;
    }
    // The conversion returns the length it wrote, which is where the terminator belongs.
    out[Win1252ToUtf8(text, out)] = 0;
    return true;
}

// Reads a text field without the detour through a fixed buffer; fields of other types take the
// inherited way. A null field clears the value and returns false, so an old text cannot pass for
// the new one.
bool TQDBDataSet::GetFieldText(TField* field, std::string& value) {
    const TFieldDefinition* def = field->FieldNo() >= 1 ? EngineField(field->FieldNo()) : nullptr;
    if (def == nullptr || !IsTextField(*def)) return TQDBBaseDataSet::GetFieldText(field, value);
    char* recBuf = nullptr;
    if (!FieldRecBuf(recBuf)) {
        value.clear();
        return false;
    }
    bool isNull = true;
    const std::string_view text =
        handle_->InternalFieldText(*def, reinterpret_cast<const uint8_t*>(recBuf), isNull);
    if (isNull) {
        value.clear();
        return false;
    }
    if (IsAscii(text)) {
        // A loop reading one field into one string mostly meets the same length
        // again: the resize is then a compare, and the bytes are written over.
        value.resize(text.size());
        std::memcpy(value.data(), text.data(), text.size());
        return true;
    }
    // A Windows-1252 character takes at most three bytes in UTF-8. A euro sign and a digit reserve
    // 6 bytes, use 4, and the second resize cuts the rest.
    value.resize(text.size() * 3);
    value.resize(Win1252ToUtf8(text, value.data()));
    return true;
}

bool TQDBDataSet::GetFieldData(TField* field, void* buffer) {
    // Positive numbers belong to engine fields; the others live in the calculated area behind the
    // record and can be read in the states listed below.
    if (field->FieldNo() >= 1) return GetFieldData(field->FieldNo(), buffer);
    const TDataSetState state = State();
    if (state != dsBrowse && state != dsEdit && state != dsInsert && state != dsCalcFields && state != dsBlockRead)
        return false;
    char* recBuf = nullptr;
    if (!GetActiveRecBuf(recBuf)) return false;
    return ReadCalcField(recBuf + recordSize_, field, buffer);
}

void TQDBDataSet::SetFieldData(TField* field, const void* buffer) {
    const TDataSetState state = State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey && state != dsCalcFields && state != dsFilter &&
        state != dsNewValue && state != dsInternalCalc)
        DatabaseError(SNotEditingTable, this);
    // A key entry accepts index fields alone once the index is known. With indexFieldCount_ at
    // zero, any field without a negative number passes.
    if (state == dsSetKey &&
        (field->FieldNo() < 0 || (indexFieldCount_ > 0 && !GetIsIndexField(field))))
        DatabaseErrorFmt(SNotIndexField, {field->DisplayName()}, this);
    char* recBuf = nullptr;
    // Editing and inserting, what filling a record meets field by field, write
    // the active record, as GetActiveRecBuf answers for them.
    if (state == dsEdit || state == dsInsert)
        recBuf = ActiveBuffer();
    else
        GetActiveRecBuf(recBuf);
    if (field->FieldNo() < 1) {
        if (recBuf != nullptr) WriteCalcField(recBuf + recordSize_, field, buffer);
    } else {
        // While fields are being calculated, just the calculated area may be written; changing a
        // table field there is refused.
        if (state == dsCalcFields) DatabaseError(SNotEditingTable, this);
        if (field->ReadOnly && state != dsSetKey && state != dsFilter)
            DatabaseErrorFmt(SFieldCannotBeModified, {field->DisplayName()}, this);
        // Runs before the record is touched, so a value refused by an exception leaves the old one
        // standing.
        field->Validate(buffer);
        const TFieldDefinition* def = EngineField(field->FieldNo());
        if (field->FieldKind() != fkInternalCalc && def != nullptr && recBuf != nullptr) {
            auto* record = reinterpret_cast<uint8_t*>(recBuf);
            if (buffer != nullptr && IsTextField(*def)) {
                const auto* utf8 = static_cast<const char*>(buffer);
                const size_t length = std::strlen(utf8);
                // Plain ASCII is already Windows-1252; scanning is cheaper than converting.
                if (IsAscii(std::string_view(utf8, length))) {
                    handle_->InternalPutField(*def, record, utf8, false, false);
                } else {
                    const std::string text = Utf8ToWin1252(std::string_view(utf8, length));
                    handle_->InternalPutField(*def, record, text.c_str(), false, false);
                }
            } else {
                handle_->InternalPutField(*def, record, buffer, false, false);
            }
        }
    }
    // Writes made while calculating, filtering or setting new values are not announced, since they
    // are not edits by the user.
    if (state != dsCalcFields && state != dsFilter && state != dsNewValue) DataEvent(deFieldChange, intptr_t(field));
}

void TQDBDataSet::SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) {
    // The old image shows what the record was before the change, so it can be read but not
    // written.
    if (state == dsOldValue) DatabaseErrorFmt(SFieldCannotBeModified, {field->DisplayName()}, this);
    TDataSet::SetStateFieldValue(state, field, value);
}

// --- BLOBs ------------------------------------------------------------------------------

int TQDBDataSet::GetBlobFieldData(int fieldNo, TBlobByteData& buffer) {
    char* recBuf = nullptr;
    if (!GetActiveRecBuf(recBuf)) return 0;
    auto* record = reinterpret_cast<uint8_t*>(recBuf);
    const uint16_t field = uint16_t(fieldNo);
    int32_t size = 0;
    try {
        size = handle_->Blobs().OpenBlob(field, record, false, false, false, kBlobOpenRead);
        if (size > 0) {
            // The buffer grows but does not shrink: reading 50 bytes into one of 200 leaves its
            // size at 200, so the caller must go by the returned size.
            if (buffer.size() < size_t(size)) buffer.resize(size_t(size));
            handle_->Blobs().GetBlob(field, record, 0, buffer.data(), size, false);
        }
    } catch (...) {
        // The BLOB was opened just for this read, so it is freed on the failing path as well as
        // after success.
        handle_->Blobs().FreeBlob(field, record, false);
        throw;
    }
    handle_->Blobs().FreeBlob(field, record, false);
    return size;
}

void TQDBDataSet::CloseBlob(TField* field) {
    if (ActiveBuffer() != nullptr)
        handle_->Blobs().FreeBlob(uint16_t(field->FieldNo()), reinterpret_cast<uint8_t*>(ActiveBuffer()),
                                  false);
}

// --- Editing ----------------------------------------------------------------------------

void TQDBDataSet::InternalEdit() {
    auto* record = reinterpret_cast<uint8_t*>(ActiveBuffer());
    const uint16_t code = handle_->GetCurrentRecord(record, true);
    // Keeps the record as just read, before the user changes it; reads in the dsOldValue state
    // come from here. The engine's part alone is copied, not the calculated fields, info or
    // bookmark.
    std::memcpy(oldRecord_.data(), ActiveBuffer(), recordSize_);
    CheckCursorCode(code);
}

void TQDBDataSet::InternalPost() {
    auto* record = reinterpret_cast<uint8_t*>(ActiveBuffer());
    // The state decides between the two: an edit replaces the stored record, any other state
    // appends a new one.
    if (State() == dsEdit)
        handle_->ModifyRecord(record, true, true, false);
    else
        handle_->AppendRecord(record, true, true, false, false, false);
}

void TQDBDataSet::InternalAddRecord(const void* buffer, bool) {
    // Works on a copy because the caller's buffer is constant, while AppendRecord is given a
    // writable record.
    std::vector<uint8_t> record(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + recordSize_);
    handle_->AppendRecord(record.data(), true, true, false, false, false);
}

void TQDBDataSet::Post() {
    TDataSet::Post();
    // A key entry is no table record: posting it keeps the key buffer's values, and Cancel passes
    // false to drop them.
    if (State() == dsSetKey) PostKeyBuffer(true);
}

void TQDBDataSet::Cancel() {
    TDataSet::Cancel();
    if (State() == dsSetKey) PostKeyBuffer(false);
}

// An edit is also called off at the cursor, while an insert has no stored record to release. BLOBs
// opened for the buffer are cancelled in both cases.
void TQDBDataSet::InternalCancel() {
    if (State() == dsEdit) handle_->CancelRecord();
    if (ActiveBuffer() != nullptr)
        handle_->Blobs().CancelAllBlobs(reinterpret_cast<uint8_t*>(ActiveBuffer()));
}

void TQDBDataSet::DoBeforeDelete() {
    // Saved ahead of the inherited call, so handlers that run before the deletion already find the
    // old values.
    std::memcpy(oldRecord_.data(), ActiveBuffer(), recordSize_);
    TDataSet::DoBeforeDelete();
}

void TQDBDataSet::InternalDelete() {
    // Lets go of the buffer's BLOBs before the record they belong to disappears.
    InternalCancel();
    FreeFieldBuffers();
    handle_->DeleteRecord(reinterpret_cast<uint8_t*>(ActiveBuffer()), true);
}

void TQDBDataSet::DoOnNewRecord() {
    if (CopyOnAppend) {
        // The clone is taken from the record under the cursor, so the cursor must first return to
        // the dataset's current record.
        UpdateCursorPos();
        char* recBuf = nullptr;
        if (GetActiveRecBuf(recBuf)) {
            handle_->CloneCurrentRecord(reinterpret_cast<uint8_t*>(recBuf));
            // A cloned record starts with an old image equal to itself; without cloning the image
            // is cleared to an empty record.
            std::memcpy(oldRecord_.data(), recBuf, recordSize_);
        } else {
            handle_->ClearRecord(reinterpret_cast<uint8_t*>(oldRecord_.data()));
        }
    } else {
        handle_->ClearRecord(reinterpret_cast<uint8_t*>(oldRecord_.data()));
    }
    // Comes last, so the handlers for a new record see the cloned values and may replace them.
    TDataSet::DoOnNewRecord();
}

void TQDBDataSet::InternalRefresh() {
    handle_->Refresh();
}

void TQDBDataSet::FlushBuffers() {
    CheckActive();
    if (!handle_) return;
    // The engine's own buffers are written here just for a table opened exclusively and outside a
    // transaction; the operating system is asked to flush in either case.
    if (handle_->Exclusive && !handle_->GetInTransaction()) handle_->FlushBuffers(true, false, false, false, false);
    handle_->FlushOSBuffers();
}

// --- Provider support -------------------------------------------------------------------

bool TQDBDataSet::PSUpdateRecord(TUpdateKind kind, TDataSet* delta) {
    if (!OnUpdateRecord) return false;
    // Starts as failed, so a handler that leaves the action untouched does not pass for having
    // applied the change.
    TUpdateAction action = uaFail;
    OnUpdateRecord(delta, kind, action);
    return action == uaApplied;
}

std::unique_ptr<EUpdateError> TQDBDataSet::PSGetUpdateException(std::exception_ptr error, EUpdateError* previous) {
    try {
        // Throwing the stored exception again is the way to learn its type. An engine error keeps
        // its code and message, and the previous error's code is 0 if there was none; other types
        // go to the inherited method.
        std::rethrow_exception(error);
    } catch (const EQDBEngineError& e) {
        return std::make_unique<EUpdateError>(e.Message(), "", e.ErrorCode(),
                                              previous != nullptr ? previous->ErrorCode : 0, error);
    } catch (...) {
    }
    return TDataSet::PSGetUpdateException(error, previous);
}

void TQDBDataSet::PSReset() {
    TDataSet::PSReset();
    // Brings the cursor up to date with the table after the provider's work, if the dataset is
    // open.
    if (handle_) handle_->Refresh();
}

}  // namespace qdb
