// The rows a sorted TOP N keeps while a SELECT walks its source rows, held in
// memory rather than in the result table. Once N rows are kept, a source row
// whose ORDER BY key does not sort before the worst kept one is passed over
// on its source values, before its result row is built; the kept rows go to
// the result table in key order when the walk ends.
//
// The order is the result table's primary index: its key prefix over the
// ORDER BY columns, compared as the index compares it (descending columns,
// NULLs, case and locale), equal keys in the order the rows were read; a row
// equal to the worst kept one does not enter.
//
// Made for one run of a statement, after its result and source tables are
// open, and only where For() answers one. Errors of the result table (its
// appends in Flush) travel as the table raises them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dbengine/sql/TResultRowCopier.h"

namespace qdb {

class TDataCursor;
class TDataQuery;
class TSourceTable;

class TTopRows {
  public:
    // Null where the statement's TOP is not kept this way (no sorted TOP on
    // the primary index, BLOB columns, too many bytes to keep). keyColumns:
    // the result field numbers of the ORDER BY when each is a source column
    // copied as it is (empty when not: every row is then built and offered).
    static std::unique_ptr<TTopRows> For(TDataQuery& query, const std::vector<bool>& keyColumns);

    TTopRows(TDataQuery& query, const std::vector<bool>& keyColumns);

    // False when the source tables' current row cannot enter the kept rows.
    bool MayEnter();
    // Keeps the built result row if it sorts before the worst kept one.
    void Offer(const uint8_t* row);
    // Appends the kept rows to the result table in key order.
    void Flush();

  private:
    struct TEntry {
        std::vector<uint8_t> key;  // the ORDER BY prefix of the row's key
        std::vector<uint8_t> row;
        uint64_t sequence;  // the order the rows were read
    };
    // An ORDER BY column of 4-byte integers, compared as numbers.
    struct TIntegerColumn {
        const TSourceTable* table;
        uint16_t from;  // the null flag in the source row
        uint16_t to;    // the same in the result row
        bool descending;
    };

    bool Before(const TEntry& a, const TEntry& b) const;
    bool BeatsWorstByNumbers() const;
    bool BeatsWorstByKey();
    void NoteWorst();

    TDataCursor& result_;
    int32_t top_;
    uint16_t keyLength_;
    uint64_t sequence_ = 0;
    // A heap on Before: the worst kept row first.
    std::vector<TEntry> kept_;
    TEntry spare_;
    // Passing rows over on their source values.
    std::vector<TIntegerColumn> integers_;
    std::vector<int32_t> worstValues_;
    std::vector<bool> worstNulls_;
    std::unique_ptr<TResultRowCopier> keyCopier_;
    std::vector<uint8_t> keyRow_;
    std::vector<uint8_t> key_;
    bool byNumbers_ = false;
    bool byKey_ = false;
};

}  // namespace qdb
