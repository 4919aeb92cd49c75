/*
 * Shows invoice payments with two calculated texts, the account name and the currency code. The
 * constructor only installs the calculation; the fields themselves are made on the first open,
 * after which the handler finds and fills them.
 */
#include "data/TDV3Ostosuor.h"

#include "common/Ckvl3lib.h"
#include "data/TDV3Ostolama.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TStringField.h"

namespace {

constexpr int kCurrencyCodeSize = 3;

// The data set owns the new field, so callers may adjust the returned pointer but must not delete
// it.
vcl::TStringField* CalculatedText(vcl::TDataSet* dataSet, const char* name, int size) {
    auto* field = new vcl::TStringField(dataSet);
    field->SetFieldName(name);
    field->SetSize(size);
    field->SetCalculated(true);
    field->SetDataSet(dataSet);
    return field;
}

}  // namespace

TDV3Ostosuor::TDV3Ostosuor(TKVL3Database* database) : TDB3Ostosuor(database, 0) {
    KVLTable->OnCalcFields = [](vcl::TDataSet* dataSet) {
        SetAccountName(*dataSet);
        // Only the lowest bit of LISATIETO selects the currency: 4 gives code 0 and 5 gives code
        // 1, whatever the higher bits hold.
        if (vcl::TField* currency = dataSet->FindField(kCalcValuutta))
            currency->SetAsString(CurrencyCode(uint8_t(dataSet->FieldByName("LISATIETO")->AsInteger() & 1)));
    };
}

void TDV3Ostosuor::MakeFields() {
    KVLTable->InitFieldDefs();
    vcl::TFieldDefs& defs = KVLTable->FieldDefs();
    // Column fields come first, since the formats below look them up by name.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable.get());
    CalculatedText(KVLTable.get(), kCalcPankkitili, kCalcPankkitiliSize);
    CalculatedText(KVLTable.get(), kCalcValuutta, kCurrencyCodeSize)->SetDisplayWidth(kCurrencyCodeSize);
    static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName("MAKSUPAIVA"))->DisplayFormat =
        DateDisplayFormat();
    static_cast<vcl::TFloatField*>(KVLTable->FieldByName("MAKSETTU"))->DisplayFormat = DecimalFormat(2);
    fieldsMade_ = true;
}

void TDV3Ostosuor::OpenIfClosed() {
    // Skipped when the table is already open or the fields exist, so closing and reopening keeps
    // the same fields.
    if (!fieldsMade_ && !KVLTable->Active()) MakeFields();
    TDB3Ostosuor::OpenIfClosed();
}
