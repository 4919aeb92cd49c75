// One engine transaction over a few legacy tables of one database, for the
// operations whose writes must land together or not at all (a phase move, a
// recipe's stock change). The tables must share one session and one alias:
// the transaction belongs to that session's database and covers only them.
// When the session already has a transaction open, this one joins it and
// leaves commit and rollback to its owner.
//
// companyTables names tables of the company database kept in the same
// directory (NUMESARJ), reached through Database() inside this transaction:
// a number taken there goes back with a rollback, and its row stays locked
// until the end, so no other workstation takes the next one meanwhile.
//
// Rollback runs in the destructor unless Commit ran; it never throws there.
// Errors of start and commit pass on as the layer's EDBEngineError.
#pragma once

#include <string>
#include <vector>

namespace legacydb {
class TTable;
}
namespace qdb {
class TQDBDatabase;
}

class LegacyTransaction {
  public:
    explicit LegacyTransaction(const std::vector<legacydb::TTable*>& tables,
                               const std::vector<std::string>& companyTables = {});
    ~LegacyTransaction();
    LegacyTransaction(const LegacyTransaction&) = delete;
    LegacyTransaction& operator=(const LegacyTransaction&) = delete;

    void Commit();
    void Rollback();
    // The database the transaction belongs to; null for no tables.
    qdb::TQDBDatabase* Database() const { return database_; }

  private:
    qdb::TQDBDatabase* database_ = nullptr;
    bool own_ = false;
};

// Drops an edit or insert a failed write left open on the table; never throws.
void CancelPendingEdit(legacydb::TTable* table);
