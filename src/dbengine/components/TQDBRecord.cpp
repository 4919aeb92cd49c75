#include "dbengine/components/TQDBRecord.h"

#include <algorithm>
#include <cstring>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/CursorIndexInfo.h"
#include "dbengine/components/TQDBBlobStream.h"
#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbMD5.h"
#include "platform/vcl/ApplicationException.h"
#include "platform/vcl/EDatabaseError.h"

namespace qdb {

using namespace vcl;

namespace {

bool IsTextDefinition(const TFieldDefinition& field) {
    return field.DataType == NativeType::String && field.SubType != NativeSubType::WideChar;
}

bool EditingState(TDataSetState state) {
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

}  // namespace

// --- TQDBRecordDataSet -------------------------------------------------------------------

TQDBRecordDataSet::~TQDBRecordDataSet() {
    // The buffers are the caller's; closing must not reach a cursor that went.
    try {
        Close();
    } catch (...) {
    }
}

void TQDBRecordDataSet::SetHandle(TDataCursor* cursor, bool physical) {
    handle_ = cursor;
    physical_ = physical;
}

const TFieldDefinition* TQDBRecordDataSet::Definition(int fieldNo) const {
    if (handle_ == nullptr || fieldNo < 1) return nullptr;
    const uint16_t number = uint16_t(fieldNo);
    if (physical_) {
        if (number > handle_->GetPhysicalFieldCount()) return nullptr;
        return handle_->Fields().GetPhysicalFieldDefinition(number);
    }
    if (number > handle_->GetFieldCount()) return nullptr;
    return handle_->Fields().GetFieldDefinition(number);
}

void TQDBRecordDataSet::InternalClearFieldDefs() {
    FieldDefs().Clear();
}

void TQDBRecordDataSet::InternalInitFieldDefs() {
    InternalClearFieldDefs();
    if (handle_ == nullptr) return;
    const uint16_t count = physical_ ? handle_->GetPhysicalFieldCount() : handle_->GetFieldCount();
    for (uint16_t n = 1; n <= count; ++n) {
        const TFieldDefinition* field = Definition(n);
        if (field == nullptr || field->Hidden) continue;
        const TFieldDefValues v = FieldDefinitionToFieldDef(*field);
        AddFieldDefinition(v.FieldNo, v.Name, v.DataType, v.Size, v.Required, v.DefaultValue, v.MinValue,
                           v.MaxValue, v.Description, uint8_t(v.CharCase), v.Compression);
    }
}

void TQDBRecordDataSet::InternalOpen() {
    if (handle_ == nullptr) return;
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    GetIndexInfo();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    position_ = 0;
}

void TQDBRecordDataSet::InternalClose() {
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    indexFieldCount_ = 0;
}

void TQDBRecordDataSet::InternalHandleException() {
    HandleApplicationException(this);
}

void TQDBRecordDataSet::GetIndexInfo() {
    indexFieldCount_ = 0;
    if (handle_ == nullptr) return;
    const uint8_t position = handle_->GetIndexPos();
    const TIndexDefinition* index = CursorIndexDefinition(*handle_, position >= kNoIndexPos ? 0 : position);
    if (index == nullptr) return;
    indexFieldCount_ = std::min<int32_t>(index->FieldCount, kMaxIndexFields);
    for (int32_t i = 0; i < indexFieldCount_; ++i) indexFieldMap_[size_t(i)] = index->FieldNumbers[size_t(i)];
}

TGetResult TQDBRecordDataSet::GetRecord(char*, TGetMode mode, bool) {
    if (handle_ == nullptr) return grError;
    switch (mode) {
        case gmCurrent:
            return position_ == 1 ? grOK : position_ > 1 ? grEOF : grBOF;
        case gmNext:
            return ++position_ > 1 ? grEOF : grOK;
        case gmPrior:
            return --position_ < 1 ? grBOF : grOK;
    }
    return grError;
}

int TQDBRecordDataSet::GetRecordSize() {
    return handle_ != nullptr ? handle_->GetRecordSize() : 0;
}

bool TQDBRecordDataSet::GetActiveRecBuf(char*& recBuf) {
    recBuf = State() == dsOldValue ? oldRecordBuffer_ : recordBuffer_;
    return true;
}

int32_t TQDBRecordDataSet::GetRecordID() {
    return qdb::GetRecordID(reinterpret_cast<const uint8_t*>(recordBuffer_));
}

std::string TQDBRecordDataSet::GetRecordHash() {
    return MD5DigestToString(qdb::GetRecordHash(reinterpret_cast<const uint8_t*>(recordBuffer_)));
}

// --- Field values ------------------------------------------------------------------------

bool TQDBRecordDataSet::GetFieldData(int fieldNo, void* buffer) {
    char* recBuf = nullptr;
    GetActiveRecBuf(recBuf);
    const TFieldDefinition* def = Definition(fieldNo);
    if (recBuf == nullptr || def == nullptr) return false;
    const auto* record = reinterpret_cast<const uint8_t*>(recBuf);
    bool isNull = true;
    const uint16_t number = uint16_t(fieldNo);
    void* target = buffer;
    const bool text = buffer != nullptr && IsTextDefinition(*def);
    if (text) {
        textBuffer_.assign(size_t(def->PhysicalSize) + 1, 0);
        target = textBuffer_.data();
    }
    if (physical_)
        handle_->GetPhysicalField(number, record, target, isNull);
    else
        handle_->GetField(number, record, target, isNull);
    if (isNull || !text) return !isNull;
    textBuffer_.back() = 0;
    char* out = static_cast<char*>(buffer);
    out[Win1252ToUtf8(std::string_view(textBuffer_.data()), out)] = 0;
    return true;
}

bool TQDBRecordDataSet::GetFieldData(TField* field, void* buffer) {
    return GetFieldData(field->FieldNo(), buffer);
}

void TQDBRecordDataSet::SetFieldData(TField* field, const void* buffer) {
    if (!EditingState(State())) return;
    char* recBuf = nullptr;
    GetActiveRecBuf(recBuf);
    const TFieldDefinition* def = Definition(field->FieldNo());
    if (field->FieldNo() > 0 && handle_ != nullptr && recBuf != nullptr && def != nullptr) {
        auto* record = reinterpret_cast<uint8_t*>(recBuf);
        const uint16_t number = uint16_t(field->FieldNo());
        std::string text;
        const void* value = buffer;
        if (buffer != nullptr && IsTextDefinition(*def)) {
            text = Utf8ToWin1252(static_cast<const char*>(buffer));
            value = text.c_str();
        }
        if (physical_)
            handle_->PutPhysicalField(number, record, value, false);
        else
            handle_->PutField(number, record, value, false, false);
    }
    DataEvent(deFieldChange, intptr_t(field));
}

void TQDBRecordDataSet::SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) {
    // Old values cannot be set; the attempt is ignored.
    if (state == dsOldValue) return;
    TQDBBaseDataSet::SetStateFieldValue(state, field, value);
}

// --- Index fields ------------------------------------------------------------------------

TField* TQDBRecordDataSet::GetIndexField(int index) {
    if (index < 0 || index >= indexFieldCount_) DatabaseError(SIndexFieldRange, this);
    const uint16_t fieldNo = indexFieldMap_[size_t(index)];
    if (TField* field = FieldByNumber(fieldNo)) return field;
    std::string name;
    if (fieldNo == kRecordIDFieldNo)
        name = "RecordID";
    else if (fieldNo == kRecordHashFieldNo)
        name = "RecordHash";
    else if (const TFieldDefinition* def = Definition(fieldNo))
        name = Win1252ToUtf8(def->Name);
    DatabaseErrorFmt(SIndexFieldMissing, {name}, this);
}

void TQDBRecordDataSet::SetIndexField(int index, TField* value) {
    GetIndexField(index)->Assign(*value);
}

bool TQDBRecordDataSet::GetIsIndexField(TField* field) const {
    if (field->FieldNo() <= 0) return false;
    for (int32_t i = 0; i < indexFieldCount_; ++i)
        if (indexFieldMap_[size_t(i)] == field->FieldNo()) return true;
    return false;
}

// --- BLOBs -------------------------------------------------------------------------------

std::unique_ptr<TStream> TQDBRecordDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    return std::make_unique<TQDBBlobStream>(field, mode);
}

