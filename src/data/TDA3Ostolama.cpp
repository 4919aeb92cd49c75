#include "data/TDA3Ostolama.h"

#include "data/DO3Ostolama.h"

TDA3Ostolama::TDA3Ostolama(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Ostolama::TDA3Ostolama(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Ostolama::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("AUTOINDEX");
    SetKeyField("OMALASKUNO");
    SetTableName("OSTOLAMA");
    SetCaption("Ostolaskun maksu");
}

std::unique_ptr<DA3QuorvObj> TDA3Ostolama::CreateObject() {
    return CreateRecord<DO3Ostolama>();
}
