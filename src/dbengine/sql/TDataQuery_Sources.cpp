// Opening and refreshing the source tables, finding the table of a column, and
// reading rows across the joins.
#include <algorithm>
#include <utility>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// Width counts the characters since the last line end, so a line of exactly 80 stays whole and the
// 81st character triggers the break.
constexpr size_t kPlanLineWidth = 80;

bool IsPlanBreak(char c) {
    return c == ' ' || c == ',' || c == '-';
}

// Breaks lines longer than the plan width after the last space, comma or hyphen
// that fits; a line without one stays whole.
std::string WrapPlanText(std::string_view text) {
    std::string out;
    size_t lineStart = 0;
    // Offset in out just past the last break character of the current line. The value npos means
    // the line has none yet, which is how a long unbroken word stays whole.
    size_t lastBreak = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        // Line ends already in the text restart the count, so only the part after them is
        // measured.
        if (c == '\r' || c == '\n') {
            lineStart = out.size();
            lastBreak = std::string::npos;
            continue;
        }
        if (IsPlanBreak(c)) lastBreak = out.size();
        // A 70-letter word, a space and a 20-letter word: the space sets lastBreak to 71, and the
        // tenth letter of the second word makes 81 characters. The line end goes in at 71,
        // lineStart becomes 73, and the ten letters already copied count toward the new line.
        if (out.size() - lineStart > kPlanLineWidth && lastBreak != std::string::npos &&
            lastBreak > lineStart) {
            out.insert(lastBreak, "\r\n");
            lineStart = lastBreak + 2;
            lastBreak = std::string::npos;
        }
    }
    return out;
}

}  // namespace

// Each call adds one entry, and an empty text gives a blank line. Nothing here asks whether a plan
// is wanted, so callers test GetGeneratePlan first. A wrapped entry holds its line ends inside one
// string.
void TDataQuery::Plan(std::string_view text) {
    Owner().PlanLines.push_back(WrapPlanText(text));
}

// Joins keep pointers to other source tables, so the joins of every table go before the first
// table is destroyed.
void TDataQuery::FreeSourceTables() {
    for (auto& table : SourceTables) table->FreeJoins();
    SourceTables.clear();
}

void TDataQuery::OpenSourceTables() {
    uint16_t order = 0;
    for (auto& table : SourceTables) {
        // Orders start at 1 in list order. ReduceWhereJoin later compares them to decide which
        // table of a join leads.
        table->JoinOrder = ++order;
        table->Open(StatementType != skSelect);
    }
    // The first table can give the locale only after it is open. Expression evaluation and filter
    // building pass this LocaleID on, so it has to be settled before they run.
    if (!LocaleGiven && !SourceTables.empty())
        LocaleID = SourceTables.front()->Cursor->Header().GetLocaleID();
}

// Tables already open are skipped, so this can run again after AddExtraTable has added more.
void TDataQuery::OpenExtraTables() {
    for (auto& table : ExtraTables)
        if (!table->IsOpen()) table->Open(false);
}

void* TDataQuery::AddExtraTable(void* query, std::string_view tableName) {
    // Without a query (INSERT values read no table) the function answers 0.
    if (query == nullptr) return nullptr;
    // The caller's void pointer must have been made from a TDataQuery pointer, because the cast
    // back checks nothing.
    TDataQuery& self = *static_cast<TDataQuery*>(query);
    auto table = std::make_unique<TSourceTable>(self);
    table->SetTableName(tableName);
    self.ExtraTables.push_back(std::move(table));
    // The pointer is converted to TExpFieldSource before it becomes void, so the receiver must
    // cast it back to exactly that type. ExtraTables keeps ownership, and the table is still
    // closed here until OpenExtraTables runs.
    return static_cast<TExpFieldSource*>(self.ExtraTables.back().get());
}

void TDataQuery::RefreshSourceTables() {
    // A table that this run's own planning opened read its files under the
    // read lock a moment ago: a refresh would only lock and find nothing new.
    // Its writes and reads still look for changes under their own locks.
    const bool planned = std::exchange(PlannedForThisRun, false);
    for (auto& table : SourceTables) {
        // Both flags are used up by reading them, so the refresh is skipped for one run at most.
        // The table's flag is cleared even when the run was not planned.
        const bool fresh = std::exchange(table->FilesReadAtOpen, false);
        if (!(planned && fresh) || table->Cursor->Filters().HasCallbackFilters()) table->Cursor->Refresh();
    }
    if (!GetGeneratePlan()) return;
    Plan("Tables Involved");
    Plan("---------------");
    Plan("");
    // The row counts are taken after the refresh above, so they include what it found.
    for (auto& table : SourceTables) {
        Plan(table->TableName + " (" + table->AliasName +
             (table->Exclusive ? ") table opened exclusive, has " : ") table opened shared, has ") +
             std::to_string(table->Cursor->GetTotalRecordCount()) + " rows");
    }
    Plan("");
}