int TQDBRecordDataSet::GetBlobFieldData(int fieldNo, TBlobByteData& buffer) {
    char* recBuf = nullptr;
    GetActiveRecBuf(recBuf);
    if (handle_ == nullptr || recBuf == nullptr) return 0;
    auto* record = reinterpret_cast<uint8_t*>(recBuf);
    const uint16_t field = uint16_t(fieldNo);
    int32_t size = 0;
    try {
        size = handle_->Blobs().OpenBlob(field, record, false, false, physical_, kBlobOpenRead);
        if (size > 0) {
            if (buffer.size() < size_t(size)) buffer.resize(size_t(size));
            handle_->Blobs().GetBlob(field, record, 0, buffer.data(), size, physical_);
        }
    } catch (...) {
        handle_->Blobs().FreeBlob(field, record, physical_);
        throw;
    }
    handle_->Blobs().FreeBlob(field, record, physical_);
    return size;
}

void TQDBRecordDataSet::CloseBlob(TField* field) {
    char* recBuf = nullptr;
    GetActiveRecBuf(recBuf);
    if (handle_ != nullptr && recBuf != nullptr)
        handle_->Blobs().FreeBlob(uint16_t(field->FieldNo()), reinterpret_cast<uint8_t*>(recBuf), physical_);
}

