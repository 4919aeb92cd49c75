// Table module of PAATEMAKSU: its whole definition and the maps of COB1Kassmyyn.
#pragma once

#include "data/TKVL3TableDef.h"
#include "till/terminal/TDA3Paatemaksu.h"

class TDB3Paatemaksu : public TDA3Paatemaksu {
  public:
    using TDA3Paatemaksu::TDA3Paatemaksu;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
