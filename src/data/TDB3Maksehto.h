// Table module of MAKSEHTO: its whole definition and the maps of DO3Maksehto.
#pragma once

#include "data/TDA3Maksehto.h"
#include "data/TKVL3TableDef.h"

class TDB3Maksehto : public TDA3Maksehto {
  public:
    using TDA3Maksehto::TDA3Maksehto;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
