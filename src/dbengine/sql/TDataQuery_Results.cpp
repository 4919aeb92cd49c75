// The select list made concrete: stars expanded, columns typed, bound to their
// tables and named uniquely, ORDER BY, GROUP BY and DISTINCT checked against the
// columns, and the result table a canned SELECT writes its rows into.
#include <algorithm>
#include <cstring>
#include <random>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableStructureVerifier.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/sql/SqlStatementRights.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

constexpr size_t kMaxResultColumns = 1024;
// One more than the 512 bytes a value may have. For strings the extra byte is the terminator; for
// byte fields a size of 513 marks a value that is too long.
constexpr uint16_t kMaxResultValueSize = 513;
constexpr size_t kResultNameLength = 60;
constexpr uint8_t kIndexSlotCount = 32;

// Keeps the end of a text that is too long: with a count of 4, "abcdef" becomes "cdef". A text
// within the limit is returned whole.
std::string LastCharacters(std::string_view text, size_t count) {
    return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

// Builds the name of a column that was given none. SUM over Amount gives "Sum Of Amount", SUM over
// an expression has no source name and gives "Sum Of Expr", and a plain column keeps its own name.
std::string GeneratedName(std::string_view source, TResultCalculation calculation) {
    const std::string name(source);
    if (name.empty()) {
        switch (calculation) {
            case rcSum:
                return "Sum Of Expr";
            case rcRunSum:
                return "Running Sum Of Expr";
            case rcMin:
                return "Min Of Expr";
            case rcMax:
                return "Max Of Expr";
            case rcAvg:
                return "Average Of Expr";
            case rcStdDev:
                return "StdDev Of Expr";
            case rcCount:
                return "Count Of Expr";
            case rcList:
                return "List of Expr";
            default:
                return "Expression";
        }
    }
    switch (calculation) {
        case rcSum:
            return "Sum Of " + name;
        case rcRunSum:
            return "Running Sum Of " + name;
        case rcMin:
            return "Min Of " + name;
        case rcMax:
            return "Max Of " + name;
        case rcAvg:
            return "Average Of " + name;
        case rcStdDev:
            return "StdDev Of " + name;
        case rcCount:
            return "Count Of " + name;
        case rcList:
            return "List Of " + name;
        default:
            return name;
    }
}

// Index number 0 is the primary one. Returns null when the cursor is closed or its table is not
// kept in TTableFiles. The definition belongs to the index file, so the pointer must not be kept
// past the closing of the table.
const TIndexDefinition* PrimaryIndexOf(TDataCursor& cursor) {
    TDataTable* table = cursor.GetDataTable();
    if (table == nullptr || !cursor.IsOpen()) return nullptr;
    auto* files = dynamic_cast<TTableFiles*>(&table->Files());
    return files != nullptr ? &files->Index().GetIndexDefinition(0) : nullptr;
}

// A name nobody can guess before the statement takes it; the exclusive creation
// of a temporary table's files refuses a name that someone took after all.
std::string UnguessableTableName() {
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device;
    std::string name = "qr";
    // Four draws give four hexadecimal digits each, lowest bits first, so the name is "qr" and 16
    // digits. Low bits of 0x1234 would add "4321".
    for (int i = 0; i < 4; ++i) {
        uint32_t bits = device();
        for (int j = 0; j < 4; ++j) {
            name += kDigits[bits & 15];
            bits >>= 4;
        }
    }
    return name;
}

}  // namespace

// --- Lookups -------------------------------------------------------------------------------------

size_t TDataQuery::VisibleResultFieldCount() const {
    // Hidden columns are carried in the same list but are no part of what the user selected, so
    // rules about the number of columns use this count and not the size of ResultFields.
    return size_t(
        std::count_if(ResultFields.begin(), ResultFields.end(), [](const auto& f) { return !f->Hidden; }));
}

// Finds the first column that fits and gives its number counted from 1, or null and 0. With a
// correlation name only the source column name is compared; without one the result name counts
// too.
TResultField* TDataQuery::FindResultField(bool allowAggregates, std::string_view name,
                                          std::string_view correlation, uint16_t& number) const {
    number = 0;
    for (size_t i = 0; i < ResultFields.size(); ++i) {
        TResultField& field = *ResultFields[i];
        const bool aggregateOk = allowAggregates || field.Calculation == rcNone;
        bool match;
        if (!correlation.empty()) {
            match = aggregateOk && OSCompareFileNames(field.CorrelationName, correlation) == 0 &&
                    AnsiSameText(field.SourceFieldName, name);
        } else {
            // With allowAggregates false, SUM(Amount) AS Total is found as Total but not as
            // Amount, so a name meant for the source column does not land on its sum.
            match = (aggregateOk && AnsiSameText(field.SourceFieldName, name)) ||
                    AnsiSameText(field.ResultName, name);
        }
        if (match) {
            // VerifyResultFields assigns ResultFieldNo. Until then the position in the list
            // serves, which is the number the column would get.
            number = field.ResultFieldNo != 0 ? field.ResultFieldNo : uint16_t(i + 1);
            return &field;
        }
    }
    return nullptr;
}

// Compares whole expression trees, not names, so the same aggregate written twice can share one
// column. The returned column stays owned by ResultFields.
TResultField* TDataQuery::FindResultAggregateFieldForExpression(const TExpToken* token) const {
    for (const auto& field : ResultFields)
        if (field->ExpressionTree && CompareExpressionTokens(field->ExpressionTree.get(), token))
            return field.get();
    return nullptr;
}

bool TDataQuery::SameSourceTable(const TSourceTable& other) const {
    // Both the database and the table must agree; equal table names in two databases are different
    // tables.
    for (const auto& table : SourceTables)
        if (OSCompareFileNames(table->DatabaseName, other.DatabaseName) == 0 &&
            OSCompareFileNames(table->TableName, other.TableName) == 0)
            return true;
    return false;
}

// --- Names ---------------------------------------------------------------------------------------

std::string TDataQuery::AppendUniqueFieldID(std::string_view base, std::string_view number) {
    // Shortens the base from the front so that the suffix always fits. A base of 60 characters
    // with number 1 keeps its last 58 and ends in "_1", again 60 in all.
    const std::string suffix = "_" + std::string(number);
    if (base.size() + suffix.size() <= kResultNameLength) return std::string(base) + suffix;
    return LastCharacters(base, kResultNameLength - suffix.size()) + suffix;
}

