#include "data/TDA3Toimtapa.h"

#include "data/DO3Toimtapa.h"

TDA3Toimtapa::TDA3Toimtapa(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
}

TDA3Toimtapa::TDA3Toimtapa(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Toimtapa::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("TOIMTAPAID");
    SetKeyField("TOIMTAPATUNNUS");
    SetTableName("TOIMTAPA");
    SetCaption("Toimitustapa");
}

std::unique_ptr<DA3QuorvObj> TDA3Toimtapa::CreateObject() {
    return CreateRecord<DO3Toimtapa>();
}
