/*
 * Serves rows computed from their number through the dataset's buffer interface. A record buffer
 * holds the 106-byte row image, then the calculated fields, then the bookmark and its flag.
 * GetRecord moves pos_, which runs from -1 before the first row to count_ after the last, fills
 * the image and stamps the row number into the buffer. From then on field access, RecNo and
 * posting take the row from the buffer, not from pos_. A posted image goes into edited_, which
 * FillRow prefers to the computed values.
 */
#include "RowsDataSet.h"

#include <cstdio>
#include <cstring>

#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/DBConsts.h"

namespace ui_test {

using namespace vcl;

namespace {

constexpr int kInfoSize = 8;  // bookmark (row, 4 bytes), flag (1), padding

// Writes the present byte, then the value. Values sit at unaligned places, the first at byte 1 of
// the image, hence memcpy and not a typed store.
void Put(char* at, const void* value, size_t size) {
    at[0] = 1;
    std::memcpy(at + 1, value, size);
}

}  // namespace

RowsDataSet::RowsDataSet(int rowCount, TComponent* owner) : TDataSet(owner), count_(rowCount) {}

// Close has to run here: once the base destructor is reached, virtual calls no longer arrive at
// this class's InternalClose and FreeRecordBuffer.
RowsDataSet::~RowsDataSet() {
    Destroying();
    Close();
}

// Row 0 gives "Asiakas 0000001".
std::string RowsDataSet::NameOf(int row) {
    char name[32];
    std::snprintf(name, sizeof name, "Asiakas %07d", row + 1);
    return name;
}

void RowsDataSet::CreatePersistentFields() {
    FieldDefs().Update();
    for (int i = 0; i < FieldDefs().Count(); ++i) FieldDefs().Items(i)->CreateField(this);
}

void RowsDataSet::InternalInitFieldDefs() {
    FieldDefs().Clear();
    const struct {
        const char* name;
        TFieldType type;
        int size;
    } defs[] = {{"NUMERO", ftInteger, 0},
                {"NIMI", ftString, kNameSize},
                {"SUMMA", ftFloat, 0},
                {"PVM", ftDate, 0},
                {"RYHMA", ftInteger, 0}};
    // Field numbers start at 1 and index kOffsets less one: PVM is number 4 and lies at
    // kOffsets[3], byte 96. The order of defs, kOffsets and FillRow must therefore agree.
    int no = 1;
    for (const auto& d : defs) FieldDefs().Add(d.name, d.type, d.size, false)->SetFieldNo(no++);
}

void RowsDataSet::InternalOpen() {
    open_ = true;
    // Marks the definitions as stale so that Update builds them again.
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    BookmarkSize = 4;
    // Before the first row, so that the first gmNext lands on row 0.
    pos_ = -1;
}

// Edited rows are not dropped here; they show again after reopening.
void RowsDataSet::InternalClose() {
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    open_ = false;
}

void RowsDataSet::InternalHandleException() {
    HandleApplicationException(this);
}

char* RowsDataSet::AllocRecordBuffer() {
    const size_t size = static_cast<size_t>(kRecordSize + CalcFieldsSize() + kInfoSize);
    char* buffer = new char[size];
    std::memset(buffer, 0, size);
    return buffer;
}

void RowsDataSet::FreeRecordBuffer(char*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

// The info block may start at an unaligned offset, 106 without calculated fields, so the number is
// copied out.
int RowsDataSet::BufferRow(const char* buffer) const {
    int row;
    std::memcpy(&row, buffer + InfoOffset(), sizeof row);
    return row;
}

void RowsDataSet::GetBookmarkData(const char* buffer, void* data) {
    std::memcpy(data, buffer + InfoOffset(), 4);
}

void RowsDataSet::SetBookmarkData(char* buffer, const void* data) {
    std::memcpy(buffer + InfoOffset(), data, 4);
}

TBookmarkFlag RowsDataSet::GetBookmarkFlag(const char* buffer) {
    return static_cast<TBookmarkFlag>(buffer[InfoOffset() + 4]);
}

void RowsDataSet::SetBookmarkFlag(char* buffer, TBookmarkFlag flag) {
    buffer[InfoOffset() + 4] = static_cast<char>(flag);
}

void RowsDataSet::FillRow(int row, char* image) const {
    auto it = edited_.find(row);
    if (it != edited_.end()) {
        std::memcpy(image, it->second.data(), kRecordSize);
        return;
    }
    std::memset(image, 0, kRecordSize);
    const int32_t numero = row + 1;
    Put(image + kOffsets[0], &numero, 4);
    const std::string name = NameOf(row);
    image[kOffsets[1]] = 1;
    // Copies the closing zero as well, which ends the string within its 81 bytes.
    std::memcpy(image + kOffsets[1] + 1, name.c_str(), name.size() + 1);
    // Repeats every 1000 rows: row 1003 gives 3 * 1.25 = 3.75.
    const double summa = (row % 1000) * 1.25;
    Put(image + kOffsets[2], &summa, 8);
    const int32_t day = DateDelta + 45000 + row % 3650;  // day number of the platform's dates
    Put(image + kOffsets[3], &day, 4);
    const int32_t group = row % 4 + 1;
    Put(image + kOffsets[4], &group, 4);
}

// The cursor stops one step outside either end. With 3 rows, gmNext from row 2 sets pos_ to 3 and
// returns grEOF, a further gmNext leaves it at 3, and gmPrior then returns row 2. Only successful
// reads are counted.
TGetResult RowsDataSet::GetRecord(char* buffer, TGetMode mode, bool) {
    switch (mode) {
        case gmCurrent:
            if (pos_ < 0) return grBOF;
            if (pos_ >= count_) return grEOF;
            break;
        case gmNext:
            if (pos_ < count_) ++pos_;
            if (pos_ >= count_) return grEOF;
            break;
        case gmPrior:
            if (pos_ >= 0) --pos_;
            if (pos_ < 0) return grBOF;
            break;
    }
    ++Reads;
    FillRow(pos_, buffer);
    SetBookmarkData(buffer, &pos_);
    SetBookmarkFlag(buffer, bfCurrent);
    // Comes last, since calculated fields may read the image filled above.
    GetCalcFields(buffer);
    return grOK;
}

void RowsDataSet::InternalGotoBookmark(const void* bookmark) {
    int row;
    std::memcpy(&row, bookmark, sizeof row);
    // Raised before pos_ changes, so a bad bookmark leaves the cursor where it was.
    if (row < 0 || row >= count_) DatabaseError(SRecordNotFound, this);
    pos_ = row;
}

void RowsDataSet::InternalSetToRecord(char* buffer) {
    pos_ = BufferRow(buffer);
}

void RowsDataSet::InternalInitRecord(char* buffer) {
    // Clears the present bytes too, so every stored field reads as null.
    std::memset(buffer, 0, kRecordSize);
}

void RowsDataSet::InternalPost() {
    if (State() != dsEdit) DatabaseError("Rows can only be edited", this);
    const char* buffer = ActiveBuffer();
    // Stores the image alone; calculated fields are worked out again at each read.
    edited_[BufferRow(buffer)].assign(buffer, buffer + kRecordSize);
}

void RowsDataSet::InternalDelete() {
    DatabaseError("Rows cannot be deleted", this);
}

void RowsDataSet::ClearCalcFields(char* buffer) {
    std::memset(buffer + kRecordSize, 0, static_cast<size_t>(CalcFieldsSize()));
}

// Picks the buffer that field access means in the current state; null says there is no record to
// read or write.
char* RowsDataSet::StateBuffer() {
    switch (State()) {
        case dsBrowse:
            return IsEmpty() ? nullptr : ActiveBuffer();
        case dsEdit:
        case dsInsert:
            return ActiveBuffer();
        case dsCalcFields:
            return CalcBuffer();
        default:
            return nullptr;
    }
}

bool RowsDataSet::GetFieldData(TField* field, void* buffer) {
    char* record = StateBuffer();
    if (record == nullptr) return false;
    // Numbers below 1 are fields without a column, kept after the image.
    if (field->FieldNo() < 1) return ReadCalcField(record + kRecordSize, field, buffer);
    const char* at = record + kOffsets[field->FieldNo() - 1];
    if (at[0] == 0) return false;
    // A null buffer only asks whether the field has a value.
    if (buffer != nullptr) std::memcpy(buffer, at + 1, static_cast<size_t>(field->DataSize()));
    return true;
}

void RowsDataSet::SetFieldData(TField* field, const void* buffer) {
    char* record = StateBuffer();
    if (record == nullptr) DatabaseError(SNotEditing, this);
    if (field->FieldNo() < 1) {
        WriteCalcField(record + kRecordSize, field, buffer);
    } else {
        // Runs before the write, so a value refused by an exception leaves the record unchanged. A
        // null buffer clears only the present byte.
        field->Validate(buffer);
        char* at = record + kOffsets[field->FieldNo() - 1];
        at[0] = buffer != nullptr ? 1 : 0;
        if (buffer != nullptr) std::memcpy(at + 1, buffer, static_cast<size_t>(field->DataSize()));
    }
    if (State() != dsCalcFields) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

int RowsDataSet::GetRecNo() const {
    if (State() == dsCalcFields || IsEmpty()) return -1;
    return BufferRow(ActiveBuffer()) + 1;
}

void RowsDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    // Numbers out of range and the current one are ignored without scroll events. Otherwise record
    // 5 sets pos_ to 4, and Resync refills the buffers around it.
    if (value < 1 || value > count_ || value == RecNo()) return;
    DoBeforeScroll();
    pos_ = value - 1;
    Resync(TResyncMode{rmCenter});
    DoAfterScroll();
}

bool RowsDataSet::BookmarkValid(const char* bookmark) {
    if (bookmark == nullptr) return false;
    int row;
    std::memcpy(&row, bookmark, sizeof row);
    return row >= 0 && row < count_;
}

int RowsDataSet::CompareBookmarks(const char* bookmark1, const char* bookmark2) {
    // Two nulls are equal; a single null sorts after any row.
    if (bookmark1 == nullptr || bookmark2 == nullptr)
        return bookmark1 == bookmark2 ? 0 : bookmark1 == nullptr ? 1 : -1;
    int a, b;
    std::memcpy(&a, bookmark1, sizeof a);
    std::memcpy(&b, bookmark2, sizeof b);
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace ui_test
