// Table module of LOMAKE: its whole definition and the maps of DO3Lomake.
#pragma once

#include "data/TDA3Lomake.h"
#include "data/TKVL3TableDef.h"

class TDB3Lomake : public TDA3Lomake {
  public:
    using TDA3Lomake::TDA3Lomake;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number; VALINNAT changes in bit 0 only.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
