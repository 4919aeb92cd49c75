#include "data/TDA3Toimehto.h"

#include "data/DO3Toimehto.h"

TDA3Toimehto::TDA3Toimehto(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Toimehto::TDA3Toimehto(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Toimehto::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TOIMEHTOID");
    SetKeyField("TOIMEHTOTUNNUS");
    SetTableName("TOIMEHTO");
    SetCaption("Toimitusehto");
}

std::unique_ptr<DA3QuorvObj> TDA3Toimehto::CreateObject() {
    return CreateRecord<DO3Toimehto>();
}
