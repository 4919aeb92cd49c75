/*
 * Sets up the ALVKOODI list: column fields, two account numbers looked up through DL3Kptili, two
 * calculated percentages and the row filter. All of this is in place before the table is opened,
 * as persistent fields must exist by then.
 */
#include "data/TDV3Alvkoodi.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

TDV3Alvkoodi::TDV3Alvkoodi(vcl::TComponent* owner) : TDB3Alvkoodi(owner) {
    AddViewFields();
}

TDV3Alvkoodi::TDV3Alvkoodi(TKVL3Database* database, uint8_t openFlag) : TDB3Alvkoodi(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

TDV3Alvkoodi::~TDV3Alvkoodi() {
    // Members are destroyed after this body, so the view closes while DL3Kptili, which its lookups
    // read, still exists.
    CloseView(*this);
}

void TDV3Alvkoodi::AddViewFields() {
    // Made first, since the lookup fields below store a pointer to its table.
    DL3Kptili = std::make_unique<TDB3Kptili>(Database(), 1);
    CreateColumnFields(*this, Definition());
    AddLookupField(*this, "LOOK_MYYNTILINO", vcl::ftInteger, 0, *DL3Kptili, "MYYNKPTILIID", "KPTILIID",
                   "TILINO");
    AddLookupField(*this, "LOOK_OSTOTILINO", vcl::ftInteger, 0, *DL3Kptili, "OSTOKPTILIID", "KPTILIID",
                   "TILINO");
    AddCalculatedField(*this, "CALC_ALVPROS", vcl::ftFloat);
    AddCalculatedField(*this, "CALC_ALVSISPROS", vcl::ftFloat);
    SetNumberFormat(*this, "CALC_ALVPROS", DecimalFormat(1));
    SetNumberFormat(*this, "CALC_ALVSISPROS", DecimalFormat(1));
    SetFilter(kActiveRowsFilter);
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        // Each result goes to the field named "CALC_" plus the source column, so the names must
        // keep matching the fields added above.
        for (const char* name : {"ALVPROS", "ALVSISPROS"})
            data->FieldByName(std::string("CALC_") + name)
                ->SetAsFloat(IntToDecimal(int16_t(data->FieldByName(name)->AsInteger()), 2));
    };
}
