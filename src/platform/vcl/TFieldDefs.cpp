/*
 * Holds the definitions a dataset's fields are described by and builds field objects from them.
 * Property setters report through Changed, while Add and both Assign methods bracket their work
 * with BeginUpdate and EndUpdate to group the changes. CreateField asks the dataset for the class
 * matching the definition's type, configures a new field and attaches it to the dataset as the
 * last step.
 */
#include "platform/vcl/TFieldDefs.h"

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TStringField.h"

namespace vcl {

int DefaultFieldSize(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            return 20;
        case ftBCD:
            return 4;
        case ftBytes:
        case ftVarBytes:
            return 16;
        case ftArray:
            return 10;
        case ftGuid:
            return 38;
        default:
            return 0;
    }
}

void TFieldDef::SetFieldNo(int value) {
    fieldNo_ = value;
    Changed(false);
}

// Replaces the size with the type's default, so a specific size must be set after the type, never
// before.
void TFieldDef::SetDataType(TFieldType value) {
    dataType_ = value;
    size_ = DefaultFieldSize(value);
    Changed(false);
}

void TFieldDef::SetSize(int value) {
    size_ = value;
    Changed(false);
}

void TFieldDef::SetPrecision(int value) {
    precision_ = value;
    Changed(false);
}

void TFieldDef::SetAttributes(TFieldAttributes value) {
    attributes_ = value;
    Changed(false);
}

void TFieldDef::SetRequired(bool value) {
    // Works on a copy and stores it through SetAttributes, so the change is reported like other
    // attribute changes.
    TFieldAttributes a = attributes_;
    value ? a.Include(faRequired) : a.Exclude(faRequired);
    SetAttributes(a);
}

void TFieldDef::SetInternalCalcField(bool value) {
    internalCalcField_ = value;
    Changed(false);
}

// An empty fieldName means the definition's own name. A type for which the dataset has no field
// class raises an error before anything is allocated.
TField* TFieldDef::CreateField(TComponent* owner, const std::string& fieldName) {
    auto* defs = static_cast<TFieldDefs*>(Collection());
    TDataSet* dataSet = defs->DataSet();
    const TFieldClass fieldClass = dataSet->GetFieldClass(dataType_);
    if (fieldClass == nullptr) DatabaseErrorFmt(SUnknownFieldType, {Name()});
    TField* field = fieldClass(owner);
    try {
        field->SetFieldType(dataType_);
        field->SetSize(size_);
        field->SetFieldName(fieldName.empty() ? Name() : fieldName);
        field->Required = attributes_.Contains(faRequired);
        field->ReadOnly = attributes_.Contains(faReadonly);
        if (internalCalcField_) field->SetFieldKind(fkInternalCalc);
        if (auto* text = dynamic_cast<TStringField*>(field))
            text->FixedChar = attributes_.Contains(faFixed) || dataType_ == ftFixedChar;
        // Attaching comes last: until then the field has no dataset, so the setters' inactive and
        // duplicate checks have nothing to test. SetDataSet makes them now, and a failure deletes
        // the field.
        field->SetDataSet(dataSet);
    } catch (...) {
        delete field;
        throw;
    }
    return field;
}

// Copies the members directly, without a Changed call for each. A definition outside a collection
// is allowed, hence the null tests.
void TFieldDef::Assign(const TFieldDef& source) {
    TCollection* c = Collection();
    if (c != nullptr) c->BeginUpdate();
    SetName(source.Name());
    fieldNo_ = source.fieldNo_;
    dataType_ = source.dataType_;
    size_ = source.size_;
    precision_ = source.precision_;
    attributes_ = source.attributes_;
    internalCalcField_ = source.internalCalcField_;
    if (c != nullptr) c->EndUpdate();
}

TFieldDefs::TFieldDefs(TDataSet* dataSet) : TDefCollection(dataSet, dataSet) {}

// Items are created as TFieldDef, which is what makes the static_cast in Find valid.
std::unique_ptr<TCollectionItem> TFieldDefs::CreateItem() {
    return std::make_unique<TFieldDef>(this);
}

TFieldDef* TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
    if (name.empty()) DatabaseError(SFieldNameMissing, DataSet());
    BeginUpdate();
    TFieldDef* def = nullptr;
    try {
        def = AddFieldDef();
        def->SetName(name);
        def->SetDataType(dataType);
        // Zero keeps the default that SetDataType has just stored: an ftString added with size 0
        // gets 20, with size 50 it gets 50.
        if (size != 0) def->SetSize(size);
        def->SetRequired(required);
    } catch (...) {
        // Balances BeginUpdate on failure as well; otherwise the collection would stay in its
        // updating state.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return def;
}

// Unlike the inherited search, which returns null for an unknown name, this raises an error, so
// callers need no null test.
TFieldDef* TFieldDefs::Find(const std::string& name) const {
    TNamedItem* item = TDefCollection::Find(name);
    if (item == nullptr) DatabaseErrorFmt(SFieldNotFound, {name}, DataSet());
    return static_cast<TFieldDef*>(item);
}

// The dataset fills in the definitions itself; UpdateDefs receives that step as a callback and
// decides when to run it.
void TFieldDefs::Update() {
    TDataSet* dataSet = DataSet();
    UpdateDefs([dataSet] { dataSet->InitFieldDefs(); });
}

void TFieldDefs::Assign(const TFieldDefs& source) {
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < source.Count(); ++i) AddFieldDef()->Assign(*source.Items(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

}  // namespace vcl
