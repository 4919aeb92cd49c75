// Table module of MAKSUPYYNTO, the card-payment journal: its whole definition
// and the maps of DO3Maksupyynto. Ids come from sequence 1.
#pragma once

#include <cstdint>

#include "data/TKVL3Table.h"
#include "data/TKVL3TableDef.h"

class TDB3Maksupyynto : public TKVL3Table {
  public:
    // Opens the table when openFlag is 1.
    TDB3Maksupyynto(TKVL3Database* database, uint8_t openFlag);

    static const TKVL3TableDef& Definition();

    void SetupNames(int flag) override;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void RecordToObject(DA3QuorvObj* object) override;
    // A new row takes its id from sequence 1; TAPAHTUMA := the transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