void TDataQuery::RefreshExtraTables() {
    // A table that was added but not opened may have no cursor yet.
    for (auto& table : ExtraTables)
        if (table->Cursor) table->Cursor->Refresh();
}

void TDataQuery::InitializeSourceRecordBuffers() {
    for (auto& table : SourceTables) table->InitializeCurRecordBuffer();
}

bool TDataQuery::FirstRecordRead() {
    // A condition that reads no column needs no row, so it is tested once before the first read.
    // When it fails, the result is empty and the tables are not read.
    if (ScanExpression && !ContainsFields(ScanTokens.get()) && !EvaluateScanExpression()) return false;
    if (TempScanExpression && !ContainsFields(TempScanTokens.get()) && !EvaluateTempScanExpression())
        return false;
    // Movement is asked of the first source table only; the other tables are not addressed here.
    return !SourceTables.empty() && SourceTables.front()->FirstRecordRead();
}

bool TDataQuery::LastRecordRead() {
    return !SourceTables.empty() && SourceTables.front()->LastRecordRead();
}

bool TDataQuery::NextRecordRead() {
    return !SourceTables.empty() && SourceTables.front()->NextRecordRead();
}

bool TDataQuery::PriorRecordRead() {
    return !SourceTables.empty() && SourceTables.front()->PriorRecordRead();
}

bool TDataQuery::RefreshRecordRead() {
    return !SourceTables.empty() && SourceTables.front()->RefreshRecordRead();
}

// --- Finding the table of a column ----------------------------------------------------------

TSourceTable* TDataQuery::FindSourceTable(std::string_view correlation) const {
    for (const auto& table : SourceTables)
        if (OSCompareFileNames(table->AliasName, correlation) == 0) return table.get();
    return nullptr;
}

TSourceTable* TDataQuery::FindSourceTableForField(std::string_view correlation, std::string_view fieldName,
                                                  uint16_t& fieldNo, bool allowEmptyName) {
    // Zero stays in fieldNo when the answer is a table without a particular column, as for the
    // name "*", so callers must test the returned pointer and not the number.
    fieldNo = 0;
    for (const auto& table : SourceTables) {
        // With no correlation name all tables are tried in list order and the first that has the
        // column wins. For tables a(x) and b(x, y), a plain y gives b and a plain x gives a.
        if (!correlation.empty() && OSCompareFileNames(table->AliasName, correlation) != 0) continue;
        if (fieldName == "*" || (allowEmptyName && fieldName.empty())) return table.get();
        const uint16_t number = table->FindField(fieldName);
        if (number != 0) {
            fieldNo = number;
            return table.get();
        }
    }
    return nullptr;
}

// The token is changed only after both the table and the field definition are found, so a false
// answer leaves it as it was.
bool TDataQuery::BindSourceField(TExpToken* token) {
    uint16_t fieldNo = 0;
    TSourceTable* table = FindSourceTableForField(token->TableName, token->FieldName, fieldNo, false);
    if (table == nullptr) return false;
    const TFieldDefinition* field = table->Cursor->Fields().GetPhysicalFieldDefinitionByNumber(fieldNo);
    if (field == nullptr) return false;
    token->FieldNo = fieldNo;
    // The alias replaces whatever spelling the statement used. EvaluateExpressionFieldData
    // compares this text exactly before it accepts the bound table.
    token->TableName = table->AliasName;
    token->FieldSource = static_cast<TExpFieldSource*>(table);
    token->DataType = field->DataType;
    token->SubType = field->SubType;
    token->SetDataSize(field->PhysicalSize);
    token->Scale = field->Scale;
    return true;
}

bool TDataQuery::IsOuterQueryField(const TExpToken* token) {
    // The query's own tables are asked first, so a column found in both queries belongs to the
    // inner one. Only the direct parent is searched, not its parents.
    if (ParentQuery == nullptr || SubSelectType != stSubSelect) return false;
    uint16_t fieldNo = 0;
    if (FindSourceTableForField(token->TableName, token->FieldName, fieldNo, false) != nullptr) return false;
    return ParentQuery->FindSourceTableForField(token->TableName, token->FieldName, fieldNo, false) !=
           nullptr;
}

// --- Reading fields of the current records ------------------------------------------------

