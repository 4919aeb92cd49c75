// A filter's bitmap from its expression tree: tokens rated for an index are
// answered from key ranges, the others by reading the candidate records; AND,
// OR and NOT combine the operands' bitmaps.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/FieldCompare.h"
#include "dbengine/cursor/TConstantKeyRange.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

// The evaluators overwrite the bitmap they are given, so a caller that still needs its candidates
// afterwards hands over a copy made here.
void CopyInto(TRecordsBitmap& target, const TRecordsBitmap& source) {
    target.Assign(source);
}

// Relies on the order of TExpOperator: the comparison operators must stay one unbroken run from
// eoEQ to eoLE.
bool IsBitmapComparison(TExpOperator op) {
    return op >= eoEQ && op <= eoLE;
}

// Puts the two bytes together low byte first, so bytes 1 and 0 give 1. A token without a value
// buffer reads as 0, which counts as false.
uint16_t ReadBooleanWord(const TExpToken& token) {
    if (!token.ValueBuffer) return 0;
    return uint16_t(token.ValueBuffer[0] | (token.ValueBuffer[1] << 8));
}

}  // namespace

// Yields the column itself, or the column inside a case-insensitive wrapper. For any other operand
// it yields null, and the callers then read records instead of using an index.
TExpToken* TFilter::IndexedField(TExpToken* operand, bool caseInsensitive) {
    if (operand && operand->TokenType == etFIELD) return operand;
    // Also without the flag: a filter comparison may wrap its column.
    (void)caseInsensitive;
    if (IsCaseInsensitiveField(operand)) return operand->GetArgumentExpToken(0);
    return nullptr;
}

// On entry the bitmap holds the candidate records, on return the matches. NOT and OR can set bits
// outside the candidates, so a caller that needs a subset must AND the result with what it passed
// in. The mode names the operator above this token. With no bits or no token the bitmap stays as
// it came.
void TFilter::EvaluateFilter(TRecordsBitmap& bitmap, TExpToken* token, TExpOperator mode) {
    if (bitmap.NumOfBits() == 0 || !token) return;
    if (!ContainsFields(token)) {
        // A condition without fields has the same answer for every record, so it is evaluated once
        // and its result read back from the token's value buffer.
        EvaluateExpressionToken(token, nullptr, &Cursor, &TCursorFilters::EvaluateFilterFieldData,
                                Cursor.GetLocaleIDValue());
        if (VerifyWordBool(ReadBooleanWord(*token)) == 0) {
            bitmap.ClearBits();
        } else if (mode != eoAND) {
            // Under OR or NOT a true constant matches every record, not just the candidates.
            // SetBits also marks the slots of deleted records, which the next step drops. Under
            // AND the candidates already are the answer and stay untouched.
            bitmap.SetBits();
            BuildNonDeletedBitmap(bitmap);
        }
        return;
    }
    // Must come before the switch, whose branches assume that an index can answer at least part of
    // the token.
    if (token->OptimizeLevel == olNone) return BuildNonIndexedBitmap(bitmap, token, nullptr, 0, mode);
    switch (token->TokenType) {
        case etUNARY:
            if (token->TokenOperator == eoNOT) return EvaluateNot(bitmap, token);
            if (token->TokenOperator == eoMINUS || token->TokenOperator == eoPLUS) {
                TRecordsBitmap work;
                CopyInto(work, bitmap);
                EvaluateFilter(work, token->LeftToken.get(), token->TokenOperator);
                CopyInto(bitmap, work);
            }
            return;
        case etBINARY:
            if (token->TokenOperator == eoAND) return EvaluateAnd(bitmap, token);
            if (token->TokenOperator == eoOR) return EvaluateOr(bitmap, token);
            if (IsBitmapComparison(token->TokenOperator)) return EvaluateComparison(bitmap, token);
            return;
        case etCOMPARE:
            if (IsBitmapComparison(token->TokenOperator)) return EvaluateComparison(bitmap, token);
            return;
        case etEXTBINARY:
            return EvaluateExtended(bitmap, token);
        default:
            return;
    }
}

// The complement covers the whole table, not just the candidates, and takes in deleted slots,
// hence the last step. The cut back to the candidates is left to EvaluateAnd.
void TFilter::EvaluateNot(TRecordsBitmap& bitmap, TExpToken* token) {
    TRecordsBitmap work;
    CopyInto(work, bitmap);
    EvaluateFilter(work, token->LeftToken.get(), eoNOT);
    CopyInto(bitmap, work);
    bitmap.NotBits();
    BuildNonDeletedBitmap(bitmap);
}

