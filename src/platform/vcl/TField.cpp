/*
 * Implements the behaviour shared by fields and the list that holds them. Values pass through
 * GetData and SetData, which hand field buffers to the owning dataset; most typed accessors here
 * just raise an access error, so a field class overrides those its type supports. While Validate
 * runs, reads are diverted from the dataset to the pending buffer. A field's dataSet_ and its
 * place in the TFields list change together in Add, Remove and Clear, and renaming, resizing or
 * moving a field first checks that the dataset is inactive.
 */
#include "platform/vcl/TField.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TFields.h"

namespace vcl {

TField::TField(TComponent* owner) : TComponent(owner) {}

// Takes the field out of the list so that the dataset keeps no pointer to freed memory.
// TFields::Clear has already nulled dataSet_ for the fields it deletes, which skips this step.
TField::~TField() {
    if (dataSet_ != nullptr) dataSet_->fields_->Remove(this);
}

void TField::CheckInactive() const {
    if (dataSet_ != nullptr) dataSet_->CheckInactive();
}

// All checks run before the field leaves its old list, so an error raised by one of them leaves
// the field where it was. Passing null only detaches it.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    CheckInactive();
    if (dataSet != nullptr) {
        dataSet->CheckInactive();
        dataSet->CheckFieldName(fieldName_);
    }
    if (dataSet_ != nullptr) dataSet_->fields_->Remove(this);
    if (dataSet != nullptr) dataSet->fields_->Add(this);
}

void TField::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    CheckInactive();
    if (dataSet_ != nullptr) {
        TField* other = dataSet_->FindField(name);
        // The lookup may return this very field, as when only the letter case of its name changes;
        // that is not a duplicate.
        if (other != nullptr && other != this) DatabaseErrorFmt(SDuplicateFieldName, {name}, dataSet_);
    }
    fieldName_ = name;
}

void TField::SetFieldKind(TFieldKind kind) {
    if (kind == fieldKind_) return;
    CheckInactive();
    fieldKind_ = kind;
}

void TField::SetFieldType(TFieldType type) {
    if (!IsValidFieldType(type)) DatabaseErrorFmt(SUnknownFieldType, {DisplayName()});
    dataType_ = type;
}

// The base class accepts only the type it already has, so SetFieldType changes something only
// where a derived class overrides this to admit related types.
bool TField::IsValidFieldType(TFieldType type) const {
    return type == dataType_;
}

void TField::SetSize(int size) {
    CheckInactive();
    size_ = size;
}

int TField::Index() const {
    return dataSet_ == nullptr ? -1 : dataSet_->fields_->IndexOf(this);
}

bool TField::IsIndexField() const {
    return dataSet_ != nullptr && fieldKind_ == fkData &&
           dataSet_->GetIsIndexField(const_cast<TField*>(this));
}

// Calculated and lookup fields are refused even when ReadOnly is false; data and internally
// calculated fields still depend on the dataset's own answer.
bool TField::CanModify() const {
    if (ReadOnly || dataSet_ == nullptr) return false;
    if (fieldKind_ != fkData && fieldKind_ != fkInternalCalc) return false;
    return dataSet_->CanModify();
}

int TField::DisplayWidth() const {
    return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth();
}

bool TField::GetData(void* buffer, bool nativeFormat) const {
    if (dataSet_ == nullptr) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
    if (validating_) {
        // OnValidate reads the value about to be written.
        if (validateBuffer_ == nullptr) return false;
        if (buffer != nullptr) {
            // The pending buffer is in native form. It is copied as it stands, DataSize bytes,
            // unless the caller wants the value form of a type whose two forms differ; DataConvert
            // then translates it.
            if (nativeFormat || !TDataSet::NeedsConversion(dataType_))
                std::memcpy(buffer, validateBuffer_, static_cast<size_t>(DataSize()));
            else
                dataSet_->DataConvert(const_cast<TField*>(this), validateBuffer_, buffer, false);
        }
        return true;
    }
    return dataSet_->GetFieldData(const_cast<TField*>(this), buffer, nativeFormat);
}

bool TField::GetDataText(std::string& value) const {
    if (dataSet_ == nullptr) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
    if (!validating_) return dataSet_->GetFieldText(const_cast<TField*>(this), value);
    value.clear();
    if (validateBuffer_ == nullptr) return false;
    const auto* text = static_cast<const char*>(validateBuffer_);
    // The length is capped one below DataSize to leave out the terminator, so a missing NUL cannot
    // run the read past the buffer: a DataSize of 41 yields at most 40 bytes. A DataSize of 0 is
    // raised to 1 first, which gives empty text instead of a negative length.
    value.assign(text, strnlen(text, static_cast<size_t>(std::max(DataSize(), 1)) - 1));
    return true;
}

void TField::SetData(const void* buffer, bool nativeFormat) {
    if (dataSet_ == nullptr) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
    dataSet_->SetFieldData(this, buffer, nativeFormat);
}

// Publishes the buffer for the length of the handler call. Both members are reset on the exception
// path too, since otherwise later reads would go on using a pointer the caller may have released.
// With a null buffer the handler sees the field as null.
void TField::Validate(const void* buffer) {
    if (!OnValidate) return;
    validateBuffer_ = buffer;
    validating_ = true;
    try {
        OnValidate(this);
    } catch (...) {
        validating_ = false;
        validateBuffer_ = nullptr;
        throw;
    }
    validating_ = false;
    validateBuffer_ = nullptr;
}

void TField::Change() {
    if (OnChange) OnChange(this);
}

