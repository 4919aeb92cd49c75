// Table module of SETUPASC: settings rows keyed by KENTTAID.
#pragma once

#include <cstdint>
#include <string>

#include "data/TDA3Setupasc.h"
#include "data/TKVL3TableDef.h"

class TDB3Setupasc : public TDA3Setupasc {
  public:
    using TDA3Setupasc::TDA3Setupasc;

    // Columns and primary key: enough to create the table.
    static const TKVL3TableDef& Definition();

    // Rows travel as single values, not as record objects.
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    // Updates the row or appends it, stamped with the transaction number;
    // engine failures raise. Returns 0.
    int WriteText(int32_t key, const std::string& value);
    // ARVO of the row; an empty text when it is missing.
    std::string ReadText(int32_t key);
};
