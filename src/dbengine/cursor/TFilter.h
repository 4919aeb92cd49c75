// One filter of a cursor: an expression over the record's fields or a
// callback of the cursor's owner, with the bitmap of the records that pass it.
//
// The cursor owns its filters (TCursorFilters) and hands them out
// as opaque handles. A filter belongs to its cursor's thread. Errors are the
// cursor's engine errors. Expression trees are the engine's Windows-1252 trees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/util/TRecordsBitmap.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataCursor;
class TTypedFilter;

// Asked for each candidate record: the tag given with the filter, the cursor's
// record size, the record image and its physical record number.
using TFilterCallback = bool(int32_t tag, int32_t recordSize, const uint8_t* record, int32_t recordNumber);

// Most filters one cursor carries.
constexpr size_t kMaxCursorFilters = 64;

class TFilter {
  public:
    // An expression filter when expression is set, else a callback filter. A
    // local cursor rates the expression (and may reorder its AND chains).
    TFilter(TDataCursor& cursor, std::string filterText, TExpToken* expression, bool freeExpression,
            bool dependent, bool useCosts, int32_t tag, TFilterCallback* callback);
    ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    TDataCursor& Cursor;
    bool FreeExpression = false;
    std::string FilterText;
    TExpToken* Expression = nullptr;  // owned when FreeExpression
    int32_t CallbackTag = 0;
    TFilterCallback* Callback = nullptr;
    std::unique_ptr<TRecordsBitmap> Bitmap;  // null for a remote cursor's filter
    bool Active = false;
    bool IsCallback = false;
    TOptimizeLevel OptimizeLevel = olNone;
    bool Dependent = false;
    int32_t RemoteHandle = 0;
    bool Rewritten = false;

    void Activate() { Active = true; }
    void Deactivate() { Active = false; }
    // Recomputes Bitmap. mode eoNOTDEFINED: every record is a candidate;
    // eoAND: Bitmap holds the candidates and bits may only be cleared.
    void Update(TExpOperator mode);
    // Re-decides one record: its bit is set, then cleared when it fails.
    bool VerifyRecord(int32_t recordNumber, const uint8_t* record);
    bool UpdateRecord(int32_t recordNumber, const uint8_t* record) {
        return VerifyRecord(recordNumber, record);
    }
    void DeleteRecord(int32_t recordNumber);
    // New values for the constants bound to expressions of other tables.
    void ResetFilterExpression(const uint8_t* record, void* callbackData,
                               bool (*fieldCallback)(void*, const uint8_t*, TExpToken*), uint32_t localeId);

    // --- Bitmaps of expression tokens (TFilter_Bitmaps.cpp) ------------------------------
    void EvaluateFilter(TRecordsBitmap& bitmap, TExpToken* token, TExpOperator mode);
    void BuildIndexedBitmap(TRecordsBitmap& bitmap, TExpOperator op, TExpToken* field, TExpToken* constant,
                            uint16_t partialLength);
    void BuildIndexedRangeBitmap(TRecordsBitmap& bitmap, TExpOperator op, TExpToken* field, TExpToken* lower,
                                 TExpToken* upper);
    void BuildNonIndexedBitmap(TRecordsBitmap& bitmap, TExpToken* token, TFilterCallback* callback,
                               int32_t tag, TExpOperator mode);
    void BuildNonDeletedBitmap(TRecordsBitmap& bitmap);

  private:
    // The expression as typed tests, made on the first record checked alone
    // and again after its constants are rebound; null when not covered.
    const TTypedFilter* TypedExpression();
    std::unique_ptr<TTypedFilter> typed_;
    bool typedPrepared_ = false;

    void EvaluateComparison(TRecordsBitmap& bitmap, TExpToken* token);
    void EvaluateExtended(TRecordsBitmap& bitmap, TExpToken* token);
    void EvaluateAnd(TRecordsBitmap& bitmap, TExpToken* token);
    void EvaluateOr(TRecordsBitmap& bitmap, TExpToken* token);
    void EvaluateNot(TRecordsBitmap& bitmap, TExpToken* token);
    // The records whose keys lie in the range of op against key (the constant's key).
    void TakeRange(TRecordsBitmap& bitmap, TExpOperator op, uint8_t dataType, uint16_t keySize,
                   uint16_t partialLength, const uint8_t* key, bool blank, bool keepBlanks);
    void TakeOutside(TRecordsBitmap& bitmap, uint8_t type, uint16_t keySize, const uint8_t* low,
                     bool lowBlank, const uint8_t* high, bool highBlank);
    void BuildPrefixBitmap(TRecordsBitmap& bitmap, TExpOperator op, uint8_t type, uint16_t keySize,
                           uint16_t partialLength, const uint8_t* key);
    // The comparison whose prefix range is being decided.
    TExpToken* prefixToken_ = nullptr;
    // The field a comparison's index serves: the operand, or the column inside UPPER/LOWER.
    static TExpToken* IndexedField(TExpToken* operand, bool caseInsensitive);
};

}  // namespace qdb
