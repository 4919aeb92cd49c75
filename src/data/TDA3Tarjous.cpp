#include "data/TDA3Tarjous.h"

#include "data/DO3Tarjous.h"

TDA3Tarjous::TDA3Tarjous(vcl::TComponent* owner) : TKVL3Table(owner) {
    SequenceIds = true;
    SetupNames(1);
}

TDA3Tarjous::TDA3Tarjous(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SequenceIds = true;
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Tarjous::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TARJOUSID");
    SetKeyField("TARJOUSNO");
    SetTableName("TARJOUS");
    SetCaption("Tarjous");
}

std::unique_ptr<DA3QuorvObj> TDA3Tarjous::CreateObject() {
    return CreateRecord<DO3Tarjous>();
}
