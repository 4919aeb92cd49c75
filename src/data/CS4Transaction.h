// The shared transaction objects of the code tables, over the DAOs of CS4Dao.
#pragma once

#include <map>
#include <memory>

class TO4Transaction;

class CS4Transaction {
  public:
    static CS4Transaction& Instance();
    // The table's transaction with its table open; null for an id that is no
    // code table. A table that fails to open raises.
    TO4Transaction* Get(int tableId);

  private:
    friend void ReleaseCodeTableRegistries();
    std::map<int, std::unique_ptr<TO4Transaction>> transactions_;
};
