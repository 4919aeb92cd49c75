// The cursor's filter list: adding, activating, dropping and resetting
// filters, parsing and checking filter texts, and deciding one record.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterOptimizer.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/expr/FilterBuilder.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "dbengine/util/expr/TExpressionVerifier.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

namespace {

constexpr const char* kNotBooleanMessage = "filter expression must be a boolean expression";
constexpr const char* kInvalidFilterMessage = "invalid filter specified";

// The operators whose two sides NormalizeFilter may exchange.
bool IsComparison(TExpOperator op) {
    return op == eoEQ || op == eoNE || op == eoGT || op == eoLT || op == eoGE || op == eoLE;
}

// Frees a parsed tree however the scope is left.
struct TTreeHold {
    // Null when there is nothing to free; ParseFilter sets it back to null once the tree belongs
    // to its caller.
    TExpToken* tree = nullptr;
    ~TTreeHold() { FreeExpressionTokens(tree); }
};

}  // namespace

// Takes a filter text, a ready expression or a callback, looked at in that order. The list owns
// the new filter and the returned pointer is its handle, valid until the filter is dropped. No
// record is decided here; that happens in ActivateFilter.
TFilter* TDataCursor::AddFilter(int32_t tag, const char* filterText, TExpToken* expression,
                                bool freeExpression, TFilterCallback* callback, bool dependent, bool useCosts,
                                bool caseInsensitive, bool noPartialCompare) {
    // Checked before anything is parsed or built, so a refused filter leaves nothing to clean up.
    if (filters_.size() >= kMaxCursorFilters) Raise(QDB_INTERNALLIMIT);
    std::unique_ptr<TFilter> filter;
    if (filterText != nullptr || expression != nullptr) {
        std::string text;
        if (filterText != nullptr) {
            text = filterText;
            TTreeHold parsed{ParseFilter(text)};
            // Verifying comes first because it resolves the field names and types in the tree;
            // only then are comparisons turned round and the filter's own tree built. The parsed
            // tree is freed at the end of this block, while the built one lives on.
            VerifyFilter(parsed.tree);
            NormalizeFilter(parsed.tree);
            expression = BuildNextFilterExpression(parsed.tree, this, &TDataCursor::EvaluateFilterFieldData,
                                                   localeID_, caseInsensitive, noPartialCompare);
            // The built tree is always the filter's own.
            freeExpression = true;
        }
        try {
            filter = std::make_unique<TFilter>(*this, std::move(text), expression, freeExpression, dependent,
                                               useCosts, 0, nullptr);
        } catch (...) {
            // No filter exists yet to own the tree built from the text. An expression passed in by
            // the caller is left to the caller.
            if (filterText != nullptr) FreeExpressionTokens(expression);
            throw;
        }
    } else if (callback != nullptr) {
        filter = std::make_unique<TFilter>(*this, std::string(), nullptr, false, dependent, useCosts, tag,
                                           callback);
    } else {
        RaiseEngineError(&Engine(), QDB_INVALIDFILTER, {}, {}, GetProperDataDirectoryName(),
                         GetProperTableName(), {}, {}, kInvalidFilterMessage);
    }
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the filter at
    // the same address.
    TFilter* handle = filter.get();
    AddFilterHandle(std::move(filter), dependent);
    if (GetIsRemote()) {
        try {
            TRemoteCursorForwarder(*this).RemoteAddFilter(*handle, freeExpression, useCosts);
        } catch (...) {
            // The server has no such filter: neither has the list.
            filters_.erase(std::find_if(filters_.begin(), filters_.end(),
                                        [handle](const auto& f) { return f.get() == handle; }));
            throw;
        }
    }
    return handle;
}

// Keeps all independent filters ahead of the dependent ones, which UpdateFilter relies on when it
// narrows a dependent filter by those before it. With A, B and dependent D in the list, adding an
// independent C gives A, B, C, D, while a dependent E goes behind D.
void TDataCursor::AddFilterHandle(std::unique_ptr<TFilter> filter, bool dependent) {
    filter->Dependent = dependent;
    if (dependent) {
        filters_.push_back(std::move(filter));
        return;
    }
    // Without a dependent filter this is the end of the list, and the insert appends.
    auto firstDependent =
        std::find_if(filters_.begin(), filters_.end(), [](const auto& f) { return f->Dependent; });
    filters_.insert(firstDependent, std::move(filter));
}

