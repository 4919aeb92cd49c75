// Table module of TOIMEHTO: its whole definition and the maps of DO3Toimehto.
#pragma once

#include "data/TDA3Toimehto.h"
#include "data/TKVL3TableDef.h"

class TDB3Toimehto : public TDA3Toimehto {
  public:
    using TDA3Toimehto::TDA3Toimehto;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
