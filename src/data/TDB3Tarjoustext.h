// Table module of TARJOUSTEXT: its whole definition and the maps of DO3Tilaustext.
#pragma once

#include "data/TDA3Tarjoustext.h"
#include "data/TKVL3TableDef.h"

class TDB3Tarjoustext : public TDA3Tarjoustext {
  public:
    using TDA3Tarjoustext::TDA3Tarjoustext;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
