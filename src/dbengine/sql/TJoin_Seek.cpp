// Seeking joins: a join filter made of equalities on indexed columns of the
// target is answered for each row by walking the index keys of the bound
// values, instead of recomputing the filter's bitmap (and the cursor's
// combined bitmap) over every record of the target. The filter stays in the
// target's list, inactive, for its plan text and its bound constants; the
// records come out in the order and with the answers the active filter would
// have given.
#include <algorithm>
#include <iterator>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/sql/TJoin.h"
#include "dbengine/sql/TSourceTable.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// How far past the record read last a seek still counts as reading forward.
constexpr int32_t kSeekReadAheadGap = 64;

// Puts the cursor's index back however the scope is left.
class TIndexRestore {
  public:
    explicit TIndexRestore(TDataCursor& cursor) : cursor_(cursor), position_(cursor.GetIndexPos()) {}
    ~TIndexRestore() { cursor_.InternalSetIndexPos(position_); }
    TIndexRestore(const TIndexRestore&) = delete;
    TIndexRestore& operator=(const TIndexRestore&) = delete;

  private:
    TDataCursor& cursor_;
    uint8_t position_;
};

}  // namespace

bool TJoin::StartSeek() {
    TDataCursor& cursor = *TargetTable->Cursor;
    // Only in physical order without a range does the cursor give its set in
    // record-number order, the order kept here.
    if (cursor.GetIsRemote() || !cursor.GetIsPhysicalNavigation() || cursor.GetRangeActive()) return false;
    if (TargetTable->SeekingJoin != nullptr) return false;
    seekKeys_.clear();
    seekChecks_.clear();
    seekPadding_.clear();
    cursor.SeekCache().ForgetCollectLeaf();
    cursor.SeekCache().ForgetSeekWindow();
    cursor.SeekCache().ForgetSeekImage();
    if (!CollectSeekTerms(FilterHandle->Expression) || seekKeys_.empty() || !SeekMatches()) {
        seekKeys_.clear();
        seekChecks_.clear();
        seekRecords_.clear();
        return false;
    }
    seeking_ = true;
    TargetTable->SeekingJoin = this;
    seekBindings_.clear();
    seekBindingsDirect_ = CollectSeekBindings(FilterHandle->Expression);
    if (!seekBindingsDirect_) seekBindings_.clear();
    return true;
}

// The bound constants as the filter's reset walks them. A constant is bound
// directly when its source is a plain field, not a BLOB, of the constant's
// own type (or text), so that the reset would copy the field's value as read.
bool TJoin::CollectSeekBindings(TExpToken* token) {
    if (token == nullptr) return true;
    switch (token->TokenType) {
        case etUNARY:
            return CollectSeekBindings(token->LeftToken.get());
        case etBINARY:
        case etCOMPARE:
            return CollectSeekBindings(token->LeftToken.get()) &&
                   CollectSeekBindings(token->RightToken.get());
        case etEXTBINARY:
        case etFUNC:
            for (TExpToken* argument : token->Arguments())
                if (!CollectSeekBindings(argument)) return false;
            return true;
        case etCONST:
            break;
        default:
            return true;
    }
    TExpToken* source = token->SourceExpression;
    if (source == nullptr) return true;
    if (source->TokenType != etFIELD) return false;
    // The table the query's field reader would take.
    TDataQuery& query = Query();
    TSourceTable* table = nullptr;
    for (const auto& candidate : query.SourceTables)
        if (static_cast<TExpFieldSource*>(candidate.get()) == source->FieldSource) {
            if (candidate->AliasName == source->TableName) table = candidate.get();
            break;
        }
    if (table == nullptr) table = query.FindSourceTable(source->TableName);
    if (table == nullptr || table == TargetTable || !table->Cursor) return false;
    const TFieldDefinition* definition = table->Cursor->Fields().GetFieldDefinitionByNumber(source->FieldNo);
    if (definition == nullptr || definition->DataType == NativeType::Blob) return false;
    if (source->DataType != NativeType::String && source->DataType != token->DataType) return false;
    seekBindings_.push_back({token, source, table, definition});
    return true;
}

