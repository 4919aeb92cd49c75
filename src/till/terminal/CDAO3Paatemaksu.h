// Data access object of the terminal-only payments (PAATEMAKSU); reading,
// writing and deleting are the base's.
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"

class CDAO3Paatemaksu : public CKVL3Dao {
  public:
    // Makes its module on the session's database when first used.
    CDAO3Paatemaksu() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
