// Table module of KAYTTAJA: the maps of DO3Kayttaja.
#pragma once

#include "data/TDA3Kayttaja.h"
#include "data/TKVL3TableDef.h"

class TDB3Kayttaja : public TDA3Kayttaja {
  public:
    using TDA3Kayttaja::TDA3Kayttaja;

    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
