/*
 * Sets up the payment-term list and derives the shown cash-discount percent from the stored
 * integer whenever a row is calculated.
 */
#include "data/TDV3Maksehto.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

TDV3Maksehto::TDV3Maksehto(vcl::TComponent* owner) : TDB3Maksehto(owner) {
    AddViewFields();
}

TDV3Maksehto::TDV3Maksehto(TKVL3Database* database, uint8_t openFlag) : TDB3Maksehto(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

void TDV3Maksehto::AddViewFields() {
    CreateColumnFields(*this, Definition());
    // Added before the number formats, because CALC_KASSAAL is itself formatted by name below.
    AddCalculatedField(*this, "CALC_KASSAAL", vcl::ftFloat);
    SetNumberFormat(*this, "KASSAPAIVIA", DecimalFormat(0));
    SetNumberFormat(*this, "NETTOPAIVIA", DecimalFormat(0));
    SetNumberFormat(*this, "CALC_KASSAAL", DecimalFormat(1));
    SetFilter(kActiveRowsFilter);
    // KASSAPROS stays untouched; only the calculated field changes. The integer is scaled by two
    // decimals, while the display format shows one.
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        const int32_t percent = data->FieldByName("KASSAPROS")->AsInteger();
        vcl::TField* shown = data->FieldByName("CALC_KASSAAL");
        // No cash discount shows empty, not 0.
        if (percent == 0)
            shown->Clear();
        else
            shown->SetAsFloat(ScaledIntToDecimal(percent, 2));
    };
}