// Three columns called City become City, City_1 and City_2. Each try starts from the base again,
// so suffixes do not pile up as City_1_2.
std::string TDataQuery::GetUniqueResultName(std::string_view sourceName, std::string_view requested,
                                            const TResultField& field, TResultCalculation calculation) const {
    std::string base = LastCharacters(requested, kResultNameLength);
    if (base.empty()) base = LastCharacters(GeneratedName(sourceName, calculation), kResultNameLength);
    std::string candidate = base;
    int counter = 0;
    for (;;) {
        // These two names belong to the system columns every table has, so a result column may not
        // take them.
        bool clash = AnsiSameText(candidate, "RecordID") || AnsiSameText(candidate, "RecordHash");
        for (const auto& other : ResultFields) {
            // Only columns before this one are compared, because those further on are not named
            // yet. An earlier column therefore keeps its name and a later one gives way, which
            // requires naming in list order.
            if (other.get() == &field) break;
            if (AnsiSameText(other->ResultName, candidate)) clash = true;
        }
        if (!clash) return candidate;
        candidate = AppendUniqueFieldID(base, std::to_string(++counter));
    }
}

// --- The select list ---------------------------------------------------------------------------

void TDataQuery::AddAllResultFields(TSourceTable& table, size_t& position, int32_t line, int32_t column) {
    // Puts one column for each visible field of the table at position and moves position past
    // them, so the caller goes on behind the expansion. The table's cursor must be open.
    TDataCursor& cursor = *table.Cursor;
    for (uint16_t pos = 1; pos <= cursor.GetFieldCount(); ++pos) {
        const TFieldDefinition* definition = cursor.Fields().GetFieldDefinitionByPos(pos);
        if (definition == nullptr || definition->Hidden) continue;
        auto field = std::make_unique<TResultField>(*this);
        field->SourceTable = &table;
        field->CorrelationName = table.AliasName;
        field->SourceFieldName = definition->Name;
        field->SourceFieldNo = definition->FieldNo;
        field->Text = definition->Name;
        // All columns from a star carry the position of that star, so an error about one of them
        // points at text the user wrote.
        field->Line = line;
        field->Column = column;
        // Builds the token a written column would have, so the later passes need not know that the
        // column came from a star. From the reset below on, the tree owns it.
        TExpToken* token = NewToken();
        token->TokenType = etFIELD;
        token->TokenOperator = eoFIELD;
        token->TokenText = definition->Name;
        token->FieldName = definition->Name;
        token->TableName = table.AliasName;
        token->Line = line;
        token->Column = column;
        field->ExpressionTree.reset(token);
        ResultFields.insert(ResultFields.begin() + std::ptrdiff_t(position), std::move(field));
        ++position;
    }
}

