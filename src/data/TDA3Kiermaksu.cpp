#include "data/TDA3Kiermaksu.h"

#include "data/DO3Kiermaksu.h"

TDA3Kiermaksu::TDA3Kiermaksu(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
    SequenceIds = true;
}

TDA3Kiermaksu::TDA3Kiermaksu(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    SequenceIds = true;
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Kiermaksu::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("KIERMAKSUID");
    SetKeyField("KIERMAKSUTUNNUS");
    SetTableName("KIERMAKSU");
    SetCaption("Kierrätysmaksu");
}

std::unique_ptr<DA3QuorvObj> TDA3Kiermaksu::CreateObject() {
    return CreateRecord<DO3Kiermaksu>();
}
