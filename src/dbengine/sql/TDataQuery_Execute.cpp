// Execution of a prepared statement: the driver that runs sub-queries first,
// dispatches on the statement kind, times the run and writes the plan's header
// and trailer, and the data-changing statements INSERT, UPDATE and DELETE with
// their own transaction and COMMIT INTERVAL.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <sstream>
#include <unordered_set>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TTableReadScope.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TPhysicalWalk.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRecordWriter.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TExpressionVerifier.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

namespace {

const std::string kEquals(80, '=');
const std::string kDashes(80, '-');

std::string TrimRight(std::string text) {
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string MergeText(TMergeType type) {
    switch (type) {
        case mtUnion:
            return "UNION";
        case mtUnionAll:
            return "UNION ALL";
        case mtIntersect:
            return "INTERSECT";
        case mtIntersectAll:
            return "INTERSECT ALL";
        case mtExcept:
            return "EXCEPT";
        case mtExceptAll:
            return "EXCEPT ALL";
        default:
            return "";
    }
}

std::string SecondsText(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

// Every table the statement and its sub-queries read.
void HoldSourceTables(TTableReadScope& scope, TDataQuery& query) {
    for (auto* tables : {&query.SourceTables, &query.ExtraTables})
        for (auto& table : *tables)
            if (table->Cursor) scope.Hold(table->Cursor->GetDataTable());
    for (auto* queries : {&query.SubQueries, &query.MergeQueries})
        for (auto& inner : *queries) HoldSourceTables(scope, *inner);
}

// A statement asks once whether any trigger handler would run; when none
// would, its rows skip the trigger procedure. The next statement asks again.
class TStatementTriggerCheck {
  public:
    explicit TStatementTriggerCheck(TSourceTable* target) {
        if (target == nullptr || !target->Cursor || target->DataDirectory == nullptr) return;
        cursor_ = target->Cursor.get();
        cursor_->StatementWithoutTriggers = !target->DataDirectory->Engine().TriggersWanted();
    }
    ~TStatementTriggerCheck() {
        if (cursor_ != nullptr) cursor_->StatementWithoutTriggers = false;
    }
    TStatementTriggerCheck(const TStatementTriggerCheck&) = delete;
    TStatementTriggerCheck& operator=(const TStatementTriggerCheck&) = delete;

  private:
    TDataCursor* cursor_ = nullptr;
};

// A single-byte text of the column's type that ends before the column's last
// place goes to the cursor from where it is: the work copy of PutUpdateValue
// would hold the same bytes up to the same end, so the cursor stores the same.
bool PutTextInColumn(const TUpdateField& field, const TExpToken& value, TDataCursor& cursor,
                     uint8_t* record) {
    if (value.DataType != NativeType::String || field.DataType != NativeType::String || field.Size == 0 ||
        value.SubType == NativeSubType::WideChar || field.SubType == NativeSubType::WideChar)
        return false;
    const size_t within = std::min(
        {size_t(std::max(value.ValueBufferSize, 0)), size_t(field.Size - 1u), size_t(kConversionBufferSize)});
    if (within == 0 || std::memchr(value.ValueBuffer.get(), 0, within) == nullptr) return false;
    cursor.PutField(field.FieldNo, record, value.ValueBuffer.get());
    return true;
}

// The first pass of a DELETE only reads, so it may take the scan window even
// inside the statement's transaction.
class TReadOnlyPassWindow {
  public:
    explicit TReadOnlyPassWindow(TDataCursor& cursor) : cursor_(cursor) {
        cursor_.SeekCache().SetScanWindow(true);
        cursor_.SeekCache().SetScanWindowInTransaction(true);
    }
    ~TReadOnlyPassWindow() {
        cursor_.SeekCache().SetScanWindowInTransaction(false);
        cursor_.SeekCache().SetScanWindow(false);
    }
    TReadOnlyPassWindow(const TReadOnlyPassWindow&) = delete;
    TReadOnlyPassWindow& operator=(const TReadOnlyPassWindow&) = delete;

  private:
    TDataCursor& cursor_;
};

}  // namespace

// --- Bridges -------------------------------------------------------------------------------------

void TDataQuery::AbortProgress(uint16_t percentDone, bool& abort) {
    Owner().DoAbortProgress(percentDone, abort);
}

void TDataQuery::ResetAllSourceFilters() {
    // Every run places its WHERE filters anew, as the first run did.
    WhereFiltersApplied = false;
    for (auto& table : SourceTables)
        for (auto& join : table->Joins) {
            join->FreeJoinFilterHandle();
            join->ScanPlanGenerated = false;
        }
    for (auto& table : SourceTables) {
        // Bitmap navigation is on only while a filter is active, so a cursor
        // without filters has nothing to drop.
        if (table->Cursor && table->Cursor->Filters().GetFilterCount() > 0)
            table->Cursor->Filters().DropAllFilters();
        SubSelectFilterHandle = nullptr;
        table->EOF_ = false;
        // A held key range stays until the run decides whether it takes one.
        table->KeyRangeTaken = false;
    }
}

void TDataQuery::SetCursorChangeDetection(bool noDetection) {
    const TSourceTable* master = GetMasterSourceTable();
    if (master == nullptr) return;
    for (auto& table : SourceTables) {
        if (!table->Cursor || table->DataDirectory != master->DataDirectory) continue;
        if (!AnsiSameText(table->TableName, master->TableName)) continue;
        table->Cursor->NoChangeDetection = noDetection;
    }
}

// --- The driver ----------------------------------------------------------------------------------

bool TDataQuery::ExecuteQuery(TDataCursor*& result) {
    result = nullptr;
    const uint32_t start = OSGetCoarseTickCount();
    const bool plan = GetGeneratePlan();
    const bool top = SubSelectType == stNone && MergeType == mtNone;
    // A statement that only reads locks each table and looks for changes
    // once; one that writes keeps the per-block locks, so that it never waits
    // for writers while holding readers back.
    TTableReadScope readScope;
    if (top && StatementType == skSelect && TargetTableName.empty()) HoldSourceTables(readScope, *this);
    if (plan) {
        if (top) {
            Plan(kEquals);
            Plan("SQL statement (Executed with 4.29 Build 4)");
            Plan(kEquals);
        } else {
            Plan(kDashes);
            Plan(SubSelectType != stNone ? std::string("Sub-query") : MergeText(MergeType) + " query");
            Plan(kDashes);
        }
        Plan("");
        Plan(TrimRight(StatementText));
        Plan("");
    }
    for (auto& query : SubQueries) {
        TDataCursor* ignored = nullptr;
        if (!query->ExecuteQuery(ignored)) return false;
    }
    for (auto& query : MergeQueries) {
        TDataCursor* ignored = nullptr;
        if (!query->ExecuteQuery(ignored)) return false;
    }

    result = nullptr;
    switch (StatementType) {
        case skSelect:
            if (SubSelectType == stInsertSelect) {
                // Its rows are read by the INSERT, which applies its conditions.
                WhereFilterCosts = 0;
                ResetAllSourceFilters();
                TempScanExpression = false;
                TempScanTokens.reset();
                if (!Owner().Params.empty()) {
                    if (WhereTokens) VerifyWhereExpression(true);
                    if (ScanTokens) VerifyScanExpression(true);
                    if (Joins) VerifyJoins(true);
                }
                RefreshSourceTables();
                RefreshExtraTables();
                break;
            }
            WhereFilterCosts = 0;
            ResetAllSourceFilters();
            TempScanExpression = false;
            TempScanTokens.reset();
            if (!Owner().Params.empty()) {
                if (WhereTokens) VerifyWhereExpression(true);
                if (ScanTokens) VerifyScanExpression(true);
                if (Joins) VerifyJoins(true);
            }
            RefreshSourceTables();
            RefreshExtraTables();
            aborted_ = !ExecuteSelectStatement();
            result = ResultCursor;
            break;
        case skInsert:
        case skUpdate:
        case skDelete: {
            WhereFilterCosts = 0;
            ResetAllSourceFilters();
            TempScanExpression = false;
            TempScanTokens.reset();
            if (!Owner().Params.empty()) {
                if (StatementType != skDelete) VerifyUpdateValues(true);
                if (StatementType != skInsert) {
                    if (WhereTokens) VerifyWhereExpression(true);
                    if (ScanTokens) VerifyScanExpression(true);
                    if (Joins) VerifyJoins(true);
                }
            }
            if (!(StatementType == skInsert && SubQueries.empty())) {
                RefreshSourceTables();
                RefreshExtraTables();
            } else if (!ExtraTables.empty()) {
                RefreshExtraTables();
            }
            TStatementTriggerCheck triggers(GetMasterSourceTable());
            if (StatementType == skUpdate) {
                ExecuteUpdateQuery();
            } else if (StatementType == skDelete) {
                ExecuteDeleteQuery();
            } else if (!SubQueries.empty()) {
                ExecuteSubSelectInsertQuery();
            } else {
                ExecuteInsertQuery();
            }
            break;
        }
        case skStartTransaction: {
            TDataDirectory& directory = *GetDataDirectory();
            if (directory.InTransaction())
                ExecuteError("Transaction already in progress for " + directory.GetProperDataDirectoryName() +
                             " database");
            directory.StartTransaction(false, TransactionTables.get());
            break;
        }
        case skRollback:
        case skCommit: {
            TDataDirectory& directory = *GetDataDirectory();
            if (!directory.InTransaction())
                ExecuteError("No transaction in progress for " + directory.GetProperDataDirectoryName() +
                             " database");
            if (StatementType == skRollback)
                directory.RollbackTransaction(false);
            else
                directory.CommitTransaction(Flush, true, false);
            break;
        }
        case skCreateTable:
        case skCreateIndex:
        case skAlterTable:
        case skEmptyTable:
        case skOptimizeTable:
        case skExportTable:
        case skImportTable:
        case skVerifyTable:
        case skRepairTable:
        case skUpgradeTable:
        case skDropTable:
        case skRenameTable:
        case skDropIndex:
            ExecuteMaintenanceQuery();
            break;
        default:
            break;
    }
    if (aborted_) return false;

    ExecutionTime = OSCalcElapsedTime(start, OSGetCoarseTickCount()) / 1000.0;
    if (plan) {
        if (top) {
            Plan(kEquals);
            Plan(">>>>> " + std::to_string(RowsAffected) + " rows affected in " + SecondsText(ExecutionTime) +
                 " seconds");
            Plan(kEquals);
        } else {
            Plan(kDashes);
            Plan("");
        }
    }
    return true;
}

// --- Column and value lists ----------------------------------------------------------------------

void TDataQuery::AddAllUpdateFields(TSourceTable& table, int32_t line, int32_t column) {
    // Inserted where the "*" stood, in field order.
    TDataCursor& cursor = *table.Cursor;
    const uint16_t count = cursor.GetPhysicalFieldCount();
    size_t at = insertAt_;
    for (uint16_t no = 1; no <= count; ++no) {
        const TFieldDefinition* definition = cursor.Fields().GetFieldDefinitionByNumber(no);
        if (definition == nullptr || definition->Hidden) continue;
        auto field = std::make_unique<TUpdateField>(*this);
        field->FieldName = definition->Name;
        field->TableName = table.AliasName;
        field->Text = definition->Name;
        TExpToken* token = NewToken();
        token->TokenType = etFIELD;
        token->TokenText = definition->Name;
        token->FieldName = definition->Name;
        token->Line = line;
        token->Column = column;
        field->ColumnToken.reset(token);
        UpdateFields.insert(UpdateFields.begin() + std::ptrdiff_t(at++), std::move(field));
    }
    insertAt_ = at;
}

void TDataQuery::VerifyUpdateFields(bool allowAll) {
    TSourceTable* master = GetMasterSourceTable();
    if (master == nullptr) return;
    const TExpTokenTypeSet columnKinds = MakeTokenTypeSet({etFIELD});
    size_t i = 0;
    while (i < UpdateFields.size()) {
        TUpdateField& field = *UpdateFields[i];
        TExpToken* token = field.ColumnToken.get();
        const bool star = field.FieldName == "*";
        TSourceTable* table = nullptr;
        uint16_t no = 0;
        if (!field.TableName.empty())
            table = FindSourceTable(field.TableName);
        else if (star)
            table = master;
        else
            table = FindSourceTableForField("", field.FieldName, no, false);
        if (table == nullptr) table = star || !field.TableName.empty() ? nullptr : master;
        if (star && !allowAll) Verifier().ExpectedTokenTypesError(token, columnKinds);
        if (table == nullptr) Verifier().ExpectedTokenTypesError(token, columnKinds);
        if (table != master)
            Verifier().GeneralError(token,
                                    "Only columns from the table being updated can be assigned a value");
        if (star) {
            const int32_t line = token ? token->Line : 0;
            const int32_t column = token ? token->Column : 0;
            UpdateFields.erase(UpdateFields.begin() + std::ptrdiff_t(i));
            insertAt_ = i;
            // The inserted columns are bound by the walk like named ones.
            AddAllUpdateFields(*table, line, column);
            continue;
        }
        no = table->FindField(field.FieldName);
        const TFieldDefinition* definition =
            no == 0 ? nullptr : table->Cursor->Fields().GetFieldDefinitionByNumber(no);
        if (definition == nullptr) Verifier().ExpectedTokenTypesError(token, columnKinds);
        field.SourceTable = table;
        field.TableName = table->AliasName;
        field.FieldName = definition->Name;
        field.FieldNo = no;
        field.Text = definition->Name;
        field.DataType = definition->DataType;
        field.SubType = definition->SubType;
        field.Size = definition->PhysicalSize;
        field.Scale = definition->Scale;
        if (token != nullptr) {
            token->TokenType = etFIELD;
            token->TableName = table->AliasName;
            token->FieldName = definition->Name;
            token->FieldNo = no;
            token->FieldSource = static_cast<TExpFieldSource*>(table);
            token->DataType = definition->DataType;
            token->SubType = definition->SubType;
            token->DataSize = definition->PhysicalSize;
            token->Scale = definition->Scale;
        }
        ++i;
    }
    // INSERT ... SELECT takes its values from the sub-select's columns.
    if (UpdateValues.size() != UpdateFields.size() && !UpdateFields.empty()) {
        const TExpToken* at = UpdateValues.size() > UpdateFields.size()
                                  ? UpdateFields.back()->ColumnToken.get()
                                  : UpdateFields[UpdateValues.size()]->ColumnToken.get();
        Verifier().GeneralError(at, "The number of columns must match match the number of values");
    }
    BlobColumns = std::any_of(UpdateFields.begin(), UpdateFields.end(),
                              [](const auto& f) { return f->DataType == NativeType::Blob; });
}

TDataQuery::TParamShape TDataQuery::ParamShape(const TExpToken& token) {
    return {token.DataType, token.SubType, token.Scale, token.IsNull, token.DataSize};
}

bool TDataQuery::ParamsKeepVerifiedShapes() const {
    const std::vector<TExpToken*>& params = Owner().Params;
    if (params.size() != verifiedParamShapes_.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (!(ParamShape(*params[i]) == verifiedParamShapes_[i])) return false;
    return true;
}

void TDataQuery::VerifyUpdateValues(bool allowNull) {
    if (StatementType == skInsert && !SubQueries.empty()) return;
    // Only values that are plain constants and parameters: an operator or a
    // function keeps sizes its runs may have changed, which verifying resets.
    if (!insertValuesConstant_)
        insertValuesConstant_ = StatementType == skInsert &&
                                std::all_of(UpdateValues.begin(), UpdateValues.end(), [](const auto& value) {
                                    const TExpToken* token = value->ValueExpression.get();
                                    return token != nullptr && token->TokenType == etCONST;
                                });
    const bool insertValues = allowNull && insertValuesConstant_;
    if (insertValues && insertValuesVerified_ && ParamsKeepVerifiedShapes()) return;
    insertValuesVerified_ = false;
    const std::vector<TExpToken*>& params = Owner().Params;
    if (insertValues) {
        verifiedParamShapes_.clear();
        for (const TExpToken* token : params) verifiedParamShapes_.push_back(ParamShape(*token));
    }
    VerifyUpdateValueExpressions(allowNull);
    // A parameter the verification retyped (a text for a date column) is
    // retyped again on every run, after the run has set it afresh.
    if (insertValues) insertValuesVerified_ = ParamsKeepVerifiedShapes();
}

void TDataQuery::VerifyUpdateValueExpressions(bool allowNull) {
    TExpressionVerifier& verifier = Verifier();
    for (size_t i = 0; i < UpdateValues.size() && i < UpdateFields.size(); ++i) {
        TExpToken* value = UpdateValues[i]->ValueExpression.get();
        TExpToken* column = UpdateFields[i]->ColumnToken.get();
        if (value == nullptr || column == nullptr) continue;
        // INSERT values name no column; LASTAUTOINC still finds its table through the query.
        if (StatementType == skInsert)
            verifier.SetFieldCallback(this, nullptr);
        else
            verifier.SetFieldCallback(this, VerifyExpressionFieldData);
        verifier.VerifyExpression(value, false, allowNull);
        verifier.VerifyDateTimeLiteral(column, value);
        verifier.CheckArgumentTypes(column, value, allowNull);
    }
}

// --- Writing values ------------------------------------------------------------------------------

void TDataQuery::PutUpdateValue(TUpdateField& field, TExpToken& value, bool update) {
    TSourceTable& target = *GetMasterSourceTable();
    TDataCursor& cursor = *target.Cursor;
    uint8_t* record = target.RecordBuffer.data();
    if (field.DataType == NativeType::Blob) {
        cursor.Blobs().OpenBlob(field.FieldNo, record, false, false, false, kBlobOpenReadWrite);
        cursor.Blobs().TruncateBlob(field.FieldNo, record, 0, false);
        if (!value.IsNull && value.ValueBuffer) {
            int32_t length = value.DataSize;
            const bool terminated =
                value.DataType == NativeType::String ||
                (value.DataType == NativeType::Blob && value.SubType == NativeSubType::Memo);
            length = std::min(length, value.ValueBufferSize);
            // Texts are stored without their terminating zero.
            if (terminated)
                length =
                    int32_t(strnlen(reinterpret_cast<const char*>(value.ValueBuffer.get()), size_t(length)));
            if (length > 0)
                cursor.Blobs().PutBlob(field.FieldNo, record, 0, value.ValueBuffer.get(), length, false);
        }
        return;
    }
    if (value.IsNull || !value.ValueBuffer) {
        cursor.PutField(field.FieldNo, record, nullptr);
        return;
    }
    // A value of the column's own type, other than a text, needs neither a
    // conversion nor a cut: the cursor reads the column's size straight from it.
    if (value.DataType == field.DataType && field.DataType != NativeType::String &&
        value.ValueBufferSize >= int32_t(field.Size)) {
        cursor.PutField(field.FieldNo, record, value.ValueBuffer.get());
        return;
    }
    if (PutTextInColumn(field, value, cursor, record)) return;
    // Filled only as far as anything reads it: the conversion reads the value's
    // size (a fixed-size value its type's size, at most a BCD image) and writes
    // the column's, the cursor reads the column's size.
    std::array<uint8_t, kConversionBufferSize + 1> work;
    const size_t readTo = std::min(
        work.size(),
        std::max({size_t(std::max(value.DataSize, 0)), size_t(field.Size), vcl::TBcd::ImageSize}) + 1);
    const size_t copied =
        std::min(size_t(std::clamp(value.ValueBufferSize, 0, kConversionBufferSize)), readTo);
    std::memcpy(work.data(), value.ValueBuffer.get(), copied);
    std::memset(work.data() + copied, 0, readTo - copied);
    if (value.DataType != field.DataType) {
        if (!ConvertExpression(value.DataType, uint16_t(std::min(value.DataSize, kConversionBufferSize)),
                               value.Scale, field.DataType, field.Size, field.Scale,
                               std::span<uint8_t>(work.data(), kConversionBufferSize)))
            ExecuteError("Internal error: type mismatch between column " + field.FieldName +
                         " and constant value " + field.Text +
                         (update ? " in UPDATE statement" : " in INSERT statement"));
    }
    // A text longer than the column is cut at the column.
    if (field.DataType == NativeType::String && field.Size > 0)
        work[std::min<size_t>(field.Size - 1, kConversionBufferSize)] = 0;
    cursor.PutField(field.FieldNo, record, work.data());
}

// --- INSERT, UPDATE, DELETE ----------------------------------------------------------------------

bool TDataQuery::StartOwnTransaction() {
    TSourceTable& target = *GetMasterSourceTable();
    TDataDirectory& directory = *target.DataDirectory;
    if (directory.InTransaction()) return false;
    if (!CommitIntervalGiven) {
        TDataEngine& engine = directory.Engine();
        const int32_t recordSize = std::max<int32_t>(1, target.Cursor->GetPhysicalRecordSize());
        CommitInterval =
            std::max<int32_t>(1, std::min<int32_t>((2 * engine.MaxTableDataBufferSize) / recordSize,
                                                   engine.MaxTableDataBufferCount));
    }
    if (!TransactionTables) TransactionTables = std::make_unique<std::vector<std::string>>();
    TransactionTables->assign(1, target.TableName);
    directory.StartTransaction(false, TransactionTables.get());
    return true;
}

// The statement's own cursor of the target is read after its appends only by
// a trigger handler, which is given it: without one, the cursor need not find
// its place again after each new row.
bool TDataQuery::RepositionAfterInsert(const TDataCursor& cursor) {
    return !cursor.StatementWithoutTriggers;
}

void TDataQuery::PlaceInsertValues(TSourceTable& target) {
    TDataCursor& cursor = *target.Cursor;
    const size_t count = std::min(UpdateFields.size(), UpdateValues.size());
    placements_.assign(count, TPlainPlacement{});
    for (size_t i = 0; i < count; ++i) {
        const TUpdateField& field = *UpdateFields[i];
        TPlainPlacement& place = placements_[i];
        place.Value = UpdateValues[i]->ValueExpression.get();
        place.DataType = field.DataType;
        const TFieldDefinition* definition = cursor.PlainPutField(field.FieldNo);
        if (definition == nullptr || definition->DataType != field.DataType ||
            definition->PhysicalSize != field.Size)
            continue;
        if (definition->Offset + 1u + definition->PhysicalSize > target.RecordBuffer.size()) continue;
        place.Offset = int32_t(definition->Offset);
        place.Size = definition->PhysicalSize;
    }
    placementsCursor_ = &cursor;
    placementsAlterMode_ = cursor.AlterMode;
}

// What PutUpdateValue does with a null or a value of the column's own type,
// for a column whose bytes the cursor stores as they are given.
inline bool TDataQuery::PutPlainValue(const TPlainPlacement& place, const TExpToken& value, uint8_t* record) {
    if (place.Offset < 0) return false;
    uint8_t* flag = record + place.Offset;
    if (value.IsNull) {
        std::memset(flag + 1, 0, place.Size);
        *flag = FieldIsNull;
        return true;
    }
    if (value.DataType != place.DataType || value.ValueBufferSize < int32_t(place.Size)) return false;
    // Integers, dates and floats move as one word.
    if (place.Size == 4)
        std::memcpy(flag + 1, value.ValueBuffer.get(), 4);
    else if (place.Size == 8)
        std::memcpy(flag + 1, value.ValueBuffer.get(), 8);
    else
        std::memcpy(flag + 1, value.ValueBuffer.get(), place.Size);
    *flag = FieldHasValue;
    return true;
}

void TDataQuery::ExecuteInsertQuery() {
    RowsAffected = 0;
    TSourceTable& target = *GetMasterSourceTable();
    uint8_t* record = target.RecordBuffer.data();
    TDataCursor& cursor = *target.Cursor;
    cursor.Rules().InitRecord(record);
    if (placementsCursor_ != &cursor || placementsAlterMode_ != cursor.AlterMode ||
        placements_.size() != std::min(UpdateFields.size(), UpdateValues.size()))
        PlaceInsertValues(target);
    for (size_t i = 0; i < placements_.size(); ++i) {
        TExpToken* value = placements_[i].Value;
        // A constant or parameter that has its buffer and is not marked out of
        // range is left as it is by the evaluation: a run of a prepared INSERT
        // of parameters goes straight to the values.
        const bool held =
            value != nullptr && value->TokenType == etCONST && value->ValueBuffer && !value->OutOfRange;
        if (held && PutPlainValue(placements_[i], *value, record)) continue;
        if (!held) EvaluateExpressionToken(value, nullptr, this, nullptr, uint32_t(LocaleID));
        PutUpdateValue(*UpdateFields[i], *value, false);
    }
    cursor.AppendRecord(record, RepositionAfterInsert(cursor));
    RowsAffected = 1;
}

void TDataQuery::ProcessSubSelectUpdateValues() {
    TDataQuery& sub = *SubQueries.front();
    if (sub.Grouped || sub.Distinct || sub.AggregateExpressions || !sub.MergeQueries.empty())
        ExecuteError("INSERT ... SELECT with grouping, DISTINCT or merged queries is not supported");
    TExpressionVerifier& verifier = Verifier();
    auto addValue = [&](TExpToken* expression, const std::string& text) {
        auto value = std::make_unique<TUpdateValue>(*this);
        value->Text = text;
        value->ValueExpression.reset(expression);
        verifier.SetFieldCallback(&sub, VerifyExpressionFieldData);
        verifier.VerifyExpression(expression, false, true);
        UpdateValues.push_back(std::move(value));
    };
    for (auto& column : sub.ResultFields) {
        if (column->Hidden) continue;
        if (column->Calculation != rcNone)
            ExecuteError("INSERT ... SELECT with grouping, DISTINCT or merged queries is not supported");
        if (column->SourceFieldName == "*") {
            for (auto& table : sub.SourceTables) {
                if (!column->CorrelationName.empty() &&
                    !AnsiSameText(column->CorrelationName, table->AliasName))
                    continue;
                TDataCursor& cursor = *table->Cursor;
                for (uint16_t no = 1; no <= cursor.GetPhysicalFieldCount(); ++no) {
                    const TFieldDefinition* definition = cursor.Fields().GetFieldDefinitionByNumber(no);
                    if (definition == nullptr || definition->Hidden) continue;
                    TExpToken* token = NewToken();
                    token->TokenType = etFIELD;
                    token->TokenText = definition->Name;
                    token->FieldName = definition->Name;
                    token->TableName = table->AliasName;
                    token->Owner = &sub;
                    addValue(token, definition->Name);
                }
            }
            continue;
        }
        TExpToken* copy = CopyExpressionTokens(column->ExpressionTree.get());
        if (copy != nullptr) copy->Owner = &sub;
        addValue(copy, column->Text);
    }
}

void TDataQuery::ExecuteSubSelectInsertQuery() {
    TDataQuery& sub = *SubQueries.front();
    TSourceTable& target = *GetMasterSourceTable();
    TDataCursor& cursor = *target.Cursor;
    TDataDirectory& directory = *target.DataDirectory;
    const bool callerTransaction = directory.InTransaction();
    bool ownTransaction = false;
    aborted_ = false;
    RowsAffected = 0;
    try {
        ownTransaction = StartOwnTransaction();
        if (sub.Where) sub.EvaluateWhereExpression(true);
        if (sub.Joins) sub.ProcessJoins();
        if (sub.Where) sub.EvaluateWhereExpression(false);
        // The new rows are built first, one after another in one block: a SELECT
        // from the target itself must not read the rows it adds.
        std::vector<uint8_t> rows;
        const size_t rowSize = target.RecordBuffer.size();
        uint8_t* record = target.RecordBuffer.data();
        int32_t read = 0;
        TTypedTempScanScope typedScan(sub);
        for (bool more = sub.FirstRecordRead(); more; more = sub.NextRecordRead()) {
            if (sub.ScanExpression && !sub.EvaluateScanExpression()) continue;
            if (sub.TempScanExpression && !sub.EvaluateTempScanExpression()) continue;
            if (sub.Top >= 0 && read >= sub.Top) break;
            ++read;
            cursor.Rules().InitRecord(record);
            for (size_t i = 0; i < UpdateFields.size() && i < UpdateValues.size(); ++i) {
                if (UpdateFields[i]->DataType == NativeType::Blob)
                    ExecuteError("INSERT ... SELECT into BLOB columns is not supported");
                TExpToken* value = UpdateValues[i]->ValueExpression.get();
                EvaluateExpressionToken(value, nullptr, &sub, EvaluateExpressionFieldData,
                                        uint32_t(LocaleID));
                PutUpdateValue(*UpdateFields[i], *value, false);
            }
            rows.insert(rows.end(), record, record + rowSize);
        }
        const size_t rowTotal = size_t(read);
        int32_t rowCount = 0;
        bool abort = false;
        int32_t lastProgress = 0;
        const int32_t total = std::max<int32_t>(1, int32_t(rowTotal));
        for (size_t row = 0; row < rowTotal; ++row) {
            const int32_t percent = int32_t(int64_t(rowCount + 1) * 100 / total);
            if (percent != lastProgress) {
                AbortProgress(uint16_t(percent), abort);
                lastProgress = percent;
            }
            if (abort) break;
            std::memcpy(record, rows.data() + row * rowSize, rowSize);
            cursor.AppendRecord(record, RepositionAfterInsert(cursor));
            ++rowCount;
            if (callerTransaction) RowsAffected = rowCount;
            if ((!callerTransaction || CommitIntervalGiven) && CommitInterval > 0 &&
                rowCount % CommitInterval == 0) {
                directory.CommitTransaction(Flush, false, false);
                cursor.SynchLastUpdateStamps();
                RowsAffected = rowCount;
            }
        }
        if (abort) {
            aborted_ = true;
            if (ownTransaction) {
                ownTransaction = false;
                directory.RollbackTransaction(false);
            }
        } else {
            if (ownTransaction) {
                ownTransaction = false;
                directory.CommitTransaction(Flush, true, false);
            }
            RowsAffected = rowCount;
        }
    } catch (...) {
        if (ownTransaction && directory.InTransaction()) {
            try {
                directory.RollbackTransaction(false);
            } catch (...) {
            }
        }
        throw;
    }
}

void TDataQuery::ExecuteUpdateQuery() {
    ExecuteRowChanges(false);
}

void TDataQuery::ExecuteDeleteQuery() {
    ExecuteRowChanges(true);
}

void TDataQuery::ExecuteRowChanges(bool deleting) {
    aborted_ = false;
    TSourceTable& target = *GetMasterSourceTable();
    TDataCursor& cursor = *target.Cursor;
    TDataDirectory& directory = *target.DataDirectory;
    const bool callerTransaction = directory.InTransaction();
    bool ownTransaction = false;
    try {
        ownTransaction = StartOwnTransaction();
        // The rows the statement changes need no record lock each while the
        // table lock can be had; it goes with the statement's transaction.
        if (ownTransaction) cursor.Locks().HoldTableLockForTransaction();
        // The conditions are applied under the transaction lock, so the rows
        // they pick cannot change before they are written.
        if (Where) {
            if (GetGeneratePlan()) GenerateWherePlan();
            EvaluateWhereExpression(true);
        }
        if (Joins) ProcessJoins();
        if (Where) EvaluateWhereExpression(false);
        if (ScanExpression && GetGeneratePlan()) {
            Plan("Scan Expression Execution");
            Plan("-------------------------");
            Plan("");
            Plan("The expression:");
            Plan("");
            Plan(BuildExpressionLiteral(ScanTokens.get()));
            Plan("");
            Plan(
                "is UN-OPTIMIZED and will be applied to each candidate row in the result set as the result "
                "set is "
                "generated");
            Plan("");
        }
        SetCursorChangeDetection(true);
        RowsAffected = 0;
        int32_t rowCount = 0;
        int32_t counter = 1;
        const int32_t total = std::max<int32_t>(1, cursor.GetRecordCount());
        int32_t lastProgress = 0;
        int32_t lastPhysical = -1;
        const int32_t step = std::max<int32_t>(1, GetProgressPercent());
        bool abort = false;
        // Every target row changes once, however many joined rows match it and
        // wherever the change moves it in the cursor's order.
        std::unordered_set<int32_t> changed;

        auto commitStep = [&] {
            if (callerTransaction && !CommitIntervalGiven) {
                RowsAffected = rowCount;
                return;
            }
            if (callerTransaction) RowsAffected = rowCount;
            if (CommitInterval > 0 && rowCount % CommitInterval == 0) {
                directory.CommitTransaction(Flush, false, false);
                cursor.SynchLastUpdateStamps();
                RowsAffected = rowCount;
            }
        };

        // The progress of the scan as it reaches its counter-th physical record.
        auto reportProgress = [&] {
            const int32_t percent = int32_t(int64_t(counter) * 100 / total);
            if (percent >= lastProgress + step) {
                AbortProgress(uint16_t(std::min(percent, 100)), abort);
                lastProgress = percent;
            }
            ++counter;
        };
        auto accepted = [&] {
            return !(ScanExpression && !EvaluateScanExpression()) &&
                   !(TempScanExpression && !EvaluateTempScanExpression());
        };

        TTypedTempScanScope typedScan(*this);
        // Without joins and triggers a DELETE reads first and deletes after: the
        // scan then passes the cache by, and the rows it picks stay as they are
        // under the transaction lock. The progress is told in the same steps, each
        // before the deletes the single pass would have made after it.
        const bool collectFirst = deleting && !Joins && SourceTables.size() == 1 && !cursor.GetIsRemote() &&
                                  cursor.StatementWithoutTriggers && cursor.GetIsPhysicalNavigation();
        if (collectFirst) {
            std::vector<int32_t> numbers, reachedAt;
            int32_t visited = 0;
            {
                TReadOnlyPassWindow window(cursor);
                // As the first read would, a condition without columns that fails reads nothing.
                const bool none =
                    (ScanExpression && !ContainsFields(ScanTokens.get()) && !EvaluateScanExpression()) ||
                    (TempScanExpression && !ContainsFields(TempScanTokens.get()) &&
                     !EvaluateTempScanExpression());
                uint8_t* record = target.RecordBuffer.data();
                if (!none)
                    TPhysicalWalk(cursor).Walk(record, [&](int32_t physical) {
                        // Only live records are rows of the source.
                        if (record[0] != 0) return;
                        ++visited;
                        if (!accepted()) return;
                        numbers.push_back(physical);
                        reachedAt.push_back(visited);
                    });
            }
            auto progressThrough = [&](int32_t reached) {
                while (counter <= reached && !abort) reportProgress();
            };
            // The rows go in runs that end where the single pass would tell its
            // progress or commit, so both come between the same rows as before.
            const bool commits = !(callerTransaction && !CommitIntervalGiven) && CommitInterval > 0;
            auto progressDue = [&](int32_t reached) {
                return reached >= counter && int32_t(int64_t(reached) * 100 / total) >= lastProgress + step;
            };
            uint8_t* record = target.RecordBuffer.data();
            size_t i = 0;
            while (i < numbers.size() && !abort) {
                progressThrough(reachedAt[i]);
                if (abort) break;
                size_t end = i + 1;
                const size_t room =
                    commits ? size_t(CommitInterval - rowCount % CommitInterval) : numbers.size();
                while (end < numbers.size() && end - i < room && !progressDue(reachedAt[end])) ++end;
                const size_t deleted = cursor.RecordWriter().DeleteRecordRun(
                    std::span<const int32_t>(numbers.data() + i, end - i));
                for (size_t k = 0; k < deleted; ++k) {
                    ++rowCount;
                    commitStep();
                }
                i += deleted;
                if (i == end) continue;
                // The row the run stopped at is deleted alone, which tells why it could not be.
                if (cursor.GetPhysicalRecord(numbers[i], record, true) != 0)
                    ExecuteError("Internal error: a row to delete is gone from " + target.TableName);
                cursor.DeleteRecord(record, false);
                ++rowCount;
                commitStep();
                ++i;
            }
            progressThrough(visited);
        }
        bool more = !collectFirst && FirstRecordRead();
        while (more && !abort) {
            const int32_t physical = cursor.GetCurrentPhysicalRecord();
            if (physical != lastPhysical) {
                lastPhysical = physical;
                reportProgress();
                if (abort) break;
            }
            if (!accepted()) {
                more = NextRecordRead();
                continue;
            }
            if (deleting) {
                cursor.DeleteRecord(target.RecordBuffer.data(), false);
                ++rowCount;
                commitStep();
                more = RefreshRecordRead();
                continue;
            }
            if (changed.count(physical) != 0) {
                more = NextRecordRead();
                continue;
            }
            uint8_t* record = target.RecordBuffer.data();
            cursor.GetCurrentRecord(record, true);
            try {
                for (size_t i = 0; i < UpdateFields.size() && i < UpdateValues.size(); ++i) {
                    TExpToken* value = UpdateValues[i]->ValueExpression.get();
                    EvaluateExpressionToken(value, nullptr, this, EvaluateExpressionFieldData,
                                            uint32_t(LocaleID));
                    PutUpdateValue(*UpdateFields[i], *value, true);
                }
                cursor.ModifyRecord(record, true, false);
            } catch (...) {
                cursor.CancelRecord();
                throw;
            }
            cursor.GetCurrentRecord(record, false);
            changed.insert(cursor.GetCurrentPhysicalRecord());
            ++rowCount;
            commitStep();
            if (BlobColumns)
                for (auto& table : SourceTables)
                    if (table->Cursor) {
                        table->Cursor->Blobs().UpdateBlobBlocks(table->RecordBuffer.data(), false, false);
                        table->Cursor->Blobs().FreeAllBlobs(false, false);
                    }
            more = NextRecordRead();
        }
        if (!abort) {
            if (ownTransaction) {
                ownTransaction = false;
                directory.CommitTransaction(Flush, true, false);
                RowsAffected = rowCount;
            } else {
                RowsAffected = rowCount;
            }
            if (lastProgress != 100) {
                bool ignored = false;
                AbortProgress(100, ignored);
            }
        } else {
            aborted_ = true;
            if (ownTransaction) {
                ownTransaction = false;
                directory.RollbackTransaction(false);
            }
        }
        SetCursorChangeDetection(false);
    } catch (...) {
        SetCursorChangeDetection(false);
        if (ownTransaction && directory.InTransaction()) {
            try {
                directory.RollbackTransaction(false);
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace qdb
