/*
 * Stores records in a vector of rows and hands them to TDataSet as flat buffers: the field image,
 * the calculated fields, an info area and a bookmark, in that order. Opening lays out the image
 * from the definitions, GetRecord moves over the visible rows and copies them out, and posting
 * copies the active buffer back. Rows are known by an id that stays the same while their index
 * shifts. Field access goes through StateBuffer, so code that inspects another row switches the
 * state to dsFilter, points filterBuffer_ at a scratch copy and restores the state afterwards.
 * BLOBs bypass the buffers and wait in pendingBlobs_ until the post.
 */
#include "MemoryDataSet.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace testing_vcl {

using namespace vcl;

namespace {

constexpr int kInfoSize = 8;  // row id (4 bytes), bookmark flag (1), padding
// A bookmark is simply the row's id, an int.
constexpr int kBookmarkSize = 4;

// Gives the bytes a value takes in the image, not counting the null flag that InternalOpen puts
// before each one.
int ImageSize(TFieldType type, int size) {
    switch (type) {
        case ftString:
        case ftFixedChar:
            // Room for the longest UTF-8 form, four bytes a character, and a terminator: size 5
            // takes 21 bytes.
            return 4 * size + 1;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return 2;
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime:
            return 4;
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
            return 8;
        case ftBCD:
            return 34;
        case ftBytes:
            return size;
        case ftVarBytes:
            // Two bytes more than ftBytes, for the length of the value.
            return size + 2;
        default:
            return 0;  // BLOBs live beside the image
    }
}

}  // namespace

// The BLOB of one field of the record being read or edited, copied into memory; a
// written stream hands its bytes back when it closes.
class MemoryDataSet::BlobStream : public TMemoryStream {
  public:
    // Write mode starts empty and drops the old bytes; the other modes start with a copy of them.
    // Owner and field are plain pointers, so both must outlive the stream.
    BlobStream(MemoryDataSet* owner, TField* field, TBlobStreamMode mode, std::string bytes)
        : TMemoryStream(mode == bmWrite ? std::string() : std::move(bytes)),
          owner_(owner),
          field_(field),
          writes_(mode != bmRead) {
        // Opening for writing counts as a write, so a stream closed untouched stores an empty
        // value, which reads as null.
        if (mode == bmWrite) written_ = true;
    }
    // The new bytes reach the record only here. A caller must therefore destroy the stream before
    // it reads the field or posts.
    ~BlobStream() override {
        if (!written_) return;
        owner_->pendingBlobs_[field_->FieldNo()] = Bytes();
        field_->Modified = true;
        owner_->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field_));
    }
    int64_t Write(const void* buffer, int64_t count) override {
        if (!writes_) return 0;
        written_ = true;
        return TMemoryStream::Write(buffer, count);
    }

  private:
    MemoryDataSet* owner_;
    TField* field_;
    bool writes_;
    bool written_ = false;
};

// The link's handlers tie the visible rows to the master: a change there rebuilds range_, and a
// disabled link empties it, which shows all rows again.
MemoryDataSet::MemoryDataSet(TComponent* owner) : TDataSet(owner) {
    masterLink_.OnMasterChange = [this] { MasterChanged(); };
    masterLink_.OnMasterDisable = [this] {
        range_.clear();
        if (Active()) First();
    };
}

MemoryDataSet::~MemoryDataSet() {
    // Close has to run here, because once the base destructor starts, virtual calls no longer
    // reach the overrides of this class.
    Destroying();
    Close();
}

// Only records the definition; offsets are worked out at the next open. A size of 0 means the
// default for the type.
void MemoryDataSet::Define(const std::string& name, TFieldType type, int size, bool required) {
    if (size == 0) size = DefaultFieldSize(type);
    defs_.push_back({name, type, size, required});
    FieldDefs().SetUpdated(false);
}

void MemoryDataSet::SetMasterSource(TDataSource* source) {
    // A null source just unlinks, so it skips the check for a loop.
    if (source != nullptr && IsLinkedTo(source)) DatabaseError(SCircularDataLink, this);
    masterLink_.SetDataSource(source);
}

