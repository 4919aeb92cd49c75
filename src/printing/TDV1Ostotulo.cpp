#include "printing/TDV1Ostotulo.h"

#include "app/Ckvl3lib.h"
#include "app/Ckvl4struc.h"
#include "platform/legacydb/TQuery.h"
#include "platform/legacydb/TSession.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TParams.h"
#include "platform/vcl/TStringField.h"

namespace {

struct OstotuloCalcField {
    const char* name;
    int size;  // 0: a float field
    const char* format;
};

// The calculated fields in their order (Hyllypaikka and Jalktoim are never filled).
constexpr OstotuloCalcField kOstotuloCalcFields[] = {
    {"Ryhma", 4, ""},      {"Tuotenumero", 24, ""}, {"Tuotenimi", 36, ""},   {"Teksti", 80, ""},
    {"Maara", 0, "0.00"},  {"Yksikko", 4, ""},      {"Hyllypaikka", 10, ""}, {"Jalktoim", 0, "0.00"},
    {"AHinta", 0, "0.00"}, {"Alvpros", 0, "0.0"},   {"Alennus", 5, ""},      {"Yhteialv", 0, "0.00"},
    {"Alvyht", 0, "0.00"}, {"Riviyht", 0, "0.00"},
};
constexpr const char* kOstotuloParams[] = {"OSTOLIS", "OSTOLIST"};
constexpr int16_t kOstotuloDefaultDecimals = 2;

}  // namespace

TDV1Ostotulo::TDV1Ostotulo(ui::TForm* owner) : owner_(owner) {
    SessionForm = std::make_unique<legacydb::TSession>();
    SessionForm->SetNetFileDir(NetworkDir);
    QueryForm = std::make_unique<legacydb::TQuery>();
    QueryForm->SetSessionName(SessionForm->SessionName());
    QueryForm->SetDatabaseName(SalesAlias);
    QueryForm->SQL().SetText(kOstotuloRowSql);
    for (const char* name : kOstotuloParams) QueryForm->ParamByName(name)->SetDataType(vcl::ftInteger);
    QueryForm->OnCalcFields = [this](vcl::TDataSet* dataSet) { QueryFormCalcFields(dataSet); };
}

TDV1Ostotulo::~TDV1Ostotulo() {
    try {
        if (QueryForm && QueryForm->Active()) QueryForm->Close();
    } catch (...) {
        // Nothing of a closing query is kept.
    }
    QueryForm.reset();
    SessionForm.reset();
}

void TDV1Ostotulo::OpenList(int32_t list) {
    if (QueryForm->Active()) QueryForm->Close();
    for (const char* name : kOstotuloParams) QueryForm->ParamByName(name)->SetAsInteger(list);
    QueryForm->Prepare();
    if (QueryForm->FieldCount() == 0) CreateFields();
    QueryForm->Open();
}

void TDV1Ostotulo::CreateFields() {
    QueryForm->FieldDefs().Update();
    for (int i = 0; i < QueryForm->FieldDefs().Count(); ++i)
        QueryForm->FieldDefs().Items(i)->CreateField(QueryForm.get());
    for (const OstotuloCalcField& c : kOstotuloCalcFields) {
        vcl::TField* field = nullptr;
        if (c.size > 0) {
            field = new vcl::TStringField(QueryForm.get());
            field->SetSize(c.size);
        } else {
            auto* number = new vcl::TFloatField(QueryForm.get());
            number->DisplayFormat = c.format;
            field = number;
        }
        field->SetFieldName(c.name);
        field->SetCalculated(true);
        field->SetDataSet(QueryForm.get());
    }
    const int16_t decimals = PurchasePriceDecimals != 0 ? PurchasePriceDecimals : kOstotuloDefaultDecimals;
    if (decimals != kOstotuloDefaultDecimals)
        static_cast<vcl::TFloatField*>(QueryForm->FieldByName("AHinta"))->DisplayFormat =
            DecimalFormat(decimals);
}

void TDV1Ostotulo::QueryFormCalcFields(vcl::TDataSet* dataSet) {
    (void)dataSet;
    ui::SendMessage(owner_, report::kMsgCalcRecord, 0, 0);
}
