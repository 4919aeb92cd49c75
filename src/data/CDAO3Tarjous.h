// Data access object of the offer headers (TARJOUS) with the offer lists'
// filters. The filters are built from numbers and dates only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Dao.h"

class CDAO3Tarjous : public CKVL3Dao {
  public:
    using CKVL3Dao::CKVL3Dao;
    // On a module the caller keeps: the DAO leaves it alive.
    CDAO3Tarjous(TKVL3Table* table, bool ownsTable) : CKVL3Dao(table) { ownsTable_ = ownsTable; }

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // (TILA = state), filtering on.
    void FilterByTila(int32_t state);
    // The state with each given criterion; a zero id or date is not given.
    void SetListFilter(int32_t state, int32_t sidosId, int32_t sidosnimiId, int32_t kasittelijaId,
                       double offerFrom, double offerTo, double stateFrom, double stateTo);
    // The filter SetListFilter sets.
    static std::string ListFilterText(int32_t state, int32_t sidosId, int32_t sidosnimiId,
                                      int32_t kasittelijaId, double offerFrom, double offerTo,
                                      double stateFrom, double stateTo);
};
