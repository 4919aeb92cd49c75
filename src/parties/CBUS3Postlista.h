// The business class of the mailing lists (POSTLISTA): a new list's id taken
// in its save, and a delete that takes the list's address labels with it in
// the same transaction. GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"

class DO3Postlista;
class TKVL3Table;

class CBUS3Postlista : public CKVL3Business {
  public:
    // On the list window's module; null lets the DAO make its own.
    explicit CBUS3Postlista(TKVL3Table* table);

    // Without a module: the DAO makes its own on the session's database.
    std::unique_ptr<CKVL3Dao> CreateDao() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override { AssignNewId(); }
    // POSTLISTAID := a new record id when it is 0.
    void AssignNewId();
    // The current list and its label rows, both or neither.
    int Delete() override;

    DO3Postlista* List();
};
