/*
 * Sets up a list of the SIDOSLAJI rows with TILA 0 and SIDOSTYYPPI 1, adding fields and filter
 * before any requested open.
 */
#include "data/TDV3Asiaryhm.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Asiaryhm::TDV3Asiaryhm(vcl::TComponent* owner) : TDB3Sidoslaji(owner) {
    AddViewFields();
}

TDV3Asiaryhm::TDV3Asiaryhm(TKVL3Database* database, uint8_t openFlag) : TDB3Sidoslaji(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Asiaryhm::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(std::string(kActiveRowsFilter) + " AND " + FilterCondition("SIDOSTYYPPI", " = ", 1));
}
