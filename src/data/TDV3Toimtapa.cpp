/*
 * Prepares the delivery-method list, filtered to active rows before any open made here.
 */
#include "data/TDV3Toimtapa.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Toimtapa::TDV3Toimtapa(vcl::TComponent* owner) : TDB3Toimtapa(owner) {
    AddViewFields();
}

// The base receives 0, so the table cannot open ahead of its fields.
TDV3Toimtapa::TDV3Toimtapa(TKVL3Database* database, uint8_t openFlag) : TDB3Toimtapa(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Toimtapa::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}
