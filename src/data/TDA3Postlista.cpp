#include "data/TDA3Postlista.h"

#include "data/DO3Postlista.h"

TDA3Postlista::TDA3Postlista(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Postlista::TDA3Postlista(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Postlista::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("POSTLISTAID");
    SetKeyField("POSTLISTANIMI");
    SetTableName("POSTLISTA");
    SetCaption("Postituslistat");
}

std::unique_ptr<DA3QuorvObj> TDA3Postlista::CreateObject() {
    return CreateRecord<DO3Postlista>();
}
