/*
 * Lists contact persons with their title looked up through TITTELIID from a title module that the
 * view owns.
 */
#include "data/TDV3Sidoshenk.h"

#include "data/TDV3Fields.h"

TDV3Sidoshenk::TDV3Sidoshenk(vcl::TComponent* owner) : TDB3Sidoshenk(owner) {
    AddViewFields();
}

TDV3Sidoshenk::TDV3Sidoshenk(TKVL3Database* database, uint8_t openFlag) : TDB3Sidoshenk(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

// Closed here because DB3Titteli1 is destroyed before the base part that holds the table.
TDV3Sidoshenk::~TDV3Sidoshenk() {
    CloseView(*this);
}

void TDV3Sidoshenk::OpenIfClosed() {
    // The title table opens first so that titles can be found as soon as the contact rows load.
    DB3Titteli1->OpenIfClosed();
    TDB3Sidoshenk::OpenIfClosed();
}

void TDV3Sidoshenk::AddViewFields() {
    DB3Titteli1 = std::make_unique<TDB3Titteli>(Database(), 0);
    CreateColumnFields(*this, Definition());
    AddLookupField(*this, "LOOK_TITTELI", vcl::ftString, 30, *DB3Titteli1, "TITTELIID", "TITTELIID",
                   "TITTELINIMI");
}
