// Data access object of the purchase-invoice payments (OSTOSUOR).
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"

class CDAO3Ostosuor : public CKVL3Dao {
  public:
    // Uses the given module and deletes it with the DAO.
    explicit CDAO3Ostosuor(TKVL3Table* table) : CKVL3Dao(table) {}
    // Makes its module on the database when first used.
    explicit CDAO3Ostosuor(TKVL3Database* database) : CKVL3Dao(database) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
