/*
 * Prepares the mailing-list view with column fields alone; no filter is set, so inactive rows are
 * not hidden here.
 */
#include "data/TDV3Postlista.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"

TDV3Postlista::TDV3Postlista(vcl::TComponent* owner) : TDB3Postlista(owner) {
    AddViewFields();
}

TDV3Postlista::TDV3Postlista(TKVL3Database* database, uint8_t openFlag) : TDB3Postlista(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Postlista::AddViewFields() {
    CreateColumnFields(*this, Definition());
}