// Compares addresses and does not look into the handle, so an unknown one gives null rather than
// an access through it.
TFilter* TDataCursor::FindFilter(TFilter* handle) const {
    for (const auto& filter : filters_)
        if (filter.get() == handle) return handle;
    return nullptr;
}

// Must run after each change to the list or to a filter's Active flag: the bitmap upkeep methods
// return at once while bitmapNavigation_ is false. An empty list gives false.
void TDataCursor::CheckForActiveFilters() {
    bitmapNavigation_ =
        std::any_of(filters_.begin(), filters_.end(), [](const auto& f) { return f->Active; });
}

bool TDataCursor::HasCallbackFilters() const {
    return std::any_of(filters_.begin(), filters_.end(),
                       [](const auto& f) { return f->IsCallback && f->Active; });
}

void TDataCursor::ActivateAllFilters() {
    for (auto& filter : filters_) filter->Activate();
}

void TDataCursor::DeactivateAllFilters() {
    for (auto& filter : filters_) filter->Deactivate();
}

void TDataCursor::DropAllFilters() {
    while (!filters_.empty()) filters_.erase(filters_.begin());
    CheckForActiveFilters();
}

// A null handle stands for all filters. On a closed cursor the filters are activated but no bitmap
// is made.
void TDataCursor::ActivateFilter(TFilter* handle) {
    TFilter* filter = handle ? FindFilter(handle) : nullptr;
    if (filter)
        filter->Activate();
    else if (!handle)
        ActivateAllFilters();
    CheckForActiveFilters();
    // Raised after the check above, so bitmapNavigation_ agrees with the list even when the handle
    // is unknown.
    if (handle && !filter) Raise(QDB_NOSUCHFILTER);
    if (!isOpen_) return;
    // For a remote cursor the request goes to the server and no local bitmap is built. A handle of
    // 0 goes out when all filters are meant.
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteFilterRequest(REQUEST_ACTIVATEFILTER,
                                                                 filter ? filter->RemoteHandle : 0);
    TReadOperation operation(*this);
    const uint32_t started = OSGetTickCount();
    if (filter)
        UpdateFilter(*filter);
    else
        UpdateAllFilters();
    const uint32_t finished = OSGetTickCount();
    // Ticks are divided by 1000: from 5000 to 5250 gives 0.25. If the 32-bit counter wrapped in
    // between, finished is the smaller and the time is recorded as 0.
    lastFilterTime_ = finished > started ? (finished - started) / 1000.0 : 0;
    // The order matters: the rebuild combines the bitmaps just updated, and the current record is
    // repositioned once the combined set is known.
    RebuildFilterBitmap();
    RepositionCurrentRecord();
}

// The remaining filters are not evaluated again; their existing bitmaps are combined anew. When
// the last active filter goes, bitmapNavigation_ turns false and the rebuild returns at once.
void TDataCursor::DeactivateFilter(TFilter* handle) {
    TFilter* filter = handle ? FindFilter(handle) : nullptr;
    if (filter)
        filter->Deactivate();
    else if (!handle)
        DeactivateAllFilters();
    CheckForActiveFilters();
    if (handle && !filter) Raise(QDB_NOSUCHFILTER);
    if (!isOpen_) return;
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteFilterRequest(REQUEST_DEACTIVATEFILTER,
                                                                 filter ? filter->RemoteHandle : 0);
    TReadOperation operation(*this);
    RebuildFilterBitmap();
    RepositionCurrentRecord();
}

