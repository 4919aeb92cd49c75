// Data access object of the customer and supplier groups (SIDOSLAJI).
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidoslaji.h"

inline constexpr const char* kSidoslajiMissingText = "Sidoslajia ei löydy";

class CDAO3Sidoslaji : public CKVL3Dao {
  public:
    explicit CDAO3Sidoslaji(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
    // The group code.
    std::string KeyField() override;

    std::unique_ptr<DO3Sidoslaji> ReadCurrent();
    static std::unique_ptr<DO3Sidoslaji> ReadById(int32_t sidoslajiId, bool report);
    // The active group of that code and party kind.
    static std::unique_ptr<DO3Sidoslaji> ReadByTunnus(int16_t code, int16_t kind, bool report);
};

std::string SidoslajiMissingText(int16_t code);
