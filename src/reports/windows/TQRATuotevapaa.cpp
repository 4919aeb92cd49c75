/*
 * Builds the product list's statement, runs it and fills in the sales prices of each row. The
 * constructor sets up the fields, BuildSql writes the matching select list and its sorting, and
 * Reopen runs the result, so BuildSql has to come before the first Reopen. While rows are read,
 * the query calls KVLQueryCalcFields, which turns a row's six stored prices and price codes into
 * twelve calculated fields. The column catalogue serves both as the user's choice list and as the
 * check on which names may enter the ORDER BY.
 */
#include "reports/windows/TQRATuotevapaa.h"

#include <memory>

#include "common/BC1Hintalaskenta.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TParams.h"
#include "platform/vcl/TStringField.h"

namespace tqratuotevapaa {

// Levels are numbered from 1, so the loops run 1 to 6 inclusive. The catalogue spells its twelve
// price columns out by hand and must be changed together with this count.
constexpr int kPriceLevels = 6;
// Display decimals: -1 none, -2 the sales price decimals, -3 the purchase price decimals.
constexpr int kPlain = -1;
constexpr int kPurchase = -3;

// One field read from the product table. Size counts only for 't' and Decimals only for 'f'; the
// other kinds ignore them.
struct Stored {
    const char* Name;
    char Kind;  // 't' text, 'f' float, 's' small integer
    int Size;
    int Decimals;
};

// The stored fields in statement order; the prices and codes follow Halytysraja.
const Stored kLeadingFields[] = {
    {"Ryhmaindex", 't', 4, kPlain}, {"Tuotenumero", 't', 24, kPlain}, {"Tuotenimi", 't', 24, kPlain},
    {"Yksikko", 't', 4, kPlain},    {"Varastossa", 'f', 0, 2},        {"Varattu", 'f', 0, 2},
    {"Tilattuna", 'f', 0, 2},       {"Halytysraja", 'f', 0, 2},
};
// These follow the price and code fields. Alvkoodi is not among them because it comes from the
// group table, under the alias v instead of t.
const Stored kTrailingFields[] = {
    {"Viivakoodi", 't', 24, kPlain},    {"Hyllypaikka", 't', 10, kPlain},  {"Tilausera", 'f', 0, 2},
    {"Toimitusaikapv", 's', 0, kPlain}, {"Yksikkopainokg", 'f', 0, 3},     {"YksikkotilDM3", 'f', 0, 3},
    {"Kollipainokg", 'f', 0, 3},        {"Kollissakpl", 'f', 0, 2},        {"Tullinimike", 't', 11, kPlain},
    {"Ostohinta", 'f', 0, kPurchase},   {"Keskihinta", 'f', 0, kPurchase}, {"Varastoarvo", 'f', 0, kPlain},
    {"Tehdashinta", 'f', 0, kPurchase}, {"Tehdasalennus", 'f', 0, 1},      {"Valuuttakurssi", 'f', 0, 5},
    {"Valuuttakoodi", 't', 3, kPlain},  {"Hintakerroin", 'f', 0, 2},       {"Tullipros", 'f', 0, 1},
    {"Tuonnintasauspros", 'f', 0, 1},   {"Kulupros", 'f', 0, 1},           {"Katepros", 'f', 0, 1},
    {"ABCluokka", 's', 0, kPlain},
};

// The stored names contain a space, "Hinta 1", so they must be quoted in SQL. The calculated
// names, such as "Hinta1Eialv", have none, which keeps the two sets apart in one dataset.
std::string PriceName(int level) {
    return "Hinta " + std::to_string(level);
}
std::string CodeName(int level) {
    return "Koodi " + std::to_string(level);
}
std::string NetName(int level) {
    return "Hinta" + std::to_string(level) + "Eialv";
}
std::string GrossName(int level) {
    return "Hinta" + std::to_string(level) + "Alv";
}

// A kind other than 't' or 's' becomes a float field. The purchase price decimals are read here,
// when the field is created, so a later change of the setting does not reach an existing query. A
// kPlain float keeps the field's default format.
void AddStored(vcl::TDataSet& q, const Stored& field) {
    if (field.Kind == 't') {
        vcl::AddField<vcl::TStringField>(q, field.Name, vcl::fkData, field.Size);
        return;
    }
    if (field.Kind == 's') {
        vcl::AddField<vcl::TSmallintField>(q, field.Name, vcl::fkData);
        return;
    }
    auto* number = vcl::AddField<vcl::TFloatField>(q, field.Name, vcl::fkData);
    if (field.Decimals >= 0) number->DisplayFormat = DecimalFormat(int16_t(field.Decimals));
    if (field.Decimals == kPurchase) number->DisplayFormat = DecimalFormat(PurchasePriceDecimals);
}

// The statement's expression for a catalogue field: the stored price of a computed
// price's level, the quoted name of a stored field; empty for a name it lacks.
std::string SortExpression(const std::string& fieldName) {
    // This loop must come before the catalogue lookup, because the catalogue holds the calculated
    // names too and would return a column the tables do not have. "Hinta3Alv" gives t."Hinta 3",
    // as does "Hinta3Eialv", so the net and gross columns of a level sort alike.
    for (int level = 1; level <= kPriceLevels; ++level)
        if (fieldName == NetName(level) || fieldName == GrossName(level))
            return "t.\"" + PriceName(level) + "\"";
    // A name is put into the statement only after it has matched a catalogue entry exactly.
    for (const auto& column : TQRATuotevapaa::Catalogue())
        if (fieldName == column.FieldName) return "t.\"" + fieldName + "\"";
    return {};
}

}  // namespace tqratuotevapaa

