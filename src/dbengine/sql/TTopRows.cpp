/*
 * Keeps the first N rows of a sorted SELECT in a bounded heap and turns away source rows that come
 * too late in the order. The constructor settles how MayEnter judges a source row: by integers
 * read straight from the source record buffers, by a key made in a scratch row, or not at all. A
 * row that passes goes to Offer as a built result row, and Offer compares its index key again, so
 * MayEnter may let too many through but must not refuse a row that belongs. Flush comes last and
 * empties the heap.
 */
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/sql/TTopRows.h"

#include <algorithm>
#include <cstring>

#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TSourceTable.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

namespace {

// Above this the kept rows stay in the result table as before.
constexpr int64_t kMaxKeptBytes = 16 << 20;

// The number comparison reads a null flag byte and then four value bytes straight from a record,
// so any other kind of field sends the statement to the key comparison.
bool IsFourByteInteger(const TFieldDefinition& field) {
    return field.DataType == NativeType::Integer && field.PhysicalSize == 4 && !field.IsExpression &&
           field.FieldNo != RecordIDFieldNo && field.FieldNo != RecordHashFieldNo;
}

const TResultField* ResultFieldOf(const TDataQuery& query, uint16_t fieldNo) {
    for (const auto& field : query.ResultFields)
        if (field->ResultFieldNo == fieldNo) return field.get();
    return nullptr;
}

}  // namespace

std::unique_ptr<TTopRows> TTopRows::For(TDataQuery& query, const std::vector<bool>& keyColumns) {
    TDataCursor& result = *query.ResultCursor;
    if (query.Top <= 0 || query.BlobResultColumns || query.OrderByFields.empty()) return nullptr;
    // The primary index must be the ORDER BY with its record-ID suffix.
    if (result.GetIndexPos() != 0 || result.GetKeySize() == 0 ||
        size_t(result.GetIndexFieldCount()) != query.OrderByFields.size() + 1)
        return nullptr;
    // Counted in 64 bits so that a large TOP cannot overflow. With 100-byte records and 20-byte
    // keys a row counts as 184 bytes, and TOP 91180 is the largest that fits.
    const int64_t perRow = int64_t(result.GetRecordSize()) + result.GetKeySize() + 64;
    if (int64_t(query.Top) * perRow > kMaxKeptBytes) return nullptr;
    return std::make_unique<TTopRows>(query, keyColumns);
}

TTopRows::TTopRows(TDataQuery& query, const std::vector<bool>& keyColumns)
    : result_(*query.ResultCursor),
      top_(query.Top),
      keyLength_(result_.GetKeyPrefixLength(int32_t(query.OrderByFields.size()))) {
    kept_.reserve(size_t(top_));
    key_.assign(result_.GetKeySize(), 0);
    // With both flags still false, MayEnter lets every row through and Offer alone decides.
    if (keyColumns.empty()) return;
    byNumbers_ = true;
    for (const auto& item : query.OrderByFields) {
        const TResultField* field = ResultFieldOf(query, item->ColumnNo);
        const TFieldDefinition* stored = result_.Fields().GetFieldDefinition(item->ColumnNo);
        TSourceTable* table = field != nullptr ? field->SourceTable : nullptr;
        if (table == nullptr || !table->Cursor || stored == nullptr || !IsFourByteInteger(*stored)) {
            byNumbers_ = false;
            break;
        }
        const TFieldDefinition* source =
            table->Cursor->Fields().GetFieldDefinitionByNumber(field->SourceFieldNo);
        // The definition reading the field by number takes, as the row copier checks.
        if (source == nullptr || table->Cursor->Fields().GetFieldDefinition(source->FieldNo) != source ||
            !IsFourByteInteger(*source) || field->ResultType != NativeType::Integer) {
            byNumbers_ = false;
            break;
        }
        integers_.push_back({table, source->Offset, stored->Offset, item->Descending});
    }
    if (byNumbers_) return;
    // One unfit column rules out numbers for the whole ORDER BY, so the columns gathered before it
    // are dropped.
    integers_.clear();
    byKey_ = true;
    keyCopier_ = std::make_unique<TResultRowCopier>(query, &keyColumns);
    keyRow_.assign(result_.GetRecordSize(), 0);
}

