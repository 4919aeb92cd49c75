// Table module of KIERMAKSU: its whole definition and the maps of DO3Kiermaksu.
#pragma once

#include "data/TDA3Kiermaksu.h"
#include "data/TKVL3TableDef.h"

class TDB3Kiermaksu : public TDA3Kiermaksu {
  public:
    using TDA3Kiermaksu::TDA3Kiermaksu;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
