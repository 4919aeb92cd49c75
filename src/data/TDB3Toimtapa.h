// Table module of TOIMTAPA: its whole definition and the maps of DO3Toimtapa.
#pragma once

#include "data/TDA3Toimtapa.h"
#include "data/TKVL3TableDef.h"

class TDB3Toimtapa : public TDA3Toimtapa {
  public:
    using TDA3Toimtapa::TDA3Toimtapa;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number; VALINNAT changes in bit 0 only.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
