// Data access object of the contact persons (SIDOSHENK). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidoshenk.h"

inline constexpr const char* kSidoshenkMissingText = "Henkilöä ei löydy";

class CDAO3Sidoshenk : public CKVL3Dao {
  public:
    CDAO3Sidoshenk() = default;
    explicit CDAO3Sidoshenk(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    std::unique_ptr<DO3Sidoshenk> ReadCurrent();
    // Filters the table to the active contacts of one party.
    void FilterBySidos(int32_t sidosId);
    // The filter text of FilterBySidos.
    static std::string SidosFilterText(int32_t sidosId);

    // The party's active contact of exactly that name (letter case too).
    static std::unique_ptr<DO3Sidoshenk> ReadByName(int32_t sidosId, const std::string& name, bool report);
    static std::unique_ptr<DO3Sidoshenk> ReadById(int32_t sidoshenkId, bool report);
};
