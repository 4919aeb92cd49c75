/*
 * Prepares the staff list so that its fields and active-rows filter are in place before the
 * constructor opens the table.
 */
#include "data/TDV3Henkkunta.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Henkkunta::TDV3Henkkunta(vcl::TComponent* owner) : TDB3Henkkunta(owner) {
    AddViewFields();
}

// The base gets 0 instead of openFlag, which leaves the opening to this constructor, after
// AddViewFields.
TDV3Henkkunta::TDV3Henkkunta(TKVL3Database* database, uint8_t openFlag) : TDB3Henkkunta(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Henkkunta::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}
