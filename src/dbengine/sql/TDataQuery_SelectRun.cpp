// Running a prepared SELECT: the rows of the source tables become result rows,
// plain, distinct, grouped with their aggregates or as one aggregate row; TOP
// keeps the best rows, UNION, INTERSECT and EXCEPT fold their queries' rows in,
// and an IN sub-select answers the outer row from its filtered result.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TResultAppender.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/sql/TResultRowCopier.h"
#include "dbengine/sql/TTopRows.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// Fills the result table of a prepared SELECT. ExecuteSelectStatement empties the table, applies
// WHERE and the joins, picks one run method by the shape of the query and then folds in the merge
// queries. The run methods that scan use WalkRows, whose callback builds a row in the result's own
// record layout. A group is such a record too: its first row becomes the group and later rows are
// folded in, with helper columns for the counts and sums of AVG and STDDEV. The active index of
// the result matters throughout, as it sets the order of a walk and which row is last.
constexpr size_t kSelectValueBufferSize = 1024;
using TValueBuffer = std::array<uint8_t, kSelectValueBufferSize>;

// Adds the bytes to the set when they are new; a repeat costs no allocation.
bool AddIfNew(std::unordered_set<std::string>& set, std::string& probe, const void* bytes, size_t size) {
    // The bytes are taken with their length, so zeros inside a record count as part of the value.
    probe.assign(static_cast<const char*>(bytes), size);
    if (set.find(probe) != set.end()) return false;
    set.insert(probe);
    return true;
}

// The types ReadInteger and WriteInteger may be used for. Dates, times and booleans are among
// them, because they are stored as whole numbers.
bool IsIntegral(uint8_t type) {
    switch (type) {
        case NativeType::SmallInt:
        case NativeType::Word:
        case NativeType::Integer:
        case NativeType::Date:
        case NativeType::Time:
        case NativeType::LargeInt:
        case NativeType::Boolean:
            return true;
        default:
            return false;
    }
}

