// Table module of MYYNTIRIVIDEF: its whole definition and the maps of DO3Myynrivilog.
#pragma once

#include "data/TDA3Myyntirividef.h"
#include "data/TKVL3TableDef.h"

class TDB3Myyntirividef : public TDA3Myyntirividef {
  public:
    using TDA3Myyntirividef::TDA3Myyntirividef;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
