// The cursor's filter list: adding, activating, dropping and resetting
// filters, and parsing and checking filter texts.
#include "dbengine/cursor/TCursorFilters.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"

namespace qdb {

namespace {

// Keeps the cursor's ordered filter list, turns filter texts into expression trees and brings the
// cursor's bitmaps in line with the list. A text is parsed, verified and normalized before the
// tree that its TFilter holds is built. Activating, deactivating or dropping by handle first
// changes the list or its flags and the cursor's navigation flag, and a closed cursor stops there.
// A remote cursor then forwards the request, while a local one rebuilds the combined bitmap and
// repositions inside a read operation. Dependent filters stand last, so UpdateFilter can narrow
// them by the active filters before them.
constexpr const char* kNotBooleanMessage = "filter expression must be a boolean expression";
constexpr const char* kInvalidFilterMessage = "invalid filter specified";

bool IsComparison(TExpOperator op) {
    return op == eoEQ || op == eoNE || op == eoGT || op == eoLT || op == eoGE || op == eoLE;
}

// Frees a parsed tree however the scope is left.
struct TTreeHold {
    // A scope that hands the tree on must set this to null first, as ParseFilter does, or the
    // destructor frees a tree that its caller still uses.
    TExpToken* tree = nullptr;
    ~TTreeHold() { FreeExpressionTokens(tree); }
};

}  // namespace

TCursorFilters::TCursorFilters(TDataCursor& cursor) : cursor_(cursor) {}

TCursorFilters::~TCursorFilters() = default;

// A text takes precedence over a passed expression, and either one over a callback; with none of
// the three the call raises QDB_INVALIDFILTER. The tag reaches callback filters alone, expression
// filters get 0.
TFilter* TCursorFilters::AddFilter(int32_t tag, const char* filterText, TExpToken* expression,
                                   bool freeExpression, TFilterCallback* callback, bool dependent,
                                   bool useCosts, bool caseInsensitive, bool noPartialCompare) {
    if (filters_.size() >= kMaxCursorFilters) cursor_.Raise(QDB_INTERNALLIMIT);
    std::unique_ptr<TFilter> filter;
    if (filterText != nullptr || expression != nullptr) {
        std::string text;
        if (filterText != nullptr) {
            text = filterText;
            // This tree is just the source for the one built below. The hold frees it at the end
            // of the block, also when verifying or building raises.
            TTreeHold parsed{ParseFilter(text)};
            VerifyFilter(parsed.tree);
            NormalizeFilter(parsed.tree);
            expression =
                BuildNextFilterExpression(parsed.tree, &cursor_, &TCursorFilters::EvaluateFilterFieldData,
                                          cursor_.localeID_, caseInsensitive, noPartialCompare);
            // The built tree is always the filter's own.
            freeExpression = true;
        }
        try {
            filter = std::make_unique<TFilter>(cursor_, std::move(text), expression, freeExpression,
                                               dependent, useCosts, 0, nullptr);
        } catch (...) {
            // A tree built here from a text has no other owner yet. One that the caller passed in
            // is left to the caller when construction fails.
            if (filterText != nullptr) FreeExpressionTokens(expression);
            throw;
        }
    } else if (callback != nullptr) {
        filter = std::make_unique<TFilter>(cursor_, std::string(), nullptr, false, dependent, useCosts, tag,
                                           callback);
    } else {
        RaiseEngineError(&cursor_.Engine(), QDB_INVALIDFILTER, {}, {}, cursor_.GetProperDataDirectoryName(),
                         cursor_.GetProperTableName(), {}, {}, kInvalidFilterMessage);
    }
    // Taken before the move, which leaves the unique_ptr null. The address stays good while the
    // vector grows, since the vector holds pointers and not the filters themselves.
    TFilter* handle = filter.get();
    AddFilterHandle(std::move(filter), dependent);
    if (cursor_.GetIsRemote()) {
        try {
            TRemoteCursorForwarder(cursor_).RemoteAddFilter(*handle, freeExpression, useCosts);
        } catch (...) {
            // The server has no such filter: neither has the list.
            filters_.erase(std::find_if(filters_.begin(), filters_.end(),
                                        [handle](const auto& f) { return f.get() == handle; }));
            throw;
        }
    }
    return handle;
}

// Keeps the independent filters in front. Adding independent C to A, B and dependent D gives A, B,
// C, D, while a dependent E goes to the end. With no dependent filter in the list the insertion
// point is the end as well.
void TCursorFilters::AddFilterHandle(std::unique_ptr<TFilter> filter, bool dependent) {
    filter->Dependent = dependent;
    if (dependent) {
        filters_.push_back(std::move(filter));
        return;
    }
    auto firstDependent =
        std::find_if(filters_.begin(), filters_.end(), [](const auto& f) { return f->Dependent; });
    filters_.insert(firstDependent, std::move(filter));
}

// Compares addresses without reading through the handle, so a handle that is not in the list gives
// null.
TFilter* TCursorFilters::FindFilter(TFilter* handle) const {
    for (const auto& filter : filters_)
        if (filter.get() == handle) return handle;
    return nullptr;
}

// Has to run after a change of the list or of the Active flags, since bitmapNavigation_ is a
// stored result and does not follow them by itself.
void TCursorFilters::CheckForActiveFilters() {
    cursor_.bitmapNavigation_ =
        std::any_of(filters_.begin(), filters_.end(), [](const auto& f) { return f->Active; });
}

bool TCursorFilters::HasCallbackFilters() const {
    return std::any_of(filters_.begin(), filters_.end(),
                       [](const auto& f) { return f->IsCallback && f->Active; });
}

void TCursorFilters::ActivateAllFilters() {
    for (auto& filter : filters_) filter->Activate();
}

void TCursorFilters::DeactivateAllFilters() {
    for (auto& filter : filters_) filter->Deactivate();
}

void TCursorFilters::DropAllFilters() {
    while (!filters_.empty()) filters_.erase(filters_.begin());
    CheckForActiveFilters();
}

// A null handle activates the whole list. An unknown handle changes no filter, and its error is
// raised after the navigation flag has been recomputed.
void TCursorFilters::ActivateFilter(TFilter* handle) {
    TFilter* filter = handle ? FindFilter(handle) : nullptr;
    if (filter)
        filter->Activate();
    else if (!handle)
        ActivateAllFilters();
    CheckForActiveFilters();
    if (handle && !filter) cursor_.Raise(QDB_NOSUCHFILTER);
    if (!cursor_.isOpen_) return;
    // An unknown handle has already raised, so the request carries 0 just for the null handle,
    // meaning all filters. The local bitmaps are not built in this case.
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteFilterRequest(REQUEST_ACTIVATEFILTER,
                                                                   filter ? filter->RemoteHandle : 0);
    // Lasts until the method returns, so building the filter bitmaps, combining them and
    // repositioning all belong to one read operation.
    TDataCursor::TReadOperation operation(cursor_);
    const uint32_t started = OSGetTickCount();
    if (filter)
        UpdateFilter(*filter);
    else
        cursor_.Bitmaps().UpdateAllFilters();
    const uint32_t finished = OSGetTickCount();
    // Ticks are milliseconds and the result is in seconds: 1250 ticks give 1.25. The test also
    // yields 0 when the unsigned tick counter wrapped in between, where the difference would be
    // meaningless.
    lastFilterTime_ = finished > started ? (finished - started) / 1000.0 : 0;
    // The combined bitmap is made from the filters' own bitmaps, so it comes after their update,
    // and the cursor is repositioned last, against the new result.
    cursor_.Bitmaps().RebuildFilterBitmap();
    cursor_.RepositionCurrentRecord();
}

void TCursorFilters::DeactivateFilter(TFilter* handle) {
    TFilter* filter = handle ? FindFilter(handle) : nullptr;
    if (filter)
        filter->Deactivate();
    else if (!handle)
        DeactivateAllFilters();
    // Done before the error and before the test for a closed cursor, so the navigation flag agrees
    // with the list on every way out.
    CheckForActiveFilters();
    if (handle && !filter) cursor_.Raise(QDB_NOSUCHFILTER);
    if (!cursor_.isOpen_) return;
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteFilterRequest(REQUEST_DEACTIVATEFILTER,
                                                                   filter ? filter->RemoteHandle : 0);
    TDataCursor::TReadOperation operation(cursor_);
    cursor_.Bitmaps().RebuildFilterBitmap();
    cursor_.RepositionCurrentRecord();
}

void TCursorFilters::DropFilter(TFilter* handle, bool localOnly) {
    const TFilter* listed = handle ? FindFilter(handle) : nullptr;
    // Read before the filter is erased, because erasing destroys it and the server request below
    // still needs the number. It stays 0 for a null handle, which drops all filters.
    const int32_t remoteHandle = listed ? listed->RemoteHandle : 0;
    if (!handle) {
        DropAllFilters();
    } else {
        auto found = std::find_if(filters_.begin(), filters_.end(),
                                  [handle](const auto& f) { return f.get() == handle; });
        const bool known = found != filters_.end();
        // Erasing frees the TFilter, so the caller's handle must not be used afterwards.
        if (known) filters_.erase(found);
        CheckForActiveFilters();
        if (!known) cursor_.Raise(QDB_NOSUCHFILTER);
    }
    if (!cursor_.isOpen_) return;
    if (cursor_.GetIsRemote()) {
        // With localOnly the server is not told. Either way a remote cursor returns here without
        // touching local bitmaps.
        if (!localOnly) TRemoteCursorForwarder(cursor_).RemoteFilterRequest(REQUEST_DROPFILTER, remoteHandle);
        return;
    }
    TDataCursor::TReadOperation operation(cursor_);
    cursor_.Bitmaps().RebuildFilterBitmap();
    cursor_.RepositionCurrentRecord();
}

// Gives a filter new values for its bound constants and recomputes its records. The handle is used
// without a search of the list, so it must be a live filter of this cursor. A null handle, a
// closed cursor or a remote one makes the call do nothing.
void TCursorFilters::ResetFilter(TFilter* handle, const uint8_t* record, void* callbackData,
                                 TExpFieldCallback fieldCallback, uint32_t localeId) {
    // Bound constants belong to the SQL engine's own cursors, which are local.
    if (!handle || !cursor_.isOpen_ || cursor_.GetIsRemote()) return;
    TDataCursor::TReadOperation operation(cursor_);
    handle->ResetFilterExpression(record, callbackData, fieldCallback, localeId);
    // The existing bits came from the old constants. An inactive filter is merely rebound, since
    // UpdateFilter returns at once for it.
    UpdateFilter(*handle);
    cursor_.Bitmaps().RebuildFilterBitmap();
    cursor_.RepositionCurrentRecord();
}

// Fills the filter's bitmap with the candidate records first and then lets the filter work on it.
// The mode tells the filter what it finds there: eoAND for a preset selection to be narrowed,
// eoNOTDEFINED for a bitmap with all bits set.
void TCursorFilters::UpdateFilter(TFilter& filter) {
    if (!filter.Active || cursor_.Header().GetPhysicalRecordsUsed() < 1) return;
    cursor_.filterBitmap_.SetNumOfBits(cursor_.Header().GetPhysicalRecordsUsed());
    TRecordsBitmap& bitmap = *filter.Bitmap;
    TExpOperator mode = eoNOTDEFINED;
    bool allSet = false;
    // With a range set, its records are the starting selection, so the filter's result stays
    // inside the range.
    if (cursor_.HasRange()) {
        cursor_.Bitmaps().UpdateRangeBitmap();
        bitmap.SetNumOfBits(cursor_.Bitmaps().RangeBitmap().NumOfBits());
        bitmap.Assign(cursor_.Bitmaps().RangeBitmap());
        mode = eoAND;
    } else {
        bitmap.SetNumOfBits(cursor_.filterBitmap_.NumOfBits());
        bitmap.SetBits();
        // Remembers that the bitmap holds no restriction yet, so the first earlier filter can be
        // copied in instead of combined.
        allSet = true;
    }
    // A dependent filter only looks at what the active filters before it let through.
    if (filter.Dependent && filter.OptimizeLevel != olFull) {
        // Stops at the filter itself, since later ones do not restrict it. Without a range,
        // earlier active filters with bits 1110 and 0111 give 1110 after the copy and 0110 after
        // the AND. With a range the first one is combined too, which keeps the range's
        // restriction.
        for (const auto& before : filters_) {
            if (before.get() == &filter) break;
            if (!before->Active) continue;
            if (allSet) {
                bitmap.Assign(*before->Bitmap);
                allSet = false;
            } else {
                bitmap.AndBits(*before->Bitmap);
            }
            mode = eoAND;
        }
    }
    filter.Update(mode);
}

// Folds the levels of all listed filters, active or not, from the first one on. A single filter
// gives its own level, an empty list olNone.
TOptimizeLevel TCursorFilters::GetFilterOptimizeLevel() const {
    if (filters_.empty()) return olNone;
    TOptimizeLevel level = filters_.front()->OptimizeLevel;
    for (size_t n = 1; n < filters_.size(); ++n)
        level = TFilterOptimizer::EvaluateAndOptimizeLevels(level, filters_[n]->OptimizeLevel);
    return level;
}

// --- Filter texts ----------------------------------------------------------------------------

void TCursorFilters::PrepareFilterParser(TExpressionParser& parser) {
    // The parser is kept from one text to the next, so its context is set again for each parse and
    // errors name the cursor's present directory and table.
    parser.ErrorCode = QDB_INVALIDFILTER;
    parser.DatabaseName = cursor_.GetProperDataDirectoryName();
    parser.TableName = cursor_.GetProperTableName();
    parser.ContextName = kFilterExpressionContext;
    parser.ErrorReporter = &cursor_.Engine();
    parser.TableDataExtension = cursor_.Engine().TableDataExtension;
    parser.TokenOwner = &cursor_;
}

TExpToken* TCursorFilters::ParseFilter(std::string_view text) {
    if (!filterParser_) filterParser_ = std::make_unique<TExpressionParser>(&cursor_);
    TExpressionParser& parser = *filterParser_;
    PrepareFilterParser(parser);
    parser.SetExpression(text, 1, 1);
    parser.NextToken();
    TTreeHold tree{parser.ParseExpression1({pmAllowExtPredicates})};
    // Words after a whole expression would otherwise be dropped without a word.
    if (parser.Token() != tkEnd) parser.ExpectedExpressionError("end of the expression", false);
    // Until this point the hold frees the tree if the check for trailing words raises. Clearing
    // the hold passes ownership to the caller.
    TExpToken* result = tree.tree;
    tree.tree = nullptr;
    return result;
}

// Resolves the field names through VerifyFilterFieldData, which writes types and sizes into the
// tokens, so the tree is changed by the check and not just read.
void TCursorFilters::VerifyFilter(TExpToken* tree) {
    if (!filterVerifier_) filterVerifier_ = std::make_unique<TExpressionVerifier>(&cursor_);
    TExpressionVerifier& verifier = *filterVerifier_;
    verifier.ErrorCode = QDB_INVALIDFILTER;
    verifier.DatabaseName = cursor_.GetProperDataDirectoryName();
    verifier.TableName = cursor_.GetProperTableName();
    verifier.ContextName = kFilterExpressionContext;
    verifier.ErrorReporter = &cursor_.Engine();
    verifier.SetFieldCallback(&cursor_, &TCursorFilters::VerifyFilterFieldData);
    verifier.VerifyExpression(tree, true, true);
    // The root's type is tested after verification has resolved the fields. A sum such as Qty + 1
    // can be well formed and still fail here, with the error placed at the root token's line and
    // column.
    if (tree->DataType != NativeType::Boolean)
        RaiseEngineError(&cursor_.Engine(), QDB_INVALIDFILTER, {}, {}, cursor_.GetProperDataDirectoryName(),
                         cursor_.GetProperTableName(), {}, {}, kNotBooleanMessage, {}, {}, tree->Line,
                         tree->Column);
}

bool TCursorFilters::VerifyFilterFieldData(void* cursor, TExpToken* token) {
    auto& self = *static_cast<TDataCursor*>(cursor);
    // A closed cursor knows no fields.
    if (!self.isOpen_) return false;
    const int32_t number = self.Fields().GetPhysicalFieldNumber(token->FieldName);
    // Zero or less means that the table has no such field. The test must precede the cast, which
    // would turn a negative number into a large field number.
    if (number <= 0) return false;
    const TFieldDefinition* field = self.Fields().GetPhysicalFieldDefinition(uint16_t(number));
    // The token takes its number, type, size and scale from the stored definition, so later steps
    // can work by FieldNo instead of by name.
    token->FieldNo = field->FieldNo;
    token->TableName.clear();
    token->DataType = field->DataType;
    token->SubType = field->SubType;
    token->SetDataSize(field->PhysicalSize);
    token->Scale = uint8_t(field->Scale);
    return true;
}

// Turns a comparison round when its fields are all on the right: 5 < Qty qualifies, Qty > 5 and 3
// < 5 do not. It descends through unary operators and stops at a binary operator that is no
// comparison.
void TCursorFilters::NormalizeFilter(TExpToken* tree) {
    if (!tree) return;
    if (tree->TokenType == etUNARY) return NormalizeFilter(tree->LeftToken.get());
    if (tree->TokenType != etBINARY || !IsComparison(tree->TokenOperator)) return;
    if (!ContainsFields(tree->LeftToken.get()) && ContainsFields(tree->RightToken.get()))
        ReverseBinaryTokenOperator(tree);
}

}  // namespace qdb
