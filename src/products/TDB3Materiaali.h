// The material code table MATERIAALI: its table module with the field map, the list
// view of the active materials, the data access object and the business class.
// A material's code is kept in upper case; deleting marks the row deleted (TILA := its
// id) and the product links to it stay. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/DO3Materiaali.h"
#include "data/TDA3Materiaali.h"
#include "data/TKVL3TableDef.h"

class TDB3Materiaali : public TDA3Materiaali {
  public:
    using TDA3Materiaali::TDA3Materiaali;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};

// The list's view: only active materials.
class TDV3Materiaali : public TDB3Materiaali {
  public:
    explicit TDV3Materiaali(vcl::TComponent* owner);
    TDV3Materiaali(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};

class CDAO3Materiaali : public CKVL3Dao {
  public:
    // Null: the DAO makes its own module.
    explicit CDAO3Materiaali(TKVL3Table* table = nullptr) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
    std::string KeyField() override;

    std::unique_ptr<DO3Materiaali> ReadCurrent();
    // The active material with exactly that code; "Materiaalia <code> ei löydy" when asked.
    static std::unique_ptr<DO3Materiaali> ReadByTunnus(const std::string& code, bool report);
    // Finds deleted materials too; "Materiaalia ei löydy" when asked.
    static std::unique_ptr<DO3Materiaali> ReadById(int32_t id, bool report);
};

class CBUS3Materiaali : public CKVL3Business {
  public:
    // On the list's view; the DAO frees it.
    explicit CBUS3Materiaali(TKVL3Table* table);

    int Save(bool isNew) override;
    // TILA := MATERIAALIID; the links to the material stay.
    int Delete() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // MATERIAALIID := a new record id when it is 0.
    virtual void AssignNewId();

    DO3Materiaali* Material();
};
