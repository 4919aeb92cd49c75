// Table module of TARJOUSRIVI: its whole definition and the maps of DO3Myyntirivi.
#pragma once

#include "data/TDA3Tarjousrivi.h"
#include "data/TKVL3TableDef.h"

// A discount text longer than its column, which a cut would change.
inline constexpr const char* kDiscountTooLongText = "Alennus ei mahdu riville !!!\nAlennus: ";

class TDB3Tarjousrivi : public TDA3Tarjousrivi {
  public:
    using TDA3Tarjousrivi::TDA3Tarjousrivi;

    // Columns, primary key and indexes: enough to create the table. The product
    // number and name are as long as the company's settings make them.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