// Runs in passes that depend on their order: hidden aggregates are appended, stars expanded, types
// taken from the expressions, columns bound and named, aggregate calls replaced by references, and
// merge parts compared. Numbers and names are final only after the binding loop.
void TDataQuery::VerifyResultFields() {
    TExpressionVerifier& verifier = Verifier();
    const TExpTokenTypeSet columnKinds = MakeTokenTypeSet({etFIELD});
    // Appended at the end, so the visible columns keep the numbers the user counts with. The
    // emptied list drops the pointers that are null after the move.
    for (auto& hidden : AggregateResultFields) ResultFields.push_back(std::move(hidden));
    AggregateResultFields.clear();
    for (auto& field : ResultFields)
        if (field->ExpressionTree && field->Line == 0) {
            // A line of 0 means that the column has no position of its own yet; it takes that of
            // its expression.
            field->Line = field->ExpressionTree->Line;
            field->Column = field->ExpressionTree->Column;
        }

    // Stars.
    size_t position = 0;
    while (position < ResultFields.size()) {
        TResultField& entry = *ResultFields[position];
        // Only a bare star is expanded. COUNT(*) also has "*" as its field name but carries a
        // calculation, so it is left alone.
        if (entry.SourceFieldName != "*" || entry.Calculation != rcNone || entry.Expression) {
            ++position;
            continue;
        }
        if (entry.AliasTree)
            verifier.GeneralError(entry.AliasTree.get(),
                                  "Invalid use of column correlation name " + entry.ResultName);
        // Copied now because erase below destroys the column that entry refers to. For the same
        // reason the table is looked up before the erase.
        const int32_t line = entry.Line, column = entry.Column;
        if (!entry.CorrelationName.empty()) {
            uint16_t no = 0;
            TSourceTable* table = FindSourceTableForField(entry.CorrelationName, "*", no, false);
            if (table == nullptr) verifier.ExpectedTokenTypesError(entry.ExpressionTree.get(), columnKinds);
            ResultFields.erase(ResultFields.begin() + std::ptrdiff_t(position));
            AddAllResultFields(*table, position, line, column);
            continue;
        }
        ResultFields.erase(ResultFields.begin() + std::ptrdiff_t(position));
        std::vector<TSourceTable*> ordered;
        for (auto& table : SourceTables) ordered.push_back(table.get());
        // Columns follow OutputOrder, not the place of the tables in SourceTables. In SELECT *, x
        // FROM a, b all columns of a come first, then those of b, then x.
        std::stable_sort(ordered.begin(), ordered.end(), [](const TSourceTable* a, const TSourceTable* b) {
            return a->OutputOrder < b->OutputOrder;
        });
        for (TSourceTable* table : ordered) AddAllResultFields(*table, position, line, column);
    }
    if (ResultFields.size() > kMaxResultColumns) {
        // Counted after the expansion and with the hidden columns. Index 1024 is column 1025, the
        // first one too many.
        const TResultField& extra = *ResultFields[kMaxResultColumns];
        verifier.GeneralError(
            extra.Line, extra.Column,
            "Maximum number of columns (" + std::to_string(kMaxResultColumns) + ") exceeded");
    }

    // Types.
    BlobResultColumns = BlobExpressionColumns = AvgColumns = StdDevColumns = RunSumColumns = false;
    AggregateColumns = NonAggregatedColumns = false;
    for (auto& field : ResultFields) {
        TExpToken* expression = field->ExpressionTree.get();
        if (expression == nullptr) continue;
        verifier.SetFieldCallback(this, VerifyExpressionFieldData);
        // Fills in type, size and scale of the tree, which the lines below copy into the column.
        verifier.VerifyExpression(expression, false, true);
        const bool aggregateFunction = field->Calculation != rcNone && expression->TokenType == etFUNC &&
                                       IsAggregateOperator(expression->TokenOperator);
        const TExpToken* source = expression;
        if (aggregateFunction) {
            const TExpToken* argument = expression->GetArgumentExpToken(0);
            // For an aggregate, the source type is that of its argument and the result type that
            // of the whole call, which may differ. COUNT(*) has no real argument, so both are read
            // from the call.
            if (argument != nullptr && argument->FieldName != "*") source = argument;
        }
        field->SourceType = source->DataType;
        field->SourceSubType = source->SubType;
        // Clamped before the cast, so a negative size becomes 0 and a large one 513; without this,
        // a size above 65535 would wrap to a small number.
        field->SourceSize = uint16_t(std::clamp<int32_t>(source->DataSize, 0, kMaxResultValueSize));
        field->SourceScale = source->Scale;
        field->ResultType = expression->DataType;
        field->ResultSubType = expression->SubType;
        field->ResultSize = uint16_t(std::clamp<int32_t>(expression->DataSize, 0, kMaxResultValueSize));
        field->ResultScale = expression->Scale;
        // A count is a 4-byte integer whatever it counts. COUNT(Name) keeps the string type as its
        // source; for COUNT(*) the source becomes an integer as well.
        if (field->Calculation == rcCount) {
            field->ResultType = NativeType::Integer;
            field->ResultSubType = 0;
            field->ResultSize = 4;
            if (source == expression) {
                field->SourceType = NativeType::Integer;
                field->SourceSize = 4;
            }
        }
        if (field->Calculation == rcAvg) AvgColumns = true;
        if (field->Calculation == rcStdDev) StdDevColumns = true;
        if (field->Calculation == rcRunSum) RunSumColumns = true;
        if (field->SourceType == NativeType::Blob || field->ResultType == NativeType::Blob) {
            BlobResultColumns = true;
            // A BLOB made by an expression exists in no source record, so this flag rules out a
            // live result.
            if (field->Expression) BlobExpressionColumns = true;
        }
        // A size of 0 or 1 leaves no room for text besides the terminator and is taken as unknown.
        // The column then gets the full 513 bytes, that is 512 characters.
        if (field->ResultType == NativeType::String && field->ResultSize <= 1)
            field->ResultSize = kMaxResultValueSize;
        if (field->SourceType == NativeType::String && field->SourceSize <= 1)
            field->SourceSize = kMaxResultValueSize;
        if (field->ResultType == NativeType::Bytes || field->ResultType == NativeType::VarBytes) {
            // The size was clamped to 513 above, so reaching it means more than 512 bytes. A size
            // of 0 is unknown and gets the maximum.
            if (field->ResultSize >= kMaxResultValueSize)
                verifier.GeneralError(
                    field->Line, field->Column,
                    "Maximum field size (512) exceeded for column expression " + field->Text);
            if (field->ResultSize == 0) field->ResultSize = field->SourceSize = 512;
        }
        // A bare NULL has no type of its own from which a column could be made.
        if (field->ResultType == NativeType::Unknown || expression->TokenType == etNULL)
            verifier.GeneralError(field->Line, field->Column, "Invalid column expression");
    }

    // Binding and names.
    for (size_t i = 0; i < ResultFields.size(); ++i) {
        TResultField& field = *ResultFields[i];
        // Numbers count from 1 in list order, hidden columns included. CreateResultTable uses them
        // unchanged as field numbers of the result table.
        field.ResultFieldNo = uint16_t(i + 1);
        // A generated name is dropped and built anew, so only a name the user wrote counts as
        // requested.
        const std::string requested = field.NameGenerated ? std::string() : field.ResultName;
        TExpToken* expression = field.ExpressionTree.get();
        const bool plain = !field.Expression && expression != nullptr && expression->TokenType == etFIELD;
        if (field.Calculation == rcNone) {
            // An expression such as SUM(a) / COUNT(b) has no calculation itself, yet its fields
            // all lie inside aggregates, so it does not count as non-aggregated. SUM(a) + b does.
            if (plain || expression == nullptr || ContainsFieldsOutsideAggregates(expression))
                NonAggregatedColumns = true;
            uint16_t no = 0;
            TSourceTable* table =
                plain ? FindSourceTableForField(field.CorrelationName, field.SourceFieldName, no, true)
                      : FindSourceTableForField("", "", no, true);
            // Without a source table the column could be neither read nor typed further, so the
            // error is raised here, before table is used.
            if (table == nullptr) verifier.ExpectedTokenTypesError(expression, MakeTokenTypeSet({etFIELD}));
            field.SourceTable = table;
            if (plain) {
                field.CorrelationName = table->AliasName;
                field.SourceFieldNo = no;
                field.ResultName = GetUniqueResultName(field.SourceFieldName, requested, field, rcNone);
            } else {
                field.ResultName = GetUniqueResultName("", requested, field, rcNone);
            }
            continue;
        }
        AggregateColumns = true;
        const TExpToken* argument = expression ? expression->GetArgumentExpToken(0) : nullptr;
        // Covers COUNT(*), COUNT(t.*) and a COUNT without an argument: rows are counted, and no
        // value is looked at.
        field.CountStar = field.Calculation == rcCount && (argument == nullptr || argument->FieldName == "*");
        uint16_t no = 0;
        if (field.CountStar) {
            TSourceTable* table = field.CorrelationName.empty()
                                      ? GetMasterSourceTable()
                                      : FindSourceTableForField(field.CorrelationName, "*", no, true);
            if (table == nullptr) verifier.ExpectedTokenTypesError(expression, MakeTokenTypeSet({etFIELD}));
            field.SourceTable = table;
            const TFieldDefinition* first = table->Cursor->Fields().GetFieldDefinitionByPos(1);
            // COUNT(*) reads no column, but the field number still needs a value, so the first
            // column of the table stands in.
            field.SourceFieldNo = first != nullptr ? first->FieldNo : 1;
            field.ResultName = GetUniqueResultName("*", requested, field, field.Calculation);
            continue;
        }
        // SUM(Amount) can be bound straight to the column Amount. SUM(a * b) names no single
        // column; it keeps SourceFieldNo as it was and is named "Sum Of Expr".
        const bool plainArgument = !field.Expression && argument != nullptr && argument->TokenType == etFIELD;
        TSourceTable* table =
            plainArgument ? FindSourceTableForField(field.CorrelationName, field.SourceFieldName, no, true)
                          : FindSourceTableForField("", "", no, true);
        if (table == nullptr) verifier.ExpectedTokenTypesError(expression, MakeTokenTypeSet({etFIELD}));
        field.SourceTable = table;
        if (plainArgument) {
            field.CorrelationName = table->AliasName;
            field.SourceFieldNo = no;
        }
        field.ResultName = GetUniqueResultName(plainArgument ? field.SourceFieldName : "", requested, field,
                                               field.Calculation);
    }

    // Runs only now, because the replacement copies the names and numbers of the hidden columns,
    // which the binding loop has just assigned.
    if (AggregateExpressions)
        for (auto& field : ResultFields)
            if (field->AggregateExpression) VerifyAggregateResultFields(field->ExpressionTree.get());

    // SELECT City, SUM(Amount) FROM t gives many cities but one sum, so it needs a GROUP BY.
    // PrepareSelectQuery marks a single-row result as grouped only after this test.
    if (AggregateColumns && NonAggregatedColumns && !Grouped) {
        for (auto& field : ResultFields)
            if (field->Calculation != rcNone)
                verifier.GeneralError(
                    field->Line, field->Column,
                    "Invalid use of aggregate function(s), the necessary GROUP BY clause is missing");
    }
    // Hidden columns are not counted. They stand at the end, so index 1 is the second column the
    // user wrote.
    if (SubSelectType == stSubSelect && VisibleResultFieldCount() > 1)
        verifier.GeneralError(ResultFields[1]->Line, ResultFields[1]->Column,
                              "The number of columns in an IN sub-query cannot be more than 1");

    for (auto& merge : MergeQueries) {
        std::vector<TResultField*> mine, theirs;
        for (auto& f : ResultFields)
            if (!f->Hidden) mine.push_back(f.get());
        for (auto& f : merge->ResultFields)
            if (!f->Hidden) theirs.push_back(f.get());
        if (mine.size() != theirs.size()) {
            // The error points at the first column without a partner, in whichever list is longer:
            // with 3 columns here and 2 in the merge part, that is mine[2].
            const TResultField& surplus =
                mine.size() > theirs.size() ? *mine[theirs.size()] : *theirs[mine.size()];
            verifier.GeneralError(
                surplus.Line, surplus.Column,
                "The number of columns in queries involved in a UNION, INTERSECT, or EXCEPT "
                "operation must match");
        }
        // Without ALL, rows must be compared with one another, which is not done for BLOB columns.
        // With ALL they are accepted.
        const bool withoutAll =
            merge->MergeType == mtUnion || merge->MergeType == mtIntersect || merge->MergeType == mtExcept;
        for (size_t i = 0; i < mine.size(); ++i) {
            const bool blob =
                mine[i]->ResultType == NativeType::Blob || theirs[i]->ResultType == NativeType::Blob;
            if (blob && withoutAll)
                verifier.GeneralError(
                    theirs[i]->Line, theirs[i]->Column,
                    "You cannot perform a UNION, INTERSECT, or EXCEPT operation without the ALL "
                    "clause on queries containing BLOB columns");
            // Types are compared pair by pair for ordinary columns. Aggregates, BLOB columns and
            // columns without a tree are passed over.
            if (mine[i]->ExpressionTree && theirs[i]->ExpressionTree && !blob &&
                mine[i]->Calculation == rcNone && theirs[i]->Calculation == rcNone)
                verifier.CheckArgumentTypes(mine[i]->ExpressionTree.get(), theirs[i]->ExpressionTree.get(),
                                            true);
        }
    }
}

