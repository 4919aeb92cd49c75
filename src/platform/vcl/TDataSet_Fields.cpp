// Fields of the dataset: making and binding them, field buffers and their conversion,
// calculated and lookup fields.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/vcl/BinaryFields.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/FMTBcd.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TBlobField.h"
#include "platform/vcl/TBooleanField.h"
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TStringField.h"

namespace vcl {

namespace {

template <class T>
TField* Make(TComponent* owner) {
    return new T(owner);
}

}  // namespace

TFieldClass TDataSet::GetFieldClass(TFieldType type) const {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftGuid:
            return Make<TStringField>;
        case ftSmallint:
            return Make<TSmallintField>;
        case ftInteger:
            return Make<TIntegerField>;
        case ftWord:
            return Make<TWordField>;
        case ftAutoInc:
            return Make<TAutoIncField>;
        case ftLargeint:
            return Make<TLargeintField>;
        case ftBoolean:
            return Make<TBooleanField>;
        case ftFloat:
            return Make<TFloatField>;
        case ftCurrency:
            return Make<TCurrencyField>;
        case ftBCD:
            return Make<TBCDField>;
        case ftDate:
            return Make<TDateField>;
        case ftTime:
            return Make<TTimeField>;
        case ftDateTime:
            return Make<TDateTimeField>;
        case ftBytes:
            return Make<TBytesField>;
        case ftVarBytes:
            return Make<TVarBytesField>;
        case ftMemo:
        case ftFmtMemo:
        case ftOraClob:
            return Make<TMemoField>;
        case ftGraphic:
            return Make<TGraphicField>;
        case ftBlob:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob:
            return Make<TBlobField>;
        default:
            return nullptr;
    }
}

void TDataSet::CreateFields() {
    for (int i = 0; i < fieldDefs_->Count(); ++i) {
        TFieldDef* def = fieldDefs_->Items(i);
        if (def->DataType() != ftUnknown && !def->Attributes().Contains(faHiddenCol)) def->CreateField(this);
    }
}

void TDataSet::DestroyFields() {
    fields_->Clear();
}

void TDataSet::BindFields(bool binding) {
    calcFieldsSize_ = 0;
    for (TField* field : *fields_) {
        if (!binding) {
            if (field->FieldKind() == fkData) field->fieldNo_ = 0;
            continue;
        }
        if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
            field->fieldNo_ = 0;
            field->offset_ = calcFieldsSize_;
            calcFieldsSize_ += field->DataSize() + 1;
            continue;
        }
        TFieldDef* def = static_cast<TFieldDef*>(fieldDefs_->TDefCollection::Find(field->FieldName()));
        if (def == nullptr) DatabaseErrorFmt(SFieldNotFound, {field->DisplayName()}, this);
        if (!field->IsValidFieldType(def->DataType()))
            DatabaseErrorFmt(
                SFieldTypeMismatch,
                {field->DisplayName(), FieldTypeName(field->DataType()), FieldTypeName(def->DataType())},
                this);
        field->fieldNo_ = def->FieldNo() > 0 ? def->FieldNo() : def->Index() + 1;
    }
}

void TDataSet::GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) {
    masterFields.clear();
    detailFields.clear();
}

void TDataSet::CheckFieldName(const std::string& name) const {
    if (name.empty()) DatabaseError(SFieldNameMissing, this);
    if (fields_->FindField(name) != nullptr) DatabaseErrorFmt(SDuplicateFieldName, {name}, this);
}

void TDataSet::GetFieldList(std::vector<TField*>& list, const std::string& fieldNames) const {
    list.clear();
    for (const std::string& name : SplitFieldNames(fieldNames)) list.push_back(fields_->FieldByName(name));
}

void TDataSet::GetFieldNames(std::vector<std::string>& names) const {
    if (fields_->Count() > 0) {
        fields_->GetFieldNames(names);
        return;
    }
    const_cast<TDataSet*>(this)->fieldDefs_->Update();
    fieldDefs_->GetItemNames(names);
}

