#include "data/TDA3Maksehto.h"

#include "data/DO3Maksehto.h"

TDA3Maksehto::TDA3Maksehto(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Maksehto::TDA3Maksehto(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Maksehto::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MAKSEHTOID");
    SetKeyField("MAKSEHTOTUNNUS");
    SetTableName("MAKSEHTO");
    SetCaption("Maksuehto");
}

std::unique_ptr<DA3QuorvObj> TDA3Maksehto::CreateObject() {
    return CreateRecord<DO3Maksehto>();
}
