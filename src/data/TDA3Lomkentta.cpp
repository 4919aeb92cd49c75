#include "data/TDA3Lomkentta.h"

#include "data/DO3Lomkentta.h"

TDA3Lomkentta::TDA3Lomkentta(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Lomkentta::TDA3Lomkentta(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Lomkentta::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("LOMKENTTAID");
    SetKeyField("LOMAKEID;KENTTANO");
    SetTableName("LOMKENTTA");
    SetCaption("Tulostuskentän määritys");
}

std::unique_ptr<DA3QuorvObj> TDA3Lomkentta::CreateObject() {
    return CreateRecord<DO3Lomkentta>();
}
