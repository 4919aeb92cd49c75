// Table module of MYYNPIIRI: its whole definition and the maps of DO3Myynpiiri.
#pragma once

#include "data/TDA3Myynpiiri.h"
#include "data/TKVL3TableDef.h"

class TDB3Myynpiiri : public TDA3Myynpiiri {
  public:
    using TDA3Myynpiiri::TDA3Myynpiiri;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
