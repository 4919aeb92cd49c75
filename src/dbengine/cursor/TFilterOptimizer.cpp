// The filter optimizer: how much of a condition the table's indexes answer
// (none, part, all), what answering it costs, and AND chains reordered so
// that the cheapest condition runs first. Rating switches the current index
// while it works and always restores it.
#include "dbengine/cursor/TFilterOptimizer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// Rates how far indexes can answer a filter expression and what that costs, then reorders its AND
// chains by the result. GetExpressionOptimizeLevel walks the tree from the bottom up and stores a
// level, records and bytes in the tokens; comparisons get theirs from key counts in a matching
// index, and AND and OR combine their sides. RewriteExpression reads those stored values, so it
// has to run after a rating, and the tree needs another rating once it has changed. The counts
// depend on the cursor's current index, which is switched during the work and put back by a saver
// object.
bool IsOptimizerComparison(TExpOperator op) {
    return op >= eoEQ && op <= eoLE;
}

// The column an index could serve: a plain column, or one inside UPPER/LOWER
// when the comparison ignores case.
TExpToken* RatedField(TExpToken* operand, bool caseInsensitive, bool& wrapped) {
    wrapped = false;
    if (operand && operand->TokenType == etFIELD) return operand;
    if (caseInsensitive && IsCaseInsensitiveField(operand)) {
        // Tells the caller that an index ignoring case is needed, since the column is compared
        // through UPPER or LOWER.
        wrapped = true;
        return operand->GetArgumentExpToken(0);
    }
    return nullptr;
}

}  // namespace

// One indexed side is enough to narrow an AND: none with full gives partial, because the other
// side can be tested on the records the index lets through.
TOptimizeLevel TFilterOptimizer::EvaluateAndOptimizeLevels(TOptimizeLevel left, TOptimizeLevel right) {
    if (left == olNone && right == olNone) return olNone;
    if (left == olFull && right == olFull) return olFull;
    return olPartial;
}

// An unindexed side spoils an OR, because its matches may be any records of the table: none with
// full gives none, where AND gives partial.
TOptimizeLevel TFilterOptimizer::EvaluateOrOptimizeLevels(TOptimizeLevel left, TOptimizeLevel right) {
    if (left == olNone || right == olNone) return olNone;
    if (left == olFull && right == olFull) return olFull;
    return olPartial;
}

// Selects the index with the shortest key among those that begin with the field. The selection
// stays in force on return, as the cost methods read it; the saver in GetExpressionOptimizeLevel
// undoes it.
bool TFilterOptimizer::ChangeToIndexForFields(uint16_t fieldNumber, bool caseInsensitive, bool anyCase) {
    if (!cursor_.isOpen_) return false;
    // Record ID and record hash have no physical field definition, so the lookup is skipped and
    // they count as not text.
    const TFieldDefinition* field = fieldNumber == RecordIDFieldNo || fieldNumber == RecordHashFieldNo
                                        ? nullptr
                                        : cursor_.Fields().GetPhysicalFieldDefinition(fieldNumber);
    const bool text = field && field->DataType == NativeType::String;
    int best = -1;
    uint16_t bestKeySize = 0;
    const int last = std::min<int>(cursor_.IndexFile().GetIndexCount(), kMaxSecondaryIndexes);
    // The loop includes the last position: with a count of 3 it looks at positions 0 to 3.
    for (int position = 0; position <= last; ++position) {
        const TIndexDefinition& index = cursor_.IndexFile().GetIndexDefinition(uint8_t(position));
        if (index.FieldCount == 0 || index.FieldNumbers[0] != fieldNumber) continue;
        // Text keys are ordered by the index's own case rule, so an index with the other rule
        // would give the wrong range.
        if (text && !anyCase && index.CaseInsensitive != caseInsensitive) continue;
        // The strict comparison keeps the earlier index on a tie: key sizes 24, 12 and 12 select
        // the second.
        if (best < 0 || index.KeySize < bestKeySize) {
            best = position;
            bestKeySize = index.KeySize;
        }
    }
    if (best < 0) return false;
    cursor_.SelectFilterIndex(uint8_t(best));
    return true;
}

void TFilterOptimizer::SetScanCost(TExpToken* token, bool useCosts) {
    if (!useCosts) return;
    token->CostRecords = cursor_.Header().GetPhysicalRecordsUsed();
    // The product is widened before multiplying, so a large table does not overflow 32 bits: 1000
    // records of 200 bytes cost 200000.
    token->CostBytes = int64_t(token->CostRecords) * cursor_.GetPhysicalRecordSize();
}