// --- TQDBRecord --------------------------------------------------------------------------

TQDBRecord::TQDBRecord() : dataSet_(std::make_unique<TQDBRecordDataSet>()) {}

TQDBRecord::~TQDBRecord() = default;

void TQDBRecord::Initialize(TDataCursor* cursor, int recordNumber, char* recordBuffer, char* oldRecordBuffer,
                            bool physical) {
    dataSet_->SetHandle(cursor, physical);
    dataSet_->SetRecordNumber(recordNumber);
    dataSet_->SetRecordBuffer(recordBuffer);
    dataSet_->SetOldRecordBuffer(oldRecordBuffer);
    if (dataSet_->Active())
        dataSet_->Refresh();
    else
        dataSet_->Open();
}

void TQDBRecord::StartUpdateableTrigger() {
    dataSet_->Edit();
}

void TQDBRecord::EndUpdateableTrigger() {
    if (dataSet_->State() != dsEdit) return;
    if (dataSet_->Modified())
        dataSet_->Post();
    else
        dataSet_->Cancel();
}

void TQDBRecord::BeginUpdate(TDataCursor* cursor, int recordNumber, char* recordBuffer,
                             char* oldRecordBuffer) {
    if (Updating()) {
        if (dataSet_->Handle() == cursor && dataSet_->RecordBuffer() == recordBuffer) return;
        EndUpdateableTrigger();
    }
    Initialize(cursor, recordNumber, recordBuffer, oldRecordBuffer, false);
    StartUpdateableTrigger();
}

bool TQDBRecord::Updating() const {
    return dataSet_->State() == dsEdit;
}

int TQDBRecord::GetFieldCount() const {
    return dataSet_->FieldCount();
}

TFields& TQDBRecord::GetFields() {
    return dataSet_->Fields();
}

Variant TQDBRecord::GetFieldValue(const std::string& fieldName) const {
    return dataSet_->FieldValues(fieldName);
}

void TQDBRecord::SetFieldValue(const std::string& fieldName, const Variant& value) {
    dataSet_->SetFieldValues(fieldName, value);
}

bool TQDBRecord::GetModified() const {
    return dataSet_->Modified();
}

int TQDBRecord::GetRecNo() const {
    return dataSet_->RecNo();
}

int32_t TQDBRecord::GetRecordID() {
    return dataSet_->GetRecordID();
}

std::string TQDBRecord::GetRecordHash() {
    return dataSet_->GetRecordHash();
}

uint16_t TQDBRecord::GetRecordSize() {
    return uint16_t(dataSet_->GetRecordSize());
}

std::unique_ptr<TStream> TQDBRecord::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    return dataSet_->CreateBlobStream(field, mode);
}

TField* TQDBRecord::FieldByName(const std::string& name) const {
    return dataSet_->FieldByName(name);
}

TField* TQDBRecord::FindField(const std::string& name) const {
    return dataSet_->FindField(name);
}

int TQDBRecord::GetBlobFieldData(int fieldNo, TBlobByteData& buffer) {
    return dataSet_->GetBlobFieldData(fieldNo, buffer);
}

void TQDBRecord::GetFieldNames(std::vector<std::string>& names) const {
    dataSet_->GetFieldNames(names);
}

}  // namespace qdb
