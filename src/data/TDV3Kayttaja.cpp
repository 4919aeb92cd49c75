/*
 * Builds the user list, joining each user to a staff member through HENKKUNTAID and composing one
 * display name from the two looked-up parts.
 */
#include "data/TDV3Kayttaja.h"

#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

TDV3Kayttaja::TDV3Kayttaja(vcl::TComponent* owner) : TDB3Kayttaja(owner) {
    AddViewFields();
}

TDV3Kayttaja::TDV3Kayttaja(TKVL3Database* database, uint8_t openFlag) : TDB3Kayttaja(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

// The view closes while DL3Henkkunta still exists; members are destroyed after this body and the
// base's table later still.
TDV3Kayttaja::~TDV3Kayttaja() {
    CloseView(*this);
}

void TDV3Kayttaja::AddViewFields() {
    DL3Henkkunta = std::make_unique<TDB3Henkkunta>(Database(), 1);
    CreateColumnFields(*this, Definition());
    AddLookupField(*this, "LOOK_SUKUNIMI", vcl::ftString, 30, *DL3Henkkunta, "HENKKUNTAID", "HENKKUNTAID",
                   "SUKUNIMI");
    AddLookupField(*this, "LOOK_ETUNIMET", vcl::ftString, 30, *DL3Henkkunta, "HENKKUNTAID", "HENKKUNTAID",
                   "ETUNIMET");
    AddCalculatedField(*this, "CALC_NIMI", vcl::ftString, 30);
    SetFilter(kActiveRowsFilter);
    // Works from the lookup fields, not from stored columns. With both names empty the result is a
    // single space, since the separator is added unconditionally.
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        data->FieldByName("CALC_NIMI")
            ->SetAsString(data->FieldByName("LOOK_SUKUNIMI")->AsString() + " " +
                          data->FieldByName("LOOK_ETUNIMET")->AsString());
    };
}
