/*
 * Shows invoices chosen for payment with a calculated account name, and posts a message to the
 * window on row moves. The fields are built once, on the first open, and the total is computed on
 * request.
 */
#include "data/TDV3Ostolama.h"

#include "common/Ckvl3lib.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TStringField.h"

// Shared with the payment view TDV3Ostosuor. A data set without the calculated field is left
// alone, so the handler also works before MakeFields has run.
void SetAccountName(vcl::TDataSet& dataSet) {
    if (vcl::TField* name = dataSet.FindField(kCalcPankkitili))
        name->SetAsString(AccountTypeName(int16_t(dataSet.FieldByName("PANKKITILI")->AsInteger()), 1));
}

TDV3Ostolama::TDV3Ostolama(ui::TForm* window, TKVL3Database* database)
    : TDB3Ostolama(database, 0), window_(window) {
    // Moves made while controls are disabled, as in a loop over the rows, post nothing.
    KVLTable->AfterScroll = [this](vcl::TDataSet* dataSet) {
        if (!dataSet->ControlsDisabled()) ui::PostMessage(window_, ui::kMsgRecordChanged, 0, 0);
    };
    KVLTable->OnCalcFields = [](vcl::TDataSet* dataSet) { SetAccountName(*dataSet); };
}

void TDV3Ostolama::MakeFields() {
    KVLTable->InitFieldDefs();
    vcl::TFieldDefs& defs = KVLTable->FieldDefs();
    // Every column needs an explicit field here: once a data set has fields of its own, it no
    // longer creates the default ones on opening.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable.get());
    auto* account = new vcl::TStringField(KVLTable.get());
    account->SetFieldName(kCalcPankkitili);
    account->SetSize(kCalcPankkitiliSize);
    account->SetCalculated(true);
    account->SetDataSet(KVLTable.get());
    // The casts are unchecked, so a name added to either list must be a column of that field type.
    for (const char* name : {"MAKSUPAIVA", "KASSAPAIVA", "NETTOPAIVA"})
        static_cast<vcl::TDateTimeField*>(KVLTable->FieldByName(name))->DisplayFormat = DateDisplayFormat();
    for (const char* name : {"MAKSETTAVA", "MAKSETTU", "KASSAALEN", "AVOIMENA", "EROTUS"})
        static_cast<vcl::TFloatField*>(KVLTable->FieldByName(name))->DisplayFormat = DecimalFormat(2);
    fieldsMade_ = true;
}

void TDV3Ostolama::OpenIfClosed() {
    // Fields can only be added while the table is closed, and fieldsMade_ keeps a reopening from
    // adding them twice.
    if (!fieldsMade_ && !KVLTable->Active()) MakeFields();
    TDB3Ostolama::OpenIfClosed();
}

// total_ is a snapshot: it is 0 until the first call and does not follow later changes of rows or
// filter.
void TDV3Ostolama::SumMaksettu() {
    total_ = SumField("MAKSETTU");
}
