// The business class of the customer and supplier groups (SIDOSLAJI): the
// inherited read and save in one transaction, soft delete, and a new group's
// id taken before the save's transaction. GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"

class DO3Sidoslaji;
class TKVL3Table;

class CBUS3Sidoslaji : public CKVL3Business {
  public:
    // On the group module of the list (its view); the DAO frees it.
    explicit CBUS3Sidoslaji(TKVL3Table* table);

    int Save(bool isNew) override;
    // TILA := SIDOSLAJIID; the parties of the group keep their links.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // SIDOSLAJIID := a new record id when it is 0.
    virtual void PrepareIds();

    DO3Sidoslaji* Group();
};
