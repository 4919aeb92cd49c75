// Preparation of CREATE TABLE, CREATE INDEX and ALTER TABLE: the complete field
// and index definitions that execution hands to the cursor.
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

constexpr uint16_t kRecordIDFieldNo = 65535;
constexpr uint16_t kRecordHashFieldNo = 65534;
constexpr uint8_t kDefinitionsTextIndexSlot = 31;

// The definition a create or ALTER ADD column item describes (without number).
void FillFieldDefinition(TFieldDefinition& field, const TCreateField& item) {
    field.Name = item.Name.substr(0, TFieldDefinition::NameLength);
    field.Description = item.Description.substr(0, TFieldDefinition::DescriptionLength);
    field.DataType = item.DataType;
    field.SubType = item.SubType;
    if (item.DataType == NativeType::String || item.DataType == NativeType::Bytes ||
        item.DataType == NativeType::VarBytes)
        field.Size = item.Size;
    if (item.DataType == NativeType::BCD) field.Scale = item.Decimals;
    field.Required = item.Required;
    field.CharCase = item.CharCase;
    field.Compression = item.Compression;
    field.MinValue = item.Minimum.substr(0, TFieldDefinition::ConstraintLength);
    field.MaxValue = item.Maximum.substr(0, TFieldDefinition::ConstraintLength);
    field.DefaultValue = item.Default.substr(0, TFieldDefinition::ConstraintLength);
    field.IsExpression = false;
}

}  // namespace

uint16_t TDataQuery::ResolveIndexField(const TCreateIndexField& indexField,
                                       const std::vector<const TFieldDefinition*>& fields) {
    // The first definition decides: RecordID and RecordHash name the record's own
    // values unless the first column carries that name.
    for (const TFieldDefinition* field : fields) {
        if (AnsiSameText(field->Name, indexField.FieldName)) return field->FieldNo;
        if (AnsiSameText(indexField.FieldName, "RecordID")) return kRecordIDFieldNo;
        if (AnsiSameText(indexField.FieldName, "RecordHash")) return kRecordHashFieldNo;
    }
    Verifier().ExpectedExpressionError(indexField.FieldToken.get(), "column name");
}

void TDataQuery::FillIndexDefinition(TIndexDefinition& index, const TCreateIndex& item,
                                     const std::vector<const TFieldDefinition*>& fields) {
    index = TIndexDefinition{};
    index.Name = item.Name.substr(0, TIndexDefinition::NameLength);
    index.Unique = item.Unique;
    index.CaseInsensitive = item.NoCase;
    index.Compression = item.Compression;
    index.NoKeyStatistics = item.NoKeyStats;
    index.FieldCount = uint8_t(item.Fields.size());
    for (size_t k = 0; k < item.Fields.size() && k < TIndexDefinition::MaxKeyFields; ++k) {
        index.FieldNumbers[k] = ResolveIndexField(*item.Fields[k], fields);
        if (item.Fields[k]->Descending) {
            index.FieldDescending[k] = true;
            index.Descending = true;
        }
    }
}

void TDataQuery::FillTextIndexDefinition(const std::vector<const TFieldDefinition*>& fields) {
    TextIndexDefinition = std::make_unique<TIndexDefinition>();
    if (!TextIndex) return;
    TIndexDefinition& index = *TextIndexDefinition;
    index.Name = "Sys Text";
    index.Compression = icFull;
    index.NoKeyStatistics = true;
    index.FieldCount = uint8_t(TextIndex->Fields.size());
    for (size_t k = 0; k < TextIndex->Fields.size() && k < TIndexDefinition::MaxKeyFields; ++k)
        index.FieldNumbers[k] = ResolveIndexField(*TextIndex->Fields[k], fields);
}

std::vector<const TFieldDefinition*> TDataQuery::PreparedFields() const {
    std::vector<const TFieldDefinition*> fields;
    for (size_t i = 1; i < FieldDefinitions.size(); ++i) fields.push_back(FieldDefinitions[i].get());
    return fields;
}

