/*
 * Holds named, typed values for statements and moves them between parameters, fields and Variants.
 * Writing a value also settles the type and sets Bound, and it must refresh or drop the cached
 * whole number that AsInteger prefers over the Variant. The list functions resolve names through
 * FindParam, with ParamByName raising for an unknown one, and work on the resulting parameters in
 * the order of the names.
 */
#include "platform/vcl/TParams.h"

#include <strings.h>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TBlobField.h"
#include "platform/vcl/TStringField.h"

namespace vcl {

namespace {

// Kinds without a case, null among them, give ftUnknown, so an untyped parameter stays untyped and
// can take its type from a later value.
TFieldType TypeOfValue(const Variant& value) {
    switch (value.VarType()) {
        case varSmallint:
            return ftSmallint;
        case varInteger:
            return ftInteger;
        case varInt64:
            return ftLargeint;
        case varDouble:
            return ftFloat;
        case varCurrency:
            return ftBCD;
        case varDate:
            return ftDateTime;
        case varString:
            return ftString;
        case varBoolean:
            return ftBoolean;
        default:
            return ftUnknown;
    }
}

}  // namespace

void TParam::SetValue(const Variant& value) {
    // A type set earlier stays: an ftString parameter given an integer Variant is still ftString.
    if (dataType_ == ftUnknown) dataType_ = TypeOfValue(value);
    value_ = value;
    // Without this, AsInteger would go on returning the number from an earlier SetAsInteger.
    wholeKept_ = false;
    Bound = true;
}

void TParam::Assign(const TParam& source) {
    name_ = source.name_;
    NameChanged();
    dataType_ = source.dataType_;
    ParamType = source.ParamType;
    value_ = source.value_;
    // The cached number is not copied; AsInteger converts value_ instead.
    wholeKept_ = false;
    Bound = source.Bound;
}

void TParam::AssignFieldValue(const TField& field, const Variant& value) {
    // The fixed-length test comes first, as such a field may report another type. A memo of Size
    // 513 becomes ftString, one of 512 stays ftMemo.
    if (auto* text = dynamic_cast<const TStringField*>(&field); text != nullptr && text->FixedChar)
        dataType_ = ftFixedChar;
    else if (field.DataType() == ftMemo && field.Size() > 512)
        dataType_ = ftString;
    else
        dataType_ = field.DataType();
    value_ = value.IsNullOrEmpty() ? Variant() : value;
    wholeKept_ = false;
    // A null field value binds the parameter too; Bound means given, not non-null.
    Bound = true;
}

void TParam::AssignField(const TField& field) {
    AssignFieldValue(field, field.AsVariant());
    name_ = field.FieldName();
    NameChanged();
}

void TParam::AssignTo(TField& field) const {
    field.SetAsVariant(value_);
}

std::unique_ptr<TCollectionItem> TParams::CreateItem() {
    return std::make_unique<TParam>(this);
}

TParam* TParams::CreateParam(TFieldType type, const std::string& name, TParamType paramType) {
    // The cast relies on CreateItem making TParam items. The new parameter stays unbound and null.
    auto* p = static_cast<TParam*>(Add());
    p->SetName(name);
    p->SetDataType(type);
    p->ParamType = paramType;
    return p;
}

void TParams::AddParam(const TParam& param) {
    static_cast<TParam*>(Add())->Assign(param);
}

TParam* TParams::FindParam(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (strcasecmp(Items(i)->Name().c_str(), name.c_str()) == 0) return Items(i);
    return nullptr;
}

TParam* TParams::ParamByName(const std::string& name) const {
    TParam* p = FindParam(name);
    if (p == nullptr) DatabaseErrorFmt(SParameterNotFound, {name}, Owner());
    return p;
}

void TParams::GetParamList(std::vector<TParam*>& list, const std::string& names) const {
    list.clear();
    // Raises at the first unknown name, with the names before it already in the list.
    for (const std::string& name : SplitFieldNames(names)) list.push_back(ParamByName(name));
}

Variant TParams::ParamValues(const std::string& names) const {
    std::vector<TParam*> list;
    GetParamList(list, names);
    return ValueOfList(list, [](TParam* p) { return p->Value(); });
}

void TParams::SetParamValues(const std::string& names, const Variant& values) {
    std::vector<TParam*> list;
    // Every name is resolved before a value is written, so an unknown name leaves the parameters
    // unchanged.
    GetParamList(list, names);
    SpreadOverList(list, values, [](TParam* p, const Variant& v) { p->SetValue(v); });
}

void TParams::AssignValues(const TParams& source) {
    for (int i = 0; i < source.Count(); ++i) {
        TParam* mine = FindParam(source.Items(i)->Name());
        // Copies ParamType, Bound and the spelling of the name as well. If the source repeats a
        // name, its last entry wins.
        if (mine != nullptr) mine->Assign(*source.Items(i));
    }
}

void TParams::Assign(const TParams& source) {
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i) AddParam(*source.Items(i));
    EndUpdate();
}

// Compares by position, and names with regard to case, unlike FindParam: "Id" and "ID" differ
// here. ParamType is not compared.
bool TParams::IsEqual(const TParams& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        const TParam* a = Items(i);
        const TParam* b = other.Items(i);
        if (a->Name() != b->Name() || a->DataType() != b->DataType() || a->Bound != b->Bound ||
            a->IsNull() != b->IsNull() || !(a->Value() == b->Value()))
            return false;
    }
    return true;
}

}  // namespace vcl
