#include "data/TDA3Sidostarra.h"

#include "data/DO3Sidostarra.h"

TDA3Sidostarra::TDA3Sidostarra(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidostarra::TDA3Sidostarra(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidostarra::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSTARRAID");
    SetKeyField("POSTLISTAID;SIDOSID;SIDOSHENKID");
    SetTableName("SIDOSTARRA");
    SetCaption("Postitustarra");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidostarra::CreateObject() {
    return CreateRecord<DO3Sidostarra>();
}
