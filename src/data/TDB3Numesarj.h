// Table module of NUMESARJ: the maps of DO3Numesarj.
#pragma once

#include "data/TDA3Numesarj.h"

class TDB3Numesarj : public TDA3Numesarj {
  public:
    using TDA3Numesarj::TDA3Numesarj;

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
