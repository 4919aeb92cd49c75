// Table module of TUOTEMATE: its whole definition and the maps of DO3Tuotemate.
#pragma once

#include "data/TKVL3TableDef.h"
#include "products/TDA3Tuotemate.h"

class TDB3Tuotemate : public TDA3Tuotemate {
  public:
    using TDA3Tuotemate::TDA3Tuotemate;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