void TDataQuery::PrepareCreateTableQuery() {
    FreeFieldDefinitions();
    FreeIndexDefinitions();
    FieldDefinitions.push_back(nullptr);
    uint16_t number = 0;
    for (auto& item : CreateFields) {
        item->FieldNo = ++number;
        auto field = std::make_unique<TFieldDefinition>();
        field->FieldNo = number;
        FillFieldDefinition(*field, *item);
        FieldDefinitions.push_back(std::move(field));
    }
    const std::vector<const TFieldDefinition*> fields = PreparedFields();
    if (CreateIndexes.empty()) {
        auto primary = std::make_unique<TIndexDefinition>();
        primary->FieldCount = 1;
        primary->FieldNumbers[0] = kRecordIDFieldNo;
        IndexDefinitions.push_back(std::move(primary));
    } else {
        for (auto& item : CreateIndexes) {
            auto index = std::make_unique<TIndexDefinition>();
            FillIndexDefinition(*index, *item, fields);
            IndexDefinitions.push_back(std::move(index));
        }
        IndexDefinitionCount = uint8_t(CreateIndexes.size() - 1);
    }
    FillTextIndexDefinition(fields);
}

std::unique_ptr<TDataCursor> TDataQuery::OpenTargetForStructure() {
    auto cursor = std::make_unique<TDataCursor>(*GetDataDirectory());
    cursor->SetTableName(TargetTableName);
    cursor->AttachOnly = true;
    cursor->Exclusive = true;
    cursor->IsTemporary = false;
    cursor->IsResultSet = false;
    return cursor;
}

void TDataQuery::PrepareCreateIndexQuery() {
    FreeFieldDefinitions();
    FreeIndexDefinitions();
    if (CreateIndexes.empty()) return;
    auto cursor = OpenTargetForStructure();
    cursor->OpenCursor();
    std::vector<const TFieldDefinition*> fields;
    for (uint16_t position = 1; position <= cursor->GetFieldCount(); ++position)
        fields.push_back(cursor->Fields().GetFieldDefinitionByPos(position));
    auto index = std::make_unique<TIndexDefinition>();
    FillIndexDefinition(*index, *CreateIndexes.front(), fields);
    IndexDefinitions.push_back(std::move(index));
    cursor->CloseCursor(false);
}

}  // namespace qdb

