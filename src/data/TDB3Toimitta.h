// Table module of TOIMITTA: its whole definition and the maps of DO3Toimitta.
#pragma once

#include "data/TDA3Toimitta.h"
#include "data/TKVL3TableDef.h"

class TDB3Toimitta : public TDA3Toimitta {
  public:
    using TDA3Toimitta::TDA3Toimitta;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;

    // VALINNAT of the current row alone, from and into a supplier object;
    // the edit state of the row is the caller's.
    void ReadValinnat(DA3QuorvObj* object);
    void WriteValinnat(DA3QuorvObj* object);
};
