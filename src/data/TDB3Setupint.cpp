/*
 * Keeps integer settings as rows keyed by KENTTAID: a write updates or appends in one method, and
 * a read returns the stored number. Both open the table when it is closed.
 */
#include "data/TDB3Setupint.h"

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"

int TDB3Setupint::WriteInt(int32_t key, int32_t value) {
    OpenIfClosed();
    if (FindById(key))
        KVLTable->Edit();
    else
        KVLTable->Append();
    try {
        // An appended row needs its key; on an edited row this sets the value it already has.
        SetFieldInt("KENTTAID", key);
        SetFieldInt("ARVO", value);
        SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
        KVLTable->Post();
    } catch (...) {
        KVLTable->Cancel();
        throw;
    }
    return 0;
}

int32_t TDB3Setupint::ReadInt(int32_t key) {
    OpenIfClosed();
    // A missing row and a stored 0 look the same to the caller.
    if (!FindById(key)) return 0;
    return GetFieldInt("ARVO");
}

const TKVL3TableDef& TDB3Setupint::Definition() {
    static const TKVL3TableDef definition{"SETUPINT",
                                          {{"KENTTAID", vcl::ftInteger, 0, true},
                                           {"ARVO", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "KENTTAID",
                                          {}};
    return definition;
}
