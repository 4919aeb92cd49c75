#include "data/TDA3Titteli.h"

#include "data/DO3Titteli.h"

TDA3Titteli::TDA3Titteli(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Titteli::TDA3Titteli(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Titteli::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TITTELIID");
    SetKeyField("TITTELINIMI");
    SetTableName("TITTELI");
    SetCaption("Titteli");
}

std::unique_ptr<DA3QuorvObj> TDA3Titteli::CreateObject() {
    return CreateRecord<DO3Titteli>();
}
