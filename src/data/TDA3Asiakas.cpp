#include "data/TDA3Asiakas.h"

#include "data/DO3Asiakas.h"

TDA3Asiakas::TDA3Asiakas(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Asiakas::TDA3Asiakas(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Asiakas::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSID");
    SetKeyField("AAKKOSID");
    SetTableName("ASIAKAS");
    SetCaption("Asiakas");
}

std::unique_ptr<DA3QuorvObj> TDA3Asiakas::CreateObject() {
    return CreateRecord<DO3Asiakas>();
}