namespace qdb {

namespace {

int FindPreparedField(const std::vector<std::unique_ptr<TFieldDefinition>>& fields, std::string_view name) {
    for (size_t i = 1; i < fields.size(); ++i)
        if (AnsiSameText(fields[i]->Name, name)) return int(i);
    return 0;
}

// Moves the definition at from to place to (1-based), the others shifting.
void MoveField(std::vector<std::unique_ptr<TFieldDefinition>>& fields, size_t from, size_t to) {
    if (from == to) return;
    std::unique_ptr<TFieldDefinition> moving = std::move(fields[from]);
    fields.erase(fields.begin() + std::ptrdiff_t(from));
    fields.insert(fields.begin() + std::ptrdiff_t(to), std::move(moving));
}

}  // namespace

void TDataQuery::TakeAlterTableOptions(TDataCursor& cursor) {
    if (EncryptedGiven) {
        Changes = true;
    } else {
        Encrypted = cursor.Header().GetEncrypted();
        Password = cursor.Header().GetPassword();
    }
    auto take = [&](bool given, auto& value, auto current) {
        if (given)
            Changes = true;
        else
            value = static_cast<std::remove_reference_t<decltype(value)>>(current);
    };
    take(LocaleGiven, LocaleID, cursor.Header().GetLocaleID());
    take(IndexPageSizeGiven, IndexPageSize, cursor.Header().GetIndexPageSize());
    take(BlobBlockSizeGiven, BlobBlockSize, cursor.Header().GetBlobBlockSize());
    take(UserMajorVersionGiven, UserMajorVersion, cursor.Header().GetUserMajorVersion());
    take(UserMinorVersionGiven, UserMinorVersion, cursor.Header().GetUserMinorVersion());
    if (DescriptionGiven)
        Changes = true;
    else
        Description = cursor.Header().GetDescription();
    if (StopWordsGiven || SpaceCharsGiven || IncludeCharsGiven) Changes = true;
}

void TDataQuery::AlterColumn(TCreateField& item, uint16_t& highestNumber) {
    const int found = FindPreparedField(FieldDefinitions, item.Name);
    const TExpToken* nameToken = item.NameToken.get();
    const size_t count = FieldDefinitions.size() - 1;
    if (item.Add) {
        if (found != 0) {
            if (item.IfNotExists) return;
            Verifier().GeneralError(nameToken, "Duplicate " + item.Name + " column not allowed");
        }
        Changes = true;
        auto field = std::make_unique<TFieldDefinition>();
        FillFieldDefinition(*field, item);
        field->FieldNo = ++highestNumber;
        if (item.Position >= 1 && item.Position <= count + 1)
            FieldDefinitions.insert(FieldDefinitions.begin() + item.Position, std::move(field));
        else
            FieldDefinitions.push_back(std::move(field));
        return;
    }
    if (found == 0) {
        if (item.IfExists) return;
        Verifier().ExpectedExpressionError(nameToken, "column name");
    }
    if (item.Drop) {
        Changes = true;
        FieldDefinitions.erase(FieldDefinitions.begin() + found);
        return;
    }
    size_t place = size_t(found);
    if (item.Position >= 1) {
        const size_t to = std::min<size_t>(item.Position, count);
        MoveField(FieldDefinitions, place, to);
        place = to;
    }
    TFieldDefinition& field = *FieldDefinitions[place];
    if (item.DataType != 0) {
        Changes = true;
        field.DataType = item.DataType;
        field.SubType = item.SubType;
        field.Size = 0;
        field.Scale = 0;
        if (item.DataType == NativeType::String || item.DataType == NativeType::Bytes ||
            item.DataType == NativeType::VarBytes)
            field.Size = item.Size;
        if (item.DataType == NativeType::BCD) field.Scale = item.Decimals;
    }
    if (!item.NewName.empty()) {
        Changes = true;
        field.Name = item.NewName.substr(0, TFieldDefinition::NameLength);
    }
    auto replace = [&](bool given, auto& target, const auto& value) {
        if (!given) return;
        Changes = true;
        target = value;
    };
    replace(item.DescriptionGiven, field.Description,
            item.Description.substr(0, TFieldDefinition::DescriptionLength));
    replace(item.CharCaseGiven, field.CharCase, item.CharCase);
    replace(item.RequiredGiven, field.Required, item.Required);
    replace(item.DefaultGiven, field.DefaultValue,
            item.Default.substr(0, TFieldDefinition::ConstraintLength));
    replace(item.MinimumGiven, field.MinValue, item.Minimum.substr(0, TFieldDefinition::ConstraintLength));
    replace(item.MaximumGiven, field.MaxValue, item.Maximum.substr(0, TFieldDefinition::ConstraintLength));
    replace(item.CompressionGiven, field.Compression, item.Compression);
    field.IsExpression = false;
}

void TDataQuery::AlterPrimaryKey(TCreateIndex& item, TDataCursor& cursor, bool& primaryDropped) {
    Changes = true;
    TIndexDefinition& primary = *IndexDefinitions.front();
    if (item.Drop) {
        primary = TIndexDefinition{};
        primary.FieldCount = 1;
        primary.FieldNumbers[0] = kRecordIDFieldNo;
        primaryDropped = true;
        return;
    }
    if (item.Add && !TIndexMaintenance(cursor).GetAutoPrimaryIndex() && !primaryDropped)
        Verifier().GeneralError(item.Line, item.Column,
                                "Cannot REDEFINE an existing primary index using the ADD keyword");
    FillIndexDefinition(primary, item, PreparedFields());
    primary.Descending = false;
    primary.FieldDescending = {};
}

void TDataQuery::PrepareAlterTableQuery() {
    FreeFieldDefinitions();
    FreeIndexDefinitions();
    Changes = false;
    auto cursor = OpenTargetForStructure();
    if (IfExists && !GetDataDirectory()->DataTableExists(TargetTableName, false, false)) return;
    cursor->OpenCursor();
    TakeAlterTableOptions(*cursor);

    FieldDefinitions.push_back(nullptr);
    uint16_t highest = 0;
    for (uint16_t position = 1; position <= cursor->GetFieldCount(); ++position) {
        const TFieldDefinition* field = cursor->Fields().GetFieldDefinitionByPos(position);
        FieldDefinitions.push_back(std::make_unique<TFieldDefinition>(*field));
        highest = std::max(highest, field->FieldNo);
    }
    for (auto& item : CreateFields) AlterColumn(*item, highest);

    TIndexFile& indexFile = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Index();
    const uint8_t indexCount = cursor->GetIndexCount();
    for (uint8_t slot = 0; slot <= indexCount; ++slot)
        IndexDefinitions.push_back(std::make_unique<TIndexDefinition>(indexFile.GetIndexDefinition(slot)));
    IndexDefinitionCount = indexCount;
    bool primaryDropped = false;
    for (auto& item : CreateIndexes) AlterPrimaryKey(*item, *cursor, primaryDropped);

    if (TextIndex) {
        Changes = true;
        FillTextIndexDefinition(PreparedFields());
    } else {
        TextIndexDefinition =
            std::make_unique<TIndexDefinition>(indexFile.GetIndexDefinition(kDefinitionsTextIndexSlot));
    }
    cursor->CloseCursor(false);
}

}  // namespace qdb