// Built on the first call and shared afterwards. It offers the 30 stored product fields and the 12
// calculated prices, but not the raw "Hinta n" and "Koodi n" fields or Alvkoodi, which only feed
// the calculation.
const std::vector<TQRATuotevapaa::Column>& TQRATuotevapaa::Catalogue() {
    static const std::vector<Column> catalogue = {
        {"Ryhmaindex", "Ryhmä", 40, false},
        {"Tuotenumero", "Tuotenumero", 168, false},
        {"Tuotenimi", "Tuotenimi", 168, false},
        {"Yksikko", "Yksikkö", 40, false},
        {"Varastossa", "Varastossa", 80, true},
        {"Varattu", "Varattu", 80, true},
        {"Tilattuna", "Tilattuna", 80, true},
        {"Halytysraja", "Hälytysraja", 80, true},
        {"Hinta1Eialv", "Hinta 1 Alv 0%", 80, true},
        {"Hinta1Alv", "Hinta 1 Sis. alv", 80, true},
        {"Hinta2Eialv", "Hinta 2 Alv 0%", 80, true},
        {"Hinta2Alv", "Hinta 2 Sis. alv", 80, true},
        {"Hinta3Eialv", "Hinta 3 Alv 0%", 80, true},
        {"Hinta3Alv", "Hinta 3 Sis. alv", 80, true},
        {"Hinta4Eialv", "Hinta 4 Alv 0%", 80, true},
        {"Hinta4Alv", "Hinta 4 Sis. alv", 80, true},
        {"Hinta5Eialv", "Hinta 5 Alv 0%", 80, true},
        {"Hinta5Alv", "Hinta 5 Sis. alv", 80, true},
        {"Hinta6Eialv", "Hinta 6 Alv 0%", 80, true},
        {"Hinta6Alv", "Hinta 6 Sis. alv", 80, true},
        {"Viivakoodi", "Viivakoodi", 168, false},
        {"Hyllypaikka", "Hyllypaikka", 90, false},
        {"Tilausera", "Tilauserä", 80, true},
        {"Toimitusaikapv", "Toim.aika pv", 50, true},
        {"Yksikkopainokg", "Yks. paino kg", 80, true},
        {"YksikkotilDM3", "Yks.til. DM3", 80, true},
        {"Kollipainokg", "Kollipaino kg", 80, true},
        {"Kollissakpl", "Kollissa yks.", 80, true},
        {"Tullinimike", "Tullinimike", 90, false},
        {"Ostohinta", "Ostohinta", 80, true},
        {"Keskihinta", "Keskihinta", 80, true},
        {"Varastoarvo", "Varastoarvo", 80, true},
        {"Tehdashinta", "Tehdashinta", 80, true},
        {"Tehdasalennus", "Tehdasalennus", 50, true},
        {"Valuuttakurssi", "Valuuttakurs.", 80, true},
        {"Valuuttakoodi", "Valuuttakoodi", 40, false},
        {"Hintakerroin", "Hintakerroin", 80, true},
        {"Tullipros", "Tulli %", 50, true},
        {"Tuonnintasauspros", "Tuon.tasaus %", 50, true},
        {"Kulupros", "Kulu %", 50, true},
        {"Katepros", "Kate %", 50, true},
        {"ABCluokka", "ABC-Luokka", 70, true},
    };
    return catalogue;
}

