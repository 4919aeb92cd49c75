/*
 * Prepares the currency list, filtered to active rows, with both rate columns formatted alike.
 */
#include "data/TDV3Valuutta.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Valuutta::TDV3Valuutta(vcl::TComponent* owner) : TDB3Valuutta(owner) {
    AddViewFields();
}

TDV3Valuutta::TDV3Valuutta(TKVL3Database* database, uint8_t openFlag) : TDB3Valuutta(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Valuutta::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
    // Formats affect display only; they need the fields that CreateColumnFields made above.
    SetNumberFormat(*this, "LASKUKURSSI", DecimalFormat(6));
    SetNumberFormat(*this, "TULLIKURSSI", DecimalFormat(6));
}
