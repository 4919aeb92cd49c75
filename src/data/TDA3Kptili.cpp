#include "data/TDA3Kptili.h"

#include "data/DO3Kptili.h"

TDA3Kptili::TDA3Kptili(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Kptili::TDA3Kptili(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Kptili::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KPTILIID");
    SetKeyField("KPKAUSIID;TILINO");
    SetTableName("KPTILI");
    SetCaption("Kirjanpitotili");
}

std::unique_ptr<DA3QuorvObj> TDA3Kptili::CreateObject() {
    return CreateRecord<DO3Kptili>();
}
