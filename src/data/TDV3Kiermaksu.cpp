/*
 * Sets up the recycling-fee list: column fields first, then the row filter and the display format.
 */
#include "data/TDV3Kiermaksu.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Kiermaksu::TDV3Kiermaksu(vcl::TComponent* owner) : TDB3Kiermaksu(owner) {
    AddViewFields();
}

TDV3Kiermaksu::TDV3Kiermaksu(TKVL3Database* database, uint8_t openFlag) : TDB3Kiermaksu(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Kiermaksu::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
    // The format is attached to a field found by name, so CreateColumnFields has to run before it.
    SetNumberFormat(*this, "KIERMAKSU", DecimalFormat(2));
}