// Turns every aggregate call in the tree into a reference to the hidden column that collects it.
// SUM(a) / COUNT(b) becomes a division of two result fields, which EvaluateResultFieldData can
// read from a finished row. A second run finds no calls left and changes nothing.
void TDataQuery::VerifyAggregateResultFields(TExpToken* token) {
    if (token == nullptr) return;
    if (token->TokenType == etFUNC && IsAggregateOperator(token->TokenOperator)) {
        // The hidden column is read before the pointer is cleared, since nothing else in the token
        // leads to it.
        auto* hidden = static_cast<TResultField*>(token->FieldSource);
        // From here on a field token's source is a TExpFieldSource, never a column.
        token->FieldSource = nullptr;
        // The arguments were needed to compute the hidden column, which has its own tree; a field
        // reference has none.
        token->ArgumentTokens.clear();
        token->TokenType = etFIELD;
        token->TokenOperator = eoFIELD;
        if (hidden != nullptr) {
            token->FieldName = hidden->ResultName;
            token->FieldNo = hidden->ResultFieldNo;
            token->DataType = hidden->ResultType;
            token->SubType = hidden->ResultSubType;
            token->SetDataSize(hidden->ResultSize);
            token->Scale = hidden->ResultScale;
        }
        return;
    }
    VerifyAggregateResultFields(token->LeftToken.get());
    VerifyAggregateResultFields(token->RightToken.get());
    for (TExpToken* argument : token->Arguments()) VerifyAggregateResultFields(argument);
}

// --- ORDER BY, GROUP BY, DISTINCT -------------------------------------------------------------

namespace {

// After this check each item has a valid ColumnNo, whether it was written as a name or a number.
// CheckForLiveOrderBy and CreateResultTable work with the numbers alone.
void VerifyItemList(TDataQuery& query, std::vector<std::unique_ptr<TOrderByField>>& items,
                    const std::string& what) {
    TExpressionVerifier& verifier = query.Verifier();
    if (items.size() > kMaxResultColumns)
        verifier.GeneralError(
            items[kMaxResultColumns]->Token.get(),
            "Maximum number of " + what + " columns (" + std::to_string(kMaxResultColumns) + ") exceeded");
    for (auto& item : items) {
        const TExpToken* token = item->Token.get();
        if (!item->FieldName.empty()) {
            uint16_t number = 0;
            // Aggregates are not matched by their source name: ORDER BY Amount does not find
            // SUM(Amount), while the result name of the sum does.
            TResultField* field = query.FindResultField(false, item->FieldName, item->TableName, number);
            if (field == nullptr) verifier.ExpectedExpressionError(token, "column name");
            item->ColumnNo = number;
            // BLOB columns cannot be index keys, and these items become keys of the result table.
            if (field->ResultType == NativeType::Blob)
                verifier.GeneralError(token, "Invalid " + what + " BLOB column name");
        } else {
            // ORDER BY 2 means the second column. The range is tested before the number is used as
            // an index just below.
            if (item->ColumnNo < 1 || item->ColumnNo > query.ResultFields.size())
                verifier.ExpectedExpressionError(token, "column number");
            if (query.ResultFields[item->ColumnNo - 1]->ResultType == NativeType::Blob)
                verifier.GeneralError(token, "Invalid " + what + " BLOB column number");
        }
    }
}

}  // namespace

