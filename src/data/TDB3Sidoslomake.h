// Table module of SIDOSLOMAKE: its whole definition and the maps of DO3Sidoslomake.
#pragma once

#include "data/TDA3Sidoslomake.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidoslomake : public TDA3Sidoslomake {
  public:
    using TDA3Sidoslomake::TDA3Sidoslomake;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
