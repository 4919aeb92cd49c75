// Table module of TARJOUSKOMM: its whole definition and the maps of DO3Myyntirivi.
#pragma once

#include "data/TDA3Tarjouskomm.h"
#include "data/TKVL3TableDef.h"

class TDB3Tarjouskomm : public TDA3Tarjouskomm {
  public:
    using TDA3Tarjouskomm::TDA3Tarjouskomm;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
