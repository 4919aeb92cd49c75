/*
 * Searches products by parts of their number and name and works out the quantity free for sale on
 * the rows found. BuildQuery sets the statement and its parameters, Open runs it, and the
 * calculation handler fills Myytavissa. The constructor declares the fields beforehand, so the
 * select list has to name the same columns, Myytavissa apart.
 */
#include "products/TDQ1Tuotehaku.h"

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TKVL1Database.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TParams.h"
#include "products/ProductKeys.h"

namespace tdq1tuotehaku {

// The key of the text is wrapped in wildcards, so a key AB gives %AB% and matches anywhere in the
// column.
std::string ContainsPattern(const std::string& text) {
    return "%" + productkeys::KeyOf(text) + "%";
}

}  // namespace tdq1tuotehaku

TDQ1Tuotehaku::TDQ1Tuotehaku(TKVL1Database* module)
    : TKVL1AFRQuery(module != nullptr ? module : TKVL1Istunto::ReportDatabase()) {
    vcl::TDataSet& q = *KVLQuery;
    KVLQuery->SetDatabaseName(StockAlias);
    vcl::AddField<vcl::TStringField>(q, "Tuotenumero", vcl::fkData, ProductNumberLength);
    vcl::AddField<vcl::TStringField>(q, "Tuotenimi", vcl::fkData, ProductNameLength);
    vcl::AddField<vcl::TStringField>(q, "Yksikko", vcl::fkData, 4);
    vcl::AddField<vcl::TFloatField>(q, "Varastossa", vcl::fkData);
    vcl::AddField<vcl::TFloatField>(q, "Varattu", vcl::fkData);
    vcl::AddField<vcl::TFloatField>(q, "TuoteID", vcl::fkData);
    vcl::AddField<vcl::TStringField>(q, "Ryhmaindex", vcl::fkData, 4);
    vcl::AddField<vcl::TFloatField>(q, "Myytavissa", vcl::fkCalculated)->DisplayFormat = "0.00";
    // The handler captures this object, so it may run only while the object exists.
    KVLQuery->OnCalcFields = [this](vcl::TDataSet* data) { KVLQueryCalcFields(data); };
}

TDQ1Tuotehaku::~TDQ1Tuotehaku() {
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    try {
        if (KVLQuery->Active()) KVLQuery->Close();
    } catch (const std::exception&) {
        // The query goes with the frame.
    }
}

void TDQ1Tuotehaku::BuildQuery(const std::string& numberText, const std::string& nameText) {
    if (KVLQuery->Active()) KVLQuery->Close();
    std::string where;
    // A condition is added only with its text, and the same tests below bind the parameters, so no
    // parameter is asked for that the statement lacks. With both texts the two conditions are
    // joined by AND; with neither there is no WHERE and all products are selected.
    if (!numberText.empty()) where = "UPPER(Tuotenumero) LIKE :NUMERO";
    if (!nameText.empty()) where += std::string(where.empty() ? "" : " AND ") + "UPPER(Tuotenimi) LIKE :NIMI";
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add("SELECT Tuotenumero, Tuotenimi, Yksikko, Varastossa, Varattu, TuoteID, Ryhmaindex");
    KVLQuery->SQL().Add("FROM TUOTTEET");
    if (!where.empty()) KVLQuery->SQL().Add("WHERE " + where);
    if (!numberText.empty())
        KVLQuery->ParamByName("NUMERO")->SetAsString(tdq1tuotehaku::ContainsPattern(numberText));
    if (!nameText.empty())
        KVLQuery->ParamByName("NIMI")->SetAsString(tdq1tuotehaku::ContainsPattern(nameText));
}

int TDQ1Tuotehaku::Open() {
    try {
        KVLQuery->Open();
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

void TDQ1Tuotehaku::KVLQueryCalcFields(vcl::TDataSet* dataSet) {
    dataSet->FieldByName("Myytavissa")
        ->SetAsFloat(productkeys::FreeQuantity(dataSet->FieldByName("Varastossa")->AsFloat(),
                                               dataSet->FieldByName("Varattu")->AsFloat()));
}
