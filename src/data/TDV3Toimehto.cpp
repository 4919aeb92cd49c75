/*
 * Prepares the delivery-term list, filtered to active rows before any open made here.
 */
#include "data/TDV3Toimehto.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Toimehto::TDV3Toimehto(vcl::TComponent* owner) : TDB3Toimehto(owner) {
    AddViewFields();
}

// openFlag is withheld from the base and acted on only after AddViewFields.
TDV3Toimehto::TDV3Toimehto(TKVL3Database* database, uint8_t openFlag) : TDB3Toimehto(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Toimehto::AddViewFields() {
    CreateColumnFields(*this, Definition());
    SetFilter(kActiveRowsFilter);
}