// Copies with memcpy, since a value may start at any offset of a record. The type decides width
// and sign: the bytes FF FF are -1 as SmallInt and 65535 as Word. The default branch reads four
// signed bytes, which covers Integer, Date and Time.
int64_t ReadInteger(uint8_t type, const uint8_t* p) {
    switch (type) {
        case NativeType::SmallInt: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case NativeType::Word:
        case NativeType::Boolean: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case NativeType::LargeInt: {
            int64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
        default: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// Stores the low bytes of the value without a range check, so a value too large for the type
// wraps: 70000 written as Word is read back as 4464.
void WriteInteger(uint8_t type, uint8_t* p, int64_t value) {
    switch (type) {
        case NativeType::SmallInt: {
            const int16_t v = int16_t(value);
            std::memcpy(p, &v, 2);
            return;
        }
        case NativeType::Word:
        case NativeType::Boolean: {
            const uint16_t v = uint16_t(value);
            std::memcpy(p, &v, 2);
            return;
        }
        case NativeType::LargeInt:
            std::memcpy(p, &value, 8);
            return;
        default: {
            const int32_t v = int32_t(value);
            std::memcpy(p, &v, 4);
            return;
        }
    }
}

double ReadFloat(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

void WriteFloat(uint8_t* p, double v) {
    std::memcpy(p, &v, 8);
}

Currency ReadCurrency(const uint8_t* p) {
    TBcd bcd;
    std::memcpy(&bcd, p, sizeof bcd);
    return TBCDToCurr(bcd);
}

// Rounds to the column's scale before encoding, so that a stored amount has no more decimals than
// its column declares.
void WriteCurrency(uint8_t* p, Currency c, uint8_t scale) {
    const TBcd bcd = CurrToTBCD(RoundCurr(c, scale), scale);
    std::memcpy(p, &bcd, sizeof bcd);
}

// Any numeric value as a float.
double AsFloat(uint8_t type, const uint8_t* p) {
    if (type == NativeType::Float || type == NativeType::Timestamp) return ReadFloat(p);
    if (type == NativeType::BCD) return ReadCurrency(p).ToDouble();
    return double(ReadInteger(type, p));
}

// The value stored as type (the row contribution of a SUM, AVG or STDDEV).
void StoreAs(uint8_t fromType, const uint8_t* from, uint8_t toType, uint8_t scale, uint8_t* to) {
    // For equal types a fixed number of bytes is copied whatever the value's own width, so both
    // buffers need room for eight bytes, or for a whole TBcd. Source and target may be the same
    // buffer: StoreTokenValue converts in place, and the value is read into a local before it is
    // written.
    if (fromType == toType) {
        if (to != from) std::memmove(to, from, toType == NativeType::BCD ? sizeof(TBcd) : 8);
        return;
    }
    if (toType == NativeType::Float || toType == NativeType::Timestamp)
        return WriteFloat(to, AsFloat(fromType, from));
    if (toType == NativeType::BCD) {
        const Currency c = fromType == NativeType::Float || fromType == NativeType::Timestamp
                               ? Currency::FromDouble(ReadFloat(from))
                               : Currency(ReadInteger(fromType, from));
        return WriteCurrency(to, c, scale);
    }
    // The cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    if (fromType == NativeType::Float || fromType == NativeType::Timestamp)
        return WriteInteger(toType, to, int64_t(ReadFloat(from)));
    WriteInteger(toType, to, ReadInteger(fromType, from));
}

// Answers a negative number, zero or a positive number. Numbers are decoded before they are
// compared, because their stored bytes do not sort by value: as little-endian words 256 is 00 01
// and 1 is 01 00. Types not named here are compared as raw bytes over the given size.
int CompareValues(uint8_t type, uint16_t size, const uint8_t* a, const uint8_t* b, uint32_t locale) {
    if (type == NativeType::String)
        return OSCompareStrings(locale, reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b),
                                uint32_t(size), false);
    if (type == NativeType::Float || type == NativeType::Timestamp) {
        const double x = ReadFloat(a), y = ReadFloat(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (type == NativeType::BCD) {
        const Currency x = ReadCurrency(a), y = ReadCurrency(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (IsIntegral(type)) {
        const int64_t x = ReadInteger(type, a), y = ReadInteger(type, b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return std::memcmp(a, b, size);
}

bool ReadBoolean(const TExpToken& token) {
    // A NULL condition counts as false, so a HAVING that comes out as NULL rejects its group.
    if (token.IsNull || !token.ValueBuffer) return false;
    return (token.ValueBuffer[0] | (token.ValueBuffer[1] << 8)) != 0;
}

// Reads a BLOB column into memory and closes it again on both ways out. A size below zero gives an
// empty vector, where a direct cast to size_t would ask for a huge one.
std::vector<uint8_t> ReadWholeBlob(TDataCursor& cursor, uint16_t field, uint8_t* record) {
    const int32_t size = cursor.Blobs().OpenBlob(field, record, false, false, false, kBlobOpenRead);
    std::vector<uint8_t> bytes(size_t(std::max(0, size)));
    try {
        if (size > 0) cursor.Blobs().GetBlob(field, record, 0, bytes.data(), size, false);
    } catch (...) {
        cursor.Blobs().FreeBlob(field, record, false);
        throw;
    }
    cursor.Blobs().FreeBlob(field, record, false);
    return bytes;
}

// Replaces the content of a BLOB column. The truncation comes first, so that a shorter value does
// not keep the tail of the old one. A length of zero leaves the BLOB empty but not NULL. The BLOB
// is still open on return.
void WriteBlob(TDataCursor& cursor, uint16_t field, uint8_t* record, const void* data, int32_t length) {
    cursor.Blobs().OpenBlob(field, record, false, false, false, kBlobOpenReadWrite);
    cursor.Blobs().TruncateBlob(field, record, 0, false);
    if (length > 0) cursor.Blobs().PutBlob(field, record, 0, data, length, false);
}

}  // namespace

// --- Putting values into a result row -------------------------------------------------------------

namespace {

// Stores the evaluated token into column field of the result row, converted to
// the column's type; a text is cut at the column's length.
void StoreTokenValue(TDataQuery& query, TDataCursor& cursor, const TResultField& field, uint16_t fieldNo,
                     uint8_t* row, TExpToken& token) {
    // BLOB columns are handled apart, since their content does not go through the fixed value
    // buffer below.
    if (field.ResultType == NativeType::Blob) {
        if (token.IsNull || !token.ValueBuffer) {
            cursor.PutField(fieldNo, row, nullptr);
            return;
        }
        int32_t length = std::min(token.DataSize, token.ValueBufferSize);
        // Text and memo values end at their first NUL; other BLOB content is taken at its full
        // length, zeros included.
        if (token.DataType == NativeType::String ||
            (token.DataType == NativeType::Blob && token.SubType == NativeSubType::Memo))
            length = int32_t(
                strnlen(reinterpret_cast<const char*>(token.ValueBuffer.get()), size_t(std::max(0, length))));
        WriteBlob(cursor, fieldNo, row, token.ValueBuffer.get(), length);
        return;
    }
    // A NULL is stored in the column itself, while the helper columns of AVG and STDDEV stay as
    // InitRecord left them. Folding then sees a row that adds nothing.
    if (token.IsNull || !token.ValueBuffer) {
        cursor.PutField(fieldNo, row, nullptr);
        return;
    }
    TValueBuffer work{};
    const size_t copied = size_t(std::clamp(token.ValueBufferSize, 0, kConversionBufferSize));
    std::memcpy(work.data(), token.ValueBuffer.get(), copied);
    uint8_t type = token.DataType;
    // Only plain columns are converted here. The aggregates keep the type of their argument at
    // this point and are brought to the column's type in the switch.
    if (field.Calculation == rcNone && type != field.ResultType) {
        if (!ConvertExpression(type, uint16_t(std::min(token.DataSize, kConversionBufferSize)), token.Scale,
                               field.ResultType, field.ResultSize, field.ResultScale,
                               std::span<uint8_t>(work.data(), kConversionBufferSize)))
            query.ExecuteError("Internal error: type mismatch for column " + field.ResultName);
        type = field.ResultType;
    }
    // The result size includes the terminator: for a size of 21 the NUL goes to index 20 and 20
    // characters remain.
    if (field.ResultType == NativeType::String && field.ResultSize > 0)
        work[std::min<size_t>(field.ResultSize - 1, kConversionBufferSize)] = 0;
    switch (field.Calculation) {
        case rcNone:
        case rcMin:
        case rcMax:
            if (type != field.ResultType)
                StoreAs(type, work.data(), field.ResultType, field.ResultScale, work.data());
            cursor.PutField(fieldNo, row, work.data());
            return;
        // A row contributes 1 to a count, whatever the value is.
        case rcCount: {
            const int32_t one = 1;
            cursor.PutField(fieldNo, row, &one);
            return;
        }
        // STDDEV spreads over three columns: the square in the column itself, the value in
        // SumField and 1 in CountField. A value of 3 gives 9, 3 and 1, which can be added up row
        // by row without keeping the rows.
        case rcStdDev: {
            const double value = AsFloat(type, work.data());
            const double square = value * value;
            const int32_t one = 1;
            cursor.PutField(fieldNo, row, &square);
            cursor.PutField(field.SumField, row, &value);
            cursor.PutField(field.CountField, row, &one);
            return;
        }
        case rcList: {
            const auto* text = reinterpret_cast<const char*>(work.data());
            WriteBlob(cursor, fieldNo, row, text, int32_t(strnlen(text, kConversionBufferSize)));
            return;
        }
        default: {
            // SUM, RUNSUM and AVG are widened into a fresh zeroed buffer, so the stored value does
            // not carry leftover bytes of the argument.
            TValueBuffer widened{};
            StoreAs(type, work.data(), field.ResultType, field.ResultScale, widened.data());
            cursor.PutField(fieldNo, row, widened.data());
            if (field.Calculation == rcAvg) {
                const int32_t one = 1;
                cursor.PutField(field.CountField, row, &one);
            }
            return;
        }
    }
}

}  // namespace

// Copies the columns that come straight from a source table; calculated columns are left to
// EvaluateResultFields and EvaluateAggregateResultFields. With a mask given, only the columns
// marked by result field number are filled, which lets BeatsTopWorst build no more than the sort
// key.
void TDataQuery::PopulateResultRecord(uint8_t* record, const std::vector<bool>* only) {
    TDataCursor& result = *ResultCursor;
    TValueBuffer value{};
    for (auto& field : ResultFields) {
        if (field->Expression || field->AggregateExpression) continue;
        // A mask may be shorter than the number of columns; what lies beyond its end counts as not
        // wanted.
        if (only != nullptr && (field->ResultFieldNo >= only->size() || !(*only)[field->ResultFieldNo]))
            continue;
        TSourceTable* table = field->SourceTable;
        if (table == nullptr || !table->Cursor) continue;
        const uint16_t fieldNo = field->ResultFieldNo;
        // A table standing before its first or past its last row has no row to offer, and its
        // columns become NULL.
        const bool outside = table->EOF_ || table->BOF;
        // Tested before the NULL handling, so COUNT(*) counts the row even when this table has
        // none to offer.
        if (field->CountStar) {
            const int32_t one = 1;
            result.PutField(fieldNo, record, &one);
            continue;
        }
        const TFieldDefinition* source =
            table->Cursor->Fields().GetFieldDefinitionByNumber(field->SourceFieldNo);
        if (source == nullptr) continue;
        if (outside) {
            result.PutField(fieldNo, record, nullptr);
            continue;
        }
        uint8_t* sourceRecord = table->RecordBuffer.data();
        bool isNull = false;
        if (source->DataType == NativeType::Blob) {
            // Without a target buffer only the NULL flag is asked for, so the BLOB is not read for
            // nothing.
            table->Cursor->GetField(source->FieldNo, sourceRecord, nullptr, isNull);
            if (isNull) {
                result.PutField(fieldNo, record, nullptr);
                continue;
            }
            // COUNT of a BLOB column needs no content, only the knowledge that it is not NULL.
            if (field->Calculation == rcCount) {
                const int32_t one = 1;
                result.PutField(fieldNo, record, &one);
                continue;
            }
            if (field->ResultType == NativeType::Blob) {
                const std::vector<uint8_t> bytes =
                    ReadWholeBlob(*table->Cursor, source->FieldNo, sourceRecord);
                WriteBlob(result, fieldNo, record, bytes.data(), int32_t(bytes.size()));
            }
            continue;
        }
        // The buffer is shared by all columns and rows. Clearing one byte more than the field is
        // wide removes the previous value and leaves a text terminated.
        std::memset(value.data(), 0, size_t(source->PhysicalSize) + 1);
        table->Cursor->GetField(source->FieldNo, sourceRecord, value.data(), isNull);
        if (isNull) {
            result.PutField(fieldNo, record, nullptr);
            continue;
        }
        // The usual cases straight from the value; the rest through a token.
        const TResultCalculation calculation = field->Calculation;
        // Strings are kept out of this shortcut even when the types agree, because the result
        // column may be shorter and the text must then be cut.
        if ((calculation == rcNone || calculation == rcMin || calculation == rcMax) &&
            source->DataType == field->ResultType && source->DataType != NativeType::String) {
            result.PutField(fieldNo, record, value.data());
            continue;
        }
        if (calculation == rcCount) {
            const int32_t one = 1;
            result.PutField(fieldNo, record, &one);
            continue;
        }
        // Integers and floats are widened here without building a token. BCD values and other
        // pairs of types take the general way below.
        if ((calculation == rcSum || calculation == rcRunSum || calculation == rcAvg) &&
            (IsIntegral(source->DataType) || source->DataType == NativeType::Float) &&
            (IsIntegral(field->ResultType) || field->ResultType == NativeType::Float)) {
            TValueBuffer widened{};
            StoreAs(source->DataType, value.data(), field->ResultType, field->ResultScale, widened.data());
            result.PutField(fieldNo, record, widened.data());
            if (calculation == rcAvg) {
                const int32_t one = 1;
                result.PutField(field->CountField, record, &one);
            }
            continue;
        }
        TExpToken token;
        token.DataType = source->DataType;
        token.SubType = source->SubType;
        token.SetDataSize(source->PhysicalSize);
        token.Scale = source->Scale;
        // Bounded by the smaller of the two buffers, as the token's buffer is sized from the field
        // and not from the work buffer.
        std::memcpy(token.ValueBuffer.get(), value.data(),
                    std::min<size_t>(size_t(token.ValueBufferSize), value.size()));
        token.IsNull = false;
        StoreTokenValue(*this, result, *field, fieldNo, record, token);
    }
}

// Evaluates the calculated columns of the current source rows. For an aggregate only its argument
// is evaluated: for SUM(a * b) the row holds a * b, and the adding is left to the fold.
// Expressions around aggregates are passed over, because their inputs are complete only at the end
// of a group.
void TDataQuery::EvaluateResultFields(uint8_t* record) {
    TDataCursor& result = *ResultCursor;
    for (auto& field : ResultFields) {
        if (!field->Expression || field->AggregateExpression) continue;
        TExpToken* token = field->ExpressionTree.get();
        if (field->Calculation != rcNone && token != nullptr) token = token->GetArgumentExpToken(0);
        if (token == nullptr) continue;
        EvaluateExpressionToken(token, nullptr, this, EvaluateExpressionFieldData, uint32_t(LocaleID));
        // A value that is not NULL contributes 1 without being converted to the column's type. A
        // NULL falls through and is stored as NULL, which the fold does not count.
        if (field->Calculation == rcCount && !token->IsNull) {
            const int32_t one = 1;
            result.PutField(field->ResultFieldNo, record, &one);
            continue;
        }
        StoreTokenValue(*this, result, *field, field->ResultFieldNo, record, *token);
    }
}

// Works out expressions such as SUM(a) / COUNT(b) from the hidden columns of the group record
// itself. It has to run after CalculateGroupRecord, or an AVG inside the expression would still be
// a plain sum.
void TDataQuery::EvaluateAggregateResultFields(uint8_t* record) {
    TDataCursor& result = *ResultCursor;
    for (auto& field : ResultFields) {
        if (!field->AggregateExpression) continue;
        TExpToken* token = field->ExpressionTree.get();
        EvaluateExpressionToken(token, record, this, EvaluateResultFieldData, uint32_t(LocaleID));
        StoreTokenValue(*this, result, *field, field->ResultFieldNo, record, *token);
    }
}

// --- Aggregates ----------------------------------------------------------------------------------

namespace {

// A new group: a count that no row counted yet is 0, not NULL.
void StartGroup(TDataQuery& query, uint8_t* group) {
    // Called on the first row of a group, which already holds that row's contributions: a counted
    // value has left 1 there. Only a count that is still NULL is set to 0; sums, minima and maxima
    // stay NULL until a value arrives.
    TDataCursor& result = *query.ResultCursor;
    for (auto& field : query.ResultFields) {
        if (field->Calculation != rcCount) continue;
        bool isNull = false;
        int32_t count = 0;
        result.GetField(field->ResultFieldNo, group, &count, isNull);
        if (isNull) {
            const int32_t zero = 0;
            result.PutField(field->ResultFieldNo, group, &zero);
        }
    }
}

// Adds one to a count column; a NULL count starts at 1. It also serves the helper counts of AVG
// and STDDEV.
void AddToCount(TDataCursor& result, uint16_t fieldNo, uint8_t* group) {
    bool isNull = false;
    int32_t count = 0;
    result.GetField(fieldNo, group, &count, isNull);
    count = isNull ? 1 : count + 1;
    result.PutField(fieldNo, group, &count);
}

// The types TAggregateFold may fold by itself. Booleans are left out, although IsIntegral accepts
// them.
bool IsPlainNumber(uint8_t type) {
    return (IsIntegral(type) && type != NativeType::Boolean) || type == NativeType::Float ||
           type == NativeType::Timestamp || type == NativeType::BCD;
}

// The record's ID and hash are addressed by reserved field numbers. ResolveSource refuses them,
// which leaves them to PopulateResultRecord.
bool IsSourcePseudoField(const TFieldDefinition& field) {
    return field.FieldNo == RecordIDFieldNo || field.FieldNo == RecordHashFieldNo;
}

// The aggregates of one run folded into the group row by the places of their
// columns, found once: counts, sums, averages, minima and maxima of numbers.
// The rest goes through TDataQuery::GroupRecords as before. A single-row
// aggregate whose every column folds from a source column skips building the
// row as well.
class TAggregateFold {
  public:
    explicit TAggregateFold(TDataQuery& query) : query_(query) {
        TDataCursor& result = *query.ResultCursor;
        // Calculated columns must be evaluated for the row in hand, so a query that has them
        // cannot fold from the source records alone.
        direct_ = !query.CalculatedColumns;
        for (const auto& field : query.ResultFields) {
            const TResultCalculation calculation = field->Calculation;
            // Columns without a calculation are not folded; the group keeps the values of its
            // first row.
            if (calculation == rcNone) continue;
            TColumn column;
            if (!Resolve(result, *field, column)) {
                // A column that cannot be placed is marked for GroupRecords, and one such column
                // is enough to need the built row.
                Rest(field->ResultFieldNo);
                direct_ = false;
                continue;
            }
            // Once direct folding is ruled out, the source places are not looked up any more. The
            // column is still kept, as Fold uses only its place in the result row.
            if (direct_ && !ResolveSource(*field, column)) direct_ = false;
            columns_.push_back(column);
        }
    }

    // GroupRecords(row, group), with the same bytes.
    void Fold(const uint8_t* row, uint8_t* group) {
        // A column is a flag byte followed by its value, so the value starts one byte past the
        // column's place.
        for (const TColumn& column : columns_) {
            const uint8_t* from = row + column.at;
            Add(column, from[0] == FieldIsNull ? nullptr : from + 1, group);
        }
        // The mask limits GroupRecords to the columns left over. Without it the columns folded
        // above would be added twice.
        if (!rest_.empty()) query_.GroupRecords(row, group, &rest_);
    }

    // Every aggregate folds from the current rows of its source tables.
    bool Direct() const { return direct_; }

    // Fold(row, group) of the row PopulateResultRecord would make of the
    // current source rows.
    void FoldSources(uint8_t* group) {
        for (const TColumn& column : columns_) {
            if (column.countStar) {
                // Counting looks only at whether the pointer is null, so a constant stands in for
                // a value.
                static const uint8_t one[4] = {1, 0, 0, 0};
                Add(column, one, group);
                continue;
            }
            const TSourceTable& table = *column.table;
            const uint8_t* from = table.RecordBuffer.data() + column.from;
            // A NULL is passed on instead of being skipped, because Add may have to turn a NULL
            // count into 0.
            if (table.EOF_ || table.BOF || from[0] == FieldIsNull) {
                Add(column, nullptr, group);
                continue;
            }
            if (!column.widen) {
                Add(column, from + 1, group);
                continue;
            }
            // Both buffers are zeroed and 16 bytes wide: StoreAs may copy eight bytes although a
            // SmallInt fills only two, and ResolveSource admits no source wider than eight for
            // this path.
            uint8_t value[16] = {}, widened[16] = {};
            std::memcpy(value, from + 1, column.fromSize);
            StoreAs(column.fromType, value, column.type, column.scale, widened);
            Add(column, widened, group);
        }
    }

  private:
    // Where one aggregate lies in the records, as byte offsets. With "at" being 10, the NULL flag
    // is byte 10 of the result row and of the group, and the value starts at byte 11.
    struct TColumn {
        TResultCalculation calculation = rcNone;
        uint8_t type = 0;
        uint8_t scale = 0;
        uint16_t compareSize = 0;
        uint16_t at = 0;       // the null flag in the result row
        uint16_t size = 0;     // the value's bytes after it
        uint16_t countAt = 0;  // AVG: its count's flag
        // From the source row.
        const TSourceTable* table = nullptr;
        uint16_t from = 0;
        uint16_t fromSize = 0;
        uint8_t fromType = 0;
        // Set for SUM and AVG, whose source value goes through StoreAs before it is added; the
        // others use the source bytes in place.
        bool widen = false;
        bool countStar = false;
    };

    // A column may be reached by its offset only when both lookups give the same definition.
    // Otherwise the answer is null and the column goes through GroupRecords.
    static const TFieldDefinition* Plain(TDataCursor& result, uint16_t no) {
        const TFieldDefinition* plain = result.PlainPutField(no);
        if (plain == nullptr || result.Fields().GetFieldDefinition(no) != plain) return nullptr;
        return plain;
    }

    static bool Resolve(TDataCursor& result, const TResultField& field, TColumn& column) {
        // The definition must agree with the result type and hold at most 16 bytes, the width
        // FoldSources works with.
        const TFieldDefinition* stored = Plain(result, field.ResultFieldNo);
        if (stored == nullptr || stored->DataType != field.ResultType || stored->PhysicalSize > 8 + 8)
            return false;
        column.calculation = field.Calculation;
        column.type = field.ResultType;
        column.scale = field.ResultScale;
        column.compareSize = field.ResultSize;
        column.at = stored->Offset;
        column.size = stored->PhysicalSize;
        switch (field.Calculation) {
            case rcCount:
                // Count adds to four bytes in place, so no other type of count column will do.
                return field.ResultType == NativeType::Integer;
            case rcMin:
            case rcMax:
                return IsPlainNumber(field.ResultType);
            case rcSum:
            case rcAvg: {
                if (!IsPlainNumber(field.ResultType)) return false;
                if (field.Calculation == rcSum) return true;
                // The helper count of an AVG must be directly reachable as well, since Add updates
                // it right after the sum.
                const TFieldDefinition* count = Plain(result, field.CountField);
                if (count == nullptr || count->DataType != NativeType::Integer) return false;
                column.countAt = count->Offset;
                return true;
            }
            // RUNSUM, STDDEV and LIST are not folded in place and are left to GroupRecords.
            default:
                return false;
        }
    }

    // Decides whether an aggregate can read its value straight from the source record, and notes
    // where it lies there. A refusal does not lose the column: it is then folded from the built
    // result row.
    static bool ResolveSource(const TResultField& field, TColumn& column) {
        if (field.Expression || field.AggregateExpression) return false;
        TSourceTable* table = field.SourceTable;
        if (table == nullptr || !table->Cursor) return false;
        column.table = table;
        if (field.CountStar) {
            column.countStar = true;
            return true;
        }
        TDataCursor& cursor = *table->Cursor;
        const TFieldDefinition* source = cursor.Fields().GetFieldDefinitionByNumber(field.SourceFieldNo);
        // The two lookups, by number and by position, must meet in the same stored field;
        // calculated fields have no bytes in the record to read.
        if (source == nullptr || cursor.Fields().GetFieldDefinition(source->FieldNo) != source ||
            IsSourcePseudoField(*source) || source->IsExpression)
            return false;
        column.from = source->Offset;
        column.fromSize = source->PhysicalSize;
        column.fromType = source->DataType;
        switch (field.Calculation) {
            // COUNT reads only the NULL flag, so the type of the source column does not matter.
            case rcCount:
                return true;
            case rcMin:
            case rcMax:
                // MIN and MAX copy the source bytes unchanged into the group, so type and width
                // must agree exactly.
                return source->DataType == field.ResultType && source->PhysicalSize == column.size;
            default: {  // SUM, AVG
                const uint8_t from = source->DataType, to = field.ResultType;
                if (!(IsIntegral(from) || from == NativeType::Float) ||
                    !(IsIntegral(to) || to == NativeType::Float) || source->PhysicalSize > 8)
                    return false;
                column.widen = true;
                return true;
            }
        }
    }

    void Rest(uint16_t no) {
        // Indexed by result field number, which needs one element more than the number itself:
        // number 5 gives a size of 6.
        if (rest_.size() <= no) rest_.resize(size_t(no) + 1, false);
        rest_[no] = true;
    }

    // Counts in place on the flag byte and the four bytes behind it, starting from 0 when the flag
    // says NULL.
    static void Count(uint8_t* flag) {
        int32_t count = 0;
        if (flag[0] != FieldIsNull) std::memcpy(&count, flag + 1, 4);
        ++count;
        std::memcpy(flag + 1, &count, 4);
        flag[0] = FieldHasValue;
    }

    // One row's value (null: a NULL) into the group.
    void Add(const TColumn& column, const uint8_t* value, uint8_t* group) {
        uint8_t* flag = group + column.at;
        uint8_t* total = flag + 1;
        const bool groupNull = flag[0] == FieldIsNull;
        if (value == nullptr) {
            // NULL rows add nothing, but a count must not stay NULL: a group of NULLs alone has a
            // count of 0, while its sum remains NULL.
            if (column.calculation == rcCount && groupNull) {
                std::memset(total, 0, column.size);
                flag[0] = FieldHasValue;
            }
            return;
        }
        const uint8_t type = column.type;
        switch (column.calculation) {
            case rcCount:
                Count(flag);
                return;
            case rcMin:
            case rcMax: {
                // In a NULL group there is nothing to compare with, so the order is not worked out
                // and the value is taken below.
                const int order = groupNull ? 0
                                            : CompareValues(type, column.compareSize, value, total,
                                                            uint32_t(query_.LocaleID));
                // A tie keeps what is there. With strings under a locale, values that compare as
                // equal may differ in their bytes.
                if (groupNull || (column.calculation == rcMin ? order < 0 : order > 0)) {
                    std::memcpy(total, value, column.size);
                    flag[0] = FieldHasValue;
                }
                return;
            }
            default:  // SUM, AVG
                // The first value is copied rather than added to zero. For the rows NULL, 5 and 7
                // the total is NULL, then 5, then 12.
                if (groupNull) {
                    std::memcpy(total, value, column.size);
                    flag[0] = FieldHasValue;
                } else if (type == NativeType::Float || type == NativeType::Timestamp) {
                    WriteFloat(total, ReadFloat(total) + ReadFloat(value));
                } else if (type == NativeType::BCD) {
                    // Adds the scaled whole numbers behind the currency values, so no amount
                    // passes through a binary fraction.
                    WriteCurrency(total,
                                  Currency::FromRaw(ReadCurrency(total).Raw() + ReadCurrency(value).Raw()),
                                  column.scale);
                } else {
                    WriteInteger(type, total, ReadInteger(type, total) + ReadInteger(type, value));
                }
                // Reached only for values that are not NULL, so an AVG divides by the number of
                // values and not by the number of rows.
                if (column.calculation == rcAvg) Count(group + column.countAt);
                return;
        }
    }

    TDataQuery& query_;
    std::vector<TColumn> columns_;
    // By result field number: an aggregate left to GroupRecords.
    std::vector<bool> rest_;
    // True only if every aggregate of the query has a readable source column and no column is
    // calculated.
    bool direct_ = false;
};

}  // namespace

// Folds one result row into a group record of the same layout, aggregate by aggregate. It knows
// each calculation, including those TAggregateFold hands over, and works through GetField and
// PutField. The mask names the columns to fold; without one, all aggregates are folded.
void TDataQuery::GroupRecords(const uint8_t* row, uint8_t* group, const std::vector<bool>* only) {
    TDataCursor& result = *ResultCursor;
    uint8_t* rowRecord = const_cast<uint8_t*>(row);
    TValueBuffer rowValue{}, groupValue{};
    for (auto& field : ResultFields) {
        const TResultCalculation calculation = field->Calculation;
        if (calculation == rcNone) continue;
        const uint16_t no = field->ResultFieldNo;
        if (only != nullptr && (no >= only->size() || !(*only)[no])) continue;
        bool rowNull = false, groupNull = false;
        if (calculation == rcList) {
            result.GetField(no, rowRecord, nullptr, rowNull);
            if (rowNull) continue;
            const std::vector<uint8_t> text = ReadWholeBlob(result, no, rowRecord);
            result.GetField(no, group, nullptr, groupNull);
            // LIST rewrites the whole text for a row: "a" in the group and "b" in the row give
            // "a,b" with the default delimiter. The delimiter is set only between two values, and
            // a NULL row adds neither text nor delimiter.
            std::vector<uint8_t> joined =
                groupNull ? std::vector<uint8_t>() : ReadWholeBlob(result, no, group);
            if (!groupNull)
                joined.insert(joined.end(), field->ListDelimiter.begin(), field->ListDelimiter.end());
            joined.insert(joined.end(), text.begin(), text.end());
            WriteBlob(result, no, group, joined.data(), int32_t(joined.size()));
            continue;
        }
        // The value's own bytes and what reading it as its type may touch.
        const int physicalSize = result.Fields().GetFieldDefinition(no)->PhysicalSize;
        // Only the part that may be read is cleared, at least 17 bytes and at most the whole
        // buffer, because clearing all of both buffers for each column of each row would cost more
        // than the sum itself.
        const size_t used =
            std::min(rowValue.size(), size_t(std::max<int>({physicalSize, field->ResultSize, 16})) + 1);
        std::memset(rowValue.data(), 0, used);
        std::memset(groupValue.data(), 0, used);
        result.GetField(no, rowRecord, rowValue.data(), rowNull);
        result.GetField(no, group, groupValue.data(), groupNull);
        const uint8_t type = field->ResultType;
        if (!rowNull) {
            switch (calculation) {
                case rcCount:
                    AddToCount(result, no, group);
                    break;
                case rcMin:
                case rcMax: {
                    const int order = groupNull ? 0
                                                : CompareValues(type, field->ResultSize, rowValue.data(),
                                                                groupValue.data(), uint32_t(LocaleID));
                    if (groupNull || (calculation == rcMin ? order < 0 : order > 0))
                        result.PutField(no, group, rowValue.data());
                    break;
                }
                // This column gathers the squares; the sum of the values and their number follow
                // further down.
                case rcStdDev:
                    WriteFloat(groupValue.data(),
                               (groupNull ? 0.0 : ReadFloat(groupValue.data())) + ReadFloat(rowValue.data()));
                    result.PutField(no, group, groupValue.data());
                    break;
                // RUNSUM is a plain sum inside its group. The running total across groups is built
                // afterwards by RunSums.
                default:  // SUM, RUNSUM, AVG
                    if (groupNull) {
                        result.PutField(no, group, rowValue.data());
                    } else if (type == NativeType::Float || type == NativeType::Timestamp) {
                        WriteFloat(groupValue.data(),
                                   ReadFloat(groupValue.data()) + ReadFloat(rowValue.data()));
                        result.PutField(no, group, groupValue.data());
                    } else if (type == NativeType::BCD) {
                        WriteCurrency(groupValue.data(),
                                      Currency::FromRaw(ReadCurrency(groupValue.data()).Raw() +
                                                        ReadCurrency(rowValue.data()).Raw()),
                                      field->ResultScale);
                        result.PutField(no, group, groupValue.data());
                    } else {
                        WriteInteger(
                            type, groupValue.data(),
                            ReadInteger(type, groupValue.data()) + ReadInteger(type, rowValue.data()));
                        result.PutField(no, group, groupValue.data());
                    }
                    break;
            }
        } else if (calculation == rcCount && groupNull) {
            // The same rule as in StartGroup, for a group record whose count has not been set yet.
            const int32_t zero = 0;
            result.PutField(no, group, &zero);
        }
        // The count goes up for the same rows whose value was added to the sum, which keeps the
        // later division right.
        if (calculation == rcAvg && !rowNull) AddToCount(result, field->CountField, group);
        // Brings the two helper columns along. The values 3 and 5 leave 34 as the sum of squares,
        // 8 as the sum and 2 as the count.
        if (calculation == rcStdDev) {
            double rowSum = 0, groupSum = 0;
            bool rowSumNull = false, groupSumNull = false;
            result.GetField(field->SumField, rowRecord, &rowSum, rowSumNull);
            result.GetField(field->SumField, group, &groupSum, groupSumNull);
            if (!rowSumNull) {
                const double total = (groupSumNull ? 0.0 : groupSum) + rowSum;
                result.PutField(field->SumField, group, &total);
            }
            if (!rowNull) AddToCount(result, field->CountField, group);
        }
    }
}

// Turns the gathered sums into averages and deviations, in place. It may run only once for a
// group, since a second run would divide an average again, and only after the last row was folded
// in.
void TDataQuery::CalculateGroupRecord(uint8_t* group) {
    TDataCursor& result = *ResultCursor;
    TValueBuffer value{};
    for (auto& field : ResultFields) {
        const uint16_t no = field->ResultFieldNo;
        if (field->Calculation == rcAvg) {
            bool isNull = false, countNull = false;
            int32_t count = 0;
            value.fill(0);
            result.GetField(no, group, value.data(), isNull);
            // A group without a value keeps NULL as its average.
            if (isNull) continue;
            result.GetField(field->CountField, group, &count, countNull);
            if (countNull) count = 0;
            const uint8_t type = field->ResultType;
            if (type == NativeType::Float || type == NativeType::Timestamp) {
                WriteFloat(value.data(), count == 0 ? 0.0 : ReadFloat(value.data()) / count);
            } else if (type == NativeType::BCD) {
                const long double sum = ReadCurrency(value.data()).ToExtended();
                WriteCurrency(value.data(), count == 0 ? Currency(0) : Currency::FromDouble(sum / count),
                              field->ResultScale);
            } else {
                // Whole-number averages are cut, not rounded: a sum of 7 over 2 values gives 3.
                WriteInteger(type, value.data(), count == 0 ? 0 : ReadInteger(type, value.data()) / count);
            }
            result.PutField(no, group, value.data());
        } else if (field->Calculation == rcStdDev) {
            bool squaresNull = false, sumNull = false, countNull = false;
            double squares = 0, sum = 0;
            int32_t count = 0;
            result.GetField(field->SumField, group, &sum, sumNull);
            if (sumNull) continue;
            result.GetField(no, group, &squares, squaresNull);
            result.GetField(field->CountField, group, &count, countNull);
            if (countNull) count = 0;
            // The sample deviation from the three gathered figures. For 34, 8 and 2, t is 8 * 8 /
            // 2 = 32, v is 2, and the deviation is the root of 2 / 1, about 1.414.
            const double t = count == 0 ? 0.0 : sum * sum / count;
            const double v = squares - t;
            // Rounding can leave v slightly below zero when the values are nearly equal, and the
            // root of that would be no number. A single value has a deviation of 0.
            double deviation = count <= 1 ? 0.0 : std::sqrt(std::max(0.0, v / (count - 1)));
            result.PutField(no, group, &deviation);
        }
    }
}

bool TDataQuery::HavingRecord(uint8_t* record) {
    // The condition reads the columns of the group record, so averages and aggregate expressions
    // must be in place before it is asked.
    if (!HavingTokens) return true;
    EvaluateExpressionToken(HavingTokens.get(), record, this, EvaluateResultFieldData, uint32_t(LocaleID));
    return ReadBoolean(*HavingTokens);
}

void TDataQuery::RunSums() {
    TDataCursor& result = *ResultCursor;
    // Running totals depend on the order of the rows, so the walk uses the order of the output.
    result.SetIndexName("");
    std::vector<uint8_t> record(result.GetRecordSize());
    std::vector<uint8_t> running(result.GetRecordSize());
    // A spare record of the same layout holds the totals, so they can be read and written by the
    // same field numbers as the rows.
    result.Rules().InitRecord(running.data());
    bool first = true;
    TValueBuffer value{}, total{};
    result.SetToBegin();
    std::vector<std::vector<uint8_t>> bookmarks;
    while (result.GetNextRecord(record.data()) == 0) {
        bool changed = false;
        for (auto& field : ResultFields) {
            if (field->Calculation != rcRunSum) continue;
            const uint16_t no = field->ResultFieldNo;
            bool isNull = false, totalNull = false;
            value.fill(0);
            total.fill(0);
            result.GetField(no, record.data(), value.data(), isNull);
            result.GetField(no, running.data(), total.data(), totalNull);
            // The first row already shows its own running total, so it only seeds the totals and
            // is not written back.
            if (first) {
                if (!isNull) result.PutField(no, running.data(), value.data());
                continue;
            }
            // A NULL stays NULL in its row and the total is carried past it: 10, NULL and 5 become
            // 10, NULL and 15.
            if (isNull) continue;
            const uint8_t type = field->ResultType;
            // Every row so far was NULL in this column, so the total begins with this value.
            if (totalNull) {
                std::memcpy(total.data(), value.data(), total.size());
            } else if (type == NativeType::Float) {
                WriteFloat(total.data(), ReadFloat(total.data()) + ReadFloat(value.data()));
            } else if (type == NativeType::BCD) {
                WriteCurrency(
                    total.data(),
                    Currency::FromRaw(ReadCurrency(total.data()).Raw() + ReadCurrency(value.data()).Raw()),
                    field->ResultScale);
            } else {
                WriteInteger(type, total.data(),
                             ReadInteger(type, total.data()) + ReadInteger(type, value.data()));
            }
            result.PutField(no, running.data(), total.data());
            result.PutField(no, record.data(), total.data());
            changed = true;
        }
        first = false;
        if (changed) result.ModifyRecord(record.data(), true, true, true);
    }
}

// --- Limits --------------------------------------------------------------------------------------

bool TDataQuery::HitMaxRows(int32_t rows) const {
    // A negative limit means none; 0 stops before the first row.
    if (MaxNumOfRows >= 0 && rows >= MaxNumOfRows) return true;
    // TOP may end the reading early only if no later row could change the answer. With sorting
    // outside an index, grouping, DISTINCT, HAVING or a merge all rows are needed first, and the
    // cut comes later.
    return Top >= 0 && MergeQueries.empty() && !HavingTokens && !Grouped && !Distinct &&
           (!OrderBy || OrderByIndex) && rows >= Top;
}

// The result columns a sorted TOP orders by, when each is a column of a source
// table copied as it is: the key of a row then needs only those, and rows
// that do not beat the last kept one are passed over before the rest is built.
std::vector<bool> TDataQuery::TopKeyColumns() const {
    // All or nothing: a single unsuitable item gives an empty vector, which turns the shortcut off
    // in BeatsTopWorst.
    std::vector<bool> columns;
    for (const auto& item : OrderByFields) {
        const TResultField* found = nullptr;
        for (const auto& field : ResultFields)
            if (field->ResultFieldNo == item->ColumnNo) found = field.get();
        if (found == nullptr || found->Expression || found->AggregateExpression || found->CountStar ||
            found->Calculation != rcNone || found->SourceTable == nullptr ||
            found->ResultType == NativeType::Blob)
            return {};
        // The mask is indexed by column number, so ordering by columns 1 and 3 gives four elements
        // with 1 and 3 set.
        if (columns.size() <= item->ColumnNo) columns.resize(size_t(item->ColumnNo) + 1, false);
        columns[item->ColumnNo] = true;
    }
    return columns;
}

// The one ascending integer column a sorted TOP orders by, copied from its
// source: its keys order as the numbers do, blanks first.
TResultField* TDataQuery::TopIntegerColumn() const {
    // With one ascending integer the key need not be built at all: BeatsTopWorst compares the
    // number straight from the source record.
    if (OrderByFields.size() != 1 || OrderByFields.front()->Descending) return nullptr;
    for (const auto& field : ResultFields) {
        if (field->ResultFieldNo != OrderByFields.front()->ColumnNo) continue;
        if (field->ResultType != NativeType::Integer || field->SourceTable == nullptr ||
            !field->SourceTable->Cursor)
            return nullptr;
        const TFieldDefinition* source =
            field->SourceTable->Cursor->Fields().GetFieldDefinitionByNumber(field->SourceFieldNo);
        // The source must be an Integer as well, because its value is compared with the one kept
        // from the result row.
        return source != nullptr && source->DataType == NativeType::Integer ? field.get() : nullptr;
    }
    return nullptr;
}

bool TDataQuery::BeatsTopWorst(uint8_t* keyRow, const std::vector<bool>& keyColumns) {
    // topWorstKey_ doubles as a mark. It has its full size only while Top rows are kept and the
    // last one is known; before that any row may enter and true is the answer.
    if (topWorstKey_.size() != kMaxKeySize || keyColumns.empty()) return true;
    TDataCursor& result = *ResultCursor;
    // The kept key belongs to the default index; under another index the comparison would mean
    // nothing.
    if (!result.GetIndexName().empty()) return true;
    if (topInteger_ != nullptr) {
        TSourceTable& table = *topInteger_->SourceTable;
        int32_t value = 0;
        bool isNull = table.EOF_ || table.BOF;
        if (!isNull)
            table.Cursor->GetField(topInteger_->SourceFieldNo, table.RecordBuffer.data(), &value, isNull);
        // Blanks sort first, so a NULL beats any number but not another NULL.
        if (isNull) return !topWorstNull_;
        // A tie does not win, which keeps the earlier row. With 40 as the last kept value, 39
        // enters and 40 does not; behind a kept NULL no number can enter.
        return !topWorstNull_ && value < topWorstValue_;
    }
    // Builds only the ordering columns of the row, enough for a key to compare.
    result.Rules().InitRecord(keyRow);
    PopulateResultRecord(keyRow, &keyColumns);
    if (topRowKey_.size() != kMaxKeySize) topRowKey_.assign(kMaxKeySize, 0);
    result.GetKeyValues(keyRow, topRowKey_.data());
    // Only the part of the key that covers the ORDER BY items counts; what follows it must not
    // decide between rows of equal rank.
    const uint16_t length = result.GetKeyPrefixLength(int32_t(OrderByFields.size()));
    return result.CompareKeys(topRowKey_.data(), topWorstKey_.data(), length) < 0;
}

// Keeps the best Top rows in the result table itself, sorted by its index. The table grows up to
// Top rows; after that a better row replaces the last one. The key of the last row is remembered
// so that most comparisons need no table access.
void TDataQuery::AddTopRow(uint8_t* row) {
    TDataCursor& result = *ResultCursor;
    // Once the table is full, a row that does not sort before the last kept row
    // is passed over without touching the table.
    if (topWorstKey_.size() == kMaxKeySize && result.GetIndexName().empty()) {
        std::vector<uint8_t>& rowKey = topRowKey_;
        rowKey.assign(kMaxKeySize, 0);
        result.GetKeyValues(row, rowKey.data());
        const uint16_t length = result.GetKeyPrefixLength(int32_t(OrderByFields.size()));
        if (result.CompareKeys(rowKey.data(), topWorstKey_.data(), length) >= 0) return;
    }
    const std::string previous = result.GetIndexName();
    // The last row is found by walking back from the end, so the ordering index must be the active
    // one. The caller's index is set again before returning.
    if (!previous.empty()) result.SetIndexName("");
    // The remembered key is out of date as soon as the table changes. It is set again below only
    // if the table is full, so a partly filled table lets every row in.
    topWorstKey_.clear();
    if (result.GetRecordCount() < Top) {
        result.AppendRecord(row, true, true, true, true);
    } else if (Top > 0) {
        std::vector<uint8_t> last(result.GetRecordSize());
        result.SetToEnd();
        if (result.GetPriorRecord(last.data()) == 0) {
            std::vector<uint8_t> rowKey(kMaxKeySize, 0), lastKey(kMaxKeySize, 0);
            result.GetKeyValues(row, rowKey.data());
            result.GetKeyValues(last.data(), lastKey.data());
            const uint16_t length = result.GetKeyPrefixLength(int32_t(OrderByFields.size()));
            // Ties keep the earlier row.
            if (result.CompareKeys(rowKey.data(), lastKey.data(), length) < 0) {
                // The last row leaves before the new one is added, so the table does not exceed
                // Top rows even for a moment.
                result.DeleteRecord(last.data(), true);
                result.AppendRecord(row, true, true, true, true);
            }
        }
    }
    // The new last row may be any of the kept ones, not necessarily the row just added, so it is
    // read back from the table.
    if (Top > 0 && result.GetRecordCount() >= Top) {
        std::vector<uint8_t> last(result.GetRecordSize());
        result.SetToEnd();
        if (result.GetPriorRecord(last.data()) == 0) {
            topWorstKey_.assign(kMaxKeySize, 0);
            result.GetKeyValues(last.data(), topWorstKey_.data());
            if (topInteger_ != nullptr) {
                topWorstValue_ = 0;
                result.GetField(topInteger_->ResultFieldNo, last.data(), &topWorstValue_, topWorstNull_);
            }
        }
    }
    if (!previous.empty()) result.SetIndexName(previous);
}

void TDataQuery::TrimToTop() {
    // With merge queries the cut waits for ExecuteMerge, because TOP limits the merged rows.
    if (Top < 0 || !MergeQueries.empty()) return;
    TDataCursor& result = *ResultCursor;
    result.SetIndexName("");
    std::vector<uint8_t> record(result.GetRecordSize());
    while (result.GetRecordCount() > Top) {
        result.SetToEnd();
        // Stops when no row can be read from the end; the count alone would keep the loop running.
        if (result.GetPriorRecord(record.data()) != 0) break;
        result.DeleteRecord(record.data(), true);
    }
}

void TDataQuery::AppendResultRow(uint8_t* row, bool computeHash) {
    // The appender takes rows in bulk and may decline one, which is then added on its own. The
    // bulk must be closed with ResultAppender().End() before the rows are read back.
    TDataCursor& result = *ResultCursor;
    if (!result.ResultAppender().Append(row, computeHash))
        result.AppendRecord(row, true, computeHash, true, true);
}

// --- The row walk --------------------------------------------------------------------------------

namespace {

// Walks the candidate rows, reporting progress in steps; onRow answers false to
// stop reading. False when the user aborted.
template <class OnRow>
bool WalkRows(TDataQuery& query, OnRow onRow) {
    TSourceTable* master = query.GetMasterSourceTable();
    // Without a source table there are no rows to walk, which is a completed walk and not an
    // abort.
    if (master == nullptr) return true;
    TDataCursor& cursor = *master->Cursor;
    // At least 1, as it is the divisor of the percentage; the step has the same floor, so that not
    // every record reports.
    const int32_t total = std::max<int32_t>(1, cursor.GetRecordCount());
    const int32_t step = std::max<int32_t>(1, query.GetProgressPercent());
    int32_t counter = 1;
    int32_t lastPercent = 0;
    // Starts at a number no record has, so the first record counts as a new one.
    int32_t lastPhysical = -1;
    bool abort = false;
    // Stays alive for the whole walk and is created before WalkScreenedRows, which works from the
    // typed form of the temporary scan condition.
    TDataQuery::TTypedTempScanScope typedScan(query);
    // The screened walk answers false before it has read anything if the query does not suit it,
    // so the loop below can start from the beginning. When it did run, "done" tells whether it was
    // completed or aborted.
    if (bool done = true; query.WalkScreenedRows(onRow, done)) return done;
    for (bool more = query.FirstRecordRead(); more; more = query.NextRecordRead()) {
        const int32_t physical = cursor.GetCurrentPhysicalRecord();
        // Progress follows the records of the master table. A master row that joins with 50 others
        // comes by 50 times but counts once.
        if (physical != lastPhysical) {
            lastPhysical = physical;
            // Multiplied in 64 bits: from about 21.5 million records on, the counter times 100 no
            // longer fits into 32.
            const int32_t percent = int32_t(int64_t(counter) * 100 / total);
            if (percent >= lastPercent + step) {
                query.AbortProgress(uint16_t(std::min(percent, 100)), abort);
                lastPercent = percent;
                if (abort) return false;
            }
            ++counter;
        }
        // The conditions are tested after the progress step, so long stretches of rejected rows
        // still report and can still be aborted.
        if (query.ScanExpression && !query.EvaluateScanExpression()) continue;
        if (query.TempScanExpression && !query.EvaluateTempScanExpression()) continue;
        const bool goOn = onRow();
        // Frees the BLOBs opened for this row before the walk moves on, and also when the callback
        // has asked to stop; that is why its answer is kept in goOn.
        if (query.BlobResultColumns)
            for (auto& table : query.SourceTables)
                if (table->Cursor) table->Cursor->Blobs().FreeAllBlobs(false, false);
        if (!goOn) break;
    }
    if (lastPercent != 100) {
        // The rows are all taken at this point, so an abort answered to the last report has no
        // effect.
        bool ignored = false;
        query.AbortProgress(100, ignored);
    }
    return true;
}

}  // namespace

bool TDataQuery::ExecuteSelectQuery() {
    TDataCursor& result = *ResultCursor;
    // Clears what an earlier run of the same prepared query has left, or its last key would turn
    // away rows of this run.
    topWorstKey_.clear();
    std::vector<uint8_t> row(result.GetRecordSize());
    // Reading the master table through the ordering index delivers the rows in order, so nothing
    // needs to be sorted and TOP may stop early.
    if (OrderByIndex && GetMasterSourceTable() != nullptr)
        GetMasterSourceTable()->Cursor->SetIndexPos(OrderIndex);
    const bool sortedTop = Top >= 0 && MergeQueries.empty() && OrderBy && !OrderByIndex;
    // Rows that a UNION, INTERSECT or EXCEPT without ALL makes distinct anyway
    // are dropped as they come: this is such a part, or the first query of one.
    auto distinctMerge = [](TMergeType type) {
        return type == mtUnion || type == mtIntersect || type == mtExcept;
    };
    const bool dropRepeats =
        distinctMerge(MergeType) || (MergeType == mtNone && !MergeQueries.empty() &&
                                     distinctMerge(MergeQueries.front()->MergeType) && !BlobResultColumns);
    std::unordered_set<std::string> seen;
    std::string probe;
    // The record header is left out of the comparison, so two rows are repeats when the bytes of
    // all their columns agree.
    const size_t fieldArea = size_t(result.GetPhysicalRecordSize()) - RecordHeaderSize;
    // Rows dropped as repeats still count as seen: the shortcut only serves plain TOP.
    const std::vector<bool> keyColumns = sortedTop && !dropRepeats ? TopKeyColumns() : std::vector<bool>();
    topInteger_ = keyColumns.empty() ? nullptr : TopIntegerColumn();
    std::vector<uint8_t> keyRow(keyColumns.empty() ? 0 : row.size());
    // The kept rows in memory where they fit, else in the result table.
    const std::unique_ptr<TTopRows> topRows = sortedTop ? TTopRows::For(*this, keyColumns) : nullptr;
    TResultRowCopier copier(*this);
    int32_t rows = 0;
    const bool done = WalkRows(*this, [&] {
        // Asked before a row is built, so a limit of 0 yields no row and the row after the last
        // wanted one costs nothing.
        if (HitMaxRows(rows)) return false;
        const bool passedOver =
            topRows ? !topRows->MayEnter() : !keyColumns.empty() && !BeatsTopWorst(keyRow.data(), keyColumns);
        if (passedOver) {
            // A row that was passed over still counts towards MaxNumOfRows, as one that entered
            // and was displaced later does.
            ++rows;
            return true;
        }
        // The buffer is reused for all rows and must be reset, or columns not written for this row
        // would show the previous one.
        result.Rules().InitRecord(row.data());
        copier.Populate(row.data());
        if (CalculatedColumns) EvaluateResultFields(row.data());
        // Stands after the calculated columns, which are part of the compared bytes. A repeat does
        // not count as a row.
        if (dropRepeats && !AddIfNew(seen, probe, row.data() + RecordHeaderSize, fieldArea)) return true;
        if (topRows)
            topRows->Offer(row.data());
        else if (sortedTop)
            AddTopRow(row.data());
        else
            AppendResultRow(row.data());
        ++rows;
        return true;
    });
    // The rows held in memory reach the result table only here.
    if (topRows) topRows->Flush();
    return done;
}

bool TDataQuery::ExecuteDistinctSelectQuery() {
    TDataCursor& result = *ResultCursor;
    topWorstKey_.clear();
    // Cleared because AddTopRow looks at it, and a value left by a plain run would belong to a
    // shortcut that is not used here.
    topInteger_ = nullptr;
    std::vector<uint8_t> row(result.GetRecordSize());
    if (OrderByIndex && GetMasterSourceTable() != nullptr)
        GetMasterSourceTable()->Cursor->SetIndexPos(OrderIndex);
    const bool sortedTop = Top >= 0 && MergeQueries.empty() && OrderBy && !OrderByIndex;
    int32_t rows = 0;
    // The rows taken so far, by the bytes of their columns: a row of the same
    // values is dropped.
    std::unordered_set<std::string> seen;
    std::string probe;
    const size_t fieldArea = size_t(result.GetPhysicalRecordSize()) - RecordHeaderSize;
    TResultRowCopier copier(*this);
    const bool done = WalkRows(*this, [&] {
        if (HitMaxRows(rows)) return false;
        result.Rules().InitRecord(row.data());
        copier.Populate(row.data());
        if (CalculatedColumns) EvaluateResultFields(row.data());
        // Repeats are dropped before TOP sees them, so they cannot take the place of a different
        // row.
        if (!AddIfNew(seen, probe, row.data() + RecordHeaderSize, fieldArea)) return true;
        if (sortedTop) {
            AddTopRow(row.data());
        } else {
            AppendResultRow(row.data());
        }
        ++rows;
        return true;
    });
    // Rows still in the bulk must be in the table before TrimToTop counts and deletes.
    result.ResultAppender().End();
    TrimToTop();
    result.SetIndexName("");
    return done;
}

bool TDataQuery::ExecuteGroupedSelectQuery() {
    TDataCursor& result = *ResultCursor;
    std::vector<uint8_t> row(result.GetRecordSize());
    std::vector<uint8_t> group(result.GetRecordSize());
    int32_t rows = 0;
    // Groups without BLOB columns are gathered in memory by the bytes of their
    // GROUP BY columns and written once each; a LIST keeps its groups in the
    // table, found through the "GroupBy" index.
    const bool inMemory = std::none_of(ResultFields.begin(), ResultFields.end(), [](const auto& f) {
        return f->Calculation == rcList || f->ResultType == NativeType::Blob;
    });
    // Offset and width of the grouping columns in the result row. The width takes in the NULL
    // flag, so NULL and a zero or blank value form different groups. Two four-byte integers give a
    // key of 10 bytes.
    std::vector<std::pair<uint16_t, uint16_t>> keyParts;
    for (auto& item : GroupByFields) {
        const TFieldDefinition* definition = result.Fields().GetFieldDefinitionByNumber(item->ColumnNo);
        keyParts.emplace_back(definition->Offset, uint16_t(definition->PhysicalSize + 1));
    }
    // Maps a key to a position in "groups" rather than to an address, because the vector moves its
    // elements as it grows.
    std::unordered_map<std::string, size_t> groupOf;
    std::vector<std::vector<uint8_t>> groups;
    TResultRowCopier copier(*this);
    TAggregateFold fold(*this);
    const bool done = WalkRows(*this, [&] {
        if (HitMaxRows(rows)) return false;
        // Counts source rows, not groups, so MaxNumOfRows limits how many rows are read for the
        // grouping.
        ++rows;
        result.Rules().InitRecord(row.data());
        copier.Populate(row.data());
        if (CalculatedColumns) EvaluateResultFields(row.data());
        if (inMemory) {
            std::string key;
            for (const auto& [offset, size] : keyParts)
                key.append(reinterpret_cast<const char*>(row.data()) + offset, size);
            // groups.size() is the position a new group will get, which holds because the row is
            // pushed right after a successful insert. For a known key nothing is inserted and the
            // stored position is used.
            const auto [at, added] = groupOf.try_emplace(std::move(key), groups.size());
            if (added) {
                // The first row of a group becomes its record; its contributions are in place
                // already, so it is not folded.
                StartGroup(*this, row.data());
                groups.push_back(row);
            } else {
                fold.Fold(row.data(), groups[at->second].data());
            }
            return true;
        }
        // Searches through the "GroupBy" index that ExecuteSelectStatement has made active. A
        // group found is read, folded and written back for each of its rows.
        if (result.Finder().ExactFind(row.data(), group.data())) {
            result.GetCurrentRecord(group.data(), true);
            fold.Fold(row.data(), group.data());
            result.ModifyRecord(group.data(), true, true, true);
        } else {
            StartGroup(*this, row.data());
            result.AppendRecord(row.data(), true, true, true, true);
        }
        return true;
    });
    // An aborted walk leaves the groups gathered in memory unwritten.
    if (!done) return false;
    // Running sums come before the finishing of groups, in output order.
    const bool finishedHere = inMemory && !RunSumColumns;
    for (auto& record : groups) {
        // With running sums the groups are written unfinished, since RunSums works on the rows in
        // the table and must see them in output order.
        if (!finishedHere) {
            AppendResultRow(record.data());
            continue;
        }
        // Averages and deviations come first, because the aggregate expressions read their
        // finished values.
        if (AvgColumns || StdDevColumns) CalculateGroupRecord(record.data());
        if (AggregateExpressions) EvaluateAggregateResultFields(record.data());
        AppendResultRow(record.data());
    }
    result.ResultAppender().End();
    if (RunSumColumns) RunSums();
    if (!finishedHere && (AvgColumns || StdDevColumns || AggregateExpressions)) {
        // The grouping columns are not changed by the finishing, so a modified row keeps its place
        // in this index and the walk meets each group once. An order by an average could shift
        // rows under the walk.
        result.SetIndexName("GroupBy");
        result.SetToBegin();
        while (result.GetNextRecord(group.data()) == 0) {
            result.GetCurrentRecord(group.data(), true);
            CalculateGroupRecord(group.data());
            if (AggregateExpressions) EvaluateAggregateResultFields(group.data());
            result.ModifyRecord(group.data(), true, true, true);
        }
    }
    if (HavingTokens) {
        result.SetIndexName("");
        // Rejected groups are remembered first and deleted in a second pass, so that deleting does
        // not disturb the walk.
        std::vector<std::vector<uint8_t>> rejected;
        std::vector<uint8_t> bookmark(result.GetBookmarkSize());
        result.SetToBegin();
        while (result.GetNextRecord(group.data()) == 0) {
            if (HavingRecord(group.data())) continue;
            result.GetBookmark(bookmark.data());
            rejected.push_back(bookmark);
        }
        for (auto& mark : rejected) {
            if (!result.SetToBookmark(mark.data(), false)) continue;
            if (result.GetCurrentRecord(group.data(), false) != 0) continue;
            result.DeleteRecord(group.data(), true);
        }
    }
    // The cut follows HAVING, so that TOP counts only the groups that passed.
    TrimToTop();
    result.SetIndexName("");
    return true;
}

bool TDataQuery::ExecuteSingleRowSelectQuery() {
    TDataCursor& result = *ResultCursor;
    std::vector<uint8_t> row(result.GetRecordSize());
    std::vector<uint8_t> group(result.GetRecordSize());
    bool any = false;
    bool done = true;
    // Conditions left to the scan are not in the cursor's count or index ends.
    if (SimpleFunctionResult && !ScanExpression && !TempScanExpression) {
        // COUNT(*), MIN and MAX are answered here without a scan, from the cursor's record count
        // or from one end of an index.
        TSourceTable& master = *GetMasterSourceTable();
        TDataCursor& cursor = *master.Cursor;
        const TResultField& field = *ResultFields.front();
        result.Rules().InitRecord(group.data());
        if (field.CountStar) {
            const int32_t count = cursor.GetRecordCount();
            result.PutField(field.ResultFieldNo, group.data(), &count);
        } else {
            // The master's own index is put back afterwards, as the search needs the one on the
            // aggregated column.
            const uint8_t previous = cursor.GetIndexPos();
            cursor.SetIndexPos(SimpleFunctionIndex);
            // MIN reads up from the low end, MAX down from the high end, to the
            // first value that is not NULL.
            const bool fromStart = field.Calculation == rcMin;
            if (fromStart)
                cursor.SetToBegin();
            else
                cursor.SetToEnd();
            uint8_t* record = master.RecordBuffer.data();
            TValueBuffer value{};
            for (;;) {
                const uint16_t code =
                    fromStart ? cursor.GetNextRecord(record) : cursor.GetPriorRecord(record);
                // If the column holds no value, the loop ends here and the result keeps the NULL
                // that InitRecord set.
                if (code != 0) break;
                bool isNull = false;
                cursor.GetField(field.SourceFieldNo, record, value.data(), isNull);
                if (isNull) continue;
                PopulateResultRecord(group.data());
                break;
            }
            cursor.SetIndexPos(previous);
        }
    } else {
        int32_t rows = 0;
        TAggregateFold fold(*this);
        const bool direct = fold.Direct();
        done = WalkRows(*this, [&] {
            if (HitMaxRows(rows)) return false;
            ++rows;
            // Only rows after the first take this path. The first one is built in full, because it
            // gives the group its record and the columns without a calculation their values.
            if (any && direct) {
                fold.FoldSources(group.data());
                return true;
            }
            // The first row is built directly in the group record, later ones in a buffer of their
            // own.
            uint8_t* target = any ? row.data() : group.data();
            result.Rules().InitRecord(target);
            PopulateResultRecord(target);
            if (CalculatedColumns) EvaluateResultFields(target);
            if (!any) {
                StartGroup(*this, group.data());
                any = true;
            } else {
                fold.Fold(row.data(), group.data());
                // Frees the BLOBs opened for this row and the group, which would otherwise pile up
                // over a long scan.
                result.Blobs().FreeAllBlobs(false, false);
            }
            return true;
        });
        if (!done) return false;
        // An aggregate without rows still answers one row: its counts are 0 and its other
        // aggregates NULL.
        if (!any) {
            result.Rules().InitRecord(group.data());
            StartGroup(*this, group.data());
        }
    }
    if (AvgColumns || StdDevColumns) CalculateGroupRecord(group.data());
    if (AggregateExpressions) EvaluateAggregateResultFields(group.data());
    result.AppendRecord(group.data(), true, true, true, true);
    return done;
}

bool TDataQuery::ExecuteIdentityQuery() {
    TDataCursor& result = *ResultCursor;
    std::vector<uint8_t> row(result.GetRecordSize());
    result.Rules().InitRecord(row.data());
    // Taken from the session, so it needs no source table; it goes into column 1, the only one
    // written.
    const int32_t value = GetDataSession().LastAutoIncValue;
    result.PutField(1, row.data(), &value);
    result.AppendRecord(row.data(), true, true, true, true);
    return true;
}

// --- UNION, INTERSECT, EXCEPT -------------------------------------------------------------------

void TDataQuery::ExecuteMerge() {
    if (MergeQueries.empty()) return;
    TDataCursor& result = *ResultCursor;
    std::vector<uint8_t> row(result.GetRecordSize());
    std::vector<uint8_t> found(result.GetRecordSize());
    result.ForceRefresh();
    // Columns are paired by position, not by name, and the hidden helper columns of aggregates are
    // left out on both sides.
    std::vector<TResultField*> mine;
    for (auto& f : ResultFields)
        if (!f->Hidden) mine.push_back(f.get());
    // The merges are applied from left to right to the result so far: a UNION b EXCEPT c removes c
    // from the rows of a and b together.
    for (size_t m = 0; m < MergeQueries.size(); ++m) {
        TDataQuery& merge = *MergeQueries[m];
        TDataCursor& source = *merge.ResultCursor;
        std::vector<uint8_t> sourceRow(source.GetRecordSize());
        std::vector<TResultField*> theirs;
        for (auto& f : merge.ResultFields)
            if (!f->Hidden) theirs.push_back(f.get());
        const TMergeType type = merge.MergeType;
        // INTERSECT and EXCEPT count the merge query's rows by value, then keep or
        // drop the rows of the result so far against those counts.
        std::map<TMD5Digest, int64_t> counts;
        // The values already in the result; UNION, INTERSECT and EXCEPT without
        // ALL first make the result so far distinct.
        std::unordered_set<std::string> present;
        std::string probe;
        try {
            if (type == mtUnion || type == mtIntersect || type == mtExcept) {
                result.SetIndexName("");
                // Repeats are gathered by bookmark and deleted after the walk, so the walk does
                // not lose its place.
                std::vector<std::vector<uint8_t>> repeated;
                std::vector<uint8_t> bookmark(result.GetBookmarkSize());
                result.SetToBegin();
                while (result.GetNextRecord(found.data()) == 0) {
                    const TMD5Digest hash = result.CalcRecordHash(found.data());
                    // The hashes of the rows that stay remain in "present", where UNION looks up
                    // the incoming rows further down.
                    if (AddIfNew(present, probe, hash.data(), hash.size())) continue;
                    result.GetBookmark(bookmark.data());
                    repeated.push_back(bookmark);
                }
                for (auto& mark : repeated) {
                    if (!result.SetToBookmark(mark.data(), false)) continue;
                    if (result.GetCurrentRecord(found.data(), true) != 0) continue;
                    result.DeleteRecord(found.data(), true);
                }
            }
            source.SetToBegin();
            TValueBuffer value{};
            while (source.GetNextRecord(sourceRow.data()) == 0) {
                result.Rules().InitRecord(row.data());
                for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
                    const uint16_t from = theirs[i]->ResultFieldNo;
                    const uint16_t to = mine[i]->ResultFieldNo;
                    if (theirs[i]->ResultType == NativeType::Blob) {
                        bool isNull = false;
                        source.GetField(from, sourceRow.data(), nullptr, isNull);
                        // The column is still NULL from InitRecord, so there is nothing to store.
                        if (isNull) continue;
                        const std::vector<uint8_t> bytes = ReadWholeBlob(source, from, sourceRow.data());
                        WriteBlob(result, to, row.data(), bytes.data(), int32_t(bytes.size()));
                        continue;
                    }
                    bool isNull = false;
                    value.fill(0);
                    source.GetField(from, sourceRow.data(), value.data(), isNull);
                    if (isNull) {
                        result.PutField(to, row.data(), nullptr);
                        continue;
                    }
                    const TFieldDefinition* fromDef = source.Fields().GetFieldDefinitionByNumber(from);
                    const TFieldDefinition* toDef = result.Fields().GetFieldDefinitionByNumber(to);
                    // Values are converted only if type or size differ; the definitions decide
                    // this, not the value.
                    if (fromDef != nullptr && toDef != nullptr &&
                        (fromDef->DataType != toDef->DataType || fromDef->Size != toDef->Size)) {
                        if (!ConvertExpression(fromDef->DataType, fromDef->PhysicalSize, fromDef->Scale,
                                               toDef->DataType, toDef->PhysicalSize, toDef->Scale,
                                               std::span<uint8_t>(value.data(), kConversionBufferSize)))
                            ExecuteError(
                                "Internal error: type mismatch between columns in UNION, INTERSECT, or "
                                "EXCEPT "
                                "operation");
                        // The converted text is ended at the column's last byte: with 21 bytes the
                        // NUL goes to index 20.
                        if (toDef->DataType == NativeType::String && toDef->PhysicalSize > 0)
                            value[std::min<size_t>(toDef->PhysicalSize - 1, kConversionBufferSize)] = 0;
                    }
                    result.PutField(to, row.data(), value.data());
                }
                // UNION ALL keeps repeats, so it needs no hash to compare and the row is added at
                // once.
                if (type == mtUnionAll) {
                    AppendResultRow(row.data());
                    continue;
                }
                const TMD5Digest hash = result.CalcRecordHash(row.data());
                // INTERSECT and EXCEPT add no rows of the other query; its rows are only counted
                // by their hash.
                if (type != mtUnion) {
                    ++counts[hash];
                    continue;
                }
                // The hash is written into the row here, which is why the append is told not to
                // work it out again.
                PutRecordHash(row.data(), hash);
                if (AddIfNew(present, probe, hash.data(), hash.size())) AppendResultRow(row.data(), false);
            }
            // Must come before the table is walked again, and before the next merge query makes
            // the result distinct.
            result.ResultAppender().End();
            if (type != mtUnion && type != mtUnionAll) {
                const bool intersect = type == mtIntersect || type == mtIntersectAll;
                const bool all = type == mtIntersectAll || type == mtExceptAll;
                result.SetIndexName("");
                std::vector<std::vector<uint8_t>> doomed;
                std::vector<uint8_t> bookmark(result.GetBookmarkSize());
                result.SetToBegin();
                while (result.GetNextRecord(found.data()) == 0) {
                    auto at = counts.find(result.CalcRecordHash(found.data()));
                    const bool matched = at != counts.end() && at->second > 0;
                    // With ALL one matching row uses up one counted row. For A, A, A against A, A,
                    // INTERSECT ALL keeps two rows and EXCEPT ALL keeps one. Without ALL the count
                    // is left alone, as the result is distinct already.
                    if (matched && all) --at->second;
                    // INTERSECT keeps the rows that match and EXCEPT those that do not; the other
                    // rows are marked for deletion.
                    if (matched == intersect) continue;
                    result.GetBookmark(bookmark.data());
                    doomed.push_back(bookmark);
                }
                for (auto& mark : doomed) {
                    if (!result.SetToBookmark(mark.data(), false)) continue;
                    if (result.GetCurrentRecord(found.data(), true) != 0) continue;
                    result.DeleteRecord(found.data(), true);
                }
            }
        } catch (...) {
            // The bulk is closed and the index put back before the error goes on, so the result
            // cursor is left in a usable state.
            result.ResultAppender().End();
            result.SetIndexName("");
            throw;
        }
        result.SetIndexName("");
    }
    // Applied once after the last merge, since an earlier cut could remove rows that a later part
    // would have let through.
    if (Top >= 0) {
        result.SetIndexName("");
        std::vector<uint8_t> record(result.GetRecordSize());
        while (result.GetRecordCount() > Top) {
            result.SetToEnd();
            if (result.GetPriorRecord(record.data()) != 0) break;
            result.DeleteRecord(record.data(), true);
        }
    }
}

// --- The IN sub-select -------------------------------------------------------------------------

int32_t TDataQuery::FilterSubSelect(TExpToken* predicate) {
    TDataCursor* cursor = ResultCursor;
    // Answers how many sub-select rows match the current outer row, so IN holds for any count
    // above 0. With 5 in the outer row, "x IN (SELECT id ...)" becomes the filter id = 5 on the
    // finished sub-select. The filter is built on the first call and reused.
    if (cursor == nullptr || predicate == nullptr) return 0;
    TDataQuery& outer = ParentQuery != nullptr ? *ParentQuery : *this;
    // For later outer rows the filter stays in place; only its constant is set again from the row
    // now current in the outer query.
    if (SubSelectFilterHandle != nullptr) {
        cursor->Filters().ResetFilter(SubSelectFilterHandle, nullptr, &outer, EvaluateResetFieldData,
                                      uint32_t(outer.LocaleID));
        return cursor->GetRecordCount();
    }
    TExpToken* value = predicate->GetArgumentExpToken(0);
    const TResultField* column = nullptr;
    // IN compares with the first visible column; hidden aggregate columns are passed over.
    for (auto& f : ResultFields)
        if (!f->Hidden) {
            column = f.get();
            break;
        }
    if (value == nullptr || column == nullptr) return 0;
    const TFieldDefinition* definition = cursor->Fields().GetFieldDefinitionByNumber(column->ResultFieldNo);
    if (definition == nullptr) return 0;
    auto* field = new TExpToken();
    field->TokenType = etFIELD;
    field->TokenOperator = eoFIELD;
    field->TokenText = definition->Name;
    field->FieldName = definition->Name;
    field->FieldNo = definition->FieldNo;
    field->DataType = definition->DataType;
    field->SubType = definition->SubType;
    field->SetDataSize(definition->PhysicalSize);
    field->Scale = definition->Scale;
    // The outer value is evaluated against the column's token, which carries the type, size and
    // scale it is to be compared in.
    TExpToken* constant =
        EvaluateConstant(*field, value, nullptr, &outer, EvaluateResetFieldData, uint32_t(outer.LocaleID));
    // Ties the constant to the outer expression it came from, so that its value can be worked out
    // again for the next outer row.
    constant->SourceExpression = value;
    auto* comparison = new TExpToken();
    comparison->Copy(*predicate);
    // The copied predicate is stripped of its operands before it is turned into an equality; the
    // comparison must own only the two tokens made here.
    comparison->Parent = nullptr;
    comparison->LeftToken.reset();
    comparison->RightToken.reset();
    comparison->ArgumentTokens.clear();
    comparison->TokenType = etBINARY;
    comparison->TokenOperator = eoEQ;
    comparison->TokenText = "=";
    // The comparison takes ownership of both operands, and the Parent pointers lead back without
    // owning.
    comparison->LeftToken.reset(field);
    field->Parent = comparison;
    comparison->RightToken.reset(constant);
    constant->Parent = comparison;
    SubSelectFilterHandle =
        cursor->Filters().AddFilter(0, nullptr, comparison, true, nullptr, true, true, false, true);
    if (GetGeneratePlan()) {
        Plan("Sub-Query Execution");
        Plan("-------------------");
        Plan("");
        Plan("The expression:");
        Plan("");
        Plan(BuildExpressionLiteral(predicate));
        Plan("");
        Plan(std::string(SubSelectFilterHandle->Rewritten ? "has been rewritten and is " : "is ") +
             GetOptimizeLevelText(SubSelectFilterHandle->OptimizeLevel) + " and is estimated to cost " +
             std::to_string(SubSelectFilterHandle->Expression->CostBytes) + " bytes per candidate row");
        Plan("");
    }
    cursor->Filters().ActivateFilter(SubSelectFilterHandle);
    return cursor->GetRecordCount();
}

// --- The driver's SELECT ------------------------------------------------------------------------

namespace {

void PlanOrderLine(TDataQuery& query) {
    TSourceTable* master = query.GetMasterSourceTable();
    if (master == nullptr) return;
    const std::string table = master->TableName;
    // 255 stands for the physical order and 0 for the primary index; with another number the name
    // comes from the index active on the master cursor.
    if (query.OrderIndex == 255)
        query.Plan("Result set will be in physical record order for the table " + table);
    else if (query.OrderIndex == 0)
        query.Plan("Result set will be ordered by the primary index for the table " + table);
    else
        query.Plan("Result set will be ordered by the secondary index " + master->Cursor->GetIndexName() +
                   " for the table " + table);
    query.Plan("");
}

}  // namespace

bool TDataQuery::ExecuteSelectStatement() {
    const bool plan = GetGeneratePlan();
    // A live result is the source table's own cursor, so no rows are copied and only the WHERE
    // filter is applied to it.
    if (ResultIsLive) {
        if (plan) {
            Plan("Result Set Generation");
            Plan("---------------------");
            Plan("");
            Plan("Result set will be live");
            Plan("");
            Plan("Result set will consist of one or more rows");
            Plan("");
            PlanOrderLine(*this);
        }
        if (Where) {
            GenerateWherePlan();
            EvaluateWhereExpression(false);
        }
        RowsAffected = ResultCursor->GetRecordCount();
        Executed = true;
        return true;
    }
    TDataCursor& result = *ResultCursor;
    if (plan) {
        Plan("Result Set Generation");
        Plan("---------------------");
        Plan("");
        Plan("Result set will be canned");
        Plan("");
        if (Grouped && SingleRowResult) {
            Plan("Result set will consist of one grouped row");
            Plan("");
        } else if (Grouped) {
            Plan("Result set will consist of one or more grouped rows");
            Plan("");
            Plan("Result set will be grouped by the following column(s) using a temporary index:");
            Plan("");
            // A number outside the column list is passed over, as it would index past the end of
            // the result fields.
            for (auto& item : GroupByFields)
                if (item->ColumnNo >= 1 && item->ColumnNo <= ResultFields.size())
                    Plan(ResultFields[item->ColumnNo - 1]->ResultName);
            Plan("");
            if (HavingTokens) {
                Plan("The expression:");
                Plan("");
                Plan(BuildExpressionLiteral(HavingTokens.get()));
                Plan("");
                Plan(
                    "will be applied to each grouped row in the result set after the result set is "
                    "generated");
                Plan("");
            }
        } else if (Distinct) {
            Plan("Result set will consist of one or more distinct rows");
            Plan("");
            Plan(
                "Duplicate result set rows will be removed using a temporary index on all of the result set "
                "columns");
            Plan("");
        } else {
            Plan("Result set will consist of one or more rows");
            Plan("");
        }
        if (OrderBy) {
            if (OrderByIndex) {
                PlanOrderLine(*this);
            } else {
                Plan(OrderByNoCase ? "Result set will be ordered by the following column(s) using a "
                                     "case-insensitive temporary index:"
                                   : "Result set will be ordered by the following column(s) using a "
                                     "case-sensitive temporary index:");
                Plan("");
                for (auto& item : OrderByFields)
                    if (item->ColumnNo >= 1 && item->ColumnNo <= ResultFields.size())
                        Plan(ResultFields[item->ColumnNo - 1]->ResultName +
                             (item->Descending ? " DESC" : " ASC"));
                Plan("");
            }
        } else if (Grouped && !SingleRowResult) {
            Plan("Result set will be ordered by the temporary index created for the grouping");
            Plan("");
        }
        if (!MergeQueries.empty()) {
            Plan(
                "Result set will be merged with another result set by the UNION, INTERSECT, or EXCEPT "
                "operations, and any distinct merging will use a temporary index");
            Plan("");
        }
    }
    // Filters left on the result by an earlier run, such as that of an IN sub-select, would hide
    // rows of the new one.
    result.Filters().DropAllFilters();
    // The filter it pointed to has just been dropped, and a null handle makes FilterSubSelect
    // build a new one.
    SubSelectFilterHandle = nullptr;
    // The run reads its own rows through the cache; the window comes back at the end.
    result.SeekCache().SetScanWindow(false);
    TTableOperations(result).EmptyTable();
    // The index chosen here is what the run relies on: the grouped run searches for its groups
    // through "GroupBy". Sub-selects and merge parts are filled in physical order.
    if (Distinct && !Grouped) {
        result.SetIndexName("Distinct");
    } else if (Grouped) {
        result.SetIndexName(SingleRowResult ? "" : "GroupBy");
    } else if (SubSelectType == stSubSelect || MergeType != mtNone) {
        result.SetIndexPos(255);
    } else {
        result.SetIndexName("");
    }
    if (Where) {
        GenerateWherePlan();
        EvaluateWhereExpression(true);
    }
    // Skipped when an index of the master table gives the output order, because ExecuteSelectQuery
    // then counts on reading that table in index order.
    if (Joins && !OrderByIndex) ProcessJoins();
    // WHERE is applied in two calls around ProcessJoins, and only after the second is it settled
    // whether a scan expression remains for the plan and the walk.
    if (Where) EvaluateWhereExpression(false);
    if (plan && ScanExpression) {
        Plan("Scan Expression Execution");
        Plan("-------------------------");
        Plan("");
        Plan("The expression:");
        Plan("");
        Plan(BuildExpressionLiteral(ScanTokens.get()));
        Plan("");
        Plan(
            "is UN-OPTIMIZED and will be applied to each candidate row in the result set as the result set "
            "is "
            "generated");
        Plan("");
    }
    if (plan && Joins) {
        Plan("Join Execution");
        Plan("--------------");
        Plan("");
        if (JoinOptimizeCosts) {
            Plan("Costs ARE being taken into account when executing this join");
            Plan(
                "Remove the JOINOPTIMIZECOSTS clause at the end of the SQL statement to force the optimizer "
                "to "
                "stop considering costs when optimizing this join");
        } else {
            Plan("Costs ARE NOT being taken into account when executing this join");
            Plan(
                "Use the JOINOPTIMIZECOSTS clause at the end of the SQL statement to force the optimizer to "
                "consider costs when optimizing this join");
        }
        Plan("");
    }
    // The order of the tests matters: an aggregate over all rows is grouped as well and must be
    // caught before the general grouping, and grouping goes before DISTINCT.
    bool done;
    if (IdentityQuery)
        done = ExecuteIdentityQuery();
    else if (Grouped && SingleRowResult)
        done = ExecuteSingleRowSelectQuery();
    else if (Grouped)
        done = ExecuteGroupedSelectQuery();
    else if (Distinct)
        done = ExecuteDistinctSelectQuery();
    else
        done = ExecuteSelectQuery();
    // Closes the bulk for the run methods that do not do it themselves, so that the merge and the
    // count below see all rows.
    result.ResultAppender().End();
    // After an abort the merge queries are not folded in, and false is passed on to the caller.
    if (done) ExecuteMerge();
    result.ForceRefresh();
    result.SetIndexName("");
    // Its rows went to the file past the cache: reading them back forward
    // takes runs of slots in one go, as the query components' reads do.
    result.SeekCache().SetScanWindow(true);
    result.SetToBegin();
    // Counted after the merges and the cut to TOP, so it is the number of rows the caller will
    // find.
    RowsAffected = result.GetRecordCount();
    Executed = true;
    return done;
}

}  // namespace qdb
