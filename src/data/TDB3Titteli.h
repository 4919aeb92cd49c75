// Table module of TITTELI: its whole definition and the maps of DO3Titteli.
#pragma once

#include "data/TDA3Titteli.h"
#include "data/TKVL3TableDef.h"

class TDB3Titteli : public TDA3Titteli {
  public:
    using TDA3Titteli::TDA3Titteli;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
