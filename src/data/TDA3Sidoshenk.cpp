#include "data/TDA3Sidoshenk.h"

#include "data/DO3Sidoshenk.h"

TDA3Sidoshenk::TDA3Sidoshenk(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidoshenk::TDA3Sidoshenk(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidoshenk::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSHENKID");
    SetKeyField("NIMI");
    SetTableName("SIDOSHENK");
    SetCaption("Yhteyshenkilö");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidoshenk::CreateObject() {
    return CreateRecord<DO3Sidoshenk>();
}