// Of two rows with equal keys the later one counts as worse, so it leaves the heap first.
bool TTopRows::Before(const TEntry& a, const TEntry& b) const {
    const int c = result_.CompareKeys(a.key.data(), b.key.data(), keyLength_);
    return c < 0 || (c == 0 && a.sequence < b.sequence);
}

bool TTopRows::MayEnter() {
    if (kept_.size() < size_t(top_)) return true;
    if (byNumbers_) return BeatsWorstByNumbers();
    if (byKey_) return BeatsWorstByKey();
    return true;
}

// The ORDER BY columns compared as the index compares their key parts: NULL
// lowest, a descending column turned round, NULL included.
bool TTopRows::BeatsWorstByNumbers() const {
    for (size_t i = 0; i < integers_.size(); ++i) {
        const TIntegerColumn& column = integers_[i];
        const TSourceTable& table = *column.table;
        const uint8_t* from = table.RecordBuffer.data() + column.from;
        // A table read past its last match gives NULL columns.
        const bool isNull = table.EOF_ || table.BOF || from[0] == FieldIsNull;
        int32_t value = 0;
        if (!isNull) std::memcpy(&value, from + 1, sizeof value);
        int c;
        if (isNull || worstNulls_[i])
            c = isNull == worstNulls_[i] ? 0 : isNull ? -1 : 1;
        else
            c = value < worstValues_[i] ? -1 : value > worstValues_[i] ? 1 : 0;
        // The first differing column decides. With a descending column and a worst value of 5, a 7
        // gives 1, turned to -1, and enters; a NULL gives -1, turned to 1, and stays out.
        if (c != 0) return (column.descending ? -c : c) < 0;
    }
    return false;
}

bool TTopRows::BeatsWorstByKey() {
    result_.Rules().InitRecord(keyRow_.data());
    keyCopier_->Populate(keyRow_.data());
    result_.GetKeyValues(keyRow_.data(), key_.data());
    return result_.CompareKeys(key_.data(), kept_.front().key.data(), keyLength_) < 0;
}

void TTopRows::Offer(const uint8_t* row) {
    const auto before = [this](const TEntry& a, const TEntry& b) { return Before(a, b); };
    spare_.key.resize(result_.GetKeySize());
    result_.GetKeyValues(row, spare_.key.data());
    const bool full = kept_.size() >= size_t(top_);
    // Ties keep the earlier row.
    if (full && result_.CompareKeys(spare_.key.data(), kept_.front().key.data(), keyLength_) >= 0) return;
    spare_.row.assign(row, row + result_.GetRecordSize());
    spare_.sequence = sequence_++;
    if (full) {
        // pop_heap moves the worst row to the back, where the swap puts the new one; the old
        // buffers land in spare_ for the next offer. With TOP 2 ascending, 5, 3, 4 keeps 3 and 4.
        std::pop_heap(kept_.begin(), kept_.end(), before);
        std::swap(kept_.back(), spare_);
    } else {
        kept_.push_back(std::move(spare_));
        spare_ = TEntry{};
    }
    std::push_heap(kept_.begin(), kept_.end(), before);
    // Until the heap is full its front is no limit, as any row may still enter.
    if (kept_.size() >= size_t(top_)) NoteWorst();
}

void TTopRows::NoteWorst() {
    if (!byNumbers_) return;
    const uint8_t* row = kept_.front().row.data();
    worstValues_.resize(integers_.size());
    worstNulls_.resize(integers_.size());
    for (size_t i = 0; i < integers_.size(); ++i) {
        const uint8_t* at = row + integers_[i].to;
        worstNulls_[i] = at[0] == FieldIsNull;
        worstValues_[i] = 0;
        if (!worstNulls_[i]) std::memcpy(&worstValues_[i], at + 1, sizeof(int32_t));
    }
}

void TTopRows::Flush() {
    // sort_heap needs the heap intact and leaves the rows ascending by Before, so ties are
    // appended in reading order.
    std::sort_heap(kept_.begin(), kept_.end(),
                   [this](const TEntry& a, const TEntry& b) { return Before(a, b); });
    // The statement stands on its first row once the run ends.
    for (TEntry& entry : kept_) result_.AppendRecord(entry.row.data(), false, true, true, true);
    kept_.clear();
}

}  // namespace qdb
