/*
 * Builds the query behind a customer list whose columns the user picks. One catalogue describes
 * the columns: the constructor makes a field for each entry, MakeCatalogue turns the entries into
 * grid records, and BuildQuery reads the group codes of the chosen records to decide which tables
 * to join. The statement yields the same column names whatever is chosen, with placeholders for
 * tables left out, so the fields made once fit every statement. BuildQuery sets the statement and
 * its parameter but leaves the query closed, so it is opened afterwards.
 */
#include "reportframework/TDR3Asiakvapaa.h"

#include <array>
#include <iterator>
#include <memory>

#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TParams.h"
#include "platform/vcl/TStringField.h"

namespace tdr3asiakvapaa {

using Type = TDR3Asiakvapaa::ColumnType;
constexpr uint8_t L = kGridKenttaLeft;
constexpr uint8_t R = kGridKenttaRight;
// Groups 1 to 9 stand for the optional joins and 0 for the tables A and S, which are in every
// statement. The code travels as one digit, so a tenth group would not get through GroupOf.
constexpr int kGroupCount = 9;
constexpr int kContactGroup = 7;
constexpr int kTitleGroup = 8;
constexpr const char* kCalculatedPriceGroup = "HINTARYHMACalc";

// The joins in statement order: table, alias and condition.
struct Join {
    const char* Table;
    const char* Alias;
    const char* Condition;
};
// The place in this array is the group number less one: group 7 is SIDOSHENK at index 6. The
// numbers in the catalogue must keep to it. TITTELI has to come after SIDOSHENK, because its
// condition uses the alias Y.
const std::array<Join, kGroupCount> kJoins = {{
    {"HENKKUNTA", "H", "on A.HENKKUNTAID = H.HENKKUNTAID "},
    {"SIDOSLAJI", "R", "on A.SIDOSLAJIID = R.SIDOSLAJIID "},
    {"SIDOSOSOITE", "T", "on S.TOIMSIDOSOSOITEID = T.SIDOSOSOITEID "},
    {"SIDOSOSOITE", "P", "on S.POSTISIDOSOSOITEID = P.SIDOSOSOITEID "},
    {"MAKSEHTO", "M", "on S.MAKSEHTOID = M.MAKSEHTOID "},
    {"VALUUTTA", "V", "on S.VALUUTTAID = V.VALUUTTAID "},
    {"SIDOSHENK", "Y", "on A.SIDOSID = Y.SIDOSID "},
    {"TITTELI", "L", "on Y.TITTELIID = L.TITTELIID "},
    {"MYYNPIIRI", "I", "on A.MYYNPIIRIID = I.MYYNPIIRIID "},
}};

// The columns of the joined tables in statement order, then the fixed ones.
const char* const kGroupColumnOrder[] = {
    "MYYJANIMI",    "ASIAKASRYHMA", "TLAHIOSOITE",  "TPOSTIOSOITE",   "TMAA",        "PLAHIOSOITE",
    "PPOSTIOSOITE", "PMAA",         "MAKSEHTOTEXT", "VALUUTTATUNNUS", "YHTHENKNIMI", "YHPUHELIN",
    "YHFAKSI",      "YHEMAIL",      "YHMATKAPUH",   "YHMERKKIPAIVA",  "TITTELINIMI", "MYYNPIIRINIMI"};
// BuildQuery cuts off the first two characters to get the result name, S.NIMI becoming NIMI, so
// the table alias must be a single letter.
const char* const kFixedColumns[] = {
    "A.ASIAKASNO",   "S.NIMI",         "S.NIMI2",       "S.NIMI3",      "S.LAHIOSOITE", "S.POSTIOSOITE",
    "S.MAA",         "S.PUHELIN",      "S.FAKSI",       "S.EMAIL",      "S.VATNUMERO",  "S.SALDO",
    "S.LUOTTORAJA",  "S.SWIFT",        "S.IBAN",        "S.VAKIOVIITE", "S.WWWSIVU",    "A.HINTARYHMA",
    "A.RIVIALENNUS", "A.LASKUAL1PROS", "A.LASKUAL2PROS"};

const TDR3Asiakvapaa::Column* FindColumn(const std::string& fieldName) {
    for (const auto& column : TDR3Asiakvapaa::Catalogue())
        if (fieldName == column.FieldName) return &column;
    return nullptr;
}

// The result is always 0 to 9 and can index the joined flags directly: "7" gives 7, while "", "0"
// and "12" give 0.
int GroupOf(const std::string& code) {
    if (code.size() != 1 || code[0] < '1' || code[0] > '9') return 0;
    return code[0] - '0';
}

// The ORDER BY: the first chosen column's source when the statement yields it from a
// table, then the customer number so equal rows keep one order.
std::string OrderBy(const gridKentta& first, const std::array<bool, kGroupCount + 1>& joined) {
    std::string order = "order by ";
    // The calculated field is not in the statement, so the stored price group is sorted instead;
    // the displayed value is that plus one, which keeps the same order.
    if (first.FieldName == kCalculatedPriceGroup) return order + "A.HINTARYHMA, A.ASIAKASNO";
    const TDR3Asiakvapaa::Column* column = FindColumn(first.FieldName);
    // A column whose table is not joined has no source to sort by, and naming it would make the
    // statement fail. A title chosen first without any contact column therefore sorts by customer
    // number alone. The last test keeps A.ASIAKASNO from being listed twice.
    if (column != nullptr && joined[size_t(column->Group)] && std::string(column->Value) != "A.ASIAKASNO")
        order += std::string(column->Value) + ", ";
    return order + "A.ASIAKASNO";
}

}  // namespace tdr3asiakvapaa

