// The filter list of one cursor: adding, activating, dropping and resetting
// filters, parsing and checking filter texts, and deciding one record. The
// cursor keeps the bitmaps the active filters make and navigates by them
// (TDataCursor_FilterUpkeep.cpp); this list says which filters there are.
//
// A filter's handle is the TFilter itself, owned by the list until it is
// dropped; a null handle means every filter where the operation allows it.
// On a cursor of a remote session the changes go to the server as well
// (TRemoteCursorForwarder_Filters.cpp).
//
// Errors: engine errors of the cursor (QDB_INVALIDFILTER, QDB_NOSUCHFILTER,
// QDB_INTERNALLIMIT). Locks: a change of an open cursor's filters is a reading
// operation of the cursor. Filter texts are Windows-1252. The cursor owns
// one, made with it, used by the cursor's thread alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dbengine/cursor/TFilter.h"
#include "dbengine/util/TRecordsBitmap.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataCursor;
class TExpressionParser;
class TExpressionVerifier;
class TTypedFilter;

class TCursorFilters {
  public:
    explicit TCursorFilters(TDataCursor& cursor);
    ~TCursorFilters();
    TCursorFilters(const TCursorFilters&) = delete;
    TCursorFilters& operator=(const TCursorFilters&) = delete;

    // --- The list (TCursorFilters.cpp) -------------------------------------------------
    // At most kMaxCursorFilters; non-dependent filters stand before dependent ones.
    TFilter* AddFilter(int32_t tag, const char* filterText, TExpToken* expression, bool freeExpression,
                       TFilterCallback* callback, bool dependent, bool useCosts, bool caseInsensitive,
                       bool noPartialCompare);
    void AddFilterHandle(std::unique_ptr<TFilter> filter, bool dependent);
    void DropFilter(TFilter* handle, bool localOnly = false);
    void ActivateFilter(TFilter* handle);
    void DeactivateFilter(TFilter* handle);
    void ResetFilter(TFilter* handle, const uint8_t* record, void* callbackData,
                     TExpFieldCallback fieldCallback, uint32_t localeId);
    // Flags only: the caller recomputes the bitmaps.
    void ActivateAllFilters();
    void DeactivateAllFilters();
    void DropAllFilters();
    // Empties the list and nothing else: a closing remote cursor's filters go
    // with the server's cursor.
    void Clear() { filters_.clear(); }
    // The cursor navigates by its bitmap while any filter is active.
    void CheckForActiveFilters();
    bool HasCallbackFilters() const;
    void UpdateFilter(TFilter& filter);
    TOptimizeLevel GetFilterOptimizeLevel() const;
    size_t GetFilterCount() const { return filters_.size(); }
    TFilter* GetFilter(size_t position) const { return filters_.at(position).get(); }
    // In evaluation order.
    const std::vector<std::unique_ptr<TFilter>>& List() const { return filters_; }
    double GetLastFilterTime() const { return lastFilterTime_; }

    // --- Filter texts (TCursorFilters.cpp) ---------------------------------------------
    // The caller owns the tree; QDB_INVALIDFILTER for a text that is no boolean
    // expression over the table's fields.
    TExpToken* ParseFilter(std::string_view text);
    void VerifyFilter(TExpToken* tree);
    // cursor is the TDataCursor whose fields the tokens name.
    static bool VerifyFilterFieldData(void* cursor, TExpToken* token);
    void NormalizeFilter(TExpToken* tree);

    // --- One record (TCursorFilters_Records.cpp) ----------------------------------------
    // False (with the record's bit cleared) when the record fails.
    bool EvaluateFilterForRecord(const uint8_t* record, int32_t recordNumber, TFilterCallback* callback,
                                 int32_t tag, TExpToken* expression, TRecordsBitmap& bitmap);
    // cursor is the TDataCursor whose record image is read.
    static bool EvaluateFilterFieldData(void* cursor, const uint8_t* record, TExpToken* token);
    // The tree as typed tests over this table's record images, the parts they
    // do not cover evaluated by the tree in place; null when none is covered.
    // Built for the constants the tree holds now: a rebinding needs a new one.
    std::unique_ptr<TTypedFilter> PrepareTypedFilter(TExpToken* tree);

  private:
    // The server's build time of an activation arrives with its reply.
    friend class TRemoteCursorForwarder;

    TFilter* FindFilter(TFilter* handle) const;
    void PrepareFilterParser(TExpressionParser& parser);

    TDataCursor& cursor_;
    // List order is evaluation order.
    std::vector<std::unique_ptr<TFilter>> filters_;
    double lastFilterTime_ = 0;
    std::unique_ptr<TExpressionParser> filterParser_;
    std::unique_ptr<TExpressionVerifier> filterVerifier_;
};

}  // namespace qdb
