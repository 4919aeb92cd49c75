// The stock-taking table INVENTAR: one row per product under count with the
// date of the count, the book quantity and unit value taken when the product
// was listed, and the counted quantity. CDAO1Inventar edits it row by row.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/CKVL1Dao.h"
#include "paradox/TKVL1AFRTable.h"

class COB1Inventar : public DA3QuorvObj {
  public:
    COB1Inventar() { Clear(); }
    explicit COB1Inventar(const COB1Inventar* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t TuoteID = 0;
    int32_t Invpaiva = 0;  // day number; 0 is a blank date
    double Varmaara = 0;
    double Keskihinta = 0;
    double Invmaara = 0;
    int16_t Paivitys = 0;
    double Valiarvo = 0;
};

class TKVL1Database;

class TDB1AInventar : public TKVL1AFRTable {
  public:
    explicit TDB1AInventar(TKVL1Database* module = nullptr, bool open = false);

    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Inventar; }
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// Its frame is made on the data module at first use and owned.
class CDAO1Inventar : public CKVL1Dao {
  public:
    CDAO1Inventar() = default;
    DA3QuorvObj* NewObject() override { return new COB1Inventar; }
    TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) override {
        return new TDB1AInventar(module, true);
    }
    std::string SearchField() override { return "TUOTEID"; }
};
