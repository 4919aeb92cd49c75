#include "data/TDA3Tarjouskomm.h"

#include "data/DO3Myyntirivi.h"

TDA3Tarjouskomm::TDA3Tarjouskomm(vcl::TComponent* owner) : TKVL3Table(owner) {
    SequenceIds = true;
    SetupNames(1);
}

TDA3Tarjouskomm::TDA3Tarjouskomm(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SequenceIds = true;
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Tarjouskomm::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TARJOUSID;RIVI");
    SetKeyField("");
    SetTableName("TARJOUSKOMM");
    SetCaption("Tarjouksen kommenttirivi");
}

std::unique_ptr<DA3QuorvObj> TDA3Tarjouskomm::CreateObject() {
    return CreateRecord<DO3Myyntirivi>();
}