// The right side gets only the left side's matches as candidates, so a cheap left condition spares
// record reads on the right.
void TFilter::EvaluateAnd(TRecordsBitmap& bitmap, TExpToken* token) {
    TRecordsBitmap left;
    CopyInto(left, bitmap);
    EvaluateFilter(left, token->LeftToken.get(), eoAND);
    left.AndBits(bitmap);
    TRecordsBitmap right;
    CopyInto(right, left);
    EvaluateFilter(right, token->RightToken.get(), eoAND);
    // Needed because the right side may set bits outside its candidates. With left = {2,3} and a
    // right side NOT c, where c holds for 2, the complement contains 1, 3 and 4; the AND leaves
    // {3}.
    right.AndBits(left);
    CopyInto(bitmap, right);
}

void TFilter::EvaluateOr(TRecordsBitmap& bitmap, TExpToken* token) {
    TRecordsBitmap left;
    CopyInto(left, bitmap);
    EvaluateFilter(left, token->LeftToken.get(), eoOR);
    TRecordsBitmap right;
    CopyInto(right, left);
    // The copy of left only gives the bitmap its size. Were its bits kept, the right side would
    // test just the records that already matched, and its own matches would be lost.
    right.SetBits();
    EvaluateFilter(right, token->RightToken.get(), eoOR);
    right.OrBits(left);
    CopyInto(bitmap, right);
}

void TFilter::EvaluateComparison(TRecordsBitmap& bitmap, TExpToken* token) {
    if (IsTextSearchFunc(token->LeftToken.get())) {
        // Rated for the word index only as the search itself over an indexed field.
        const TExpToken* search = token->LeftToken->GetArgumentExpToken(0);
        const TExpToken* field = token->LeftToken->GetArgumentExpToken(1);
        const char* text = reinterpret_cast<const char*>(search->ValueBuffer.get());
        // Taken before the index changes, so that the cursor's index position is restored on every
        // way out.
        TDataCursor::TIndexPosSaver saved(Cursor);
        // The search text is measured within DataSize, so it needs no terminator; a null text or a
        // negative size gives length 0.
        Cursor.Words().BuildSearchBitmap(
            bitmap, field->FieldNo, field->FieldName, text,
            text ? int32_t(strnlen(text, size_t(std::max(search->DataSize, 0)))) : 0);
        return;
    }
    TExpToken* field = IndexedField(token->LeftToken.get(), token->CaseInsensitive);
    TDataCursor::TIndexPosSaver saved(Cursor);
    if (!field ||
        !TFilterOptimizer(Cursor).ChangeToIndexForFields(field->FieldNo, token->CaseInsensitive, false))
        return BuildNonIndexedBitmap(bitmap, token, nullptr, 0, eoNOTDEFINED);
    const uint16_t partial = token->TokenType == etCOMPARE ? uint16_t(token->CompareLength) : 0;
    // Lets BuildPrefixBitmap test its candidates with the whole comparison, operator included. It
    // is set only around this call, since the IN lists also use BuildIndexedBitmap but have no
    // such token.
    prefixToken_ = token;
    BuildIndexedBitmap(bitmap, token->TokenOperator, field, token->RightToken.get(), partial);
    prefixToken_ = nullptr;
}

void TFilter::EvaluateExtended(TRecordsBitmap& bitmap, TExpToken* token) {
    const TExpOperator op = token->TokenOperator;
    // LIKE has no key range here: the candidates are read even when the token is rated for an
    // index.
    if (op == eoLIKE || op == eoNOTLIKE)
        return BuildNonIndexedBitmap(bitmap, token, nullptr, 0, eoNOTDEFINED);
    if (op != eoIN && op != eoNOTIN && op != eoBETWEEN && op != eoNOTBETWEEN) return;
    TExpToken* field = IndexedField(token->GetArgumentExpToken(0), token->CaseInsensitive);
    TDataCursor::TIndexPosSaver saved(Cursor);
    if (!field ||
        !TFilterOptimizer(Cursor).ChangeToIndexForFields(field->FieldNo, token->CaseInsensitive, false))
        return BuildNonIndexedBitmap(bitmap, token, nullptr, 0, eoNOTDEFINED);
    if (op == eoBETWEEN || op == eoNOTBETWEEN)
        return BuildIndexedRangeBitmap(bitmap, op, field, token->GetArgumentExpToken(1),
                                       token->GetArgumentExpToken(2));
    TRecordsBitmap work;
    // Argument 0 is the column, the list starts at 1. x IN (3,5) runs twice and unites the two
    // results; x NOT IN (3,5) intersects "not 3" with "not 5", because a union of those would
    // match every value.
    for (int32_t n = 1; n < token->GetArgumentCount(); ++n) {
        CopyInto(work, bitmap);
        BuildIndexedBitmap(work, op == eoIN ? eoEQ : eoNE, field, token->GetArgumentExpToken(n), 0);
        if (n == 1)
            CopyInto(bitmap, work);
        else if (op == eoIN)
            bitmap.OrBits(work);
        else
            bitmap.AndBits(work);
    }
}

