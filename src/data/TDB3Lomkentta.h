// Table module of LOMKENTTA: its whole definition and the maps of DO3Lomkentta.
#pragma once

#include "data/TDA3Lomkentta.h"
#include "data/TKVL3TableDef.h"

class TDB3Lomkentta : public TDA3Lomkentta {
  public:
    using TDA3Lomkentta::TDA3Lomkentta;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
