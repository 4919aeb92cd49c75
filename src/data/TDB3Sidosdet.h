// Table module of SIDOSDET: its whole definition and the maps of DO3Sidosdet.
#pragma once

#include "data/TDA3Sidosdet.h"
#include "data/TKVL3TableDef.h"

class TDB3Sidosdet : public TDA3Sidosdet {
  public:
    using TDA3Sidosdet::TDA3Sidosdet;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;

    // SALDO of the current row alone, from and into a party object; the edit
    // state of the row is the caller's.
    void ReadSaldo(DA3QuorvObj* object);
    void WriteSaldo(DA3QuorvObj* object);
};