void TDataQuery::VerifyOrderByFields() {
    VerifyItemList(*this, OrderByFields, "ORDER BY");
}

void TDataQuery::VerifyGroupByFields() {
    VerifyItemList(*this, GroupByFields, "GROUP BY");
}

// DISTINCT has no item list of its own, since the whole row counts. CreateResultTable therefore
// indexes a hash of the row and not the single columns.
void TDataQuery::VerifyDistinctFields() {
    if (ResultFields.size() > kMaxResultColumns)
        Verifier().GeneralError(ResultFields[kMaxResultColumns]->Line,
                                ResultFields[kMaxResultColumns]->Column,
                                "Maximum number of DISTINCT columns (1024) exceeded");
    for (auto& field : ResultFields)
        if (field->ResultType == NativeType::Blob)
            Verifier().GeneralError(field->Line, field->Column, "Invalid DISTINCT BLOB column");
}

// --- Decisions of a SELECT ----------------------------------------------------------------------

bool TDataQuery::CanReturnSingleRowResult() const {
    // Valid only after VerifyResultFields, which sets both flags. SELECT MIN(a), MAX(b) gives one
    // row; adding a plain column c no longer does.
    return AggregateColumns && !NonAggregatedColumns;
}

// Recognises a lone COUNT(*), or a lone MIN or MAX of a plain column whose table has an index for
// it. Such an index is sorted by that column, so the smallest and largest values lie at its ends.
// MIN(a * 2) does not qualify.
bool TDataQuery::CanReturnSimpleFunctionResult() {
    if (!SubQueries.empty() || SourceTables.size() != 1 || ResultFields.size() != 1) return false;
    const TResultField& field = *ResultFields.front();
    if (field.CountStar) return true;
    if ((field.Calculation != rcMin && field.Calculation != rcMax) || field.Expression) return false;
    uint8_t index = 0;
    if (!GetMasterSourceTable()->Cursor->Finder().IndexAvailableForFields(1, &field.SourceFieldNo, false,
                                                                          index))
        return false;
    // Stored only once an index was found; after a false return the field must not be relied on.
    SimpleFunctionIndex = index;
    return true;
}

// Looks for an index of the master table that already delivers the ORDER BY sequence. On success
// OrderByIndex is true and OrderIndex holds its number; on every other path they stay false and 0.
void TDataQuery::CheckForLiveOrderBy() {
    OrderByIndex = false;
    OrderByExpression = false;
    OrderIndex = 0;
    if (!OrderBy) return;
    TIndexDefinition wanted;
    wanted.CaseInsensitive = OrderByNoCase;
    for (auto& item : OrderByFields) {
        if (item->ColumnNo < 1 || item->ColumnNo > ResultFields.size()) return;
        const TResultField& field = *ResultFields[item->ColumnNo - 1];
        // An index of the master table can only sort by that table's own stored columns, so a
        // computed column or one of a joined table ends the search.
        if (field.Expression || field.Calculation != rcNone || field.SourceTable != GetMasterSourceTable()) {
            OrderByExpression = true;
            return;
        }
        if (wanted.FieldCount >= TIndexDefinition::MaxKeyFields) return;
        wanted.FieldDescending[wanted.FieldCount] = item->Descending;
        wanted.FieldNumbers[wanted.FieldCount++] = field.SourceFieldNo;
        if (item->Descending) wanted.Descending = true;
    }
    // Rows of a UNION and its kin come from several queries, and no index of one table orders them
    // all.
    if (!MergeQueries.empty()) return;
    TDataCursor& cursor = *GetMasterSourceTable()->Cursor;
    TDataTable* table = cursor.GetDataTable();
    auto* files = table != nullptr ? dynamic_cast<TTableFiles*>(&table->Files()) : nullptr;
    if (files == nullptr) return;
    TIndexFile& indexes = files->Index();
    // The upper bound is included because number 0 is the primary index and the secondary ones
    // follow from 1.
    for (uint8_t number = 0; number <= indexes.GetIndexCount(); ++number) {
        const TIndexDefinition& index = indexes.GetIndexDefinition(number);
        // An index may have more fields than wanted, as long as the wanted ones lead it: (City,
        // Name, ID) serves ORDER BY City, Name, but (ID, City) does not serve ORDER BY City.
        if (index.FieldCount < wanted.FieldCount) continue;
        bool match = true;
        bool strings = false;
        for (uint8_t i = 0; i < wanted.FieldCount && match; ++i) {
            if (index.FieldNumbers[i] != wanted.FieldNumbers[i]) match = false;
            // A field runs downwards only if the whole index is marked descending. Then the
            // field's own flag decides, except that an index of one field, or one with no field
            // flag set, is descending throughout. With flags {false, true} only the second field
            // runs downwards.
            const bool descending =
                index.Descending &&
                (index.FieldDescending[i] || index.FieldCount == 1 ||
                 std::none_of(index.FieldDescending.begin(), index.FieldDescending.begin() + index.FieldCount,
                              [](bool d) { return d; }));
            // An implicit order asks only for the sequence of fields; the direction does not
            // matter to it.
            if (!ImplicitOrderBy && descending != wanted.FieldDescending[i]) match = false;
            const TFieldDefinition* definition =
                cursor.Fields().GetFieldDefinitionByNumber(wanted.FieldNumbers[i]);
            if (definition != nullptr && definition->DataType == NativeType::String) strings = true;
        }
        // Case handling changes the sequence of strings only, so an index on numbers fits whatever
        // its setting.
        if (match && strings && index.CaseInsensitive != wanted.CaseInsensitive) match = false;
        if (!match) continue;
        OrderByIndex = true;
        OrderIndex = number;
        return;
    }
}

