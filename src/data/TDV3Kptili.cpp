/*
 * Builds the ledger-account list, in which an account refers through ALVKPTILIID to another row of
 * the same table.
 */
#include "data/TDV3Kptili.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Kptili::TDV3Kptili(vcl::TComponent* owner) : TDB3Kptili(owner) {
    AddViewFields();
}

TDV3Kptili::TDV3Kptili(TKVL3Database* database, uint8_t openFlag) : TDB3Kptili(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

TDV3Kptili::~TDV3Kptili() {
    CloseView(*this);
}

void TDV3Kptili::AddViewFields() {
    // A second instance of the table serves as lookup source; it does not get the active-rows
    // filter set below on the view itself.
    DL3Kptili = std::make_unique<TDB3Kptili>(Database(), 1);
    CreateColumnFields(*this, Definition());
    AddLookupField(*this, "LOOK_ALVTILINO", vcl::ftInteger, 0, *DL3Kptili, "ALVKPTILIID", "KPTILIID",
                   "TILINO");
    SetNumberFormat(*this, "TILIKOODI", DecimalFormat(0));
    SetFilter(kActiveRowsFilter);
}
