#include "data/TDA3Sidososoite.h"

#include "data/DO3Sidososoite.h"

TDA3Sidososoite::TDA3Sidososoite(vcl::TComponent* owner) : TKVL3Table(owner) {
    SetupNames(1);
    // A new address takes its id from sequence 1; no row is written with id 0.
    SequenceIds = true;
}

TDA3Sidososoite::TDA3Sidososoite(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SetupNames(1);
    // A new address takes its id from sequence 1; no row is written with id 0.
    SequenceIds = true;
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Sidososoite::SetupNames(int flag) {
    ResetNames();
    if (flag != 1) return;
    SetIdField("SIDOSOSOITEID");
    SetKeyField("");
    SetTableName("SIDOSOSOITE");
    SetCaption("Sidososoite");
}

std::unique_ptr<DA3QuorvObj> TDA3Sidososoite::CreateObject() {
    return CreateRecord<DO3Sidososoite>();
}
