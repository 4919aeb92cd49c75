// The data access object of the in-memory report tables: it works on a table
// frame that its report owns and never deletes it.
#pragma once

#include "data/CKVL3Dao.h"

class CDAO3Raportti : public CKVL3Dao {
  public:
    explicit CDAO3Raportti(TKVL3Table* table);

    // The report gives its table; there is none to make.
    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
