/*
 * Prepares the title list, filtered to active rows before the constructor's optional open.
 */
#include "data/TDV3Titteli.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Titteli::TDV3Titteli(vcl::TComponent* owner) : TDB3Titteli(owner) {
    AddViewFields();
}

// The base is told 0, so opening waits until the fields exist.
TDV3Titteli::TDV3Titteli(TKVL3Database* database, uint8_t openFlag) : TDB3Titteli(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Titteli::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}
