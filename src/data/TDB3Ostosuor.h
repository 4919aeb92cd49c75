// Table module of OSTOSUOR: its whole definition and the maps of DO3Ostosuor.
#pragma once

#include "data/TDA3Ostosuor.h"
#include "data/TKVL3TableDef.h"

class TDB3Ostosuor : public TDA3Ostosuor {
  public:
    using TDA3Ostosuor::TDA3Ostosuor;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