bool TJoin::RebindSeekConstants() {
    if (!seekBindingsDirect_) return false;
    for (const TSeekBinding& binding : seekBindings_)
        if (binding.table->RecordBuffer.empty()) return false;
    for (const TSeekBinding& binding : seekBindings_) {
        TExpToken& field = *binding.field;
        field.OutOfRange = false;
        if (!field.ValueBuffer) field.ResizeValueBuffer(kMinValueBufferSize);
        field.IsNull = false;
        // Past the end of a left outer join the fields read as blank.
        if (binding.table->EOF_ || binding.table->BOF) {
            field.IsNull = true;
            std::fill_n(field.ValueBuffer.get(), field.ValueBufferSize, 0);
        } else {
            ReadRecordFieldValue(*binding.definition, binding.table->RecordBuffer.data(), field);
        }
        binding.constant->CopyValue(field);
    }
    return true;
}

// The terms as the filter's bitmap evaluation takes them: a part rated
// UN-OPTIMIZED is decided by reading records, an AND narrows, an equality of a
// field with a constant is one key range. Anything else is left to the filter.
bool TJoin::CollectSeekTerms(TExpToken* token) {
    if (token == nullptr || !ContainsFields(token)) return false;
    if (token->OptimizeLevel == olNone) {
        seekChecks_.push_back(token);
        return true;
    }
    if (token->TokenType == etBINARY && token->TokenOperator == eoAND)
        return CollectSeekTerms(token->LeftToken.get()) && CollectSeekTerms(token->RightToken.get());
    const bool comparison =
        token->TokenType == etBINARY || (token->TokenType == etCOMPARE && token->CompareLength == 0);
    const TExpToken* field = token->LeftToken.get();
    const TExpToken* constant = token->RightToken.get();
    if (!comparison || token->TokenOperator != eoEQ || field == nullptr || field->TokenType != etFIELD ||
        constant == nullptr || constant->TokenType != etCONST)
        return false;
    seekKeys_.push_back(token);
    return true;
}

// Puts the cursor on the index of the key's field: the one found first while
// the table keeps its number of indexes (they change only while the table is
// open exclusively, which an open statement's cursor rules out).
bool TJoin::SelectSeekIndex(TSeekPadding& key, const TExpToken& term) {
    TDataCursor& cursor = *TargetTable->Cursor;
    const uint8_t count = cursor.GetIndexCount();
    if (key.selected && key.indexCount == count) {
        cursor.InternalSetIndexPos(key.selectedIndex);
        return true;
    }
    key.selected = false;
    const uint16_t fieldNo = term.LeftToken->FieldNo;
    if (!TFilterOptimizer(cursor).ChangeToIndexForFields(fieldNo, term.CaseInsensitive, false)) return false;
    key.definition = cursor.Fields().GetPhysicalFieldDefinition(fieldNo);
    if (key.definition == nullptr) return false;
    key.selected = true;
    key.selectedIndex = cursor.GetIndexPos();
    key.indexCount = count;
    key.caseInsensitive = cursor.KeyRange().GetIndexCaseInsensitive();
    key.locale = int32_t(cursor.GetLocaleIDValue());
    key.selectedKeySize = cursor.GetKeySize();
    key.selectedKeyLength = cursor.KeyRange().GetCurrentKeyLength();
    return true;
}

void TJoin::PrepareSeekKey(const TSeekPadding& key, const TExpToken& constant) {
    uint8_t* low = seekLow_.data();
    // Keys are compared over the index's key size: only that part is cleared.
    const size_t cleared = std::min<size_t>(TDataCursor::kMaxKeyBufferSize, size_t(key.selectedKeySize) + 1);
    std::fill_n(low, cleared, uint8_t(0));
    std::fill_n(seekHigh_.data(), cleared, uint8_t(0));
    if (constant.IsNull) return;
    PrepareDataForIndex(*key.definition, constant.ValueBuffer.get(), low, key.caseInsensitive, key.locale);
    low[0] = 1;
}