// --- From the index -------------------------------------------------------------------------------

void TFilter::TakeRange(TRecordsBitmap& bitmap, TExpOperator op, uint8_t dataType, uint16_t keySize,
                        uint16_t partialLength, const uint8_t* key, bool blank, bool keepBlanks) {
    // BuildRangeFromConstant writes into both buffers, so it works on a copy and the caller's key
    // stays intact for the second pass below. The key must be kMaxKeyBufferSize bytes long.
    std::vector<uint8_t> low(key, key + TDataCursor::kMaxKeyBufferSize);
    std::vector<uint8_t> high(TDataCursor::kMaxKeyBufferSize, 0);
    Cursor.KeyRange().BuildRangeFromConstant(op, dataType, keySize, partialLength, low.data(), high.data(),
                                             blank, keepBlanks);
    Cursor.Bitmaps().NavigateIndexedRecords(low.data(), high.data(), bitmap);
    if (dataType != NativeType::String || blank || (op != eoGT && op != eoLT)) return;
    // The text range still holds the keys equal to the constant.
    TRecordsBitmap equal;
    CopyInto(equal, bitmap);
    // For text > 'b' the range may hold 'b' and 'c'; this pass finds 'b', and its complement
    // removes it. The recursion ends here, as eoEQ returns before this point.
    TakeRange(equal, eoEQ, dataType, keySize, partialLength, key, false, keepBlanks);
    equal.NotBits();
    bitmap.AndBits(equal);
}

// Keys below low and keys above high, blank keys included.
void TFilter::TakeOutside(TRecordsBitmap& bitmap, uint8_t type, uint16_t keySize, const uint8_t* low,
                          bool lowBlank, const uint8_t* high, bool highBlank) {
    TRecordsBitmap above;
    // Copied first, because the next step overwrites the bitmap with the lower part.
    CopyInto(above, bitmap);
    TakeRange(bitmap, eoLT, type, keySize, 0, low, lowBlank, true);
    TakeRange(above, eoGT, type, keySize, 0, high, highBlank, true);
    bitmap.OrBits(above);
}

void TFilter::BuildIndexedBitmap(TRecordsBitmap& bitmap, TExpOperator op, TExpToken* field,
                                 TExpToken* constant, uint16_t partialLength) {
    const TFieldDefinition& definition = *Cursor.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    const uint8_t type = definition.DataType;
    const bool text = type == NativeType::String;
    const uint16_t keySize = GetIndexedSize(definition);
    const bool blank = !constant || constant->IsNull;
    std::vector<uint8_t> key(TDataCursor::kMaxKeyBufferSize, 0);
    if (!blank) {
        // The key must be folded the way the current index folds its keys, so the index has to be
        // chosen before this method is called.
        const bool caseInsensitive = Cursor.KeyRange().GetIndexCaseInsensitive();
        PrepareDataForIndex(definition, constant->ValueBuffer.get(), key.data(), caseInsensitive,
                            int32_t(Cursor.GetLocaleIDValue()));
        // The first byte marks a key with a value; a NULL constant leaves the key all zeros.
        key[0] = 1;
    }
    // Ordering a number against NULL is false for the evaluator, >= and <= too.
    if (blank && ((!text && op >= eoGT && op <= eoLE) || (text && op == eoLT))) {
        bitmap.ClearBits();
        return;
    }
    // With the same key as both bounds, the outside is everything but that value, and NULL records
    // count as not equal.
    if (op == eoNE && !blank && partialLength == 0)
        return TakeOutside(bitmap, type, keySize, key.data(), false, key.data(), false);
    if (partialLength > 0 && !blank && (op == eoEQ || op == eoNE))
        return BuildPrefixBitmap(bitmap, op, type, keySize, partialLength, key.data());
    TakeRange(bitmap, op, type, keySize, partialLength, key.data(), blank, false);
}

