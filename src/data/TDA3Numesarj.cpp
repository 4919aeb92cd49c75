#include "data/TDA3Numesarj.h"

#include "data/DO3Numesarj.h"

TDA3Numesarj::TDA3Numesarj(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Numesarj::TDA3Numesarj(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Numesarj::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("NUMESARJID");
    SetKeyField("");
    SetTableName("NUMESARJ");
    SetCaption("Numerosarja");
}

std::unique_ptr<DA3QuorvObj> TDA3Numesarj::CreateObject() {
    return CreateRecord<DO3Numesarj>();
}