void TField::FocusControl() {
    if (dataSet_ == nullptr) return;
    // Links receive a pointer to this local pointer, so it is valid only until DataEvent returns.
    TField* self = this;
    dataSet_->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&self));
}

// A null buffer asks for presence alone, with no copy or conversion. Inside OnValidate the answer
// concerns the pending value.
bool TField::IsNull() const {
    return !GetData(nullptr);
}

void TField::Clear() {
    SetData(nullptr);
}

void TField::AccessError(const char* typeName) const {
    DatabaseErrorFmt(SFieldAccessError, {DisplayName(), typeName});
}

std::string TField::GetAsString() const {
    AccessError("String");
}
int32_t TField::GetAsInteger() const {
    AccessError("Integer");
}
int64_t TField::GetAsLargeInt() const {
    return GetAsInteger();
}
double TField::GetAsFloat() const {
    AccessError("Float");
}
// Goes through GetAsFloat, so a class that supports floats gets currency reads as well; a value
// that Currency cannot take raises the access error.
Currency TField::GetAsCurrency() const {
    Currency c;
    if (!Currency::TryFromDouble(GetAsFloat(), c)) AccessError("Currency");
    return c;
}
TDateTime TField::GetAsDateTime() const {
    AccessError("DateTime");
}
bool TField::GetAsBoolean() const {
    AccessError("Boolean");
}
Variant TField::GetAsVariant() const {
    AccessError("Variant");
}

void TField::SetAsString(const std::string&) {
    AccessError("String");
}
void TField::SetAsInteger(int32_t) {
    AccessError("Integer");
}
void TField::SetAsLargeInt(int64_t value) {
    // Narrowing would silently change the number, so 2,147,483,647 is passed on while
    // 2,147,483,648 raises the error.
    if (value < INT32_MIN || value > INT32_MAX) AccessError("LargeInt");
    SetAsInteger(static_cast<int32_t>(value));
}
void TField::SetAsFloat(double) {
    AccessError("Float");
}
void TField::SetAsCurrency(Currency value) {
    SetAsFloat(value.ToDouble());
}
void TField::SetAsDateTime(TDateTime) {
    AccessError("DateTime");
}
void TField::SetAsBoolean(bool) {
    AccessError("Boolean");
}
void TField::SetVariantValue(const Variant&) {
    AccessError("Variant");
}

void TField::SetAsVariant(const Variant& value) {
    if (value.IsNullOrEmpty())
        Clear();
    else
        SetVariantValue(value);
}

std::string TField::GetDisplayText(bool) const {
    return GetAsString();
}

std::string TField::GetText(bool displayText) const {
    std::string text;
    // The handler starts with empty text and its result is final: if it assigns nothing, nothing
    // is shown.
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    return GetDisplayText(displayText);
}

void TField::SetText(const std::string& text) {
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

Variant TField::OldValue() const {
    return dataSet_->GetStateFieldValue(dsOldValue, const_cast<TField*>(this));
}

Variant TField::NewValue() const {
    return dataSet_->GetStateFieldValue(dsNewValue, const_cast<TField*>(this));
}

void TField::SetNewValue(const Variant& value) {
    dataSet_->SetStateFieldValue(dsNewValue, this, value);
}

Variant TField::CurValue() const {
    return dataSet_->GetStateFieldValue(dsCurValue, const_cast<TField*>(this));
}

void TField::Assign(const TField& source) {
    SetAsVariant(source.AsVariant());
}

TField* TFields::Fields(int index) const {
    if (index < 0 || index >= Count()) DatabaseError(SFieldIndexError, dataSet_);
    return list_[static_cast<size_t>(index)];
}

int TFields::IndexOf(const TField* field) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == field) return static_cast<int>(i);
    return -1;
}

TField* TFields::FindField(const std::string& name) const {
    for (TField* f : list_)
        if (strcasecmp(f->FieldName().c_str(), name.c_str()) == 0) return f;
    return nullptr;
}

TField* TFields::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    if (f == nullptr) DatabaseErrorFmt(SFieldNotFound, {name}, dataSet_);
    return f;
}

// Unbound, calculated and lookup fields share number 0, so asking for 0 returns the first of them
// in list order.
TField* TFields::FieldByNumber(int fieldNo) const {
    for (TField* f : list_)
        if (f->FieldNo() == fieldNo) return f;
    return nullptr;
}

void TFields::GetFieldNames(std::vector<std::string>& names) const {
    names.clear();
    for (TField* f : list_) names.push_back(f->FieldName());
}

// Performs no checks of its own; SetDataSet has verified state and name beforehand. The event
// comes last so that listeners find the field already listed and attached.
void TFields::Add(TField* field) {
    list_.push_back(field);
    field->dataSet_ = dataSet_;
    dataSet_->DataEvent(deFieldListChange, 0);
}

void TFields::Remove(TField* field) {
    const int i = IndexOf(field);
    if (i < 0) return;
    list_.erase(list_.begin() + i);
    field->dataSet_ = nullptr;
    // A dataset being destroyed gets no event, as its links would react to a half-dismantled
    // object.
    if (!dataSet_->ComponentState().Contains(csDestroying)) dataSet_->DataEvent(deFieldListChange, 0);
}

void TFields::Clear() {
    while (!list_.empty()) {
        TField* field = list_.back();
        list_.pop_back();
        // Cleared before the delete; otherwise the destructor would call Remove on this same list.
        field->dataSet_ = nullptr;
        delete field;
    }
}

}  // namespace vcl
