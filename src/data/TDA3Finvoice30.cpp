#include "data/TDA3Finvoice30.h"

TDA3Finvoice30::TDA3Finvoice30(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Finvoice30::TDA3Finvoice30(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Finvoice30::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("MYYNLISTA");
    SetKeyField("");
    SetTableName("FINVOICE30");
    SetCaption("Finvoice30");
}

// Its rows travel as single values, never as record objects.
std::unique_ptr<DA3QuorvObj> TDA3Finvoice30::CreateObject() {
    return nullptr;
}