void TFilterOptimizer::SetIndexCost(TExpToken* token, int32_t count) {
    const TIndexDefinition& index = cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_);
    // Without key statistics there is no count to go by, and the walk is rated as free.
    if (index.NoKeyStatistics) count = 0;
    int64_t cost = int64_t(count) * index.KeySize;
    // Adds 40 percent to the key bytes, or 30 for a compressed index: 100 keys of 20 bytes make
    // 2000, rated as 2800 or 2600.
    cost += cost * (index.Compression != icNone ? 30 : 40) / 100;
    token->CostRecords = count;
    token->CostBytes = cost;
}

TOptimizeLevel TFilterOptimizer::GetExpressionOptimizeLevel(TExpToken* token, bool useCosts) {
    if (!token || !cursor_.isOpen_) return olNone;
    // The saver restores the current index on each way out, and each nested call has its own, so
    // rating one side leaves the index as it was for the other.
    TDataCursor::TIndexPosSaver saved(cursor_);
    // The cost of a full scan is stored first and stands unless an index gives a better answer
    // below.
    SetScanCost(token, useCosts);
    // A condition without fields has the same result for all records, so none has to be read to
    // decide it.
    if (!ContainsFields(token)) return token->OptimizeLevel = olFull;
    token->OptimizeLevel = olNone;
    TOptimizeLevel level = olNone;
    const int64_t recordSize = cursor_.GetPhysicalRecordSize();
    switch (token->TokenType) {
        case etUNARY: {
            if (token->TokenOperator != eoNOT && token->TokenOperator != eoMINUS &&
                token->TokenOperator != eoPLUS)
                break;
            TExpToken* operand = token->LeftToken.get();
            level = GetExpressionOptimizeLevel(operand, useCosts);
            // A missing operand was rated as none above; leaving here avoids reading its costs.
            if (!operand) break;
            if (token->TokenOperator == eoNOT) {
                // The complement has to be cleaned of deleted records by a scan.
                if (level == olFull) level = olPartial;
                if (useCosts) {
                    token->CostRecords = operand->CostRecords;
                    // Reading the operand's records is added to its index cost: 50 records and
                    // 2800 bytes with 200-byte records give 2800 + 10000 = 12800.
                    token->CostBytes = operand->CostBytes + int64_t(operand->CostRecords) * recordSize;
                }
            } else if (useCosts) {
                token->CostRecords = operand->CostRecords;
                token->CostBytes = operand->CostBytes;
            }
            break;
        }
        case etBINARY:
            if (token->TokenOperator == eoAND || token->TokenOperator == eoOR) {
                // RateAnd stores the level in the token itself, so the common assignment at the
                // end is bypassed.
                RateAnd(token, useCosts);
                return token->OptimizeLevel;
            }
            if (IsOptimizerComparison(token->TokenOperator)) level = RateComparison(token, useCosts);
            break;
        case etCOMPARE:
            if (IsOptimizerComparison(token->TokenOperator)) level = RateComparison(token, useCosts);
            break;
        case etEXTBINARY:
            level = RateExtended(token, useCosts);
            break;
        default:
            break;
    }
    return token->OptimizeLevel = level;
}

