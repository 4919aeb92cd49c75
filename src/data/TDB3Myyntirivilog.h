// Table module of MYYNTIRIVILOG: its whole definition and the maps of DO3Myynrivilog.
#pragma once

#include "data/TDA3Myyntirivilog.h"
#include "data/TKVL3TableDef.h"

class TDB3Myyntirivilog : public TDA3Myyntirivilog {
  public:
    using TDA3Myyntirivilog::TDA3Myyntirivilog;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    void RecordToObject(DA3QuorvObj* object) override;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;
};
