// Holds the read locks of the shared tables that a span of reads uses - one
// SQL statement - so that each table is locked, and looked at for changes by
// others, once at the start instead of at every block its cursors fetch.
//
// Inside the span the tables read as they were when it began: writers of
// other sessions and processes wait for its end as they wait for any read
// lock. Cursors notice a change found at the start through the table's update
// stamps, as after any lock. A table that never locks (exclusive, no-locking,
// remote), or that the session holds already by its transaction or table
// lock, is left alone: it never asks again. Only for spans that write to none
// of their tables, so that no writer of the span waits for its own readers.
//
// The locks go in reverse order when the scope ends, however it ends.
// Raises what ReadLockTable raises; the locks taken before stay balanced.
#pragma once

#include <vector>

namespace qdb {

class TDataTable;

class TTableReadScope {
  public:
    TTableReadScope() = default;
    ~TTableReadScope();
    TTableReadScope(const TTableReadScope&) = delete;
    TTableReadScope& operator=(const TTableReadScope&) = delete;

    // Each table once, however often it is named; null is ignored.
    void Hold(TDataTable* table);
    void Release();

  private:
    std::vector<TDataTable*> held_;
};

}  // namespace qdb