// AND and OR; with costs an AND side whose index walk costs more than testing
// it on the records the other side lets through is demoted to a scan.
void TFilterOptimizer::RateAnd(TExpToken* token, bool useCosts) {
    TExpToken* left = token->LeftToken.get();
    TExpToken* right = token->RightToken.get();
    // Both sides are rated before they are compared, as the costs used below are the ones these
    // calls store in the tokens.
    GetExpressionOptimizeLevel(left, useCosts);
    GetExpressionOptimizeLevel(right, useCosts);
    const TOptimizeLevel l = left ? left->OptimizeLevel : olNone;
    const TOptimizeLevel r = right ? right->OptimizeLevel : olNone;
    const bool isAnd = token->TokenOperator == eoAND;
    if (!useCosts || !left || !right) {
        token->OptimizeLevel = isAnd ? EvaluateAndOptimizeLevels(l, r) : EvaluateOrOptimizeLevels(l, r);
        return;
    }
    if (!isAnd) {
        token->OptimizeLevel = EvaluateOrOptimizeLevels(l, r);
        // An OR that needs a scan keeps the scan cost stored before this call; otherwise both
        // walks have to be made and their costs add up.
        if (token->OptimizeLevel != olNone) {
            token->CostRecords = left->CostRecords + right->CostRecords;
            token->CostBytes = left->CostBytes + right->CostBytes;
        }
        return;
    }
    const int64_t recordSize = cursor_.GetPhysicalRecordSize();
    auto demote = [&](TExpToken* side, const TExpToken* other) {
        // Compares the side's index walk with reading the records the other side leaves. If the
        // side costs 28000 bytes and the other leaves 50 records of 200 bytes, 10000 is less and
        // the side becomes a scan at that cost; with 200 records left, 40000 is more and it keeps
        // its index.
        if (int64_t(other->CostRecords) * recordSize >= side->CostBytes) return;
        side->OptimizeLevel = olNone;
        side->CostRecords = other->CostRecords;
        side->CostBytes = int64_t(other->CostRecords) * recordSize;
    };
    // The dearer side alone can be demoted, so at least one index walk is left to supply the
    // candidates.
    if (right->CostBytes > left->CostBytes)
        demote(right, left);
    else if (left->CostBytes > right->CostBytes)
        demote(left, right);
    // Records have to pass both sides, so no more can remain than the smaller side lets through.
    token->CostRecords = std::min(left->CostRecords, right->CostRecords);
    token->CostBytes =
        left->CostBytes == right->CostBytes ? left->CostBytes : left->CostBytes + right->CostBytes;
    // The levels are read from the tokens again, not from l and r, because a demotion changes
    // them: full and full become partial.
    token->OptimizeLevel = EvaluateAndOptimizeLevels(left->OptimizeLevel, right->OptimizeLevel);
}

// Whether the constant can stand as a key of the field: same type, in range,
// and a text that fits the field.
static bool ConstantFitsIndex(const TFieldDefinition& field, const TExpToken* constant) {
    if (!constant || constant->TokenType != etCONST || constant->OutOfRange) return false;
    // NULL has no value to convert, so it fits a field of any type and is searched as a blank key.
    if (constant->IsNull) return true;
    if (constant->DataType != field.DataType) return false;
    if (field.DataType != NativeType::String) return true;
    const auto* text = reinterpret_cast<const char*>(constant->ValueBuffer.get());
    // The text has to end before the indexed size is reached: with a size of 21, 20 characters fit
    // and 21 do not. A longer text would be cut to a key that also matches other values.
    return text && strnlen(text, GetIndexedSize(field)) < GetIndexedSize(field);
}

// A word search answered from the word index: only the search itself
// (= TRUE, <> FALSE) over an indexed field with a constant search text; any
// other comparison of its result is decided record by record.
static bool IsIndexableTextSearch(TDataCursor& cursor, const TExpToken* token) {
    const TExpToken* search = token->LeftToken.get();
    const TExpToken* constant = token->RightToken.get();
    if (!IsTextSearchFunc(search) || !constant || constant->TokenType != etCONST || constant->IsNull ||
        !constant->ValueBuffer)
        return false;
    const TExpToken* text = search->GetArgumentExpToken(0);
    const TExpToken* field = search->GetArgumentExpToken(1);
    if (!text || text->TokenType != etCONST || text->IsNull || !field || field->TokenType != etFIELD)
        return false;
    // The Boolean constant is stored in two bytes, low byte first.
    const bool value =
        VerifyWordBool(uint16_t(constant->ValueBuffer[0] | (constant->ValueBuffer[1] << 8))) != 0;
    const bool searchTrue =
        (token->TokenOperator == eoEQ && value) || (token->TokenOperator == eoNE && !value);
    return searchTrue && cursor.Words().IsIndexedField(field->FieldNo);
}

TOptimizeLevel TFilterOptimizer::RateComparison(TExpToken* token, bool useCosts) {
    if (IsIndexableTextSearch(cursor_, token)) {
        // The index is selected before the costs are set, because SetIndexCost reads the current
        // index.
        cursor_.SelectFilterIndex(kTextIndexNumber);
        // Word searches keep no key statistics: count and cost are 0.
        if (useCosts) SetIndexCost(token, GetTextSearchOptimizationCount(0, {}, nullptr, 0));
        return olFull;
    }
    bool wrapped = false;
    TExpToken* field = RatedField(token->LeftToken.get(), token->CaseInsensitive, wrapped);
    // These two are turned away before the definition is fetched and dereferenced.
    if (!field || field->FieldNo == RecordIDFieldNo || field->FieldNo == RecordHashFieldNo) return olNone;
    const TFieldDefinition& definition = *cursor_.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    if (definition.DataType == NativeType::Blob || !ConstantFitsIndex(definition, token->RightToken.get()))
        return olNone;
    const bool compare = token->TokenType == etCOMPARE;
    // A plain column in a binary comparison asks for a case-sensitive index even when the token
    // ignores case; a compare token passes its own flag on.
    const bool caseInsensitive = wrapped || (compare && token->CaseInsensitive);
    if (!ChangeToIndexForFields(field->FieldNo, caseInsensitive, false)) return olNone;
    const uint16_t partial = compare ? uint16_t(token->CompareLength) : 0;
    if (useCosts)
        SetIndexCost(token,
                     GetOptimizationCount(token->TokenOperator, field, partial, token->RightToken.get()));
    // A prefix <> is counted as the records outside the prefix range. It is rated partial and also
    // charged for reading those records: 880 of them at 200 bytes add 176000.
    if (compare && token->TokenOperator == eoNE && partial > 0) {
        if (useCosts) token->CostBytes += int64_t(token->CostRecords) * cursor_.GetPhysicalRecordSize();
        return olPartial;
    }
    return olFull;
}