// Under a collation the keys between a prefix's low and high key are more
// than the texts that start with it (other cases, accents): the range gives
// the candidates and the comparison decides them.
void TFilter::BuildPrefixBitmap(TRecordsBitmap& bitmap, TExpOperator op, uint8_t type, uint16_t keySize,
                                uint16_t partialLength, const uint8_t* key) {
    TRecordsBitmap candidates;
    CopyInto(candidates, bitmap);
    // The range is taken with eoEQ for <> too, since both operators need the records around the
    // prefix.
    TakeRange(candidates, eoEQ, type, keySize, partialLength, key, false, false);
    // The candidates that pass the comparison itself (= or <>).
    TRecordsBitmap passing;
    CopyInto(passing, candidates);
    // Without a token to test with, the range itself decides: all candidates pass for =, none for
    // <>.
    if (prefixToken_)
        BuildNonIndexedBitmap(passing, prefixToken_, nullptr, 0, eoAND);
    else if (op == eoNE)
        passing.ClearBits();
    if (op == eoEQ) {
        CopyInto(bitmap, passing);
        return;
    }
    // Not equal: every record outside the candidates, and the candidates that differ.
    CopyInto(bitmap, candidates);
    // With records 1 to 5, candidates {2,3,4} and only 4 differing, the complement gives {1,5} and
    // the last step adds 4. Adding before inverting would lose it.
    bitmap.NotBits();
    BuildNonDeletedBitmap(bitmap);
    bitmap.OrBits(passing);
}

void TFilter::BuildIndexedRangeBitmap(TRecordsBitmap& bitmap, TExpOperator op, TExpToken* field,
                                      TExpToken* lower, TExpToken* upper) {
    const TFieldDefinition& definition = *Cursor.Fields().GetPhysicalFieldDefinition(field->FieldNo);
    const uint8_t type = definition.DataType;
    const uint16_t keySize = GetIndexedSize(definition);
    const bool caseInsensitive = Cursor.KeyRange().GetIndexCaseInsensitive();
    // Fills the key and answers whether the bound is NULL, in which case the key stays zeroed.
    auto keyOf = [&](TExpToken* bound, std::vector<uint8_t>& key) {
        key.assign(TDataCursor::kMaxKeyBufferSize, 0);
        if (!bound || bound->IsNull) return true;
        PrepareDataForIndex(definition, bound->ValueBuffer.get(), key.data(), caseInsensitive,
                            int32_t(Cursor.GetLocaleIDValue()));
        key[0] = 1;
        return false;
    };
    std::vector<uint8_t> low, high;
    const bool lowBlank = keyOf(lower, low);
    const bool highBlank = keyOf(upper, high);
    // For a type other than text, a single NULL bound gives no matches, for NOT BETWEEN as well.
    // For text the zeroed key serves as the bound.
    if (type != NativeType::String && lowBlank != highBlank) {
        bitmap.ClearBits();
        return;
    }
    if (op == eoNOTBETWEEN)
        return TakeOutside(bitmap, type, keySize, low.data(), lowBlank, high.data(), highBlank);
    // Unlike in TakeRange, the high buffer already carries a bound of its own. The blank flag is
    // set only when both bounds are NULL.
    Cursor.KeyRange().BuildRangeFromConstant(eoBETWEEN, type, keySize, 0, low.data(), high.data(),
                                             lowBlank && highBlank, false);
    Cursor.Bitmaps().NavigateIndexedRecords(low.data(), high.data(), bitmap);
}

// --- By reading records ---------------------------------------------------------------------------

void TFilter::BuildNonIndexedBitmap(TRecordsBitmap& bitmap, TExpToken* token, TFilterCallback* callback,
                                    int32_t tag, TExpOperator mode) {
    Cursor.Bitmaps().NavigateNonIndexedRecords(bitmap, token, mode, callback, tag);
}

// Must follow each SetBits or NotBits whose result is kept as an answer, since those also mark
// deleted slots.
void TFilter::BuildNonDeletedBitmap(TRecordsBitmap& bitmap) {
    Cursor.Bitmaps().NavigateNonDeletedRecords(bitmap);
}

}  // namespace qdb
