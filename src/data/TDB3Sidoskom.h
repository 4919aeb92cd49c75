// Table module of SIDOSKOM: its whole definition and the maps of DO3Sidoskom.
#pragma once

#include "data/TDA3Sidoskom.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidoskom : public TDA3Sidoskom {
  public:
    using TDA3Sidoskom::TDA3Sidoskom;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
