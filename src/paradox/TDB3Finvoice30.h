// Table frame of FINVOICE30: the six Finvoice 3.0 texts of a sales order, one
// row per list number, kept beside the order header of MYYNTILA.
#pragma once

#include "data/TDA3Finvoice30.h"
#include "data/TKVL3TableDef.h"

class COB1Myyntila;

class TDB3Finvoice30 : public TDA3Finvoice30 {
  public:
    using TDA3Finvoice30::TDA3Finvoice30;

    // Columns, primary key and indexes: enough to create the table.
    static const TKVL3TableDef& Definition();

    // The row's texts into the header's Finvoice members (ReadInto), and the
    // header's list number and texts into the row (Insert, Update). A text
    // longer than its column is refused with a message: nothing is written.
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;
};
