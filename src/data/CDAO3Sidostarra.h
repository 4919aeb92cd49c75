// Data access object of the address labels of mailing lists (SIDOSTARRA).
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Dao.h"

class CDAO3Sidostarra : public CKVL3Dao {
  public:
    explicit CDAO3Sidostarra(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // Filters the table to the labels of one mailing list.
    void FilterByPostlista(int32_t postlistaId);
    static std::string PostlistaFilterText(int32_t postlistaId);
    // Deletes every label of the list on the table's database; 0, engine errors pass.
    int DeleteByPostlista(int32_t postlistaId);
    // The label of that list, party and contact (0: the party itself).
    bool LocateRow(int32_t postlistaId, int32_t sidosId, int32_t sidoshenkId);
};
