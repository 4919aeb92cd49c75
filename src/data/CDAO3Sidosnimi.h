// Data access object of the name versions of parties (SIDOSNIMI). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidosnimi.h"

inline constexpr const char* kSidosnimiMissingText = "Nimeä ei löydy";

class CDAO3Sidosnimi : public CKVL3Dao {
  public:
    CDAO3Sidosnimi() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // By the version's own key SIDOSNIMIID.
    static std::unique_ptr<DO3Sidosnimi> ReadById(int32_t sidosnimiId, bool report);
};