void MemoryDataSet::InternalInitFieldDefs() {
    FieldDefs().Clear();
    int no = 1;
    for (const Def& d : defs_) {
        TFieldDef* def = FieldDefs().Add(d.name, d.type, d.size, d.required);
        // Numbers start at 1 and follow defs_, so field number n is defs_[n - 1]; GetFieldData and
        // SetFieldData rely on that.
        def->SetFieldNo(no++);
    }
}

void MemoryDataSet::InternalOpen() {
    recordSize_ = 0;
    for (Def& d : defs_) {
        // Each field takes a null flag and then its value. A string of size 5 at offset 0 fills 1
        // + 21 bytes, so the next field starts at 22.
        d.offset = recordSize_;
        d.dataSize = ImageSize(d.type, d.size);
        recordSize_ += d.dataSize + 1;
    }
    // Rows outlive a close. If fields were defined since, the images grow by zero bytes, which
    // read as null in the new fields.
    for (Row& r : rows_) r.image.resize(static_cast<size_t>(recordSize_), '\0');
    open_ = true;  // the definitions below are read from the open structure
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    // Default fields must exist before binding, which also settles the size of the calculated area
    // that the buffers need.
    if (DefaultFields()) CreateFields();
    BindFields(true);
    BookmarkSize = kBookmarkSize;
    oldImage_.assign(static_cast<size_t>(recordSize_), '\0');
    // Before the first row, so that the first gmNext tries row 0.
    pos_ = -1;
}

// Undoes the open in reverse: fields are unbound before the default ones are destroyed. The rows
// stay for the next open.
void MemoryDataSet::InternalClose() {
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    open_ = false;
}

char* MemoryDataSet::AllocRecordBuffer() {
    // The calculated size is part of the layout, so buffers may be made only after the fields are
    // bound. Zero bytes make all fields null.
    const size_t size = static_cast<size_t>(recordSize_ + CalcFieldsSize() + kInfoSize + kBookmarkSize);
    char* buffer = new char[size];
    std::memset(buffer, 0, size);
    return buffer;
}