Variant TDataSet::FieldValues(const std::string& fieldNames) const {
    std::vector<TField*> list;
    GetFieldList(list, fieldNames);
    return ValueOfList(list, [](TField* f) { return f->AsVariant(); });
}

void TDataSet::SetFieldValues(const std::string& fieldNames, const Variant& values) {
    std::vector<TField*> list;
    GetFieldList(list, fieldNames);
    SpreadOverList(list, values, [](TField* f, const Variant& v) { f->SetAsVariant(v); });
}

int TDataSet::NativeSize(const TField* field) {
    switch (field->DataType()) {
        case ftDate:
        case ftTime:
            return 4;
        case ftDateTime:
            return 8;
        case ftBCD:
            return static_cast<int>(TBcd::ImageSize);
        default:
            return field->DataSize();
    }
}

bool TDataSet::GetConvertedFieldData(TField* field, void* buffer) {
    std::vector<char> native(static_cast<size_t>(NativeSize(field)));
    const bool present = GetFieldData(field, buffer != nullptr ? native.data() : nullptr);
    if (present && buffer != nullptr) DataConvert(field, native.data(), buffer, false);
    return present;
}

void TDataSet::SetConvertedFieldData(TField* field, const void* buffer) {
    std::vector<char> native(static_cast<size_t>(NativeSize(field)));
    DataConvert(field, buffer, native.data(), true);
    SetFieldData(field, native.data());
}

bool TDataSet::GetFieldText(TField* field, std::string& value) {
    // Values of ordinary width go through the stack, so that value takes
    // only the bytes of the text.
    constexpr size_t kStackBytes = 512;
    const size_t size = static_cast<size_t>(std::max(field->DataSize(), 1));
    std::array<char, kStackBytes> onStack;
    std::vector<char> onHeap;
    if (size > kStackBytes) onHeap.resize(size);
    char* buffer = size > kStackBytes ? onHeap.data() : onStack.data();
    std::memset(buffer, 0, size);
    value.clear();
    if (!GetFieldData(field, buffer)) return false;
    buffer[size - 1] = '\0';
    value.assign(buffer);
    return true;
}

bool TDataSet::GetFieldData(TField*, void*) {
    return false;
}

bool TDataSet::GetFieldData(int, void*) {
    return false;
}

void TDataSet::SetFieldData(TField*, const void*) {}

void TDataSet::DataConvert(TField* field, const void* source, void* dest, bool toNative) {
    switch (field->DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime: {
            if (toNative) {
                TDateTime dt;
                std::memcpy(&dt, source, sizeof dt);
                const TTimeStamp ts = DateTimeToTimeStamp(dt);
                if (field->DataType() == ftDate) {
                    std::memcpy(dest, &ts.Date, 4);
                } else if (field->DataType() == ftTime) {
                    std::memcpy(dest, &ts.Time, 4);
                } else {
                    const double ms = static_cast<double>(ts.Date) * MSecsPerDay + ts.Time;
                    std::memcpy(dest, &ms, 8);
                }
            } else {
                TTimeStamp ts;
                if (field->DataType() == ftDate) {
                    std::memcpy(&ts.Date, source, 4);
                } else if (field->DataType() == ftTime) {
                    std::memcpy(&ts.Time, source, 4);
                    ts.Date = DateDelta;
                } else {
                    double ms;
                    std::memcpy(&ms, source, 8);
                    const double days = std::floor(ms / MSecsPerDay);
                    ts.Date = static_cast<int32_t>(days);
                    ts.Time = static_cast<int32_t>(ms - days * MSecsPerDay);
                }
                const TDateTime dt = TimeStampToDateTime(ts);
                std::memcpy(dest, &dt, sizeof dt);
            }
            break;
        }
        case ftBCD: {
            if (toNative) {
                int64_t raw;
                std::memcpy(&raw, source, 8);
                TBcd bcd;
                const int decimals = std::clamp(field->Size(), 0, 4);
                if (!CurrToBCD(Currency::FromRaw(raw), bcd, 32, decimals))
                    DatabaseErrorFmt(SFieldValueError, {field->DisplayName()});
                std::memset(dest, 0, TBcd::ImageSize);
                bcd.WriteTo(static_cast<uint8_t*>(dest));
            } else {
                TBcd bcd;
                bcd.ReadFrom(static_cast<const uint8_t*>(source));
                Currency value;
                if (!BCDToCurr(bcd, value)) DatabaseErrorFmt(SFieldValueError, {field->DisplayName()});
                const int64_t raw = value.Raw();
                std::memcpy(dest, &raw, 8);
            }
            break;
        }
        default:
            std::memcpy(dest, source, static_cast<size_t>(field->DataSize()));
            break;
    }
}