TOptimizeLevel TFilterOptimizer::RateExtended(TExpToken* token, bool useCosts) {
    const TExpOperator op = token->TokenOperator;
    const bool in = op == eoIN || op == eoNOTIN;
    const bool between = op == eoBETWEEN || op == eoNOTBETWEEN;
    if (!in && !between) return olNone;
    // BETWEEN has exactly the column, the lower and the upper bound as arguments; IN has the
    // column and at least one value.
    if (between && token->GetArgumentCount() != 3) return olNone;
    if (in && token->GetArgumentCount() < 2) return olNone;
    bool wrapped = false;
    TExpToken* field = RatedField(token->GetArgumentExpToken(0), token->CaseInsensitive, wrapped);
    if (!field || field->FieldNo == RecordIDFieldNo || field->FieldNo == RecordHashFieldNo) return olNone;
    const TFieldDefinition& definition = *cursor_.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    if (definition.DataType == NativeType::Blob) return olNone;
    // One value that cannot be a key sends the whole list to a scan, since its matches could not
    // be found in the index.
    for (int32_t n = 1; n < token->GetArgumentCount(); ++n)
        if (!ConstantFitsIndex(definition, token->GetArgumentExpToken(n))) return olNone;
    if (!ChangeToIndexForFields(field->FieldNo, wrapped, false)) return olNone;
    if (!useCosts) return olFull;
    int32_t count = 0;
    if (in) {
        // The counts of the values are added up, so a value listed twice counts twice; this is an
        // estimate for the cost and does not select records.
        for (int32_t n = 1; n < token->GetArgumentCount(); ++n)
            count += GetOptimizationCount(op == eoIN ? eoEQ : eoNE, field, 0, token->GetArgumentExpToken(n));
    } else {
        // A BETWEEN cannot hold more than either of its halves. For keys 1 to 1000 and bounds 400
        // and 450, 450 keys are at most 450 and 601 are at least 400, so the estimate is 450
        // although 51 match.
        count = std::min(GetOptimizationCount(eoLE, field, 0, token->GetArgumentExpToken(2)),
                         GetOptimizationCount(eoGE, field, 0, token->GetArgumentExpToken(1)));
    }
    SetIndexCost(token, count);
    return olFull;
}

int32_t TFilterOptimizer::GetOptimizationCount(TExpOperator op, TExpToken* field, uint16_t partialLength,
                                               TExpToken* constant) {
    // Counting works on the current index, so the caller has to have selected the field's index
    // before this call.
    if (cursor_.IndexFile().GetIndexDefinition(cursor_.indexPos_).NoKeyStatistics) return 0;
    const TFieldDefinition& definition = *cursor_.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    const uint8_t type = definition.DataType;
    const bool text = type == NativeType::String;
    const uint16_t keySize = GetIndexedSize(definition);
    const bool blank = !constant || constant->IsNull;
    TConstantKeyRange& ranges = cursor_.KeyRange();
    std::vector<uint8_t> key(TDataCursor::kMaxKeyBufferSize, 0);
    if (!blank) {
        PrepareDataForIndex(definition, constant->ValueBuffer.get(), key.data(),
                            ranges.GetIndexCaseInsensitive(), int32_t(cursor_.localeID_));
        // This byte is set for a real value alone; the key of a null constant stays all zero.
        key[0] = 1;
    }
    // An order comparison with NULL matches nothing for types other than text. For text, < alone
    // is settled here, as no key sorts below a blank; the other operators are counted.
    if (blank && ((!text && op >= eoGT && op <= eoLE) || (text && op == eoLT))) return 0;
    auto count = [&](TExpOperator rangeOp, uint16_t partial, bool keepBlanks) {
        // Each count starts from its own copy of the key, because the range is built in place and
        // the two counts of a <> must not disturb each other.
        std::vector<uint8_t> low(key), high(TDataCursor::kMaxKeyBufferSize, 0);
        ranges.BuildRangeFromConstant(rangeOp, type, keySize, partial, low.data(), high.data(), blank,
                                      keepBlanks);
        return cursor_.Bitmaps().CountIndexedRecords(low.data(), high.data());
    };
    if (op == eoNE && !blank) {
        // Keys below and above are counted apart: with 40 below, 7 equal and 53 above, <> counts
        // 93.
        if (partialLength == 0) return count(eoLT, 0, true) + count(eoGT, 0, true);
        // With a prefix length the prefix range is subtracted from all physical records: 1000 used
        // and 120 in the range give 880.
        return cursor_.Header().GetPhysicalRecordsUsed() - count(eoNE, partialLength, false);
    }
    return count(op, partialLength, false);
}

