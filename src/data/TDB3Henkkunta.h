// Table module of HENKKUNTA: its whole definition and the maps of DO3Henkkunta.
#pragma once

#include "data/TDA3Henkkunta.h"
#include "data/TKVL3TableDef.h"

class TDB3Henkkunta : public TDA3Henkkunta {
  public:
    using TDA3Henkkunta::TDA3Henkkunta;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