bool TJoin::SeekStoredMatches() {
    if (seekKeys_.size() != 1 || seekPadding_.size() != 1) return false;
    TSeekPadding& key = seekPadding_[0];
    const TExpToken& constant = *seekKeys_[0]->RightToken;
    TDataCursor& cursor = *TargetTable->Cursor;
    if (!key.selected || !key.valid || constant.IsNull || cursor.GetIndexCount() != key.indexCount)
        return false;
    const uint16_t used = GetIndexedSize(*key.definition);
    if (!SamePadding(key, *key.definition, used)) return false;
    if (seekLow_.size() < TDataCursor::kMaxKeyBufferSize || seekHigh_.size() < TDataCursor::kMaxKeyBufferSize)
        return false;
    PrepareSeekKey(key, constant);
    ApplySeekPadding(key, used);
    if (!cursor.SeekCache().CollectStoredLeafRecords(key.selectedIndex, seekLow_.data(), seekHigh_.data(),
                                                     seekFound_))
        return false;
    if (!std::is_sorted(seekFound_.begin(), seekFound_.end()))
        std::sort(seekFound_.begin(), seekFound_.end());
    seekRecords_.swap(seekFound_);
    KeepUsedSeekRecords();
    return true;
}

// The filter's bitmap covers the records in use, no more.
void TJoin::KeepUsedSeekRecords() {
    const int32_t used = TargetTable->Cursor->Header().GetPhysicalRecordsUsed();
    seekRecords_.erase(std::remove_if(seekRecords_.begin(), seekRecords_.end(),
                                      [used](int32_t number) { return number < 1 || number > used; }),
                       seekRecords_.end());
    seekAt_ = -1;
}

bool TJoin::SeekMatches() {
    if (SeekStoredMatches()) return true;
    TDataCursor& cursor = *TargetTable->Cursor;
    TIndexRestore restore(cursor);
    std::vector<int32_t>& found = seekFound_;
    std::vector<int32_t>& both = seekBoth_;
    std::vector<uint8_t>& low = seekLow_;
    std::vector<uint8_t>& high = seekHigh_;
    bool first = true;
    seekPadding_.resize(seekKeys_.size());
    if (low.size() < TDataCursor::kMaxKeyBufferSize) low.resize(TDataCursor::kMaxKeyBufferSize);
    if (high.size() < TDataCursor::kMaxKeyBufferSize) high.resize(TDataCursor::kMaxKeyBufferSize);
    for (TExpToken* const& term : seekKeys_) {
        TSeekPadding& key = seekPadding_[size_t(&term - seekKeys_.data())];
        if (!SelectSeekIndex(key, *term)) return false;
        const TExpToken* constant = term->RightToken.get();
        // The key range of the equality, built as the filter builds it: a
        // blank constant gives the range of the blank keys.
        const TFieldDefinition& definition = *key.definition;
        const bool blank = constant->IsNull;
        PrepareSeekKey(key, *constant);
        const uint16_t used = GetIndexedSize(definition);
        if (blank)
            cursor.KeyRange().BuildRangeFromConstant(eoEQ, definition.DataType, used, 0, low.data(),
                                                     high.data(), true, false);
        else
            BuildSeekRange(key, definition, used);
        cursor.SeekCache().CollectIndexedRecords(low.data(), high.data(), found);
        if (!std::is_sorted(found.begin(), found.end())) std::sort(found.begin(), found.end());
        if (first) {
            seekRecords_.swap(found);
        } else {
            both.clear();
            std::set_intersection(seekRecords_.begin(), seekRecords_.end(), found.begin(), found.end(),
                                  std::back_inserter(both));
            seekRecords_.swap(both);
        }
        first = false;
    }
    KeepUsedSeekRecords();
    return true;
}

// An equality's range is the constant's key in both ends, each padded past
// it as the cursor pads: the padding depends on the index alone.
bool TJoin::SamePadding(const TSeekPadding& padding, const TFieldDefinition& definition,
                        uint16_t used) const {
    return padding.valid && padding.index == padding.selectedIndex &&
           padding.keySize == padding.selectedKeySize && padding.keyLength == padding.selectedKeyLength &&
           padding.used == used && padding.field == &definition;
}

void TJoin::ApplySeekPadding(const TSeekPadding& padding, uint16_t used) {
    uint8_t* low = seekLow_.data();
    uint8_t* high = seekHigh_.data();
    const size_t from = size_t(used) + 1;
    std::copy_n(low, from, high);
    std::copy(padding.low.begin(), padding.low.end(), low + from);
    std::copy(padding.high.begin(), padding.high.end(), high + from);
}

