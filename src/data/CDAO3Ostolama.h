// Data access object of the purchase invoices chosen for payment (OSTOLAMA).
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"

class CDAO3Ostolama : public CKVL3Dao {
  public:
    // Uses the given module and deletes it with the DAO.
    explicit CDAO3Ostolama(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
