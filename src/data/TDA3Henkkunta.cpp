#include "data/TDA3Henkkunta.h"

#include "data/DO3Henkkunta.h"

TDA3Henkkunta::TDA3Henkkunta(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Henkkunta::TDA3Henkkunta(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Henkkunta::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("HENKKUNTAID");
    SetKeyField("TUNNUS");
    SetTableName("HENKKUNTA");
    SetCaption("Henkilö");
}

std::unique_ptr<DA3QuorvObj> TDA3Henkkunta::CreateObject() {
    return CreateRecord<DO3Henkkunta>();
}
