/*
 * Binds the general table class to TUOTEMATE. Both constructors set the names before anything is
 * opened.
 */
#include "products/TDA3Tuotemate.h"

#include "products/DO3Tuotemate.h"

TDA3Tuotemate::TDA3Tuotemate(vcl::TComponent* owner) : TKVL3Table(owner) {
    SequenceIds = true;
    SetupNames(1);
}

TDA3Tuotemate::TDA3Tuotemate(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
    SequenceIds = true;
    SetupNames(1);
    if (openFlag == 1) OpenIfClosed();
}

void TDA3Tuotemate::SetupNames(int flag) {
    ResetNames();
    // Any other flag leaves the names as the reset left them.
    if (flag != 1) return;
    SetIdField("TUOTEMATEID");
    SetKeyField("TUOTEID;MATERIAALIID");
    SetTableName("TUOTEMATE");
    SetCaption("Tuotemateriaali");
}

std::unique_ptr<DA3QuorvObj> TDA3Tuotemate::CreateObject() {
    // Callers get the base type, but the object is a DO3Tuotemate.
    return CreateRecord<DO3Tuotemate>();
}