// Each call makes new records that belong to the returned list, so a window can move or drop them
// without touching the shared catalogue.
gridKenttaList TQRATuotevapaa::MakeCatalogue() {
    gridKenttaList list;
    for (const Column& column : Catalogue())
        list.push_back(std::make_unique<gridKentta>("T.", column.FieldName, column.Title, column.Width,
                                                    column.Right ? kGridKenttaRight : kGridKenttaLeft));
    return list;
}

TQRATuotevapaa::TQRATuotevapaa(TKVL1Database* module)
    : TKVL1AFRQuery(module != nullptr ? module : TKVL1Istunto::ReportDatabase()) {
    using namespace tqratuotevapaa;
    KVLQuery->SetDatabaseName(StockAlias);
    vcl::TDataSet& q = *KVLQuery;
    // The data fields are added in the order in which BuildSql selects them: leading fields,
    // prices, codes, trailing fields, Alvkoodi. A field added here needs its counterpart there,
    // and the other way round.
    for (const Stored& field : kLeadingFields) AddStored(q, field);
    for (int level = 1; level <= kPriceLevels; ++level)
        vcl::AddField<vcl::TFloatField>(q, PriceName(level).c_str(), vcl::fkData);
    for (int level = 1; level <= kPriceLevels; ++level)
        vcl::AddField<vcl::TStringField>(q, CodeName(level).c_str(), vcl::fkData, 1);
    for (const Stored& field : kTrailingFields) AddStored(q, field);
    vcl::AddField<vcl::TSmallintField>(q, "Alvkoodi", vcl::fkData);
    // Calculated fields are not part of the select list; their values come solely from the
    // OnCalcFields handler.
    for (int level = 1; level <= kPriceLevels; ++level)
        for (const std::string& name : {NetName(level), GrossName(level)})
            vcl::AddField<vcl::TFloatField>(q, name.c_str(), vcl::fkCalculated)->DisplayFormat =
                DecimalFormat(SalesPriceDecimals);
    // The handler holds a bare this, so the query must not compute rows once this object is gone;
    // the destructor closes it first.
    KVLQuery->OnCalcFields = [this](vcl::TDataSet* data) { KVLQueryCalcFields(data); };
}

TQRATuotevapaa::~TQRATuotevapaa() {
    // An exception leaving a destructor would end the program, so a failing Close is swallowed.
    try {
        if (KVLQuery->Active()) KVLQuery->Close();
    } catch (const std::exception&) {
        // The query goes with the module.
    }
}

