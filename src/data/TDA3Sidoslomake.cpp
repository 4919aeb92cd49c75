#include "data/TDA3Sidoslomake.h"

#include "data/DO3Sidoslomake.h"

TDA3Sidoslomake::TDA3Sidoslomake(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidoslomake::TDA3Sidoslomake(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidoslomake::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSID;TULOSTE");
    SetKeyField("");
    SetTableName("SIDOSLOMAKE");
    SetCaption("Sidoslomake");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidoslomake::CreateObject() {
    return CreateRecord<DO3Sidoslomake>();
}
