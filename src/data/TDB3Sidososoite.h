// Table module of SIDOSOSOITE: its whole definition and the maps of DO3Sidososoite.
#pragma once

#include "data/TDA3Sidososoite.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidososoite : public TDA3Sidososoite {
  public:
    using TDA3Sidososoite::TDA3Sidososoite;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
