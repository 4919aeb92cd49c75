// Table module of OSTOLAMA: its whole definition and the maps of DO3Ostolama.
#pragma once

#include "data/TDA3Ostolama.h"
#include "data/TKVL3TableDef.h"

class TDB3Ostolama : public TDA3Ostolama {
  public:
    using TDA3Ostolama::TDA3Ostolama;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
