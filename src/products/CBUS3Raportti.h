// The business object of a report scratch table: the inventory list windows reach
// their rows through it. Rows carry no ids of their own.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"

class CBUS3Raportti : public CKVL3Business {
  public:
    explicit CBUS3Raportti(TKVL3Table* table) { Create(table); }

    int Delete() override { return SoftDelete(); }
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
};