int32_t TFilterOptimizer::GetTextSearchOptimizationCount(uint16_t, std::string_view, const char*, int32_t) {
    return 0;
}

// --- Reordering AND chains -----------------------------------------------------------------------

TExpToken* TFilterOptimizer::CompareCosts(TExpToken* a, TExpToken* b, bool useCosts) {
    // Returns the condition that should run first. Equal costs fall through to the levels, where
    // more index help wins, and a full tie returns a; RewriteExpression relies on that to leave
    // ties in their order.
    if (useCosts && a->CostBytes != b->CostBytes) {
        if (a->CostBytes < b->CostBytes) return a;
        // A cheaper b wins at once if an index helps it. If it needs a scan, a still goes first
        // when a has an index: a partial at 5000 bytes beats an unindexed b at 3000.
        if (b->OptimizeLevel != olNone) return b;
        return a->OptimizeLevel != olNone ? a : b;
    }
    if (a->OptimizeLevel == olNone && b->OptimizeLevel != olNone) return b;
    if (a->OptimizeLevel == olPartial && b->OptimizeLevel == olFull) return b;
    return a;
}

TExpToken* TFilterOptimizer::GetSmallestCost(TExpToken* parent, TExpToken* token, bool useCosts) {
    // Parent and depth are set on the way down for the whole chain, so that RewriteExpression can
    // tell how deep each candidate lies.
    token->Parent = parent;
    token->Depth = parent->Depth + 1;
    // Anything but a complete AND ends the chain and is one condition, an OR with its whole
    // subtree included.
    if (token->TokenType != etBINARY || token->TokenOperator != eoAND || !token->LeftToken.get() ||
        !token->RightToken.get())
        return token;
    return CompareCosts(GetSmallestCost(token, token->LeftToken.get(), useCosts),
                        GetSmallestCost(token, token->RightToken.get(), useCosts), useCosts);
}

bool TFilterOptimizer::RewriteExpression(TExpToken* token, bool useCosts) {
    if (!token) return false;
    token->Depth = 1;
    if (token->TokenType != etBINARY || token->TokenOperator != eoAND || !token->LeftToken.get() ||
        !token->RightToken.get())
        return false;
    TExpToken* s1 = GetSmallestCost(token, token->LeftToken.get(), useCosts);
    TExpToken* s2 = GetSmallestCost(token, token->RightToken.get(), useCosts);
    bool rewritten = false;
    // The best of the left side meets the best of the right. In (A AND B) AND C, A and B have
    // depth 3 and C depth 2. If B is cheapest, it trades places with the shallower C and the sides
    // are reversed, giving B AND (A AND C).
    if (CompareCosts(s1, s2, useCosts) == s1) {
        if (s2->Depth < s1->Depth) {
            SwitchTokens(s1, s2);
            ReverseBinaryTokens(token);
            rewritten = true;
        }
    } else {
        // The right side has the cheaper condition. In A AND (B AND C) with C cheapest, A is
        // shallower, so the two trade places: C AND (B AND A). Otherwise reversing the sides
        // brings it to the left.
        if (s1->Depth < s2->Depth)
            SwitchTokens(s1, s2);
        else
            ReverseBinaryTokens(token);
        rewritten = true;
    }
    // The subtrees are ordered after this level is settled, as a switch may have moved conditions
    // into them. Both results are stored first, so the || below cannot skip the right side.
    const bool left = RewriteExpression(token->LeftToken.get(), useCosts);
    const bool right = RewriteExpression(token->RightToken.get(), useCosts);
    return rewritten || left || right;
}

}  // namespace qdb
