#include "data/TDA3Sidoslaji.h"

#include "data/DO3Sidoslaji.h"

TDA3Sidoslaji::TDA3Sidoslaji(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Sidoslaji::TDA3Sidoslaji(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidoslaji::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSLAJIID");
    SetKeyField("SIDOSLAJITUNNUS;SIDOSTYYPPI");
    SetTableName("SIDOSLAJI");
    SetCaption("Asiakas/Toimittaja ryhmä");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidoslaji::CreateObject() {
    return CreateRecord<DO3Sidoslaji>();
}
