#include "data/TDA3Toimitta.h"

#include "data/DO3Toimitta.h"

TDA3Toimitta::TDA3Toimitta(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Toimitta::TDA3Toimitta(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Toimitta::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSID");
    SetKeyField("AAKKOSID");
    SetTableName("TOIMITTA");
    SetCaption("Toimittaja");
}

std::unique_ptr<DA3QuorvObj> TDA3Toimitta::CreateObject() {
    return CreateRecord<DO3Toimitta>();
}
