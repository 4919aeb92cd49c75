/*
 * Handles a memo through a DAO whose table module is created here: both forms of CreateDao end in
 * the same call.
 */
#include "parties/CBUS3Sidoskom.h"

#include "data/CDAO3Sidoskom.h"
#include "data/DO3Sidoskom.h"
#include "data/TDB3Sidoskom.h"
#include "data/TKVL3Database.h"

CBUS3Sidoskom::CBUS3Sidoskom(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Sidoskom::CreateDao() {
    return std::make_unique<CDAO3Sidoskom>(new TDB3Sidoskom(SessionDatabase(), 1));
}

std::unique_ptr<CKVL3Dao> CBUS3Sidoskom::CreateDao(TKVL3Table*) {
    return CreateDao();
}

DO3Sidoskom* CBUS3Sidoskom::Memo() {
    return static_cast<DO3Sidoskom*>(Dao()->Obj());
}

void CBUS3Sidoskom::AssignNewIds() {
    DO3Sidoskom* memo = Memo();
    // SIDOSID must be filled before this runs: with SIDOSID 1234, a RecordId of 0 becomes 1234.
    if (memo->RecordId == 0) memo->RecordId = memo->SIDOSID;
}
