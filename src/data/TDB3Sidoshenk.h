// Table module of SIDOSHENK: its whole definition and the maps of DO3Sidoshenk.
#pragma once

#include "data/TDA3Sidoshenk.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidoshenk : public TDA3Sidoshenk {
  public:
    using TDA3Sidoshenk::TDA3Sidoshenk;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
