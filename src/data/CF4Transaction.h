// Makes the transaction class of a code-table kind: 1 VAT codes, 3 users,
// 4 ledger accounts, any other the plain one. It owns a new DAO on the frame.
#pragma once

#include <memory>

class TKVL3Table;
class TO4Transaction;

class CF4Transaction {
  public:
    static std::unique_ptr<TO4Transaction> Create(int kind, TKVL3Table* table);
};
