// Table module of ASIAKAS: its whole definition and the maps of DO3Asiakas.
#pragma once

#include "data/TDA3Asiakas.h"
#include "data/TKVL3TableDef.h"

class TDB3Asiakas : public TDA3Asiakas {
  public:
    using TDA3Asiakas::TDA3Asiakas;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;

    // VALINNAT of the current row alone, from and into a customer object;
    // the edit state of the row is the caller's.
    void ReadValinnat(DA3QuorvObj* object);
    void WriteValinnat(DA3QuorvObj* object);
    // The customer-group code of the current row.
    int16_t CurrentSidoslajitunnus();
};
