/*
 * Keeps a dataset's index definitions and picks the one that serves a given field list. A
 * definition holds either a field list or an expression in the same string, with ixExpression
 * telling which, so the setters keep text and options in step. Lookups by fields first refresh the
 * definitions through the dataset, then compare lists ignoring case; the raising variants turn an
 * empty result into a database error.
 */
#include "platform/vcl/TIndexDefs.h"

#include <strings.h>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"

namespace vcl {

void TIndexDef::SetFields(const std::string& value) {
    // Equal text is no reason to stop while ixExpression is set: the call must still turn the
    // expression into a field list.
    if (value == fields_ && !options_.Contains(ixExpression)) return;
    options_.Exclude(ixExpression);
    fields_ = value;
    Changed(false);
}

void TIndexDef::SetDescFields(const std::string& value) {
    if (value == descFields_) return;
    // Clearing the list later leaves ixDescending as it is.
    if (!value.empty()) options_.Include(ixDescending);
    descFields_ = value;
    Changed(false);
}

void TIndexDef::SetCaseInsFields(const std::string& value) {
    if (value == caseInsFields_) return;
    if (!value.empty()) options_.Include(ixCaseInsensitive);
    caseInsFields_ = value;
    Changed(false);
}

void TIndexDef::SetOptions(TIndexOptions value) {
    if (value == options_) return;
    options_ = value;
    if (options_.Contains(ixDescending) && descFields_.empty()) descFields_ = fields_;
    Changed(false);
}

void TIndexDef::SetExpression(const std::string& value) {
    // An empty expression on a plain index is ignored, since storing it would wipe the field list
    // that shares fields_.
    if (value.empty() && !options_.Contains(ixExpression)) return;
    options_.Include(ixExpression);
    fields_ = value;
    Changed(false);
}

std::string TIndexDef::GetDisplayName() const {
    if (Name().empty() && options_.Contains(ixPrimary)) return "<Primary>";
    return Name();
}

void TIndexDef::Assign(const TIndexDef& source) {
    TCollection* c = Collection();
    if (c != nullptr) c->BeginUpdate();
    SetName(source.Name());
    // Copied member by member because the setters would alter the result: SetFields, for one,
    // drops ixExpression.
    fields_ = source.fields_;
    descFields_ = source.descFields_;
    caseInsFields_ = source.caseInsFields_;
    options_ = source.options_;
    Source = source.Source;
    GroupingLevel = source.GroupingLevel;
    if (c != nullptr) c->EndUpdate();
}

TIndexDefs::TIndexDefs(TDataSet* dataSet) : TDefCollection(dataSet, dataSet) {}

std::unique_ptr<TCollectionItem> TIndexDefs::CreateItem() {
    return std::make_unique<TIndexDef>(this);
}

TIndexDef* TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
    // Checked before the item is made, so a duplicate name leaves the collection unchanged.
    if (IndexOf(name) >= 0) DatabaseErrorFmt(SDuplicateIndexName, {name}, DataSet());
    TIndexDef* def = AddIndexDef();
    def->SetName(name);
    def->SetFields(fields);
    // Options come after the fields because SetOptions copies fields_ into an empty descFields_:
    // "A;B" with ixDescending gives descending fields "A;B".
    def->SetOptions(options);
    return def;
}

TIndexDef* TIndexDefs::Find(const std::string& name) const {
    TNamedItem* item = TDefCollection::Find(name);
    if (item == nullptr) DatabaseErrorFmt(SIndexNotFound, {name}, DataSet());
    return static_cast<TIndexDef*>(item);
}

TIndexDef* TIndexDefs::GetIndexForFields(const std::string& fields, bool caseInsensitive) {
    Update();
    // When caseInsensitive is false, case-insensitive indexes qualify as well.
    auto usable = [caseInsensitive](const TIndexDef* def) {
        const TIndexOptions o = def->Options();
        if (o.Contains(ixDescending) || o.Contains(ixExpression)) return false;
        return !caseInsensitive || o.Contains(ixCaseInsensitive);
    };
    for (int i = 0; i < Count(); ++i) {
        TIndexDef* def = Items(i);
        if (usable(def) && strcasecmp(def->Fields().c_str(), fields.c_str()) == 0) return def;
    }
    // Runs only when no exact match exists. For "A;B", the index "A;B;C" fits because a ";"
    // follows the prefix, while "A;BC" does not. The length test above the comparison keeps
    // f[fields.size()] within the string.
    for (int i = 0; i < Count(); ++i) {
        TIndexDef* def = Items(i);
        const std::string f = def->Fields();
        if (!usable(def) || f.size() < fields.size()) continue;
        if (strncasecmp(f.c_str(), fields.c_str(), fields.size()) != 0) continue;
        if (f.size() == fields.size() || f[fields.size()] == ';') return def;
    }
    return nullptr;
}

TIndexDef* TIndexDefs::FindIndexForFields(const std::string& fields) {
    TIndexDef* def = GetIndexForFields(fields, false);
    if (def == nullptr) DatabaseErrorFmt(SNoIndexForFields, {fields}, DataSet());
    return def;
}

void TIndexDefs::Update() {
    TDataSet* dataSet = DataSet();
    if (dataSet == nullptr) return;
    UpdateDefs([dataSet] { dataSet->UpdateIndexDefs(); });
}

void TIndexDefs::Assign(const TIndexDefs& source) {
    BeginUpdate();
    // The catch block pairs BeginUpdate with EndUpdate when copying a definition throws.
    try {
        Clear();
        for (int i = 0; i < source.Count(); ++i) AddIndexDef()->Assign(*source.Items(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

}  // namespace vcl
