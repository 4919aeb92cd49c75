// Table module of POSTLISTA: its whole definition and the maps of DO3Postlista.
#pragma once

#include "data/TDA3Postlista.h"
#include "data/TKVL3TableDef.h"

class TDB3Postlista : public TDA3Postlista {
  public:
    using TDA3Postlista::TDA3Postlista;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
