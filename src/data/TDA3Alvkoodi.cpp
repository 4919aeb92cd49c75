#include "data/TDA3Alvkoodi.h"

#include "data/DO3Alvkoodi.h"

TDA3Alvkoodi::TDA3Alvkoodi(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Alvkoodi::TDA3Alvkoodi(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Alvkoodi::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("ALVKOODIID");
    SetKeyField("ALVTUNNUS");
    SetTableName("ALVKOODI");
    SetCaption("Alvkoodi");
}

std::unique_ptr<DA3QuorvObj> TDA3Alvkoodi::CreateObject() {
    return CreateRecord<DO3Alvkoodi>();
}
