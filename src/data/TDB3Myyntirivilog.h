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
    // AIKALEIMA := the time of writing, whatever the record holds;
    // TAPAHTUMA := the database's transaction number.
    void ObjectToRecord(DA3QuorvObj* object) override;

    // The time of writing to the millisecond, and always later than the stamp
    // this program gave before: MYYNRIVIID with AIKALEIMA is the key, and two
    // events of one row can come within one millisecond (a save right after
    // another), which would otherwise lose the second as a duplicate key.
    static double NextStamp();
};