// Destroys the filter, so the handle must not be used afterwards. A null handle drops all filters.
// With localOnly a remote cursor shortens its own list without sending the server a request.
void TDataCursor::DropFilter(TFilter* handle, bool localOnly) {
    const TFilter* listed = handle ? FindFilter(handle) : nullptr;
    // Read now, because erasing the filter below destroys the object that holds it.
    const int32_t remoteHandle = listed ? listed->RemoteHandle : 0;
    if (!handle) {
        DropAllFilters();
    } else {
        auto found = std::find_if(filters_.begin(), filters_.end(),
                                  [handle](const auto& f) { return f.get() == handle; });
        const bool known = found != filters_.end();
        if (known) filters_.erase(found);
        CheckForActiveFilters();
        // The position in the list was judged before the erase, which invalidates the iterator;
        // the error waits until bitmapNavigation_ is set.
        if (!known) Raise(QDB_NOSUCHFILTER);
    }
    if (!isOpen_) return;
    if (GetIsRemote()) {
        if (!localOnly) TRemoteCursorForwarder(*this).RemoteFilterRequest(REQUEST_DROPFILTER, remoteHandle);
        return;
    }
    TReadOperation operation(*this);
    RebuildFilterBitmap();
    RepositionCurrentRecord();
}

// Gives the filter's expression new values and decides its records again. The handle is used
// without a search of the list, so it must belong to a living filter. An inactive filter gets its
// new values too, but UpdateFilter then leaves its bitmap alone.
void TDataCursor::ResetFilter(TFilter* handle, const uint8_t* record, void* callbackData,
                              TExpFieldCallback fieldCallback, uint32_t localeId) {
    // Bound constants belong to the SQL engine's own cursors, which are local.
    if (!handle || !isOpen_ || GetIsRemote()) return;
    TReadOperation operation(*this);
    handle->ResetFilterExpression(record, callbackData, fieldCallback, localeId);
    UpdateFilter(*handle);
    RebuildFilterBitmap();
    RepositionCurrentRecord();
}

