// Data access object of the mailing lists (POSTLISTA). GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Dao.h"
#include "data/DO3Postlista.h"

class CDAO3Postlista : public CKVL3Dao {
  public:
    explicit CDAO3Postlista(TKVL3Table* table) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    std::unique_ptr<DO3Postlista> ReadCurrent();
};
