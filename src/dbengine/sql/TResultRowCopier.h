// Fills the columns of a result row that name a source column of the same
// type and size straight from the source row's bytes: its null flag and its
// value, as reading the field and storing it would, without either call. The
// other columns are left to TDataQuery::PopulateResultRecord, unchanged.
//
// Made for one run of a statement, after its source tables are open: it keeps
// the field places of that moment. Raises nothing of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace qdb {

class TDataQuery;
class TSourceTable;

class TResultRowCopier {
  public:
    // only: the result field numbers to fill (all when null).
    explicit TResultRowCopier(TDataQuery& query, const std::vector<bool>* only = nullptr);

    // The columns PopulateResultRecord(record) fills, with the same bytes.
    void Populate(uint8_t* record);

  private:
    struct TColumn {
        const TSourceTable* table;
        uint16_t from;  // the field's null flag in the source row
        uint16_t to;    // the same in the result row
        uint16_t size;  // the value's bytes after the flag
    };

    TDataQuery& query_;
    std::vector<TColumn> columns_;
    // By result field number: a column PopulateResultRecord still fills.
    std::vector<bool> rest_;
    bool anyRest_ = false;
};

}  // namespace qdb
