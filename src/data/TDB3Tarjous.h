// Table module of TARJOUS: its whole definition and the maps of DO3Tarjous.
#pragma once

#include "data/TDA3Tarjous.h"
#include "data/TKVL3TableDef.h"

class TDB3Tarjous : public TDA3Tarjous {
  public:
    using TDA3Tarjous::TDA3Tarjous;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
