/*
 * Lists print forms and reports row moves to a window; the constructors set no filter, so
 * narrowing waits for SetTulosteFilter.
 */
#include "data/TDV3Lomake.h"

#include "data/TDV3Fields.h"

TDV3Lomake::TDV3Lomake(vcl::TComponent* owner) : TDB3Lomake(owner) {
    AddViewFields();
}

TDV3Lomake::TDV3Lomake(TKVL3Database* database, uint8_t openFlag) : TDB3Lomake(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Lomake::AddViewFields() {
    CreateColumnFields(*this, Definition());
    PostRowChanges(*this, window_);
}

// Replaces the whole filter, so a second call switches the print type instead of adding another
// condition.
void TDV3Lomake::SetTulosteFilter(int16_t printType) {
    SetFilter(std::string(kActiveRowsFilter) + " AND " + FilterCondition("TULOSTE", " = ", printType));
}