bool TDataQuery::CanReturnLiveResult() {
    // Sub-selects, merge parts and the SELECT of INSERT ... SELECT read their
    // rows from a result table of their own.
    if (SubSelectType != stNone || MergeType != mtNone) return false;
    // The statement must have asked for a live result, and a SELECT with a target table needs its
    // rows stored.
    if (!RequestLive || !TargetTableName.empty()) return false;
    // In a live result each row is one record of one table. Joins, groups, DISTINCT and aggregates
    // make rows that match no single record.
    if (Distinct || Joins || SourceTables.size() != 1 || Grouped || SingleRowResult || HavingTokens)
        return false;
    // A live cursor has no sorting step, so an ORDER BY is possible only through an existing
    // index.
    if (OrderBy && (!OrderByIndex || OrderByExpression)) return false;
    if (BlobExpressionColumns || Top >= 0) return false;
    // The cursor does not compute mapped expression fields: such a list is canned.
    if (CalculatedColumns) return false;
    if (!MergeQueries.empty() || !SubQueries.empty()) return false;
    if (std::any_of(ResultFields.begin(), ResultFields.end(),
                    [](const auto& f) { return f->Calculation != rcNone; }))
        return false;
    switch (SubSelectType) {
        case stNone:
            return true;
        case stSubSelect:
            return !CalculatedColumns;
        case stInsertSelect:
            return ParentQuery == nullptr || ParentQuery->GetMasterSourceTable() == nullptr ||
                   !SameSourceTable(*ParentQuery->GetMasterSourceTable());
    }
    return false;
}

// Replaces the field list of the master cursor by the select list, so that readers see the result
// columns while the cursor still stands on the source table.
void TDataQuery::SetupLiveMapping() {
    TSourceTable& master = *GetMasterSourceTable();
    TDataCursor& cursor = *master.Cursor;
    std::vector<TFieldDefinition> definitions;
    definitions.reserve(ResultFields.size());
    for (auto& field : ResultFields) {
        TFieldDefinition definition;
        if (!field->Expression && field->Calculation == rcNone) {
            const TFieldDefinition* source = cursor.Fields().GetFieldDefinitionByNumber(field->SourceFieldNo);
            if (source != nullptr) definition = *source;
            definition.OriginName =
                (master.TableName + "." + definition.Name).substr(0, TFieldDefinition::OriginLength);
            definition.OriginDatabase = (GetIsServer() ? master.DataDirectory->GetProperDataDirectoryName()
                                                       : master.DataDirectory->Path)
                                            .substr(0, TFieldDefinition::OriginLength);
            definition.OriginFieldNo = field->SourceFieldNo;
            // Ordinary columns are renumbered to their place in the select list, while system
            // columns, numbered from RecordHashFieldNo up, keep their own numbers. OriginFieldNo
            // keeps the source number in both cases.
            if (field->SourceFieldNo < RecordHashFieldNo) definition.FieldNo = field->ResultFieldNo;
        } else {
            definition.IsExpression = true;
            definition.Expression = field->ExpressionTree.get();
            definition.DataType = field->SourceType;
            definition.SubType = field->SourceSubType;
            if (definition.DataType == NativeType::String)
                definition.Size = uint16_t(std::max<int>(1, field->SourceSize - 1));
            else if (definition.DataType == NativeType::Bytes || definition.DataType == NativeType::VarBytes)
                definition.Size = field->SourceSize;
            if (definition.DataType == NativeType::BCD) definition.Scale = field->SourceScale;
            UpdateFieldSize(definition);
            UpdateFieldDecimals(definition);
            definition.FieldNo = field->ResultFieldNo;
        }
        definition.Name = field->ResultName.substr(0, TFieldDefinition::NameLength);
        definitions.push_back(std::move(definition));
    }
    cursor.Fields().SetFieldMapping(uint16_t(definitions.size()), definitions.data());
}

// --- The result table --------------------------------------------------------------------------

void TDataQuery::FreeResultTable() {
    // Can be called at any time, also when there is no result. The cursor is closed before its
    // directory because it works on that directory.
    if (OwnedResultCursor) {
        // A failure to close must not keep the rest from being released, so errors are swallowed
        // here and below.
        try {
            OwnedResultCursor->CloseCursor(false);
        } catch (...) {
        }
        OwnedResultCursor.reset();
    }
    // For a live result this only forgets the master cursor, which the source table goes on
    // owning.
    ResultCursor = nullptr;
    // Only a directory opened for this result is closed. With a plain INTO name it is the
    // statement's own directory, still in use.
    if (ResultDirectory != nullptr && OwnsResultDirectory) {
        try {
            GetDataSession().CloseDataDirectory(ResultDirectory, false);
        } catch (...) {
        }
    }
    ResultDirectory = nullptr;
    OwnsResultDirectory = false;
}

// Chooses directory and name for the result and makes a cursor for it; CreateResultTable then
// creates the table through that cursor. An earlier result is released first, so a statement can
// be prepared again.
void TDataQuery::AssignResultTableParams() {
    FreeResultTable();
    TDataSession& session = GetDataSession();
    const std::string into = ConvertSlashes(TargetTableName);
    const std::string extension = GetTableDataExtension();
    std::string tableName;
    if (into.empty()) {
        const std::string privatePath = session.GetPrivateDirectory();
        // A private directory named but not made yet is made for the first result.
        if (!DirectoryExists(privatePath)) ForceDirectories(privatePath);
        TDataDirectoryBase* opened = session.OpenDataDirectory("", privatePath, false, false, false);
        ResultDirectory = dynamic_cast<TDataDirectory*>(opened);
        OwnsResultDirectory = ResultDirectory != nullptr;
        if (ResultDirectory == nullptr)
            ExecuteError("Internal error: the private directory cannot be opened");
        tableName = UnguessableTableName();
    } else {
        const size_t slash = into.find_last_of('/');
        if (slash != std::string::npos) {
            std::string directory = into.substr(0, slash + 1);
            // Trailing slashes go, but a lone "/" stays, since it is the root. For the target
            // "sales/old/out" the directory becomes "sales/old".
            while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\'))
                directory.pop_back();
            const bool absolute = directory.front() == '/';
            // A relative directory is appended to the database path as it stands, with no
            // separator added between them.
            const std::string full = absolute ? directory : GetDataDirectory()->Path + directory;
            TDataDirectoryBase* opened = session.OpenDataDirectory("", full, false, false, false);
            ResultDirectory = dynamic_cast<TDataDirectory*>(opened);
            OwnsResultDirectory = ResultDirectory != nullptr;
            if (ResultDirectory == nullptr)
                ExecuteError("Internal error: database " + directory + " cannot be opened");
        } else {
            ResultDirectory = GetDataDirectory();
            OwnsResultDirectory = false;
        }
        // A result saved as a table makes that table: the create right on its database.
        if (GetIsServer()) GetDataSession().DoCheckRights(ResultDirectory, SqlRight::Create);
        tableName = StripFilePathAndExtension(into, extension);
    }
    OwnedResultCursor = std::make_unique<TDataCursor>(*ResultDirectory);
    OwnedResultCursor->SetTableName(tableName);
    // Messages about a temporary result speak of a query, because the generated name alone would
    // mean nothing to the user.
    if (into.empty()) OwnedResultCursor->SetErrorTableName("query (" + tableName + ")");
    ResultCursor = OwnedResultCursor.get();
}

