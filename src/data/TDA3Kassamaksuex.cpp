#include "data/TDA3Kassamaksuex.h"

#include "data/DO3Kassamaksu.h"

TDA3Kassamaksuex::TDA3Kassamaksuex(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Kassamaksuex::TDA3Kassamaksuex(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Kassamaksuex::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KASSAMYYNID;RIVI");
    SetKeyField("");
    SetTableName("KASSAMAKSUEX");
    SetCaption("Kassamaksu");
}

std::unique_ptr<DA3QuorvObj> TDA3Kassamaksuex::CreateObject() {
    return CreateRecord<DO3Kassamaksu>();
}
