// Table module of KPTILI: its whole definition and the maps of DO3Kptili.
#pragma once

#include "data/TDA3Kptili.h"
#include "data/TKVL3TableDef.h"

class TDB3Kptili : public TDA3Kptili {
  public:
    using TDA3Kptili::TDA3Kptili;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
