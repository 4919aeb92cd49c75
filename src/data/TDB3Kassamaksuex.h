// Table module of KASSAMAKSUEX: its whole definition and the maps of DO3Kassamaksu.
#pragma once

#include "data/TDA3Kassamaksuex.h"
#include "data/TKVL3TableDef.h"

class TDB3Kassamaksuex : public TDA3Kassamaksuex {
  public:
    using TDA3Kassamaksuex::TDA3Kassamaksuex;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
