#include "data/TDA3Sidoskom.h"

#include "data/DO3Sidoskom.h"

TDA3Sidoskom::TDA3Sidoskom(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidoskom::TDA3Sidoskom(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidoskom::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSID");
    SetKeyField("");
    SetTableName("SIDOSKOM");
    SetCaption("Muistiota");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidoskom::CreateObject() {
    return CreateRecord<DO3Sidoskom>();
}
