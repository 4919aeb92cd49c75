/*
 * Carries field and index definitions between the engine's record form, the platform's definition
 * objects and live dataset fields. FieldDefinitionToFieldDef turns an engine record into plain
 * values, and FieldTypeToNative maps a platform type back to an engine type pair. Item setters
 * store a value and report it through Changed, and the bulk copies wrap these setters in
 * BeginUpdate and EndUpdate. Setter order matters: the data type goes before the size, and index
 * fields go before options. Collections reach their table through DataSet(), use it to refresh
 * themselves, and raise database errors for failed lookups by name.
 */
#include "dbengine/components/TQDBFieldDefs.h"

#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TStringField.h"

namespace qdb {

using namespace vcl;

// Returns silently when the pair is valid and raises otherwise, so a break leads to the error. BCD
// accepts 0 because its size holds the scale. A text needs at least 1, so ftString with 0 raises
// while ftInteger with 0 passes.
void CheckFieldSize(TFieldType type, int size) {
    switch (type) {
        case ftString:
        case ftBytes:
        case ftVarBytes:
        case ftFixedChar:
        case ftWideString:
        case ftGuid:
            if (size >= 1 && size <= 512) return;
            break;
        case ftBCD:
            if (size >= 0 && size <= 32) return;
            break;
        default:
            if (size == 0) return;
    }
    DatabaseError(SInvalidFieldSize);
}

namespace {

// Indexed by the engine's type code, so the order of entries is fixed by those codes. Two codes
// can share one field type: 6 and 13 both give ftInteger, 18 and 19 both give ftLargeint.
// FieldTypeToNative gives back only 6 and 18 for these.
constexpr TFieldType kNativeToField[] = {
    ftUnknown,  ftString, ftDate,  ftBlob,    ftBoolean, ftSmallint, ftInteger, ftFloat,
    ftBCD,      ftBytes,  ftTime,  ftDateTime, ftWord,   ftInteger,  ftUnknown, ftVarBytes,
    ftUnknown,  ftUnknown, ftLargeint, ftLargeint, ftADT, ftArray,   ftReference, ftDataSet};

// Indexed by BLOB sub-type minus 22, which covers 22 to 36 with 15 entries. Sub-type 26 lands on
// index 4 and gives ftGraphic; 33 lands on index 11 and gives ftMemo. A change in length must be
// matched by the range test in FieldDefinitionToFieldDef.
constexpr TFieldType kBlobSubTypes[] = {ftMemo, ftBlob, ftMemo, ftBlob, ftGraphic, ftBlob, ftBlob, ftBlob,
                                        ftBlob, ftBlob, ftBlob, ftMemo, ftBlob, ftBlob, ftBlob};

}  // namespace

// The type comes first from the table, then the sub-type may refine it. Size stays 0 except for
// text, byte and BCD fields, in line with CheckFieldSize, though no check is made here.
TFieldDefValues FieldDefinitionToFieldDef(const TFieldDefinition& definition) {
    TFieldDefValues values;
    values.FieldNo = definition.FieldNo;
    values.Name = Win1252ToUtf8(definition.Name);
    // A code past the end of the table becomes ftUnknown instead of reading beyond it.
    values.DataType = definition.DataType < std::size(kNativeToField) ? kNativeToField[definition.DataType] : ftUnknown;
    switch (definition.DataType) {
        case NativeType::String:
        case NativeType::Bytes:
        case NativeType::VarBytes:
            values.Size = definition.Size;
            // A sub-type that matches none of these three keeps the type from the table.
            if (definition.SubType == NativeSubType::FixedChar) values.DataType = ftFixedChar;
            if (definition.SubType == NativeSubType::WideChar) values.DataType = ftWideString;
            if (definition.SubType == NativeSubType::Guid) values.DataType = ftGuid;
            break;
        case NativeType::Blob:
            // The range test guards the subtraction and the table access. Other sub-types keep the
            // general type already set.
            if (definition.SubType >= 22 && definition.SubType <= 36)
                values.DataType = kBlobSubTypes[definition.SubType - 22];
            break;
        case NativeType::Integer:
            if (definition.SubType == NativeSubType::AutoInc) values.DataType = ftAutoInc;
            break;
        case NativeType::Float:
            if (definition.SubType == NativeSubType::Money) values.DataType = ftCurrency;
            break;
        case NativeType::BCD:
            // For BCD the scale travels in Size: a scale of 4 gives Size 4, and the record's own
            // Size is not used.
            values.Size = definition.Scale;
            break;
        default:
            break;
    }
    values.Required = definition.Required;
    values.CharCase = definition.CharCase;
    values.Description = Win1252ToUtf8(definition.Description);
    values.MinValue = Win1252ToUtf8(definition.MinValue);
    values.MaxValue = Win1252ToUtf8(definition.MaxValue);
    values.DefaultValue = Win1252ToUtf8(definition.DefaultValue);
    values.Compression = definition.Compression;
    return values;
}

void FieldTypeToNative(TFieldType type, uint8_t& dataType, uint8_t& subType) {
    struct Entry {
        uint8_t type, sub;
    };
    // Indexed by the ordinal of TFieldType, so the entries must follow the order of that
    // enumeration. The mapping cannot be fully reversed: ordinals 16 and 18 both give type 3 with
    // sub-type 22, which FieldDefinitionToFieldDef reads as ftMemo.
    static constexpr Entry kTable[] = {
        {0, 0},  {1, 0},  {5, 0},  {6, 0},  {12, 0}, {4, 0},  {7, 0},  {7, 21}, {8, 0},  {2, 0},   {10, 0}, {11, 0},
        {9, 0},  {15, 0}, {6, 29}, {3, 0},  {3, 22}, {3, 26}, {3, 22}, {3, 0},  {3, 0},  {3, 0},   {17, 0}, {1, 31},
        {1, 32}, {18, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {3, 0},  {3, 0},  {0, 0},  {0, 0},   {0, 0},  {1, 50}};
    const size_t index = size_t(type);
    // Ordinals past the 36 entries give the pair 0, 0, the same as the first entry.
    const Entry entry = index < std::size(kTable) ? kTable[index] : Entry{0, 0};
    dataType = entry.type;
    subType = entry.sub;
}

// --- TQDBFieldDef -----------------------------------------------------------------------

void TQDBFieldDef::SetFieldNo(int value) {
    fieldNo_ = value;
    Changed(false);
}

void TQDBFieldDef::SetSize(int value) {
    // The check uses the current data type, so the type has to be set first. Zero passes for every
    // type, and with ftUnknown any size passes because there is no rule to test against. Insert is
    // stricter and checks zero as well.
    if (dataType_ != ftUnknown && value != 0) CheckFieldSize(dataType_, value);
    size_ = value;
    Changed(false);
}

void TQDBFieldDef::SetDataType(TFieldType value) {
    dataType_ = value;
    // An earlier size is lost here, since it may not suit the new type. Callers that want their
    // own size must call SetSize afterwards.
    size_ = DefaultFieldSize(value);
    Changed(false);
}

void TQDBFieldDef::SetAttributes(TFieldAttributes value) {
    attributes_ = value;
    Changed(false);
}

void TQDBFieldDef::SetRequired(bool value) {
    // Works on a copy so that the other attributes survive and the change is reported once,
    // through SetAttributes.
    TFieldAttributes attributes = attributes_;
    value ? attributes.Include(faRequired) : attributes.Exclude(faRequired);
    SetAttributes(attributes);
}

void TQDBFieldDef::SetDefaultValue(const std::string& value) {
    defaultValue_ = value;
    Changed(false);
}
void TQDBFieldDef::SetMinValue(const std::string& value) {
    minValue_ = value;
    Changed(false);
}
void TQDBFieldDef::SetMaxValue(const std::string& value) {
    maxValue_ = value;
    Changed(false);
}
void TQDBFieldDef::SetDescription(const std::string& value) {
    description_ = value;
    Changed(false);
}
void TQDBFieldDef::SetCharCase(TFieldCharCase value) {
    charCase_ = value;
    Changed(false);
}
void TQDBFieldDef::SetCompression(uint8_t value) {
    compression_ = value;
    Changed(false);
}

void TQDBFieldDef::Assign(const TFieldDef& source) {
    // Holds back change notices until all values are in place. SetSize can raise, so the catch
    // block closes the update before passing the error on; otherwise the collection would stay in
    // update mode. Values set before the error remain.
    Collection()->BeginUpdate();
    try {
        SetFieldNo(source.FieldNo());
        SetName(source.Name());
        SetDataType(source.DataType());
        SetSize(source.Size());
        SetAttributes(source.Attributes());
    } catch (...) {
        Collection()->EndUpdate();
        throw;
    }
    Collection()->EndUpdate();
}

void TQDBFieldDef::Assign(const TQDBFieldDef& source) {
    Collection()->BeginUpdate();
    try {
        SetFieldNo(source.FieldNo());
        SetName(source.Name());
        // Must precede SetSize, which checks against this type and would have its value
        // overwritten by the type's default. A source size of 0 is copied as 0, not replaced by
        // the default.
        SetDataType(source.DataType());
        SetSize(source.Size());
        SetAttributes(source.Attributes());
        SetDefaultValue(source.DefaultValue());
        SetMinValue(source.MinValue());
        SetMaxValue(source.MaxValue());
        SetDescription(source.Description());
        SetCharCase(source.CharCase());
        SetCompression(source.Compression());
    } catch (...) {
        Collection()->EndUpdate();
        throw;
    }
    Collection()->EndUpdate();
}

// Engine-only values such as the default and the compression are not passed on.
void TQDBFieldDef::AssignTo(TFieldDef& destination) const {
    TCollection* collection = destination.Collection();
    collection->BeginUpdate();
    try {
        destination.SetFieldNo(fieldNo_);
        destination.SetName(Name());
        destination.SetDataType(dataType_);
        destination.SetSize(size_);
        // Precision and the internal calculated flag are not kept in this class, so they are reset
        // rather than left at what the destination held before.
        destination.SetPrecision(0);
        destination.SetAttributes(attributes_);
        destination.SetInternalCalcField(false);
    } catch (...) {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

// Needs an item that sits in a TQDBFieldDefs with a dataset, because the dataset chooses the field
// class. An empty fieldName falls back to the definition's own name.
TField* TQDBFieldDef::CreateField(TComponent* owner, const std::string& fieldName) {
    TDataSet* dataSet = static_cast<TQDBFieldDefs*>(Collection())->DataSet();
    const TFieldClass fieldClass = dataSet->GetFieldClass(dataType_);
    // Raised before anything is created, so there is nothing to release.
    if (fieldClass == nullptr) DatabaseErrorFmt(SUnknownFieldType, {Name()});
    TField* field = fieldClass(owner);
    try {
        field->SetFieldType(dataType_);
        field->SetSize(size_);
        field->SetFieldName(fieldName.empty() ? Name() : fieldName);
        field->Required = attributes_.Contains(faRequired);
        field->ReadOnly = attributes_.Contains(faReadonly);
        field->SetDataSet(dataSet);
        // Only string fields have FixedChar. Either the faFixed attribute or the type ftFixedChar
        // is enough to set it.
        if (auto* text = dynamic_cast<TStringField*>(field))
            if (attributes_.Contains(faFixed) || dataType_ == ftFixedChar) text->FixedChar = true;
    } catch (...) {
        // Until the return the new field belongs to this method, so a failing setter must not
        // leave a half-configured field behind.
        delete field;
        throw;
    }
    return field;
}

// --- TQDBFieldDefs ----------------------------------------------------------------------

TQDBFieldDefs::TQDBFieldDefs(TDataSet* owner) : TDefCollection(owner, owner) {}

// The static_casts in Items, AddFieldDef and InsertFieldDef rely on every item being of this type.
std::unique_ptr<TCollectionItem> TQDBFieldDefs::CreateItem() {
    return std::make_unique<TQDBFieldDef>(this);
}

TQDBFieldDef* TQDBFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required,
                                 const std::string& defaultValue, const std::string& minValue,
                                 const std::string& maxValue, const std::string& description,
                                 TFieldCharCase charCase, uint8_t compression) {
    // Appends with field number 0; the other overload takes the number from the caller.
    return Insert(Count(), 0, name, dataType, size, required, defaultValue, minValue, maxValue, description,
                  charCase, compression);
}

TQDBFieldDef* TQDBFieldDefs::Add(int fieldNo, const std::string& name, TFieldType dataType, int size,
                                 bool required, const std::string& defaultValue, const std::string& minValue,
                                 const std::string& maxValue, const std::string& description,
                                 TFieldCharCase charCase, uint8_t compression) {
    return Insert(Count(), fieldNo, name, dataType, size, required, defaultValue, minValue, maxValue,
                  description, charCase, compression);
}

// Both Add overloads end here. The default size of 0 suits only types that allow it: adding an
// ftString without a size raises, adding an ftInteger works.
TQDBFieldDef* TQDBFieldDefs::Insert(int index, int fieldNo, const std::string& name, TFieldType dataType,
                                    int size, bool required, const std::string& defaultValue,
                                    const std::string& minValue, const std::string& maxValue,
                                    const std::string& description, TFieldCharCase charCase,
                                    uint8_t compression) {
    if (name.empty()) DatabaseError(SFieldNameMissing, DataSet());
    // The size is checked before anything is added.
    CheckFieldSize(dataType, size);
    BeginUpdate();
    TQDBFieldDef* item = nullptr;
    try {
        item = InsertFieldDef(index);
        item->SetFieldNo(fieldNo);
        item->SetName(name);
        item->SetDataType(dataType);
        // Replaces the default size that SetDataType has just stored, so a BCD field added with
        // size 0 really keeps 0.
        item->SetSize(size);
        item->SetRequired(required);
        item->SetDefaultValue(defaultValue);
        item->SetMinValue(minValue);
        item->SetMaxValue(maxValue);
        item->SetDescription(description);
        item->SetCharCase(charCase);
        item->SetCompression(compression);
    } catch (...) {
        // Takes the new item out again, so a failed insert leaves no partial definition. The item
        // is null when InsertFieldDef itself failed. This runs before EndUpdate, so the removal
        // falls within the same update.
        if (item != nullptr) Delete(item->Index());
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

TQDBFieldDef* TQDBFieldDefs::Find(const std::string& name) const {
    auto* item = static_cast<TQDBFieldDef*>(TDefCollection::Find(name));
    if (item == nullptr) DatabaseErrorFmt(SFieldNotFound, {name});
    return item;
}

void TQDBFieldDefs::Update() {
    if (DataSet() == nullptr) return;
    TFieldDefs& defs = DataSet()->FieldDefs();
    // The dataset's own FieldDefs does the reading, guided by this list's Updated flag. Clearing
    // the flag here therefore makes that list read again, and the resulting state is copied back
    // afterwards.
    defs.SetUpdated(Updated());
    defs.Update();
    SetUpdated(defs.Updated());
}

void TQDBFieldDefs::Assign(const TQDBFieldDefs& source) {
    BeginUpdate();
    try {
        // The old items go first, so source must be a different collection. If a copy fails, the
        // items copied so far stay and the old ones are gone.
        Clear();
        for (int i = 0; i < source.Count(); ++i) AddFieldDef()->Assign(*source.Items(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Gives a nameless item a generated name; a name already present is kept. For a dataset named
// Orders, the item with ID 0 becomes OrdersQDBFi1.
void TQDBFieldDefs::SetItemName(TCollectionItem* item) {
    auto* named = static_cast<TNamedItem*>(item);
    if (DataSet() == nullptr || !named->Name().empty()) return;
    named->SetName(DataSet()->Name() + std::string("QDBFi") + std::to_string(item->ID() + 1));
}

// --- TQDBIndexDef -----------------------------------------------------------------------

void TQDBIndexDef::SetOptions(TIndexOptions value) {
    if (value == options_) return;
    options_ = value;
    // Reads fields_ as it is now, so fields must be set before options. With fields "A;B" and no
    // descending list, adding ixDescending makes the list "A;B"; a list already given is kept.
    if (options_.Contains(ixDescending) && descFields_.empty()) descFields_ = fields_;
    Changed(false);
}

void TQDBIndexDef::SetFields(const std::string& value) {
    // An expression index goes on even when the text is equal, because the ixExpression flag still
    // has to be removed.
    if (value == fields_ && !options_.Contains(ixExpression)) return;
    options_.Exclude(ixExpression);
    fields_ = value;
    Changed(false);
}

void TQDBIndexDef::SetDescFields(const std::string& value) {
    if (value == descFields_) return;
    // Only a non-empty list touches the option; emptying the list leaves ixDescending as it was.
    if (!value.empty()) options_.Include(ixDescending);
    descFields_ = value;
    Changed(false);
}

std::string TQDBIndexDef::GetDisplayName() const {
    // A primary index may have no name, so a placeholder is shown. Name() itself stays empty.
    if (Name().empty() && options_.Contains(ixPrimary)) return "<Primary>";
    return Name();
}

void TQDBIndexDef::Assign(const TIndexDef& source) {
    Collection()->BeginUpdate();
    SetName(source.Name());
    SetFields(source.Fields());
    SetDescFields(source.DescFields());
    // Comes last because SetFields removes ixExpression and SetDescFields may add ixDescending;
    // this puts the source's exact options in place.
    SetOptions(source.Options());
    // A platform definition has no such settings, so they return to their defaults. This differs
    // from TQDBFieldDef, where engine-only values survive the same kind of copy.
    Compression = icNone;
    NoKeyStatistics = false;
    Collection()->EndUpdate();
}

void TQDBIndexDef::Assign(const TQDBIndexDef& source) {
    Collection()->BeginUpdate();
    SetName(source.Name());
    SetFields(source.Fields());
    SetDescFields(source.DescFields());
    SetOptions(source.Options());
    Compression = source.Compression;
    NoKeyStatistics = source.NoKeyStatistics;
    Collection()->EndUpdate();
}

// The destination may stand outside a collection, in which case no update is opened. Key
// compression and the statistics flag are not passed on.
void TQDBIndexDef::AssignTo(TIndexDef& destination) const {
    TCollection* collection = destination.Collection();
    if (collection != nullptr) collection->BeginUpdate();
    destination.SetName(Name());
    destination.SetFields(Fields());
    destination.SetDescFields(descFields_);
    destination.SetOptions(options_);
    if (collection != nullptr) collection->EndUpdate();
}

// --- TQDBIndexDefs ----------------------------------------------------------------------

TQDBIndexDefs::TQDBIndexDefs(TDataSet* owner) : TDefCollection(owner, owner) {}

std::unique_ptr<TCollectionItem> TQDBIndexDefs::CreateItem() {
    return std::make_unique<TQDBIndexDef>(this);
}

TQDBIndexDef* TQDBIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options,
                                 const std::string& descFields, TIndexCompression compression,
                                 bool noKeyStatistics) {
    // Uses the base Find, which returns null for a missing name, where this class's own Find would
    // raise. Checking first means a duplicate leaves the collection unchanged.
    if (TDefCollection::Find(name) != nullptr) DatabaseErrorFmt(SDuplicateIndexName, {name});
    TQDBIndexDef* item = AddIndexDef();
    item->SetName(name);
    item->SetFields(fields);
    item->SetDescFields(descFields);
    // Follows SetFields and SetDescFields, so that ixDescending without a descending list can take
    // over the fields just set.
    item->SetOptions(options);
    item->Compression = compression;
    item->NoKeyStatistics = noKeyStatistics;
    return item;
}

TQDBIndexDef* TQDBIndexDefs::Find(const std::string& name) const {
    auto* item = static_cast<TQDBIndexDef*>(TDefCollection::Find(name));
    if (item == nullptr) DatabaseErrorFmt(SIndexNotFound, {name});
    return item;
}

// Refreshes the list, then searches it twice, so that a later exact match wins over an earlier
// index that merely begins with the fields. Within a pass the first suitable index wins, and names
// compare without regard to case.
TQDBIndexDef* TQDBIndexDefs::GetIndexForFields(const std::string& fields, bool caseInsensitive) {
    Update();
    auto usable = [&](const TQDBIndexDef* index) {
        const TIndexOptions options = index->Options();
        if (options.Contains(ixDescending) || options.Contains(ixExpression)) return false;
        // Without caseInsensitive both kinds of index qualify; with it, only those marked
        // ixCaseInsensitive.
        return !caseInsensitive || options.Contains(ixCaseInsensitive);
    };
    for (int i = 0; i < Count(); ++i) {
        TQDBIndexDef* index = Items(i);
        if (usable(index) && AnsiSameText(index->Fields(), fields)) return index;
    }
    for (int i = 0; i < Count(); ++i) {
        TQDBIndexDef* index = Items(i);
        const std::string indexFields = index->Fields();
        if (!usable(index) || indexFields.size() < fields.size()) continue;
        if (!AnsiSameText(std::string_view(indexFields).substr(0, fields.size()), fields)) continue;
        // The match must end at a field boundary. For "Name", the index "NAME;City" fits because
        // ';' follows, while "Name2;City" has '2' there and is passed over. The length test comes
        // first so that the character read is inside the text.
        if (indexFields.size() == fields.size() || indexFields[fields.size()] == ';') return index;
    }
    return nullptr;
}

TQDBIndexDef* TQDBIndexDefs::FindIndexForFields(const std::string& fields) {
    // Passes false, so a case-insensitive index may also be returned.
    TQDBIndexDef* index = GetIndexForFields(fields, false);
    if (index == nullptr) DatabaseErrorFmt(SNoIndexForFields, {fields});
    return index;
}

void TQDBIndexDefs::Update() {
    // UpdateDefs decides from the Updated flag whether the lambda runs. Without a dataset the list
    // stays as it is.
    if (DataSet() != nullptr) UpdateDefs([this] { DataSet()->UpdateIndexDefs(); });
}

void TQDBIndexDefs::Assign(const TQDBIndexDefs& source) {
    BeginUpdate();
    Clear();
    // Each item's Assign opens its own update inside this one; the outer pair holds the change
    // notice back until the whole list is copied.
    for (int i = 0; i < source.Count(); ++i) AddIndexDef()->Assign(*source.Items(i));
    EndUpdate();
}

}  // namespace qdb
