/*
 * Reads and writes text settings one value at a time, using the KENTTAID key to find the row. Both
 * methods open the table first if needed and move its current record.
 */
#include "data/TDB3Setupasc.h"

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"

int TDB3Setupasc::WriteText(int32_t key, const std::string& value) {
    OpenIfClosed();
    // FindById leaves the table on the row it found, which Edit then changes.
    if (FindById(key))
        KVLTable->Edit();
    else
        KVLTable->Append();
    try {
        SetFieldInt("KENTTAID", key);
        KVLTable->FieldByName("ARVO")->SetAsString(value);
        SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
        KVLTable->Post();
    } catch (...) {
        // Ends the edit or append state, so that the next call does not start on a half-written
        // row.
        KVLTable->Cancel();
        throw;
    }
    return 0;
}

std::string TDB3Setupasc::ReadText(int32_t key) {
    OpenIfClosed();
    if (!FindById(key)) return {};
    return KVLTable->FieldByName("ARVO")->AsString();
}

const TKVL3TableDef& TDB3Setupasc::Definition() {
    static const TKVL3TableDef definition{"SETUPASC",
                                          {{"KENTTAID", vcl::ftInteger, 0, true},
                                           {"ARVO", vcl::ftString, 250, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "KENTTAID",
                                          {}};
    return definition;
}
