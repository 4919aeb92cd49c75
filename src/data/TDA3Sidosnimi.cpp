#include "data/TDA3Sidosnimi.h"

#include "data/DO3Sidosnimi.h"

TDA3Sidosnimi::TDA3Sidosnimi(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidosnimi::TDA3Sidosnimi(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidosnimi::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSNIMIID");
    SetKeyField("SIDOSID;VERSIO");
    SetTableName("SIDOSNIMI");
    SetCaption("Sidosnimi");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidosnimi::CreateObject() {
    return CreateRecord<DO3Sidosnimi>();
}
