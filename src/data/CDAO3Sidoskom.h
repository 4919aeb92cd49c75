// Data access object of the party memos (SIDOSKOM). GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"

class CDAO3Sidoskom : public CKVL3Dao {
  public:
    explicit CDAO3Sidoskom(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
