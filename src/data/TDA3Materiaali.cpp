#include "data/TDA3Materiaali.h"

#include "data/DO3Materiaali.h"

TDA3Materiaali::TDA3Materiaali(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Materiaali::TDA3Materiaali(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Materiaali::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MATERIAALIID");
    SetKeyField("MATERIAALITUNNUS");
    SetTableName("MATERIAALI");
    SetCaption("Materiaali");
}

std::unique_ptr<DA3QuorvObj> TDA3Materiaali::CreateObject() {
    return CreateRecord<DO3Materiaali>();
}
