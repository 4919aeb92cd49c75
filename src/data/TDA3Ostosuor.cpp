#include "data/TDA3Ostosuor.h"

#include "data/DO3Ostosuor.h"

TDA3Ostosuor::TDA3Ostosuor(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Ostosuor::TDA3Ostosuor(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Ostosuor::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KPKAUSI;TOSITE");
    SetKeyField("");
    SetTableName("OSTOSUOR");
    SetCaption("Ostolaskun suoritus");
}

std::unique_ptr<DA3QuorvObj> TDA3Ostosuor::CreateObject() {
    return CreateRecord<DO3Ostosuor>();
}
