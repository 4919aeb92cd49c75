#include "data/TDA3Myyntirividef.h"

#include "data/DO3Myynrivilog.h"

TDA3Myyntirividef::TDA3Myyntirividef(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Myyntirividef::TDA3Myyntirividef(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Myyntirividef::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MYYNRIVIID");
    SetKeyField("");
    SetTableName("MYYNTIRIVIDEF");
    SetCaption("Myyntirivi määritysrivi");
}

std::unique_ptr<DA3QuorvObj> TDA3Myyntirividef::CreateObject() {
    return CreateRecord<DO3Myynrivilog>();
}
