/*
 * Lists form field positions, unfiltered after construction.
 */
#include "data/TDV3Lomkentta.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Lomkentta::TDV3Lomkentta(vcl::TComponent* owner) : TDB3Lomkentta(owner) {
    AddViewFields();
}

TDV3Lomkentta::TDV3Lomkentta(TKVL3Database* database, uint8_t openFlag) : TDB3Lomkentta(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Lomkentta::AddViewFields() {
    CreateColumnFields(*this, Definition());
}

// Each call replaces the previous filter, so the view moves from one form to another without
// clearing anything first.
void TDV3Lomkentta::FilterByLomake(int32_t lomakeId) {
    SetFilter(FilterCondition("LOMAKEID", " = ", lomakeId));
}
