// Data access object of the card payments of cash sales (KASSAMAKSUEX).
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"

class CDAO3Kassamaksu : public CKVL3Dao {
  public:
    // Makes its module on the session's database when first used.
    CDAO3Kassamaksu() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
};
