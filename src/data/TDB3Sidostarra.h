// Table module of SIDOSTARRA: its whole definition and the maps of DO3Sidostarra.
#pragma once

#include "data/TDA3Sidostarra.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidostarra : public TDA3Sidostarra {
  public:
    using TDA3Sidostarra::TDA3Sidostarra;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
