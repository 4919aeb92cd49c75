#include "data/TDA3Kayttaja.h"

#include "data/DO3Kayttaja.h"

TDA3Kayttaja::TDA3Kayttaja(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Kayttaja::TDA3Kayttaja(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Kayttaja::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("HENKKUNTAID");
    SetKeyField("LOGINTUNNUS");
    SetTableName("KAYTTAJA");
    SetCaption("Käyttäja");
}

std::unique_ptr<DA3QuorvObj> TDA3Kayttaja::CreateObject() {
    return CreateRecord<DO3Kayttaja>();
}
