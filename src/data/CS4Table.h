// The shared table modules of the code tables, by table id (1 ALVKOODI ...
// 74 VALUUTTA), each made on first use on the session's database, unopened.
#pragma once

#include <map>
#include <memory>

class TKVL3Table;

class CS4Table {
  public:
    static CS4Table& Instance();
    // Null for an id that is no code table.
    TKVL3Table* Get(int tableId);

  private:
    friend void ReleaseCodeTableRegistries();
    std::map<int, std::unique_ptr<TKVL3Table>> tables_;
};

// Frees every shared transaction, DAO and module (in that order), for a
// session that changes its database.
void ReleaseCodeTableRegistries();