// With the cursor on the key's index.
void TJoin::BuildSeekRange(TSeekPadding& padding, const TFieldDefinition& definition, uint16_t used) {
    if (SamePadding(padding, definition, used)) {
        ApplySeekPadding(padding, used);
        return;
    }
    TDataCursor& cursor = *TargetTable->Cursor;
    uint8_t* low = seekLow_.data();
    uint8_t* high = seekHigh_.data();
    TConstantKeyRange& ranges = cursor.KeyRange();
    const uint16_t keyLength = ranges.GetCurrentKeyLength();
    const size_t from = size_t(used) + 1;
    ranges.BuildRangeFromConstant(eoEQ, definition.DataType, used, 0, low, high, false, false);
    padding.valid = false;
    // Kept only where the ends agree on the constant's bytes and the padding fits the buffers.
    const size_t end = std::max<size_t>(from, size_t(keyLength) + 1);
    if (end > seekLow_.size() || !std::equal(low, low + from, high)) return;
    padding.valid = true;
    padding.index = cursor.GetIndexPos();
    padding.keySize = cursor.GetKeySize();
    padding.keyLength = keyLength;
    padding.used = used;
    padding.field = &definition;
    padding.low.assign(low + from, low + end);
    padding.high.assign(high + from, high + end);
}

// The record when the target's other active filters let it through, it is
// still there and the record-by-record conditions hold.
bool TJoin::ReadSeekRecord(int32_t number, uint8_t* buffer) {
    TDataCursor& cursor = *TargetTable->Cursor;
    if (cursor.GetBitmapNavigation()) {
        const TRecordsBitmap& set = cursor.GetFilterBitmap();
        if (number > set.NumOfBits() || !set.IsBitSet(number)) return false;
    }
    // Rows that come in key order meet their matches a little further on each
    // time: reading ahead then saves a file read per row; random ones get none.
    const bool ahead =
        lastSeekRead_ > 0 && number > lastSeekRead_ && number - lastSeekRead_ <= kSeekReadAheadGap;
    lastSeekRead_ = number;
    TSeekCache& seeks = cursor.SeekCache();
    if ((ahead ? seeks.GetSeekRecord(number, buffer) : seeks.GetScatteredSeekRecord(number, buffer)) != 0)
        return false;
    // A slot that holds no live record comes back with its status, which the
    // table passes over.
    if (buffer[0] != 0) return true;
    for (TExpToken* check : seekChecks_) {
        EvaluateExpressionToken(check, buffer, &cursor, &TCursorFilters::EvaluateFilterFieldData,
                                cursor.GetLocaleIDValue());
        const uint16_t word =
            check->ValueBuffer ? uint16_t(check->ValueBuffer[0] | (check->ValueBuffer[1] << 8)) : 0;
        if (VerifyWordBool(word) == 0) return false;
    }
    return true;
}

uint16_t TJoin::GetNextSeekRecord(uint8_t* buffer) {
    const auto count = std::ptrdiff_t(seekRecords_.size());
    while (++seekAt_ < count)
        if (ReadSeekRecord(seekRecords_[size_t(seekAt_)], buffer)) return 0;
    seekAt_ = count;
    TargetTable->Cursor->ClearRecord(buffer);
    return QDB_EOF;
}

uint16_t TJoin::GetPriorSeekRecord(uint8_t* buffer) {
    seekAt_ = std::min(seekAt_, std::ptrdiff_t(seekRecords_.size()));
    while (--seekAt_ >= 0)
        if (ReadSeekRecord(seekRecords_[size_t(seekAt_)], buffer)) return 0;
    seekAt_ = -1;
    TargetTable->Cursor->ClearRecord(buffer);
    return QDB_BOF;
}

void TJoin::StopSeek() {
    if (seeking_ && TargetTable->Cursor) {
        TargetTable->Cursor->SeekCache().ForgetSeekWindow();
        TargetTable->Cursor->SeekCache().ForgetSeekImage();
    }
    if (seeking_ && TargetTable->SeekingJoin == this) TargetTable->SeekingJoin = nullptr;
    seeking_ = false;
    seekKeys_.clear();
    seekChecks_.clear();
    seekRecords_.clear();
    seekPadding_.clear();
    seekBindings_.clear();
    seekBindingsDirect_ = false;
    seekAt_ = -1;
    lastSeekRead_ = 0;
}

}  // namespace qdb
