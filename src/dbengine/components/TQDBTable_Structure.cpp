// Table-wide operations of the table component: creating a table from its
// field and index definitions, adding and deleting indexes, emptying,
// deleting and renaming. The cursor does the work; this maps the
// component's definitions onto the engine's records.
#include <algorithm>
#include <cstring>

#include "dbengine/components/ComponentMessages.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TField.h"

namespace qdb {

using namespace vcl;

namespace {

constexpr int kStructureFlagMaintenance = 3;
constexpr int kStructureFlagIndexes = 5;
constexpr size_t kMaxFieldDefinitions = 1024;
constexpr size_t kIndexSlots = 32;
constexpr size_t kTextIndexSlot = 31;
constexpr uint16_t kRecordIdField = 65535;
constexpr uint16_t kRecordHashField = 65534;

class FlagHold {
  public:
    FlagHold(TQDBDBDataSet& dataSet, int flag) : dataSet_(dataSet), flag_(flag) { dataSet_.SetDBFlag(flag, true); }
    ~FlagHold() { dataSet_.SetDBFlag(flag_, false); }

  private:
    TQDBDBDataSet& dataSet_;
    int flag_;
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitFieldList(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string name = Trimmed(text.substr(start, end - start));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TFieldDefinition TQDBTable::EncodeFieldDefinition(const TQDBFieldDef& def) {
    TFieldDefinition field;
    field.Name = Utf8ToWin1252(def.Name()).substr(0, TFieldDefinition::NameLength);
    field.FieldNo = uint16_t(def.FieldNo());
    FieldTypeToNative(def.DataType(), field.DataType, field.SubType);
    switch (def.DataType()) {
        case ftString:
        case ftBytes:
        case ftVarBytes:
        case ftFixedChar:
        case ftWideString: field.Size = uint16_t(def.Size()); break;
        case ftGuid: field.Size = 38; break;
        case ftBCD: field.Scale = uint8_t(def.Size()); break;
        default: break;
    }
    field.Required = def.Required();
    const auto slot = [](const std::string& text) {
        return Utf8ToWin1252(text).substr(0, TFieldDefinition::ConstraintLength);
    };
    field.DefaultValue = slot(def.DefaultValue());
    field.MinValue = slot(def.MinValue());
    field.MaxValue = slot(def.MaxValue());
    field.Description = Utf8ToWin1252(def.Description()).substr(0, TFieldDefinition::DescriptionLength);
    field.CharCase = def.CharCase();
    field.Compression = def.Compression();
    return field;
}

uint16_t TQDBTable::KeyFieldNumber(const std::string& name) {
    if (SameText(name, "RecordID")) return kRecordIdField;
    if (SameText(name, "RecordHash")) return kRecordHashField;
    return uint16_t(fieldDefs_->Find(name)->FieldNo());
}

TIndexDefinition TQDBTable::EncodeIndexDefinition(const std::string& name, const std::string& fields,
                                                  TIndexOptions options, const std::string& descFields,
                                                  TIndexCompression compression, bool noKeyStatistics) {
    TIndexDefinition index;
    index.Name = Utf8ToWin1252(name).substr(0, TIndexDefinition::NameLength);
    index.Descending = options.Contains(ixDescending);
    index.CaseInsensitive = options.Contains(ixCaseInsensitive);
    index.Unique = options.Contains(ixUnique);
    const std::vector<std::string> names = SplitFieldList(fields);
    if (names.size() > TIndexDefinition::MaxKeyFields) RaiseEngineError(nullptr, QDB_INDEXLIMIT, {}, {}, {}, {}, {}, name);
    index.FieldCount = uint8_t(names.size());
    for (size_t k = 0; k < names.size(); ++k) index.FieldNumbers[k] = KeyFieldNumber(names[k]);
    for (const std::string& descName : SplitFieldList(descFields)) {
        const uint16_t number = KeyFieldNumber(descName);
        for (size_t k = 0; k < names.size(); ++k)
            if (index.FieldNumbers[k] == number) index.FieldDescending[k] = true;
    }
    index.Compression = compression;
    index.NoKeyStatistics = noKeyStatistics;
    return index;
}

void TQDBTable::CheckForEmptyFieldDefs() {
    if (fieldDefs_->Count() == 0) {
        for (TField* field : Fields()) {
            if (field->FieldKind() != fkData) continue;
            fieldDefs_->Add(field->FieldNo(), field->FieldName(), field->DataType(), field->Size(), field->Required);
        }
    }
    if (fieldDefs_->Count() == 0) {
        for (int i = 0; i < FieldDefs().Count(); ++i) fieldDefs_->AddFieldDef()->Assign(*FieldDefs().Items(i));
    }
}

void TQDBTable::CreateTable(int32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion, bool encrypted,
                            const std::string& password, const std::string& description, int32_t indexPageSize,
                            int32_t blobBlockSize, int32_t lastAutoIncValue, const std::string& textIndexFields,
                            const std::vector<std::string>* textIndexStopWords, const std::string& textIndexSpaceChars,
                            const std::string& textIndexIncludeChars) {
    (void)textIndexStopWords;
    (void)textIndexSpaceChars;
    (void)textIndexIncludeChars;
    CheckInactive();
    CheckForEmptyFieldDefs();
    // The engine takes 1,024 field definitions and 30 secondary indexes at most.
    if (size_t(fieldDefs_->Count()) > kMaxFieldDefinitions)
        RaiseEngineError(nullptr, QDB_INVALIDVCHKSTRUCT, {}, {}, {}, Utf8ToWin1252(tableName_));
    FlagHold hold(*this, kStructureFlagMaintenance);
    std::vector<TFieldDefinition> fields;
    for (int i = 0; i < fieldDefs_->Count(); ++i) {
        fieldDefs_->Items(i)->SetFieldNo(i + 1);
        fields.push_back(EncodeFieldDefinition(*fieldDefs_->Items(i)));
    }
    // A primary index anywhere but first moves to the front.
    for (int i = 0; i < indexDefs_->Count(); ++i) {
        if (!indexDefs_->Items(i)->Options().Contains(ixPrimary)) continue;
        if (i == 0) continue;
        if (indexDefs_->Items(0)->Options().Contains(ixPrimary)) DatabaseError(SOnePrimaryIndex, this);
        TQDBIndexDefs reordered(this);
        reordered.AddIndexDef()->Assign(*indexDefs_->Items(i));
        for (int j = 0; j < indexDefs_->Count(); ++j)
            if (j != i) reordered.AddIndexDef()->Assign(*indexDefs_->Items(j));
        indexDefs_->Assign(reordered);
    }
    const int count = indexDefs_->Count();
    const bool hasPrimary = count > 0 && indexDefs_->Items(0)->Options().Contains(ixPrimary);
    const size_t secondary = size_t(hasPrimary ? count - 1 : count);
    if (secondary > kTextIndexSlot - 1)
        RaiseEngineError(nullptr, QDB_INDEXLIMIT, {}, {}, {}, Utf8ToWin1252(tableName_));
    std::vector<TIndexDefinition> indexes(kIndexSlots);
    indexes[kTextIndexSlot] = EncodeIndexDefinition("Sys Text", textIndexFields, {}, "", icFull, false);
    for (int i = 0; i < count; ++i) {
        const TQDBIndexDef& def = *indexDefs_->Items(i);
        indexes[size_t(hasPrimary ? i : i + 1)] = EncodeIndexDefinition(
            def.Name(), def.Fields(), def.Options(), def.DescFields(), def.Compression, def.NoKeyStatistics);
    }
    TDataCursor cursor(*GetDBHandle());
    cursor.SetTableName(Utf8ToWin1252(tableName_));
    cursor.ReadOnly = false;
    cursor.Exclusive = true;
    TTableOperations(cursor).CreateTable(localeID, userMajorVersion, userMinorVersion, encrypted,
                                         Utf8ToWin1252(password), Utf8ToWin1252(description), indexPageSize,
                                         blobBlockSize, lastAutoIncValue, false, uint16_t(fields.size()),
                                         fields.data(), uint8_t(secondary), indexes.data(), false);
    indexDefs_->SetUpdated(false);
}

void TQDBTable::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                         const std::string& descFields, TIndexCompression compression, bool noKeyStatistics) {
    fieldDefs_->Update();
    std::string desc = descFields;
    if (options.Contains(ixDescending) && desc.empty()) desc = fields;
    const TIndexDefinition definition =
        EncodeIndexDefinition(name, fields, options, desc, compression, noKeyStatistics);
    FlagHold hold(*this, kStructureFlagIndexes);
    std::unique_ptr<TDataCursor> temporary;
    TDataCursor* cursor = Handle();
    if (cursor != nullptr) {
        CheckBrowseMode();
        CursorPosChanged();
    } else {
        temporary = GetHandle(true, true);
        cursor = temporary.get();
    }
    if (options.Contains(ixPrimary))
        TIndexMaintenance(*cursor).AddPrimaryIndex(definition, false);
    else
        TIndexMaintenance(*cursor).AddSecondaryIndex(definition, false);
    if (temporary) temporary->CloseCursor(true);
    indexDefs_->SetUpdated(false);
}

void TQDBTable::DeleteIndex(const std::string& name) {
    FlagHold hold(*this, kStructureFlagIndexes);
    TDataCursor* cursor = Handle();
    if (cursor != nullptr) {
        CheckBrowseMode();
        TIndexMaintenance(*cursor).DeleteIndex(Utf8ToWin1252(name));
        indexDefs_->SetUpdated(false);
        if (SameText(name, IndexName())) SetIndexName("");
        return;
    }
    std::unique_ptr<TDataCursor> temporary = GetHandle(true, true);
    TIndexMaintenance(*temporary).DeleteIndex(Utf8ToWin1252(name));
    temporary->CloseCursor(true);
    indexDefs_->SetUpdated(false);
}

void TQDBTable::DeleteAllIndexes() {
    FlagHold hold(*this, kStructureFlagIndexes);
    TDataCursor* cursor = Handle();
    if (cursor != nullptr) {
        CheckBrowseMode();
        TIndexMaintenance(*cursor).DeleteAllIndexes();
        indexDefs_->SetUpdated(false);
        SetIndexName("");
        return;
    }
    std::unique_ptr<TDataCursor> temporary = GetHandle(true, true);
    TIndexMaintenance(*temporary).DeleteAllIndexes();
    temporary->CloseCursor(true);
    indexDefs_->SetUpdated(false);
}

void TQDBTable::EmptyTable() {
    FlagHold hold(*this, kStructureFlagMaintenance);
    if (Active()) {
        CheckBrowseMode();
        TTableOperations(*Handle()).EmptyTable();
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    std::unique_ptr<TDataCursor> temporary = GetHandle(true, true);
    TTableOperations(*temporary).EmptyTable();
    temporary->CloseCursor(true);
}

void TQDBTable::DeleteTable() {
    CheckInactive();
    FlagHold hold(*this, kStructureFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TTableOperations(*cursor).DeleteTable();
}

void TQDBTable::RenameTable(const std::string& newTableName) {
    CheckInactive();
    FlagHold hold(*this, kStructureFlagMaintenance);
    std::unique_ptr<TDataCursor> cursor = GetHandle(false, true);
    TTableOperations(*cursor).RenameTable(Utf8ToWin1252(newTableName));
    // The cursor keeps the name it was opened with.
    tableName_ = newTableName;
}

}  // namespace qdb