// Prepares the filter's bitmap as the set of candidates, then lets the filter decide them. The
// mode tells whether that set means anything: eoAND keeps the bits already cleared and looks at
// the set ones, while eoNOTDEFINED starts from every record.
void TDataCursor::UpdateFilter(TFilter& filter) {
    if (!filter.Active || Header().GetPhysicalRecordsUsed() < 1) return;
    filterBitmap_.SetNumOfBits(Header().GetPhysicalRecordsUsed());
    TRecordsBitmap& bitmap = *filter.Bitmap;
    TExpOperator mode = eoNOTDEFINED;
    // True while the bitmap is just all ones, so the first earlier filter can be copied in instead
    // of combined.
    bool allSet = false;
    if (HasRange()) {
        UpdateRangeBitmap();
        bitmap.SetNumOfBits(rangeBitmap_.NumOfBits());
        bitmap.Assign(rangeBitmap_);
        mode = eoAND;
    } else {
        bitmap.SetNumOfBits(filterBitmap_.NumOfBits());
        bitmap.SetBits();
        allSet = true;
    }
    // A dependent filter only looks at what the active filters before it let through.
    if (filter.Dependent && filter.OptimizeLevel != olFull) {
        // With no range and an earlier filter that passed records 2, 5 and 9, the bitmap becomes
        // those three and a record walk reads three records instead of the whole table. Under a
        // range holding 5 to 9, the AND leaves 5 and 9.
        for (const auto& before : filters_) {
            // Filters behind this one are not consulted, which is why the list order kept by
            // AddFilterHandle matters.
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

// Folds the levels of all listed filters, inactive ones included, into one, pair by pair from the
// front.
TOptimizeLevel TDataCursor::GetFilterOptimizeLevel() const {
    if (filters_.empty()) return olNone;
    TOptimizeLevel level = filters_.front()->OptimizeLevel;
    for (size_t n = 1; n < filters_.size(); ++n)
        level = TFilterOptimizer::EvaluateAndOptimizeLevels(level, filters_[n]->OptimizeLevel);
    return level;
}

// --- Filter texts ----------------------------------------------------------------------------

void TDataCursor::PrepareFilterParser(TExpressionParser& parser) {
    // The parser object is reused from text to text, so its error details and names are set again
    // before each parse.
    parser.ErrorCode = QDB_INVALIDFILTER;
    parser.DatabaseName = GetProperDataDirectoryName();
    parser.TableName = GetProperTableName();
    parser.ContextName = kFilterExpressionContext;
    parser.ErrorReporter = &Engine();
    parser.TableDataExtension = Engine().TableDataExtension;
    parser.TokenOwner = this;
}

// Returns a tree that the caller must free; AddFilter does so through a TTreeHold. A failure on
// the way frees whatever was parsed.
TExpToken* TDataCursor::ParseFilter(std::string_view text) {
    if (!filterParser_) filterParser_ = std::make_unique<TExpressionParser>(this);
    TExpressionParser& parser = *filterParser_;
    PrepareFilterParser(parser);
    parser.SetExpression(text, 1, 1);
    // Loads the first token, from which the expression parse starts.
    parser.NextToken();
    TTreeHold tree{parser.ParseExpression1({pmAllowExtPredicates})};
    // Words after a whole expression would otherwise be dropped without a word.
    if (parser.Token() != tkEnd) parser.ExpectedExpressionError("end of the expression", false);
    TExpToken* result = tree.tree;
    // Releases the hold, since its destructor would otherwise free the tree being returned.
    tree.tree = nullptr;
    return result;
}

void TDataCursor::VerifyFilter(TExpToken* tree) {
    if (!filterVerifier_) filterVerifier_ = std::make_unique<TExpressionVerifier>(this);
    TExpressionVerifier& verifier = *filterVerifier_;
    verifier.ErrorCode = QDB_INVALIDFILTER;
    verifier.DatabaseName = GetProperDataDirectoryName();
    verifier.TableName = GetProperTableName();
    verifier.ContextName = kFilterExpressionContext;
    verifier.ErrorReporter = &Engine();
    // Names in the text are resolved against this cursor's fields through this callback, so it
    // must be set before the verification starts.
    verifier.SetFieldCallback(this, &TDataCursor::VerifyFilterFieldData);
    verifier.VerifyExpression(tree, true, true);
    // Looked at after verification, which settles the types. A text such as Price + 1 is a valid
    // expression but yields a number, so it is refused, with the line and column of its top token.
    if (tree->DataType != NativeType::Boolean)
        RaiseEngineError(&Engine(), QDB_INVALIDFILTER, {}, {}, GetProperDataDirectoryName(),
                         GetProperTableName(), {}, {}, kNotBooleanMessage, {}, {}, tree->Line, tree->Column);
}

// Called by the verifier with the cursor as a plain pointer. False means the name is not a field
// of this cursor; true means the token now carries the field's number, type, size and scale.
bool TDataCursor::VerifyFilterFieldData(void* cursor, TExpToken* token) {
    auto& self = *static_cast<TDataCursor*>(cursor);
    // A closed cursor knows no fields.
    if (!self.isOpen_) return false;
    const int32_t number = self.GetPhysicalFieldNumber(token->FieldName);
    if (number <= 0) return false;
    const TFieldDefinition* field = self.GetPhysicalFieldDefinition(uint16_t(number));
    // EvaluateFilterFieldData later finds the field by this number, without another search by
    // name.
    token->FieldNo = field->FieldNo;
    token->TableName.clear();
    token->DataType = field->DataType;
    token->SubType = field->SubType;
    token->SetDataSize(field->PhysicalSize);
    token->Scale = uint8_t(field->Scale);
    return true;
}

// Brings the field of a comparison to the left side, so that 5 < Size reads as Size > 5. It goes
// down through unary operators and stops at the first binary one; if that is not a comparison, or
// if its left side already contains a field, the tree stays as it is.
void TDataCursor::NormalizeFilter(TExpToken* tree) {
    if (!tree) return;
    if (tree->TokenType == etUNARY) return NormalizeFilter(tree->LeftToken.get());
    if (tree->TokenType != etBINARY || !IsComparison(tree->TokenOperator)) return;
    if (!ContainsFields(tree->LeftToken.get()) && ContainsFields(tree->RightToken.get()))
        ReverseBinaryTokenOperator(tree);
}

// --- One record --------------------------------------------------------------------------------

bool TDataCursor::EvaluateFilterForRecord(const uint8_t* record, int32_t recordNumber,
                                          TFilterCallback* callback, int32_t tag, TExpToken* expression,
                                          TRecordsBitmap& bitmap) {
    bool passes;
    if (callback) {
        // A callback decides alone, from its tag and the raw record image; the expression is not
        // looked at.
        passes = callback(tag, recordSize_, record, recordNumber);
    } else {
        EvaluateExpressionToken(expression, record, this, &TDataCursor::EvaluateFilterFieldData, localeID_);
        // The result is a 16-bit boolean stored low byte first: bytes 1 and 0 make 1, which
        // passes. An expression without a value buffer counts as 0 and fails.
        passes = VerifyWordBool(expression->ValueBuffer
                                    ? uint16_t(expression->ValueBuffer[0] | (expression->ValueBuffer[1] << 8))
                                    : 0) != 0;
    }
    // A bit is cleared on failure but not set on success, so the record's bit must be on
    // beforehand, as NavigateNonIndexedRecords arranges.
    if (!passes) bitmap.ClearBit(recordNumber);
    return passes;
}

// Null tells NavigateNonIndexedRecords to evaluate the tree for each record through
// EvaluateFilterForRecord instead.
std::unique_ptr<TTypedFilter> TDataCursor::PrepareTypedFilter(TExpToken* tree) {
    // While a table is altered, field numbers are not positions: the tree evaluator answers.
    if (tree == nullptr || remote_ || !isOpen_ || AlterMode || !TTypedFilter::InUse()) return nullptr;
    // The definitions the field callback reads, found by the numbers the tokens carry.
    std::vector<TFieldDefinition> fields;
    const uint16_t count = GetPhysicalFieldCount();
    fields.reserve(count);
    for (uint16_t position = 1; position <= count; ++position) {
        fields.push_back(*GetPhysicalFieldDefinition(position));
        // The copy is numbered by its place, counted from 1, matching the way
        // EvaluateFilterFieldData looks definitions up: the second definition carries 2.
        fields.back().FieldNo = position;
    }
    // What the typed tests do not cover is read as EvaluateFilterForRecord reads it.
    return TTypedFilter::PrepareWithFallback(tree, fields, localeID_,
                                             {this, &TDataCursor::EvaluateFilterFieldData});
}

// Loads one field's value from the record image into the token. The cursor comes in as a plain
// pointer because the evaluators call this through a function pointer.
bool TDataCursor::EvaluateFilterFieldData(void* cursor, const uint8_t* record, TExpToken* token) {
    auto& self = *static_cast<TDataCursor*>(cursor);
    const TFieldDefinition* field = self.GetPhysicalFieldDefinition(token->FieldNo);
    // An SQL source table may have claimed the token already; it answers the same way.
    if (!token->FieldSource) token->FieldSource = static_cast<TExpFieldSource*>(&self);
    if (field->DataType == NativeType::Blob) {
        // The whole value (word conditions need it); a memo ends in a zero.
        const bool memo = field->SubType == NativeSubType::Memo;
        token->IsNull = record[field->Offset] == FieldIsNull;
        const std::string value = token->IsNull ? std::string() : self.Words().StoredMemoText(*field, record);
        // A memo counts its closing zero: the text abc gives a size of 4, and a null or empty memo
        // gives 1. Other blobs have exactly their stored length.
        token->SetDataSize(int32_t(value.size()) + (memo ? 1 : 0));
        if (token->ValueBuffer) {
            // An empty value has nothing to copy, but an empty memo still gets its closing zero
            // below.
            if (!value.empty()) std::memcpy(token->ValueBuffer.get(), value.data(), value.size());
            if (memo) token->ValueBuffer[value.size()] = 0;
        }
        return true;
    }
    // Fields other than blobs are read by the common field reader.
    ReadRecordFieldValue(*field, record, *token);
    return true;
}

}  // namespace qdb
