/*
 * Runs a row statement in a session of its own and gives its records extra calculated fields for
 * the detail band. OpenList does the work: it binds the list number, prepares the statement,
 * creates the fields on the first call and opens the query. The query then asks the owner form to
 * fill the calculated fields, so the owner must outlive this object.
 */
#include "printing/PrintRowQuery.h"

#include "common/Ckvl4struc.h"
#include "platform/legacydb/TQuery.h"
#include "platform/legacydb/TSession.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TParams.h"
#include "platform/vcl/TStringField.h"

namespace {

struct PrintRowCalcField {
    const char* name;
    int size;  // 0: a float field
    const char* format;
};

// The calculated fields in their order.
constexpr PrintRowCalcField kPrintRowCalcFields[] = {
    {"Ryhma", 4, ""},      {"Tuotenumero", 24, ""}, {"Tuotenimi", 36, ""},   {"Teksti", 80, ""},
    {"Maara", 0, "0.00"},  {"Yksikko", 4, ""},      {"Hyllypaikka", 10, ""}, {"Jalktoim", 0, "0.00"},
    {"AHinta", 0, "0.00"}, {"Alvpros", 0, "0.0"},   {"Alennus", 5, ""},      {"Yhteialv", 0, "0.00"},
    {"Alvyht", 0, "0.00"}, {"Riviyht", 0, "0.00"},
};

}  // namespace

PrintRowQuery::PrintRowQuery(ui::TForm* owner, const char* sql, std::array<const char*, 2> listParams)
    : owner_(owner), listParams_(listParams) {
    // The session comes first because the query is tied to it by name.
    SessionForm = std::make_unique<legacydb::TSession>();
    SessionForm->SetNetFileDir(NetworkDir);
    QueryForm = std::make_unique<legacydb::TQuery>();
    QueryForm->SetSessionName(SessionForm->SessionName());
    QueryForm->SetDatabaseName(SalesAlias);
    QueryForm->SQL().SetText(sql);
    for (const char* name : listParams_) QueryForm->ParamByName(name)->SetDataType(vcl::ftInteger);
    QueryForm->OnCalcFields = [this](vcl::TDataSet* dataSet) { QueryFormCalcFields(dataSet); };
}

PrintRowQuery::~PrintRowQuery() {
    // An exception must not leave a destructor, so a failing close is swallowed; the query is then
    // released before the session it uses.
    try {
        if (QueryForm && QueryForm->Active()) QueryForm->Close();
    } catch (...) {
        // Nothing of a closing query is kept.
    }
    QueryForm.reset();
    SessionForm.reset();
}

void PrintRowQuery::OpenList(int32_t list) {
    if (QueryForm->Active()) QueryForm->Close();
    for (const char* name : listParams_) QueryForm->ParamByName(name)->SetAsInteger(list);
    QueryForm->Prepare();
    // Fields stay with the query between lists, so they are created only while there are none; a
    // second set would duplicate the names.
    if (QueryForm->FieldCount() == 0) CreateFields();
    QueryForm->Open();
}

void PrintRowQuery::CreateFields() {
    QueryForm->FieldDefs().Update();
    for (int i = 0; i < QueryForm->FieldDefs().Count(); ++i)
        QueryForm->FieldDefs().Items(i)->CreateField(QueryForm.get());
    for (const PrintRowCalcField& c : kPrintRowCalcFields) {
        vcl::TField* field = nullptr;
        // The size chooses the type: Tuotenimi with 36 becomes a string field, AHinta with 0 a
        // float field.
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
    // Runs here and not in the constructor, because the fields must exist and the virtual call
    // must reach the derived class.
    SetPriceFormats();
}

void PrintRowQuery::QueryFormCalcFields(vcl::TDataSet* dataSet) {
    (void)dataSet;
    ui::SendMessage(owner_, report::kMsgCalcRecord, 0, 0);
}