const std::vector<TDR3Asiakvapaa::Column>& TDR3Asiakvapaa::Catalogue() {
    using namespace tdr3asiakvapaa;
    // An entry holds the field name, join group, SQL source, type, text size, title, width and
    // alignment. The size is used for Text fields only. The group must be that of the table whose
    // alias the source uses, otherwise the statement could name a table that is not joined.
    static const std::vector<Column> catalogue = {
        {"ASIAKASNO", 0, "A.ASIAKASNO", Type::Integer, 0, "As.nro", 50, R},
        {"MYYJANIMI", 1, "H.SUKUNIMI", Type::Text, 30, "Myyjä", 70, L},
        {"ASIAKASRYHMA", 2, "R.SIDOSLAJINIMI", Type::Text, 30, "As.ryhmä", 50, L},
        {"NIMI", 0, "S.NIMI", Type::Text, 30, "Asiakasnimi", 217, L},
        {"NIMI2", 0, "S.NIMI2", Type::Text, 30, "Asiakasnimi2", 217, L},
        {"NIMI3", 0, "S.NIMI3", Type::Text, 30, "Asiakasnimi3", 217, L},
        {"LAHIOSOITE", 0, "S.LAHIOSOITE", Type::Text, 30, "Lähiosoite", 217, L},
        {"POSTIOSOITE", 0, "S.POSTIOSOITE", Type::Text, 30, "Postiosoite", 217, L},
        {"MAA", 0, "S.MAA", Type::Text, 30, "Maa", 217, L},
        {"TLAHIOSOITE", 3, "T.LAHIOSOITE", Type::Text, 30, "Toimituslähiosoite", 217, L},
        {"TPOSTIOSOITE", 3, "T.POSTIOSOITE", Type::Text, 30, "Toimituspostiosoite", 217, L},
        {"TMAA", 3, "T.MAA", Type::Text, 30, "Toimitusmaa", 217, L},
        {"PLAHIOSOITE", 4, "P.LAHIOSOITE", Type::Text, 30, "Postituslähiosoite", 217, L},
        {"PPOSTIOSOITE", 4, "P.POSTIOSOITE", Type::Text, 30, "Postituspostiosoite", 217, L},
        {"PMAA", 4, "P.MAA", Type::Text, 30, "Postitusmaa", 217, L},
        {"PUHELIN", 0, "S.PUHELIN", Type::Text, 20, "Puhelin", 150, L},
        {"FAKSI", 0, "S.FAKSI", Type::Text, 20, "Telefax", 150, L},
        {"EMAIL", 0, "S.EMAIL", Type::Text, 80, "Sähköposti", 317, L},
        {"VATNUMERO", 0, "S.VATNUMERO", Type::Text, 20, "Ly-tunnus", 150, L},
        {"MAKSEHTOTEXT", 5, "M.MAKSEHTOTEXT", Type::Text, 25, "Maksuehto", 150, L},
        {"VALUUTTATUNNUS", 6, "V.VALUUTTATUNNUS", Type::Text, 3, "Val.", 30, L},
        {"SALDO", 0, "S.SALDO", Type::Float, 0, "Saldo", 80, R},
        {"LUOTTORAJA", 0, "S.LUOTTORAJA", Type::Float, 0, "Luottoraja", 80, R},
        {"HINTARYHMACalc", 0, "A.HINTARYHMA", Type::Smallint, 0, "Hintaryhmä", 80, R},
        {"RIVIALENNUS", 0, "A.RIVIALENNUS", Type::Text, 5, "Ri.ale", 50, R},
        {"LASKUAL1PROS", 0, "A.LASKUAL1PROS", Type::Smallint, 0, "La.ale1", 50, R},
        {"LASKUAL2PROS", 0, "A.LASKUAL2PROS", Type::Smallint, 0, "La.ale2", 50, R},
        {"SWIFT", 0, "S.SWIFT", Type::Text, 34, "Verkkolaskuoperaattori", 250, L},
        {"IBAN", 0, "S.IBAN", Type::Text, 34, "Verkkolaskutunnus", 250, L},
        {"VAKIOVIITE", 0, "S.VAKIOVIITE", Type::Text, 20, "Vakioviite", 150, L},
        {"WWWSIVU", 0, "S.WWWSIVU", Type::Text, 80, "Kotisivu", 317, L},
        {"YHTHENKNIMI", 7, "Y.NIMI", Type::Text, 30, "Yhteyshenkilö", 217, L},
        {"YHPUHELIN", 7, "Y.PUHELIN", Type::Text, 20, "Yhthenk.puhelin", 150, L},
        {"YHMATKAPUH", 7, "Y.MATKAPUH", Type::Text, 20, "Yhthenk.matkapuhelin", 150, L},
        {"YHFAKSI", 7, "Y.FAKSI", Type::Text, 20, "Yhthenk.faksi", 150, L},
        {"YHEMAIL", 7, "Y.EMAIL", Type::Text, 80, "Yhthenk.E-Mail", 317, L},
        {"YHMERKKIPAIVA", 7, "Y.MERKKIPAIVA", Type::Date, 0, "Yhthenk.merkkipäivä", 100, L},
        {"TITTELINIMI", 8, "L.TITTELINIMI", Type::Text, 30, "Titteli", 217, L},
        {"MYYNPIIRINIMI", 9, "I.MYYNPIIRINIMI", Type::Text, 30, "Myyntipiirinimi", 217, L},
    };
    return catalogue;
}