bool TDataQuery::EvaluateExpressionFieldData(void* query, const uint8_t* /*record*/, TExpToken* token) {
    // The record argument is unused: the value comes from the current record of the table the
    // token names. False means that no value could be given, while a NULL value is still answered
    // with true.
    auto& self = *static_cast<TDataQuery*>(query);
    // The verifier bound the token to its table: that table answers without a
    // lookup by name, which compares names by collation, for every row.
    TSourceTable* table = nullptr;
    for (const auto& source : self.SourceTables)
        if (static_cast<TExpFieldSource*>(source.get()) == token->FieldSource) {
            // Pointer and alias must both agree. If the alias differs, the search ends and the
            // lookup by name decides.
            if (source->AliasName == token->TableName) table = source.get();
            break;
        }
    if (table == nullptr) table = self.FindSourceTable(token->TableName);
    if (table == nullptr || table->RecordBuffer.empty()) return false;
    const TFieldDefinition* field = table->Cursor->Fields().GetFieldDefinitionByNumber(token->FieldNo);
    if (field == nullptr) return false;
    // Past the end of a left outer join the target's fields read as blank.
    if (table->EOF_ || table->BOF) {
        // The value bytes are cleared as well as marked NULL, so the previous row's value cannot
        // show through in code that reads the buffer.
        token->IsNull = true;
        if (token->ValueBuffer) std::fill_n(token->ValueBuffer.get(), token->ValueBufferSize, 0);
        return true;
    }
    if (field->DataType == NativeType::Blob) {
        ReadBlobFieldValue(*table, *field, *token);
        return true;
    }
    ReadRecordFieldValue(*field, table->RecordBuffer.data(), *token);
    return true;
}

// The whole BLOB into the token; a memo ends in a zero and a NULL memo reads as
// an empty text.
void TDataQuery::ReadBlobFieldValue(TSourceTable& table, const TFieldDefinition& field, TExpToken& token) {
    TDataCursor& cursor = *table.Cursor;
    uint8_t* record = table.RecordBuffer.data();
    const bool memo = field.SubType == NativeSubType::Memo;
    bool isNull = false;
    // No buffer is passed because only the NULL state is wanted here; the content follows through
    // the BLOB calls.
    cursor.GetField(field.FieldNo, record, nullptr, isNull);
    token.IsNull = isNull;
    if (isNull) {
        token.SetDataSize(memo ? 1 : 0);
        if (memo && token.ValueBuffer) token.ValueBuffer[0] = 0;
        return;
    }
    const int32_t size = cursor.Blobs().OpenBlob(field.FieldNo, record, false, false, false, kBlobOpenRead);
    try {
        // The size is set before the read because GetBlob writes straight into the token's buffer.
        // A memo of 5 bytes gets 6: the text in bytes 0 to 4 and the zero in byte 5.
        token.SetDataSize(size + (memo ? 1 : 0));
        if (size > 0) cursor.Blobs().GetBlob(field.FieldNo, record, 0, token.ValueBuffer.get(), size, false);
        if (memo) token.ValueBuffer[size] = 0;
    } catch (...) {
        // An opened BLOB is freed on both ways out, and the error then goes on to the caller.
        cursor.Blobs().FreeBlob(field.FieldNo, record, false);
        throw;
    }
    cursor.Blobs().FreeBlob(field.FieldNo, record, false);
}

bool TDataQuery::EvaluateResetFieldData(void* query, const uint8_t* record, TExpToken* token) {
    return EvaluateExpressionFieldData(query, record, token);
}

bool TDataQuery::EvaluateTree(TExpToken* tree) {
    // No tree means no condition, so the row passes.
    if (tree == nullptr) return true;
    EvaluateExpressionToken(tree, nullptr, this, EvaluateExpressionFieldData, uint32_t(LocaleID));
    if (!tree->ValueBuffer) return false;
    // The logical result is a 16-bit value with its low byte first: bytes 1 and 0 make 1, which is
    // true. The root token therefore needs a buffer of at least two bytes.
    const uint16_t word = uint16_t(tree->ValueBuffer[0] | (tree->ValueBuffer[1] << 8));
    return word > 0;
}

bool TDataQuery::EvaluateScanExpression() {
    return EvaluateTree(ScanTokens.get());
}

bool TDataQuery::EvaluateTempScanExpression() {
    // The typed filter reads the record bytes directly. Before the first or past the last row the
    // fields must read as blank, which only the token path provides, so those cases go there.
    if (tempScanTyped_ && tempScanTable_ != nullptr && !tempScanTable_->EOF_ && !tempScanTable_->BOF)
        return tempScanTyped_->Matches(tempScanTable_->RecordBuffer.data());
    return EvaluateTree(TempScanTokens.get());
}

