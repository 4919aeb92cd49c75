// The business class of the contact persons (SIDOSHENK): the current contact
// read with its title, the inherited save in one transaction, soft delete,
// and a new contact's id taken before the save's transaction. GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"

class DO3Sidoshenk;
class TKVL3Table;

class CBUS3Sidoshenk : public CKVL3Business {
  public:
    // On the contact module of the list (its view); the DAO frees it.
    explicit CBUS3Sidoshenk(TKVL3Table* table);

    // The current contact, locked, with its title; a missing title is
    // reported and its id kept.
    int Read() override;
    int Save(bool isNew) override;
    // TILA := SIDOSHENKID; the row stays.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // SIDOSHENKID := a new record id when it is 0.
    virtual void PrepareIds();

    // Lets go of the row Read locked.
    void CancelEdit();

    DO3Sidoshenk* Contact();
};
