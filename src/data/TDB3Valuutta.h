// Table module of VALUUTTA: its whole definition and the maps of DO3Valuutta.
#pragma once

#include "data/TDA3Valuutta.h"
#include "data/TKVL3TableDef.h"

class TDB3Valuutta : public TDA3Valuutta {
  public:
    using TDA3Valuutta::TDA3Valuutta;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
