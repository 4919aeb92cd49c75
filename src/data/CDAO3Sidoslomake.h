// Data access object of the print forms a party has chosen, one row per
// party and print type (SIDOSLOMAKE). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Sidoslomake.h"

class CKVL3Oblist;

class CDAO3Sidoslomake : public CKVL3Dao {
  public:
    CDAO3Sidoslomake() = default;

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // Every choice of the party (DO3Sidoslomake items); null on failure.
    static std::unique_ptr<CKVL3Oblist> ListBySidos(int32_t sidosId);
    static std::unique_ptr<DO3Sidoslomake> ReadFor(int32_t sidosId, int16_t printType);
    // Replaces the party's rows (physically deleted) by one row per print
    // form (DO3Lomake) of the list, in list order; other items are skipped.
    // Runs inside the caller's transaction, which rolls back on 1.
    int SaveList(int32_t sidosId, const CKVL3Oblist& forms);
};
