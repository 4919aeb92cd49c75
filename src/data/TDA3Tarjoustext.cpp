#include "data/TDA3Tarjoustext.h"

#include "data/DO3Tilaustext.h"

TDA3Tarjoustext::TDA3Tarjoustext(vcl::TComponent* owner) : TKVL3Table(owner) {
    SequenceIds = true;
    SetupNames(1);
}

TDA3Tarjoustext::TDA3Tarjoustext(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SequenceIds = true;
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Tarjoustext::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TARJOUSID;TEXTTYPE");
    SetKeyField("");
    SetTableName("TARJOUSTEXT");
    SetCaption("Muistio");
}

std::unique_ptr<DA3QuorvObj> TDA3Tarjoustext::CreateObject() {
    return CreateRecord<DO3Tilaustext>();
}
