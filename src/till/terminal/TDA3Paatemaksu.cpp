/*
 * Binds a table object to PAATEMAKSU, with KASSAMYYNID as its id and COB1Kassmyyn as its record
 * object. Both constructors set the names, and the database one does so before it may open the
 * table.
 */
#include "till/terminal/TDA3Paatemaksu.h"

#include "paradox/TDB1AKassa.h"

TDA3Paatemaksu::TDA3Paatemaksu(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Paatemaksu::TDA3Paatemaksu(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Paatemaksu::SetupNames(int flag) {
    ResetNames();
    // Any flag but 1 leaves the names reset.
    if (flag != 1) return;
    SetIdField("KASSAMYYNID");
    SetKeyField("");
    SetTableName("PAATEMAKSU");
    SetCaption("Maksupaatemaksu");
}

std::unique_ptr<DA3QuorvObj> TDA3Paatemaksu::CreateObject() {
    return std::make_unique<COB1Kassmyyn>();
}
