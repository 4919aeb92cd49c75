// Table module of SIDOSLAJI: its whole definition and the maps of DO3Sidoslaji.
#pragma once

#include "data/TDA3Sidoslaji.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidoslaji : public TDA3Sidoslaji {
  public:
    using TDA3Sidoslaji::TDA3Sidoslaji;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