void MemoryDataSet::FreeRecordBuffer(char*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

// The info area is not aligned: read and write it byte-wise.
int MemoryDataSet::BufferRowId(const char* buffer) const {
    int id;
    std::memcpy(&id, buffer + recordSize_ + CalcFieldsSize(), sizeof id);
    return id;
}

void MemoryDataSet::SetBufferRowId(char* buffer, int id) const {
    std::memcpy(buffer + recordSize_ + CalcFieldsSize(), &id, sizeof id);
}

TBookmarkFlag MemoryDataSet::GetBookmarkFlag(const char* buffer) {
    // The flag is the fifth byte of the info area, right after the four of the row id.
    return static_cast<TBookmarkFlag>(buffer[recordSize_ + CalcFieldsSize() + 4]);
}

void MemoryDataSet::SetBookmarkFlag(char* buffer, TBookmarkFlag flag) {
    buffer[recordSize_ + CalcFieldsSize() + 4] = static_cast<char>(flag);
}

void MemoryDataSet::GetBookmarkData(const char* buffer, void* data) {
    std::memcpy(data, buffer + recordSize_ + CalcFieldsSize() + kInfoSize, kBookmarkSize);
}

void MemoryDataSet::SetBookmarkData(char* buffer, const void* data) {
    std::memcpy(buffer + recordSize_ + CalcFieldsSize() + kInfoSize, data, kBookmarkSize);
}

// Searches the rows because inserts and deletes shift their indexes. A result of -1 means that no
// row has the id.
int MemoryDataSet::RowIndex(int id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

// A row has to pass the master's range first and then the filter, so the filter handler is not
// called for rows of another master.
bool MemoryDataSet::Visible(int index) {
    if (!range_.empty()) {
        std::vector<TField*> fields;
        GetFieldList(fields, DetailFields);
        // A single key goes in as a plain value, as with customer 10, and several as an array with
        // one item per detail field.
        if (!Matches(index, fields, range_.size() == 1 ? range_[0] : Variant::Array(range_), {}))
            return false;
    }
    if (Filtered() && OnFilterRecord()) {
        std::vector<char> buffer(rows_[static_cast<size_t>(index)].image);
        buffer.resize(static_cast<size_t>(recordSize_ + CalcFieldsSize() + kInfoSize + kBookmarkSize), '\0');
        // In this state field reads go to the scratch copy, so the handler sees the tested row and
        // not the active record. The state must be restored on both paths, since the copy dies
        // with this block.
        const TDataSetState saved = SetTempState(dsFilter);
        filterBuffer_ = buffer.data();
        bool accept = true;
        try {
            OnFilterRecord()(this, accept);
        } catch (...) {
            RestoreState(saved);
            throw;
        }
        RestoreState(saved);
        return accept;
    }
    return true;
}

void MemoryDataSet::CopyRow(int index, char* buffer) {
    const Row& row = rows_[static_cast<size_t>(index)];
    std::memcpy(buffer, row.image.data(), static_cast<size_t>(recordSize_));
    SetBufferRowId(buffer, row.id);
    SetBookmarkFlag(buffer, bfCurrent);
    SetBookmarkData(buffer, &row.id);
    // Comes last, because calculating reads the stored fields and may ask for the record number,
    // which needs the id and flag set above.
    GetCalcFields(buffer);
}

// The position runs from -1, before the first row, to the row count, after the last. Next and
// prior skip hidden rows and stop at those ends, so a move the other way starts from the right
// place. The buffer is filled only for grOK.
TGetResult MemoryDataSet::GetRecord(char* buffer, TGetMode mode, bool) {
    const int n = static_cast<int>(rows_.size());
    switch (mode) {
        case gmCurrent:
            if (pos_ < 0) return grBOF;
            if (pos_ >= n) return grEOF;
            // The row exists but the range or filter hides it, so it is reported as an error and
            // the position stays.
            if (!Visible(pos_)) return grError;
            break;
        case gmNext: {
            int p = pos_ + 1;
            while (p < n && !Visible(p)) ++p;
            pos_ = std::min(p, n);
            if (pos_ >= n) return grEOF;
            break;
        }
        case gmPrior: {
            int p = std::min(pos_, n) - 1;
            while (p >= 0 && !Visible(p)) --p;
            pos_ = std::max(p, -1);
            if (pos_ < 0) return grBOF;
            break;
        }
    }
    CopyRow(pos_, buffer);
    return grOK;
}

void MemoryDataSet::InternalGotoBookmark(const void* bookmark) {
    int id;
    std::memcpy(&id, bookmark, sizeof id);
    const int index = RowIndex(id);
    // The row may have been deleted since the bookmark was taken; the position is then left alone.
    if (index < 0) DatabaseError(SRecordNotFound, this);
    pos_ = index;
}

void MemoryDataSet::InternalSetToRecord(char* buffer) {
    // Reads the bookmark inside the buffer, so the buffer must have been filled by CopyRow or
    // SetBookmarkData.
    InternalGotoBookmark(buffer + recordSize_ + CalcFieldsSize() + kInfoSize);
}

void MemoryDataSet::InternalInitRecord(char* buffer) {
    std::memset(buffer, 0, static_cast<size_t>(recordSize_));
    SetBufferRowId(buffer, 0);
    // BLOBs written in an abandoned edit must not end up in the new record.
    pendingBlobs_.clear();
    std::fill(oldImage_.begin(), oldImage_.end(), '\0');  // a new record has no old values
}

void MemoryDataSet::ClearCalcFields(char* buffer) {
    std::memset(buffer + recordSize_, 0, static_cast<size_t>(CalcFieldsSize()));
}

// The counter says how many coming calls shall raise: with 2, the next two fail and the third goes
// through.
void MemoryDataSet::Fail(int& counter) {
    if (counter > 0) {
        --counter;
        DatabaseError(FailureText, this);
    }
}

void MemoryDataSet::InternalEdit() {
    // Comes before the snapshot, so a failed edit changes nothing. The image saved next is what
    // dsOldValue reads.
    Fail(FailEdits);
    std::memcpy(oldImage_.data(), ActiveBuffer(), static_cast<size_t>(recordSize_));
    pendingBlobs_.clear();
}

void MemoryDataSet::InternalPost() {
    Fail(FailPosts);
    char* buffer = ActiveBuffer();
    if (State() == dsEdit) {
        Row& row = rows_[static_cast<size_t>(pos_)];
        row.image.assign(buffer, buffer + recordSize_);
        // Only BLOBs written during this edit are replaced; the row keeps its others.
        for (auto& [no, bytes] : pendingBlobs_) row.blobs[no] = bytes;
    } else {
        // A new row goes to the end unless its flag says otherwise: to the start for bfBOF, or
        // before the bookmarked row for bfInserted. With ids 1, 2, 3 and a bookmark on 2, it lands
        // at index 1.
        int at = static_cast<int>(rows_.size());
        const TBookmarkFlag flag = GetBookmarkFlag(buffer);
        if (flag == bfBOF) {
            at = 0;
        } else if (flag == bfInserted) {
            int id;
            GetBookmarkData(buffer, &id);
            const int index = RowIndex(id);
            if (index >= 0) at = index;
        }
        Row row{nextId_++, std::vector<char>(buffer, buffer + recordSize_), pendingBlobs_};
        rows_.insert(rows_.begin() + at, std::move(row));
        pos_ = at;
    }
    pendingBlobs_.clear();
}

void MemoryDataSet::InternalAddRecord(const void* buffer, bool append) {
    const char* image = static_cast<const char*>(buffer);
    Row row{nextId_++, std::vector<char>(image, image + recordSize_), {}};
    // Without append the row goes in at the current position, or at index 0 when that is still
    // before the first row.
    const int at = append ? static_cast<int>(rows_.size()) : std::max(pos_, 0);
    rows_.insert(rows_.begin() + at, std::move(row));
    pos_ = at;
}

void MemoryDataSet::InternalDelete() {
    Fail(FailDeletes);
    // The position stays, so it now points to the row that followed, or to the row count if the
    // last one went.
    rows_.erase(rows_.begin() + pos_);
}

// Chooses the record that field access means in the current state. Null says there is none, and
// GetFieldData then reports the field as null.
char* MemoryDataSet::StateBuffer() {
    switch (State()) {
        case dsBrowse:
        case dsBlockRead:
            return IsEmpty() ? nullptr : ActiveBuffer();
        case dsEdit:
        case dsInsert:
        case dsNewValue:
            return ActiveBuffer();
        case dsCalcFields:
            return CalcBuffer();
        case dsFilter:
            return filterBuffer_;
        case dsOldValue:
            return oldImage_.data();
        default:
            return nullptr;
    }
}

// Returns whether the field has a value; with a null buffer it only answers that. Otherwise the
// buffer must have room for the field's full data size.
bool MemoryDataSet::GetFieldData(TField* field, void* buffer) {
    char* record = StateBuffer();
    if (record == nullptr) return false;
    // Calculated and lookup fields have number 0 and live behind the image.
    if (field->FieldNo() < 1) return ReadCalcField(record + recordSize_, field, buffer);
    const Def& d = defs_[static_cast<size_t>(field->FieldNo() - 1)];
    if (IsBlobType(d.type)) {
        auto pending = pendingBlobs_.find(field->FieldNo());
        // BLOBs written in the current edit hide the stored ones. An empty BLOB counts as null.
        if ((State() == dsEdit || State() == dsInsert) && pending != pendingBlobs_.end())
            return !pending->second.empty();
        const int index = RowIndex(BufferRowId(record));
        if (index < 0) return false;
        auto& blobs = rows_[static_cast<size_t>(index)].blobs;
        auto it = blobs.find(field->FieldNo());
        return it != blobs.end() && !it->second.empty();
    }
    const char* at = record + d.offset;
    if (at[0] == 0) return false;
    if (buffer != nullptr) std::memcpy(buffer, at + 1, static_cast<size_t>(d.dataSize));
    return true;
}

void MemoryDataSet::SetFieldData(TField* field, const void* buffer) {
    const TDataSetState s = State();
    if (s != dsEdit && s != dsInsert && s != dsCalcFields && s != dsFilter && s != dsNewValue)
        DatabaseError(SNotEditing, this);
    char* record = s == dsCalcFields ? CalcBuffer() : s == dsFilter ? filterBuffer_ : ActiveBuffer();
    if (field->FieldNo() < 1) {
        WriteCalcField(record + recordSize_, field, buffer);
    } else {
        // Calculating may fill calculated fields but not change stored ones.
        if (s == dsCalcFields) DatabaseError(SNotEditing, this);
        if (field->ReadOnly && s != dsFilter) DatabaseErrorFmt(SFieldReadOnly, {field->DisplayName()}, this);
        // Runs before a byte of the record changes, so a validator that raises leaves the old
        // value in place.
        field->Validate(buffer);
        const Def& d = defs_[static_cast<size_t>(field->FieldNo() - 1)];
        char* at = record + d.offset;
        // A null buffer clears the field: flag and value bytes become zero.
        at[0] = buffer != nullptr ? 1 : 0;
        if (buffer != nullptr)
            std::memcpy(at + 1, buffer, static_cast<size_t>(d.dataSize));
        else
            std::memset(at + 1, 0, static_cast<size_t>(d.dataSize));
    }
    // No change event while calculating, filtering or setting a new value; during a calculation it
    // could start the next one.
    if (s != dsCalcFields && s != dsFilter && s != dsNewValue)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

std::unique_ptr<TStream> MemoryDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    const bool editing = State() == dsEdit || State() == dsInsert;
    if (mode != bmRead && !editing) DatabaseError(SNotEditing, this);
    std::string bytes;
    auto pending = pendingBlobs_.find(field->FieldNo());
    // An edit sees its own unposted bytes first, then those of the stored row. If neither exists,
    // the stream starts empty.
    if (editing && pending != pendingBlobs_.end()) {
        bytes = pending->second;
    } else if (char* record = StateBuffer()) {
        const int index = RowIndex(BufferRowId(record));
        if (index >= 0) {
            auto& blobs = rows_[static_cast<size_t>(index)].blobs;
            auto it = blobs.find(field->FieldNo());
            if (it != blobs.end()) bytes = it->second;
        }
    }
    return std::make_unique<BlobStream>(this, field, mode, bytes);
}

int MemoryDataSet::GetRecordCount() const {
    // The count is const for callers, but testing a row switches the dataset's state for a moment.
    // The filter handler runs for rows within the range.
    auto* self = const_cast<MemoryDataSet*>(this);
    int n = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (self->Visible(i)) ++n;
    return n;
}

int MemoryDataSet::GetRecNo() const {
    auto* self = const_cast<MemoryDataSet*>(this);
    const char* buffer = State() == dsCalcFields ? CalcBuffer() : (IsEmpty() ? nullptr : ActiveBuffer());
    // A record being inserted has no number yet and gives -1.
    if (buffer == nullptr || self->GetBookmarkFlag(buffer) != bfCurrent) return -1;
    const int index = RowIndex(BufferRowId(buffer));
    int n = 0;
    // Numbers count visible rows from 1: if row 0 is hidden, row 2 has number 2.
    for (int i = 0; i <= index; ++i)
        if (self->Visible(i)) ++n;
    return n;
}

void MemoryDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    if (value == RecNo()) return;
    DoBeforeScroll();
    int n = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (Visible(i) && ++n == value) {
            pos_ = i;
            Resync(TResyncMode{rmCenter});
            DoAfterScroll();
            return;
        }
}

bool MemoryDataSet::BookmarkValid(const char* bookmark) {
    if (bookmark == nullptr) return false;
    int id;
    std::memcpy(&id, bookmark, sizeof id);
    return RowIndex(id) >= 0;
}

// Compares the places of the rows, not their ids, since a later id may be inserted earlier. A null
// bookmark sorts after a real one.
int MemoryDataSet::CompareBookmarks(const char* bookmark1, const char* bookmark2) {
    if (bookmark1 == nullptr || bookmark2 == nullptr)
        return bookmark1 == bookmark2 ? 0 : bookmark1 == nullptr ? 1 : -1;
    int a, b;
    std::memcpy(&a, bookmark1, sizeof a);
    std::memcpy(&b, bookmark2, sizeof b);
    const int ia = RowIndex(a);
    const int ib = RowIndex(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

void MemoryDataSet::SetFiltered(bool value) {
    TDataSet::SetFiltered(value);
    // The current row may be hidden now, so the cursor starts again at the first visible one.
    if (Active()) First();
}

void MemoryDataSet::SetOnFilterRecord(const TFilterRecordEvent& value) {
    TDataSet::SetOnFilterRecord(value);
    if (Active() && Filtered()) First();
}

bool MemoryDataSet::Matches(int index, const std::vector<TField*>& fields, const Variant& values,
                            TLocateOptions options) {
    std::vector<char> buffer(rows_[static_cast<size_t>(index)].image);
    buffer.resize(static_cast<size_t>(recordSize_ + CalcFieldsSize() + kInfoSize + kBookmarkSize), '\0');
    const TDataSetState saved = SetTempState(dsFilter);
    filterBuffer_ = buffer.data();
    bool match = true;
    try {
        for (size_t i = 0; i < fields.size() && match; ++i) {
            // A plain value is compared with the first field alone; the loop ends at the second.
            // An array gives each field its own item.
            const Variant want = values.IsArray() ? values.Items().at(i) : (i == 0 ? values : Variant());
            if (!values.IsArray() && i > 0) break;
            const Variant have = fields[i]->AsVariant();
            // Null matches null and nothing else.
            if (want.IsNullOrEmpty() || have.IsNull()) {
                match = want.IsNullOrEmpty() && have.IsNull();
                continue;
            }
            // If either side is text, both are compared as text.
            if (want.VarType() == varString || have.VarType() == varString) {
                std::string a = have.ToString();
                const std::string b = want.ToString();
                // A partial key applies to the last field alone: "Yrit" cuts "Yritykset" to four
                // bytes, and the two are equal.
                if (options.Contains(loPartialKey) && i + 1 == fields.size()) a = a.substr(0, b.size());
                match = options.Contains(loCaseInsensitive) ? strcasecmp(a.c_str(), b.c_str()) == 0 : a == b;
            } else {
                match = have == want;
            }
        }
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
    return match;
}

// Moves only when a visible row matches; otherwise the cursor stays where it was. The position is
// set before Resync, which fetches the records around it.
bool MemoryDataSet::Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!Visible(i) || !Matches(i, fields, keyValues, options)) continue;
        DoBeforeScroll();
        pos_ = i;
        Resync(TResyncMode{rmExact, rmCenter});
        DoAfterScroll();
        return true;
    }
    return false;
}

// Finds a row as Locate does, but reads the results from a scratch copy, so neither the cursor nor
// the active record changes. No match gives Null, which leaves a lookup field empty.
Variant MemoryDataSet::Lookup(const std::string& keyFields, const Variant& keyValues,
                              const std::string& resultFields) {
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (!Visible(i) || !Matches(i, fields, keyValues, {})) continue;
        std::vector<char> buffer(rows_[static_cast<size_t>(i)].image);
        buffer.resize(static_cast<size_t>(recordSize_ + CalcFieldsSize() + kInfoSize + kBookmarkSize), '\0');
        const TDataSetState saved = SetTempState(dsFilter);
        filterBuffer_ = buffer.data();
        Variant result;
        try {
            result = FieldValues(resultFields);
        } catch (...) {
            RestoreState(saved);
            throw;
        }
        RestoreState(saved);
        return result;
    }
    return Variant::Null();
}

void MemoryDataSet::MasterChanged() {
    CheckBrowseMode();
    range_.clear();
    // Takes the master's current key values, in the order that pairs them with DetailFields.
    // Without master fields the range stays empty and all rows show.
    for (TField* f : masterLink_.Fields()) range_.push_back(f->AsVariant());
    First();
}

// The row is an index into all stored rows, whatever the range or filter hides, and the cursor
// does not move. An index outside the rows raises from at().
std::string MemoryDataSet::Stored(int row, const std::string& fieldName) {
    std::vector<TField*> fields;
    GetFieldList(fields, fieldName);
    std::vector<char> buffer(rows_.at(static_cast<size_t>(row)).image);
    buffer.resize(static_cast<size_t>(recordSize_ + CalcFieldsSize() + kInfoSize + kBookmarkSize), '\0');
    const TDataSetState saved = SetTempState(dsFilter);
    filterBuffer_ = buffer.data();
    std::string text;
    try {
        text = fields[0]->AsString();
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
    return text;
}

}  // namespace testing_vcl
