#include "data/TDA3Tarjousrivi.h"

#include "data/DO3Myyntirivi.h"

TDA3Tarjousrivi::TDA3Tarjousrivi(vcl::TComponent* owner) : TKVL3Table(owner) {
    SequenceIds = true;
    SetupNames(1);
}

TDA3Tarjousrivi::TDA3Tarjousrivi(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SequenceIds = true;
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Tarjousrivi::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TARJOUSID;RIVI");
    SetKeyField("");
    SetTableName("TARJOUSRIVI");
    SetCaption("Tarjouksen tuoterivi");
}

std::unique_ptr<DA3QuorvObj> TDA3Tarjousrivi::CreateObject() {
    return CreateRecord<DO3Myyntirivi>();
}
