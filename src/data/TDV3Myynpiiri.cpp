/*
 * Prepares the sales-district list, with fields and active-rows filter set before the
 * constructor's optional open.
 */
#include "data/TDV3Myynpiiri.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Myynpiiri::TDV3Myynpiiri(vcl::TComponent* owner) : TDB3Myynpiiri(owner) {
    AddViewFields();
}

// Passing 0 to the base keeps the table closed until AddViewFields has run.
TDV3Myynpiiri::TDV3Myynpiiri(TKVL3Database* database, uint8_t openFlag) : TDB3Myynpiiri(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Myynpiiri::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}