// Collects the fields first, the select list and then the hidden helpers, next the indexes that
// sort and group the rows, and last creates the table. AssignResultTableParams must have run,
// since OwnedResultCursor is used without a test.
void TDataQuery::CreateResultTable() {
    std::vector<TFieldDefinition> fields;
    std::vector<TIndexDefinition> indexes(kIndexSlotCount);
    uint8_t secondaryCount = 0;
    int32_t blobBlockSize = BlobBlockSize;
    // Takes away what the source table demands of its values. A required field or a minimum would
    // otherwise apply to result rows as well, where an outer join, for one, can give nulls.
    auto cleared = [](TFieldDefinition& d) {
        d.Required = false;
        d.DefaultValue.clear();
        d.MinValue.clear();
        d.MaxValue.clear();
        d.CharCase = fcNoChange;
        d.Compression = 0;
        d.IsExpression = false;
        d.Expression = nullptr;
        d.Description.clear();
    };
    // Adds a hidden helper column and returns its number. Behind four columns, the count of an
    // average is field 5 and is called "Sys__Avg__Count5".
    auto auxiliary = [&](const std::string& prefix, uint8_t type) {
        TFieldDefinition d;
        d.FieldNo = uint16_t(fields.size() + 1);
        d.Name = prefix + std::to_string(d.FieldNo);
        d.DataType = type;
        d.Hidden = true;
        UpdateFieldSize(d);
        fields.push_back(d);
        return d.FieldNo;
    };
    if (IdentityQuery) {
        TFieldDefinition d;
        d.FieldNo = 1;
        d.Name = "Identity";
        d.DataType = NativeType::Integer;
        UpdateFieldSize(d);
        fields.push_back(d);
    } else {
        for (auto& field : ResultFields) {
            TFieldDefinition d;
            TSourceTable* table = field->SourceTable;
            if (table != nullptr && table->Cursor)
                blobBlockSize =
                    std::max<int32_t>(blobBlockSize, int32_t(table->Cursor->Header().GetBlobBlockSize()));
            // Only a plain column can copy the definition of its source field. Aggregates and
            // expressions get theirs from the type worked out in VerifyResultFields.
            const bool plain = !field->Expression && field->Calculation == rcNone && table != nullptr;
            const TFieldDefinition* source =
                plain ? table->Cursor->Fields().GetFieldDefinitionByNumber(field->SourceFieldNo) : nullptr;
            if (source != nullptr) {
                d = *source;
                cleared(d);
                d.OriginName =
                    (table->TableName + "." + source->Name).substr(0, TFieldDefinition::OriginLength);
                d.OriginDatabase = (GetIsServer() ? table->DataDirectory->GetProperDataDirectoryName()
                                                  : table->DataDirectory->Path)
                                       .substr(0, TFieldDefinition::OriginLength);
                d.OriginFieldNo = field->SourceFieldNo;
                // The result stores the numbers it read, so the column becomes an ordinary one and
                // does not count by itself.
                if (d.SubType == NativeSubType::AutoInc) d.SubType = 0;
            } else {
                d.DataType = field->ResultType;
                d.SubType = field->ResultSubType;
                // ResultSize includes the terminator and Size does not: 21 becomes 20. The minimum
                // of 1 avoids a string field without room.
                if (d.DataType == NativeType::String)
                    d.Size = uint16_t(std::max<int>(1, field->ResultSize - 1));
                else if (d.DataType == NativeType::Bytes || d.DataType == NativeType::VarBytes)
                    d.Size = field->ResultSize;
                if (d.DataType == NativeType::BCD) d.Scale = field->ResultScale;
                if (d.SubType == NativeSubType::AutoInc) d.SubType = 0;
            }
            d.FieldNo = field->ResultFieldNo;
            d.Name = field->ResultName.substr(0, TFieldDefinition::NameLength);
            d.Hidden = field->Hidden;
            UpdateFieldSize(d);
            UpdateFieldDecimals(d);
            fields.push_back(std::move(d));
        }
        // A loop of its own, after all select columns have been added: their field numbers must
        // equal ResultFieldNo, so helpers may only follow behind them.
        for (auto& field : ResultFields) {
            if (field->Calculation == rcAvg)
                field->CountField = auxiliary("Sys__Avg__Count", NativeType::Integer);
            if (field->Calculation == rcStdDev) {
                // A standard deviation needs the number of rows and their sum beside the value
                // itself, while an average needs the count alone.
                field->CountField = auxiliary("Sys__StdDev__Count", NativeType::Integer);
                field->SumField = auxiliary("Sys__StdDev__Sum", NativeType::Float);
            }
        }
        // 0 means that there is no mark column. One is enough for all INTERSECT parts, hence the
        // break.
        IntersectMarkField = 0;
        for (auto& merge : MergeQueries)
            if (merge->MergeType == mtIntersect || merge->MergeType == mtIntersectAll) {
                IntersectMarkField = auxiliary("Sys__Intersect__Mark", NativeType::Boolean);
                break;
            }
    }

    // The primary index: the ORDER BY, else the master table's primary key where
    // the select list carries it; the record ID keeps equal keys in insertion order.
    TIndexDefinition& primary = indexes[0];
    // Can hold even with equal sort keys, because the record ID is added as the last key field
    // below.
    primary.Unique = true;
    primary.Compression = icFull;
    auto addKey = [](TIndexDefinition& index, uint16_t field, bool descending) {
        // Leaves one place free for that record ID. Fields beyond the limit are dropped without an
        // error.
        if (index.FieldCount >= TIndexDefinition::MaxKeyFields - 1) return;
        index.FieldDescending[index.FieldCount] = descending;
        index.FieldNumbers[index.FieldCount++] = field;
    };
    if (!IdentityQuery) {
        if (OrderBy) {
            bool allDescending = true;
            for (auto& item : OrderByFields) {
                if (primary.FieldCount >= 127) break;
                addKey(primary, item->ColumnNo, item->Descending);
                allDescending = allDescending && item->Descending;
            }
            primary.CaseInsensitive = OrderByNoCase;
            primary.Descending = allDescending && primary.FieldCount > 0;
        } else if (TSourceTable* master = GetMasterSourceTable()) {
            if (const TIndexDefinition* key = PrimaryIndexOf(*master->Cursor)) {
                for (uint8_t i = 0; i < key->FieldCount; ++i) {
                    // System columns in the key are passed over, as the result table has its own.
                    if (key->FieldNumbers[i] >= RecordHashFieldNo) continue;
                    for (auto& field : ResultFields) {
                        // The key column must be in the select list as a plain column of the
                        // master table. A missing one is skipped: with a key of (A, B) and only B
                        // selected, the result is sorted by B.
                        if (field->SourceTable != master || field->Expression ||
                            field->Calculation != rcNone || field->SourceFieldNo != key->FieldNumbers[i] ||
                            field->ResultType == NativeType::Blob)
                            continue;
                        addKey(primary, field->ResultFieldNo, key->FieldDescending[i] || key->Descending);
                        break;
                    }
                }
                primary.CaseInsensitive = key->CaseInsensitive;
                primary.Descending = key->Descending && primary.FieldCount > 0;
            }
        }
        // Slot 1 holds the index on the GROUP BY columns. A single-row result has one group and
        // needs none.
        if (Grouped && !SingleRowResult) {
            TIndexDefinition& group = indexes[1];
            group.Name = "GroupBy";
            group.Compression = icFull;
            for (auto& item : GroupByFields) addKey(group, item->ColumnNo, false);
            secondaryCount = 1;
            if (!OrderBy) {
                // Without an ORDER BY, groups come out in the order of their columns, which
                // replaces the master table's key chosen above. The copy loses its name and
                // becomes unique again, as the primary index requires.
                primary = group;
                primary.Name.clear();
                primary.Unique = true;
            }
        } else if (Distinct) {
            TIndexDefinition& distinct = indexes[1];
            distinct.Name = "Distinct";
            distinct.Compression = icDuplicateByte;
            // One key field, the hash of the row, stands for all columns, however many are
            // selected.
            addKey(distinct, RecordHashFieldNo, false);
            secondaryCount = 1;
        }
    }
    // ORDER BY City gives the key (City, RecordID): rows of the same city stay apart and in the
    // order they were inserted. The record ID itself always ascends.
    primary.FieldDescending[primary.FieldCount] = false;
    primary.FieldNumbers[primary.FieldCount++] = RecordIDFieldNo;
    if (primary.FieldCount == 1) primary.Descending = false;

    TDataCursor& cursor = *OwnedResultCursor;
    cursor.Exclusive = true;
    cursor.IsResultSet = true;
    // Without a target table the result is temporary; one saved under a name has to outlast the
    // statement.
    cursor.IsTemporary = TargetTableName.empty();
    cursor.NoTriggers = true;
    cursor.ReadOnly = false;
    TDataSession& session = GetDataSession();
    // The password is lent to the session only if it is not there yet, and removed again both
    // after success and after an error. One that the session already held is left in place.
    const bool addPassword = Encrypted && !Password.empty() && !session.CheckForPassword(Password);
    if (addPassword) session.AddPassword(Password);
    try {
        const int32_t pageSize = TTableStructureVerifier::GetMaxPageSize(
            uint16_t(fields.size()), fields.data(), secondaryCount, indexes.data());
        // A temporary table gets up to four tries, each with a new name, and the last error is
        // passed on. A table with a name chosen by the user fails at once, since it cannot be
        // renamed.
        for (int attempt = 0;; ++attempt) {
            try {
                TTableOperations(cursor).CreateTable(LocaleID, UserMajorVersion, UserMinorVersion, Encrypted,
                                                     Password, Description, pageSize, blobBlockSize, -1, true,
                                                     uint16_t(fields.size()), fields.data(), secondaryCount,
                                                     indexes.data(), true);
                break;
            } catch (const EQDBEngineError&) {
                // Someone took the temporary name between the choice and the
                // creation: another unguessable name.
                if (!cursor.IsTemporary || attempt >= 3) throw;
                cursor.SetTableName(UnguessableTableName());
                cursor.SetErrorTableName("query (" + cursor.GetTableName() + ")");
            }
        }
    } catch (...) {
        if (addPassword) session.DeletePassword(Password);
        throw;
    }
    if (addPassword) session.DeletePassword(Password);
}

