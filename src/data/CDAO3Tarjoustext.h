// Data access object of the offer texts (TARJOUSTEXT), found by offer and type.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Tilaustext.h"

class CDAO3Tarjoustext : public CKVL3Dao {
  public:
    using CKVL3Dao::CKVL3Dao;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    bool Locate(int32_t tarjousId, int16_t textType);
    // The text read through a module of its own on the session's database; null
    // when the offer has no text of that type.
    static std::unique_ptr<DO3Tilaustext> ReadFor(int32_t tarjousId, int16_t textType);
};