bool TDataSet::ReadCalcField(const char* area, const TField* field, void* buffer) {
    const char* at = area + field->Offset();
    const bool present = at[0] != 0;
    if (present && buffer != nullptr) std::memcpy(buffer, at + 1, static_cast<size_t>(field->DataSize()));
    return present;
}

void TDataSet::WriteCalcField(char* area, const TField* field, const void* buffer) {
    char* at = area + field->Offset();
    at[0] = buffer != nullptr ? 1 : 0;
    if (buffer != nullptr)
        std::memcpy(at + 1, buffer, static_cast<size_t>(field->DataSize()));
    else
        std::memset(at + 1, 0, static_cast<size_t>(field->DataSize()));
}

void TDataSet::GetCalcFields(char* buffer) {
    if (calcFieldsSize_ == 0) return;
    const TDataSetState saved = state_;
    state_ = dsCalcFields;
    try {
        CalculateFields(buffer);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void TDataSet::CalculateFields(char* buffer) {
    calcBuffer_ = buffer;
    ClearCalcFields(buffer);
    for (TField* field : *fields_)
        if (field->FieldKind() == fkLookup) CalcLookupValue(field);
    DoOnCalcFields();
}

void TDataSet::CalcLookupValue(TField* field) {
    TDataSet* lookup = field->LookupDataSet;
    if (lookup == nullptr || field->KeyFields.empty() || field->LookupKeyFields.empty() ||
        field->LookupResultField.empty())
        DatabaseErrorFmt(SLookupInfoError, {field->DisplayName()}, this);
    if (!lookup->Active()) return;
    const Variant keys = FieldValues(field->KeyFields);
    if (keys.IsNullOrEmpty()) return;
    if (keys.IsArray())
        for (const Variant& v : keys.Items())
            if (v.IsNullOrEmpty()) return;
    const Variant value = lookup->Lookup(field->LookupKeyFields, keys, field->LookupResultField);
    if (!value.IsNullOrEmpty()) field->SetAsVariant(value);
}

void TDataSet::UpdateCalcFields() {
    if (calcFieldsSize_ == 0 || !AutoCalcFields) return;
    if (state_ == dsEdit || state_ == dsInsert) GetCalcFields(ActiveBuffer());
}

Variant TDataSet::GetStateFieldValue(TDataSetState state, TField* field) {
    if (field->FieldKind() != fkData && field->FieldKind() != fkInternalCalc) return Variant::Null();
    const TDataSetState saved = SetTempState(state);
    try {
        Variant value = field->AsVariant();
        RestoreState(saved);
        return value;
    } catch (...) {
        RestoreState(saved);
        throw;
    }
}

void TDataSet::SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) {
    if (state_ == state) {
        field->SetAsVariant(value);
        return;
    }
    const TDataSetState saved = SetTempState(state);
    try {
        field->SetAsVariant(value);
    } catch (...) {
        RestoreState(saved);
        throw;
    }
    RestoreState(saved);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField*, TBlobStreamMode) {
    return nullptr;
}

int TDataSet::GetBlobFieldData(int fieldNo, TBlobByteData& buffer) {
    TField* field = FieldByNumber(fieldNo);
    if (field == nullptr) return 0;
    std::unique_ptr<TStream> stream = CreateBlobStream(field, bmRead);
    if (!stream) return 0;
    const std::string bytes = stream->ReadRest();
    if (buffer.size() < bytes.size()) buffer.resize(bytes.size());
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

}  // namespace vcl
