// A filter's life and its record-by-record upkeep.
#include "dbengine/cursor/TFilter.h"

#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

// Decides which records pass one filter and keeps the answers as bits by physical record number.
// The constructor makes either an expression filter, which a local cursor rates and may rewrite,
// or a callback filter. Update fills the whole bitmap, and VerifyRecord and DeleteRecord then
// correct single bits. ResetFilterExpression rebinds constants but leaves the bitmap with its old
// answers until records are decided again. A remote cursor's filter has no bitmap, so the methods
// that use it need a local cursor.
TFilter::TFilter(TDataCursor& cursor, std::string filterText, TExpToken* expression, bool freeExpression,
                 bool dependent, bool useCosts, int32_t tag, TFilterCallback* callback)
    : Cursor(cursor), FreeExpression(freeExpression), Dependent(dependent) {
    if (expression) {
        FilterText = std::move(filterText);
        Expression = expression;
        if (!cursor.GetIsRemote()) {
            TFilterOptimizer optimizer(cursor);
            OptimizeLevel = optimizer.GetExpressionOptimizeLevel(Expression, useCosts);
            Rewritten = optimizer.RewriteExpression(Expression, useCosts);
            // Rewriting moves conditions between AND nodes, so the levels and costs stored in
            // those nodes no longer fit and the tree is rated again.
            if (Rewritten) OptimizeLevel = optimizer.GetExpressionOptimizeLevel(Expression, useCosts);
        }
    } else {
        IsCallback = true;
        Callback = callback;
        CallbackTag = tag;
    }
    if (!cursor.GetIsRemote()) Bitmap = std::make_unique<TRecordsBitmap>();
}

TFilter::~TFilter() {
    if (FreeExpression) FreeExpressionTokens(Expression);
    Active = false;
    OptimizeLevel = olNone;
}

void TFilter::Update(TExpOperator mode) {
    if (IsCallback) {
        OptimizeLevel = olNone;
        // No index can answer a callback, so the records are walked with a null token.
        BuildNonIndexedBitmap(*Bitmap, nullptr, Callback, CallbackTag, mode);
    } else {
        EvaluateFilter(*Bitmap, Expression, mode);
    }
}

bool TFilter::VerifyRecord(int32_t recordNumber, const uint8_t* record) {
    const int32_t used = Cursor.Header().GetPhysicalRecordsUsed();
    // A record just appended may lie beyond the bitmap, which grows first: with 100 bits and 101
    // records used, record 101 gets a bit instead of being turned away.
    if (Bitmap->NumOfBits() < used) Bitmap->SetNumOfBits(used);
    if (recordNumber < 1 || recordNumber > Bitmap->NumOfBits()) return false;
    Bitmap->SetBit(recordNumber);
    if (!IsCallback) {
        // Null means the typed tests do not cover the expression; the general evaluator below then
        // decides.
        if (const TTypedFilter* typed = TypedExpression()) {
            if (typed->Matches(record)) return true;
            Bitmap->ClearBit(recordNumber);
            return false;
        }
    }
    return Cursor.Filters().EvaluateFilterForRecord(record, recordNumber, Callback, CallbackTag, Expression,
                                                    *Bitmap);
}

const TTypedFilter* TFilter::TypedExpression() {
    // A null typed_ is a valid answer, so a separate flag records that the attempt was made.
    // Without it an uncovered expression would be prepared again for each record checked.
    if (!typedPrepared_) {
        typed_ = Cursor.Filters().PrepareTypedFilter(Expression);
        typedPrepared_ = true;
    }
    return typed_.get();
}

void TFilter::DeleteRecord(int32_t recordNumber) {
    if (recordNumber >= 1 && recordNumber <= Bitmap->NumOfBits()) Bitmap->ClearBit(recordNumber);
}

namespace {

void ResetNextFilterToken(TExpToken* token, const uint8_t* record, void* callbackData,
                          TExpFieldCallback fieldCallback, uint32_t localeId) {
    if (!token) return;
    switch (token->TokenType) {
        case etUNARY:
            ResetNextFilterToken(token->LeftToken.get(), record, callbackData, fieldCallback, localeId);
            break;
        case etBINARY:
        case etCOMPARE:
            ResetNextFilterToken(token->LeftToken.get(), record, callbackData, fieldCallback, localeId);
            ResetNextFilterToken(token->RightToken.get(), record, callbackData, fieldCallback, localeId);
            break;
        case etEXTBINARY:
        case etFUNC:
            for (TExpToken* argument : token->Arguments())
                ResetNextFilterToken(argument, record, callbackData, fieldCallback, localeId);
            break;
        case etCONST:
            // Constants without a source expression are plain literals and keep their value.
            if (token->SourceExpression)
                AssignEvaluatedConstant(*token, token->SourceExpression, nullptr, callbackData, fieldCallback,
                                        localeId);
            break;
        default:
            break;
    }
}

}  // namespace

void TFilter::ResetFilterExpression(const uint8_t* record, void* callbackData,
                                    bool (*fieldCallback)(void*, const uint8_t*, TExpToken*),
                                    uint32_t localeId) {
    ResetNextFilterToken(Expression, record, callbackData, fieldCallback, localeId);
    // The typed tests were made with the old constants, so they are dropped and made anew at the
    // next VerifyRecord.
    typed_.reset();
    typedPrepared_ = false;
}

}  // namespace qdb
