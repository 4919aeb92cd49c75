// Table module of NUMESARJ: the maps of DO3Numesarj.
#pragma once

#include "data/TDA3Numesarj.h"
#include "data/TKVL3TableDef.h"

class TDB3Numesarj : public TDA3Numesarj {
  public:
    using TDA3Numesarj::TDA3Numesarj;

    // Columns and primary key: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
