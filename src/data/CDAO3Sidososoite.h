// Data access object of the party addresses (SIDOSOSOITE). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidososoite.h"

inline constexpr const char* kSidososoiteMissingText = "Osoitetta ei löydy";

class CDAO3Sidososoite : public CKVL3Dao {
  public:
    CDAO3Sidososoite() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    static std::unique_ptr<DO3Sidososoite> ReadById(int32_t sidososoiteId, bool report);
};
