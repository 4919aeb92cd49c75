/*
 * Prepares the supplier-group list from SIDOSLAJI, a table it narrows by type as well as by active
 * state.
 */
#include "data/TDV3Toimryhm.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Toimryhm::TDV3Toimryhm(vcl::TComponent* owner) : TDB3Sidoslaji(owner) {
    AddViewFields();
}

TDV3Toimryhm::TDV3Toimryhm(TKVL3Database* database, uint8_t openFlag) : TDB3Sidoslaji(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Toimryhm::AddViewFields() {
    CreateColumnFields(*this, Definition());
    // Both conditions go into one string because SetFilter replaces the filter.
    SetFilter(std::string(kActiveRowsFilter) + " AND " + FilterCondition("SIDOSTYYPPI", " = ", 2));
}
