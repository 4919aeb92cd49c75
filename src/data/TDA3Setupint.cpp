#include "data/TDA3Setupint.h"

TDA3Setupint::TDA3Setupint(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Setupint::TDA3Setupint(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Setupint::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KENTTAID");
    SetKeyField("");
    SetTableName("SETUPINT");
    SetCaption("Numero määritys");
}

std::unique_ptr<DA3QuorvObj> TDA3Setupint::CreateObject() {
    return nullptr;
}