namespace {

// Whether every field of the tree is one of table's own (not an outer query's).
bool FieldsOfTable(const TDataQuery& query, const TExpToken* token, const TSourceTable& table, int depth) {
    if (token == nullptr) return true;
    // A tree that is too deep answers false, which keeps the condition on the token path.
    if (depth > kMaxExpressionDepth) return false;
    if (token->TokenType == etFIELD) return query.FindSourceTable(token->TableName) == &table;
    if (!FieldsOfTable(query, token->LeftToken.get(), table, depth + 1) ||
        !FieldsOfTable(query, token->RightToken.get(), table, depth + 1))
        return false;
    for (const TExpToken* argument : token->Arguments())
        if (!FieldsOfTable(query, argument, table, depth + 1)) return false;
    return true;
}

}  // namespace

void TDataQuery::PrepareTypedTempScan() {
    // The old filter goes first, so each early return below leaves EvaluateTempScanExpression on
    // the token path. The filter is built from the present TempScanTokens, so a change to that
    // tree needs a new call.
    tempScanTyped_.reset();
    tempScanTable_ = nullptr;
    if (!TempScanExpression || !TempScanTokens || SourceTables.size() != 1 || !TTypedFilter::InUse()) return;
    TSourceTable& table = *SourceTables.front();
    if (!table.Cursor || table.Cursor->GetIsRemote() || table.RecordBuffer.empty()) return;
    if (!FieldsOfTable(*this, TempScanTokens.get(), table, 0)) return;
    TDataCursor& cursor = *table.Cursor;
    // The definitions the field callback finds by the tokens' numbers.
    std::vector<TFieldDefinition> fields;
    fields.reserve(cursor.GetFieldCount());
    for (uint16_t position = 1; position <= cursor.GetFieldCount(); ++position) {
        const TFieldDefinition* field = cursor.Fields().GetFieldDefinitionByPos(position);
        // A definition counts only if the lookup by its number returns that same object. Otherwise
        // the typed filter and the field callback could read different columns for one number.
        if (field != nullptr && cursor.Fields().GetFieldDefinitionByNumber(field->FieldNo) == field)
            fields.push_back(*field);
    }
    tempScanTyped_ = TTypedFilter::PrepareWithFallback(TempScanTokens.get(), fields, uint32_t(LocaleID),
                                                       {this, EvaluateExpressionFieldData});
    if (tempScanTyped_) tempScanTable_ = &table;
}

// --- Tree surgery of the splits -------------------------------------------------------------

void TDataQuery::ReplaceToken(TExpTree& root, TExpToken* token, TExpToken* replacement) {
    TExpToken* parent = token->Parent;
    if (root.get() == token || parent == nullptr) {
        // The root is released rather than reset, since the token is freed at the end of the
        // method and would otherwise be destroyed twice.
        root.release();
        root.reset(replacement);
        if (replacement) replacement->Parent = nullptr;
    } else {
        // The parent's slot lets go of token (freed below) and owns the replacement.
        auto swapIn = [&](std::unique_ptr<TExpToken>& slot) {
            if (slot.get() != token) return;
            (void)slot.release();
            slot.reset(replacement);
        };
        // The parent may hold the token as left side, right side or argument, so every slot is
        // tried; the one that matches takes the replacement. This relies on a current Parent
        // pointer.
        swapIn(parent->LeftToken);
        swapIn(parent->RightToken);
        for (std::unique_ptr<TExpToken>& argument : parent->ArgumentTokens) swapIn(argument);
        if (replacement) replacement->Parent = parent;
    }
    // Its children were moved elsewhere: only the token itself goes.
    (void)token->LeftToken.release();
    (void)token->RightToken.release();
    for (std::unique_ptr<TExpToken>& argument : token->ArgumentTokens) (void)argument.release();
    token->ArgumentTokens.clear();
    FreeExpressionTokens(token);
}

bool TDataQuery::CollapseReduced(TExpTree& root, TExpToken* token, bool leftMoved, bool rightMoved) {
    // A moved side already belongs to another tree, so its slot only lets go of it.
    if (leftMoved) (void)token->LeftToken.release();
    if (rightMoved) (void)token->RightToken.release();
    if (leftMoved && rightMoved) {
        // With both sides gone the node goes too. True tells the caller to let go of its own slot,
        // which still points at the freed token.
        if (root.get() == token) root.release();
        FreeExpressionTokens(token);
        return true;
    }
    if (leftMoved || rightMoved) {
        // One side is left, so AND with a single operand shrinks to that operand: from a.x = 1 AND
        // a.k = b.k, with the second part moved to a join, a.x = 1 takes the place of the AND. The
        // answer is then false because the parent's slot already holds the survivor.
        TExpToken* keep = leftMoved ? token->RightToken.get() : token->LeftToken.get();
        (void)token->LeftToken.release();
        (void)token->RightToken.release();
        ReplaceToken(root, token, keep);
    }
    return false;
}

}  // namespace qdb