// --- Values of a row -----------------------------------------------------------------------------

bool TDataQuery::EvaluateResultFieldData(void* query, const uint8_t* record, TExpToken* token) {
    // A callback for the expression evaluator: query is the TDataQuery, and token is filled from a
    // row of its result table. False means that no value could be given, because there is no
    // cursor, row or such field.
    auto& self = *static_cast<TDataQuery*>(query);
    TDataCursor* cursor = self.ResultCursor;
    if (cursor == nullptr || record == nullptr) return false;
    // The number is that of a result column, as VerifyAggregateResultFields writes it into the
    // tokens.
    const TFieldDefinition* field = cursor->Fields().GetFieldDefinitionByNumber(token->FieldNo);
    if (field == nullptr) return false;
    // The cursor and BLOB calls below take a writable row, although the caller passes a constant
    // one.
    uint8_t* row = const_cast<uint8_t*>(record);
    if (field->DataType == NativeType::Blob) {
        const bool memo = field->SubType == NativeSubType::Memo;
        bool isNull = false;
        // No buffer is passed, as only the null flag is wanted here; the contents are read further
        // down.
        cursor->GetField(field->FieldNo, row, nullptr, isNull);
        token->IsNull = isNull;
        if (isNull) {
            // A null memo still gets its terminator, so code that reads it as text finds an empty
            // string.
            token->SetDataSize(memo ? 1 : 0);
            if (memo && token->ValueBuffer) token->ValueBuffer[0] = 0;
            return true;
        }
        const int32_t size =
            cursor->Blobs().OpenBlob(field->FieldNo, row, false, false, false, kBlobOpenRead);
        try {
            // A memo takes one byte more than its length: 100 characters need 101 bytes, and index
            // 100 receives the closing zero.
            token->SetDataSize(size + (memo ? 1 : 0));
            if (size > 0)
                cursor->Blobs().GetBlob(field->FieldNo, row, 0, token->ValueBuffer.get(), size, false);
            if (memo) token->ValueBuffer[size] = 0;
        } catch (...) {
            // The BLOB was opened above, so it has to be released on the error path too, before
            // the error goes on to the caller.
            cursor->Blobs().FreeBlob(field->FieldNo, row, false);
            throw;
        }
        cursor->Blobs().FreeBlob(field->FieldNo, row, false);
        return true;
    }
    ReadRecordFieldValue(*field, record, *token);
    return true;
}

}  // namespace qdb
