#include "data/TDA3Valuutta.h"

#include "data/DO3Valuutta.h"

TDA3Valuutta::TDA3Valuutta(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Valuutta::TDA3Valuutta(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Valuutta::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("VALUUTTAID");
    SetKeyField("VALUUTTATUNNUS");
    SetTableName("VALUUTTA");
    SetCaption("Valuutta");
}

std::unique_ptr<DA3QuorvObj> TDA3Valuutta::CreateObject() {
    return CreateRecord<DO3Valuutta>();
}
