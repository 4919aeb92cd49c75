#include "data/TDA3Myynpiiri.h"

#include "data/DO3Myynpiiri.h"

TDA3Myynpiiri::TDA3Myynpiiri(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Myynpiiri::TDA3Myynpiiri(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Myynpiiri::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MYYNPIIRIID");
    SetKeyField("MYYNPIIRITUNNUS");
    SetTableName("MYYNPIIRI");
    SetCaption("Myyntipiiri");
}

std::unique_ptr<DA3QuorvObj> TDA3Myynpiiri::CreateObject() {
    return CreateRecord<DO3Myynpiiri>();
}