gridKenttaList TDR3Asiakvapaa::MakeCatalogue() {
    gridKenttaList list;
    // Group 0 is written as an empty code and the others as their digit, which GroupOf reads back
    // in BuildQuery. Each call makes new records, so changes to one list do not reach another.
    for (const Column& column : Catalogue())
        list.push_back(std::make_unique<gridKentta>(column.Group == 0 ? "" : std::to_string(column.Group),
                                                    column.FieldName, column.Title, column.Width,
                                                    column.Alignment));
    return list;
}

TDR3Asiakvapaa::TDR3Asiakvapaa(vcl::TComponent* owner) : TKVL3Query(owner) {
    vcl::TDataSet& q = *KVLQuery;
    for (const Column& column : Catalogue()) {
        const char* name = column.FieldName;
        switch (column.Type) {
            case ColumnType::Integer:
                vcl::AddField<vcl::TIntegerField>(q, name, vcl::fkData);
                break;
            case ColumnType::Smallint:
                // The price group shown is worked out per record by KVLQueryCalcFields, so its
                // field must not be bound to a column of the statement.
                if (std::string(name) == tdr3asiakvapaa::kCalculatedPriceGroup)
                    vcl::AddField<vcl::TSmallintField>(q, name, vcl::fkCalculated);
                else
                    vcl::AddField<vcl::TSmallintField>(q, name, vcl::fkData);
                break;
            case ColumnType::Text:
                vcl::AddField<vcl::TStringField>(q, name, vcl::fkData, column.Size);
                break;
            case ColumnType::Float:
                vcl::AddField<vcl::TFloatField>(q, name, vcl::fkData);
                break;
            case ColumnType::Date:
                vcl::AddField<vcl::TDateField>(q, name, vcl::fkData);
                break;
        }
    }
    // The stored price group is no catalogue entry and cannot be chosen, but the calculated field
    // reads it, so it needs a data field of its own.
    vcl::AddField<vcl::TSmallintField>(q, "HINTARYHMA", vcl::fkData);
    KVLQuery->OnCalcFields = [this](vcl::TDataSet* data) { KVLQueryCalcFields(data); };
}

