// Table module of SETUPINT: settings rows keyed by KENTTAID.
#pragma once

#include <cstdint>
#include <string>

#include "data/TDA3Setupint.h"
#include "data/TKVL3TableDef.h"

class TDB3Setupint : public TDA3Setupint {
  public:
    using TDA3Setupint::TDA3Setupint;

    // Columns and primary key: enough to create the table.
    static const TKVL3TableDef& Definition();

    // Rows travel as single values, not as record objects.
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    // Updates the row or appends it, stamped with the transaction number;
    // engine failures raise. Returns 0.
    int WriteInt(int32_t key, int32_t value);
    // ARVO of the row; 0 when it is missing.
    int32_t ReadInt(int32_t key);
};
