#include "data/TDA3Setupasc.h"

TDA3Setupasc::TDA3Setupasc(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Setupasc::TDA3Setupasc(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Setupasc::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KENTTAID");
    SetKeyField("");
    SetTableName("SETUPASC");
    SetCaption("Teksti määritys");
}

std::unique_ptr<DA3QuorvObj> TDA3Setupasc::CreateObject() {
    return nullptr;
}