TDR3Asiakvapaa::~TDR3Asiakvapaa() {
    // An exception leaving a destructor would end the program, so a failing close is swallowed.
    try {
        if (KVLQuery->Active()) KVLQuery->Close();
    } catch (const std::exception&) {
        // The query goes with the module.
    }
}

void TDR3Asiakvapaa::BuildQuery(const gridKenttaList& chosen, const DO3Henkkunta& salesperson,
                                bool includeInactive) {
    using namespace tdr3asiakvapaa;
    std::array<bool, kGroupCount + 1> joined{};
    // Several chosen columns of one table set the same flag, so the table is joined once.
    for (const auto& record : chosen) joined[size_t(GroupOf(record->GroupCode))] = true;
    // The flag of group 0 is set even if no such column is chosen, because A and S are always
    // there; OrderBy relies on it.
    joined[0] = true;
    // The contact's title comes only through the contact.
    joined[kTitleGroup] = joined[kTitleGroup] && joined[kContactGroup];

    std::string sql = "select ";
    for (const char* name : kGroupColumnOrder) {
        const Column& column = *FindColumn(name);
        // With no contact column chosen, YHPUHELIN comes as an empty text and YHMERKKIPAIVA as the
        // current date. The date only gives the column a date type to match its field; it is no
        // data of the customer.
        if (joined[size_t(column.Group)])
            sql += std::string(column.Value) + " AS " + name + ",";
        else if (column.Type == ColumnType::Date)
            sql += std::string("CURRENT_DATE AS ") + name + ",";
        else
            sql += std::string("'' AS ") + name + ",";
    }
    const size_t fixedCount = std::size(kFixedColumns);
    for (size_t i = 0; i < fixedCount; ++i) {
        const std::string value = kFixedColumns[i];
        // The last column ends with a space instead of a comma, as "from" follows directly.
        sql += value + " AS " + value.substr(2) + (i + 1 < fixedCount ? "," : " ");
    }
    sql += "from ASIAKAS A join SIDOSDET S on A.SIDOSID = S.SIDOSID ";
    for (int group = 1; group <= kGroupCount; ++group) {
        // Left joins keep a customer that has no salesperson, payment term or other linked record.
        // A customer with two contacts of TILA 0 gives two rows once the contact table is joined.
        if (!joined[size_t(group)]) continue;
        const Join& join = kJoins[size_t(group - 1)];
        sql += std::string("left join ") + join.Table + " " + join.Alias + " " + join.Condition;
    }
    sql += "where A.TILA = 0 ";
    // A customer without any contact person keeps its one row.
    if (joined[kContactGroup]) sql += "and (Y.TILA = 0 or Y.TILA IS NULL) ";
    const int32_t salespersonId = salesperson.RecordId;
    // Record id 0 means customers of all salespersons. The parameter exists in the statement only
    // under this condition, so the same test guards setting its value below.
    if (salespersonId != 0) sql += "and A.HENKKUNTAID = :HENKKUNTAID ";
    // Customers with AKTIIVI 0 are the active ones here; including the inactive drops the
    // condition altogether.
    if (!includeInactive) sql += "and A.AKTIIVI = 0 ";
    // The first chosen column leads the order, so the list must hold at least one record.
    sql += OrderBy(*chosen.front(), joined);

    // The statement of an open query is not replaced; the old result is closed first.
    if (KVLQuery->Active()) KVLQuery->Close();
    KVLQuery->SetSQL(sql);
    // The value can be set only after SetSQL, because the parameter belongs to the new statement.
    if (salespersonId != 0) KVLQuery->ParamByName("HENKKUNTAID")->SetAsInteger(salespersonId);
}

void TDR3Asiakvapaa::KVLQueryCalcFields(vcl::TDataSet* dataSet) {
    // Stored price groups count from 0 and are shown from 1, so a stored 0 appears as 1.
    dataSet->FieldByName("HINTARYHMACalc")->SetAsInteger(dataSet->FieldByName("HINTARYHMA")->AsInteger() + 1);
}