// The chosen list must not be empty, since its first record is read without a check. Only the
// first two choices affect the statement; the select list is the same whatever was chosen.
void TQRATuotevapaa::BuildSql(const gridKenttaList& chosen, const COB1Tuoteryhma& group) {
    using namespace tqratuotevapaa;
    std::string select = "select ";
    for (const Stored& field : kLeadingFields) select += std::string("t.\"") + field.Name + "\", ";
    for (int level = 1; level <= kPriceLevels; ++level) select += "t.\"" + PriceName(level) + "\", ";
    for (int level = 1; level <= kPriceLevels; ++level) select += "t.\"" + CodeName(level) + "\", ";
    for (const Stored& field : kTrailingFields) select += std::string("t.\"") + field.Name + "\", ";
    select += "v.\"Alvkoodi\" ";

    // An inner join: a product whose group has no row in VARRYHMA does not appear in the list.
    std::string where = " where t.\"Ryhmaindex\" = v.\"Ryhmaindex\"";
    // The same test guards the parameter's value at the end; the two must stay in step, or the
    // parameter would be set without being in the text, or be in the text without a value.
    if (!group.Ryhmaindex.empty()) where += " and t.\"Ryhmaindex\" = :RYHMAINDEX";

    std::string order;
    const std::string first = SortExpression(chosen.front()->FieldName);
    if (!first.empty()) order = first;
    // The search is case-sensitive: "Ostohinta" is accepted as a second key, while "Hintakerroin"
    // is left out like the sales prices. Choosing Hinta2Alv and then Tuotenimi sorts by t."Hinta
    // 2",t."Tuotenimi"; the reverse choice sorts by t."Tuotenimi" alone.
    if (chosen.size() >= 2 && chosen[1]->FieldName.find("Hinta") == std::string::npos) {
        const std::string second = SortExpression(chosen[1]->FieldName);
        if (!second.empty()) order += (order.empty() ? "" : ",") + second;
    }

    // The statement is replaced only while the query is closed, and the parameter is set last
    // because it exists only once the new text names it.
    if (KVLQuery->Active()) KVLQuery->Close();
    KVLQuery->SQL().Clear();
    KVLQuery->SQL().Add(select);
    KVLQuery->SQL().Add(" from TUOTTEET t, VARRYHMA v");
    KVLQuery->SQL().Add(where);
    if (!order.empty()) KVLQuery->SQL().Add(" order by " + order);
    if (!group.Ryhmaindex.empty()) KVLQuery->ParamByName("RYHMAINDEX")->SetAsString(group.Ryhmaindex);
}

void TQRATuotevapaa::Reopen() {
    // Cleared first, so that a failure in either Close or Open leaves Ready false.
    state_ = false;
    openError_.clear();
    try {
        if (KVLQuery->Active()) KVLQuery->Close();
        KVLQuery->Open();
        state_ = true;
    } catch (const std::exception& error) {
        // The window shows the message and hides its grid.
        openError_ = error.what();
    }
}

void TQRATuotevapaa::KVLQueryCalcFields(vcl::TDataSet* dataSet) {
    using namespace tqratuotevapaa;
    const int code = dataSet->FieldByName("Alvkoodi")->AsInteger();
    // Leaves before any field is set, and also keeps the code within the bounds of VatRateTable.
    if (code < 0 || code >= kVatRateCodes) return;
    const VatRate& rate = VatRateTable[size_t(code)];
    // One calculator serves all six levels of the row. It starts from the row's VAT rates, its
    // level 1 price and its purchase price.
    BC1Hintalaskenta calculator(rate.Included, rate.Payable, dataSet->FieldByName(PriceName(1))->AsFloat(),
                                dataSet->FieldByName("Ostohinta")->AsFloat());
    for (int level = 1; level <= kPriceLevels; ++level) {
        const double price = dataSet->FieldByName(PriceName(level))->AsFloat();
        const std::string mode = dataSet->FieldByName(CodeName(level))->AsString();
        // A margin of 100 % or more has no price; the calculator would ask about it.
        if (!mode.empty() && mode[0] == '+' && price >= 100) {
            // Both results are cleared because the calculator still holds the previous level's
            // prices. A "+" code with 100 gives 0 and 0; a "+" with 25, or 150 without a "+", goes
            // to the calculator.
            calculator.Net = calculator.Gross = 0;
        } else {
            calculator.Calculate(price, mode, 1.0);
        }
        dataSet->FieldByName(NetName(level))->SetAsFloat(calculator.Net);
        dataSet->FieldByName(GrossName(level))->SetAsFloat(calculator.Gross);
    }
}
