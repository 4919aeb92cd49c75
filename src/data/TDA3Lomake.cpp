#include "data/TDA3Lomake.h"

#include "data/DO3Lomake.h"

TDA3Lomake::TDA3Lomake(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Lomake::TDA3Lomake(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Lomake::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("LOMAKEID");
    SetKeyField("TULOSTE;LOMAKENO");
    SetTableName("LOMAKE");
    SetCaption("Tulostuslomake");
}

std::unique_ptr<DA3QuorvObj> TDA3Lomake::CreateObject() {
    return CreateRecord<DO3Lomake>();
}
