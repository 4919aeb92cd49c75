// Table module of ALVKOODI: its whole definition and the maps of DO3Alvkoodi.
#pragma once

#include "data/TDA3Alvkoodi.h"
#include "data/TKVL3TableDef.h"

class TDB3Alvkoodi : public TDA3Alvkoodi {
  public:
    using TDA3Alvkoodi::TDA3Alvkoodi;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
