// The shared DAOs of the code tables, over the modules of CS4Table.
#pragma once

#include <map>
#include <memory>

class QO4Dao;

class CS4Dao {
  public:
    static CS4Dao& Instance();
    // QO4Lomkentta for 13, QO4Dao for the other code tables, null otherwise.
    QO4Dao* Get(int tableId);

  private:
    friend void ReleaseCodeTableRegistries();
    std::map<int, std::unique_ptr<QO4Dao>> daos_;
};
