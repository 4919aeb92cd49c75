#include "data/TDA3Sidosdet.h"

#include "data/DO3Sidosdet.h"

TDA3Sidosdet::TDA3Sidosdet(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidosdet::TDA3Sidosdet(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidosdet::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSID");
    SetKeyField("");
    SetTableName("SIDOSDET");
    SetCaption("Sidostieto");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidosdet::CreateObject() {
    return CreateRecord<DO3Sidosdet>();
}
