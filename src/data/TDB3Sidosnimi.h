// Table module of SIDOSNIMI: its whole definition and the maps of DO3Sidosnimi.
#pragma once

#include "data/TDA3Sidosnimi.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidosnimi : public TDA3Sidosnimi {
  public:
    using TDA3Sidosnimi::TDA3Sidosnimi;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
