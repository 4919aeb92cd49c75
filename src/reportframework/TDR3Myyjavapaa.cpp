/*
 * Composes the select statement of the salesperson list over a fixed set of fields. The
 * constructor makes the fields from the same column table that BuildQuery walks, so the statement
 * returns every stored column under its own name, whichever columns were chosen; the choice
 * affects only the sorting. BuildQuery leaves the query closed, and the caller opens it. The
 * commission percentage shown is calculated per record from the stored integer.
 */
#include "reportframework/TDR3Myyjavapaa.h"

#include <memory>
#include <string>

#include "common/Ckvl3lib.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TStringField.h"

namespace tdr3myyjavapaa {

constexpr const char* kCalculatedCommission = "CALC_PROVISIOPROS";

struct Stored {
    const char* Name;
    char Kind;  // 'i' integer, 's' small integer, 't' text
    int Size;
};
// Both the fields and the select list come from this table, so an entry added here must be a
// column of HENKKUNTA. Size counts for text columns only.
const Stored kStoredColumns[] = {
    {"HENKKUNTAID", 'i', 0}, {"TUNNUS", 't', 12},     {"SUKUNIMI", 't', 30},    {"ETUNIMET", 't', 30},
    {"LAHIOSOITE", 't', 30}, {"POSTITOIMI", 't', 30}, {"PUHELIN", 't', 20},     {"MATKAPUH", 't', 20},
    {"FAKSI", 't', 20},      {"EMAIL", 't', 80},      {"PROVISIOPROS", 's', 0}, {"LASKENTATAPA", 's', 0},
    {"SOTU", 't', 12},       {"VALINNAT", 's', 0},    {"TILA", 'i', 0},         {"TAPAHTUMA", 'i', 0},
};

// The stored column the list sorts by for a chosen column; empty for a name the
// catalogue does not hold.
std::string SortColumn(const std::string& fieldName, bool withIdentityCode) {
    // The calculated field exists only in the data set, not in HENKKUNTA, so the statement has to
    // sort by the integer it is derived from.
    if (fieldName == kCalculatedCommission) return "PROVISIOPROS";
    // Only names in the catalogue get into the order by clause. When the identity code is not
    // allowed, a choice of SOTU finds no match here and the sort falls back to the staff code.
    for (const auto& column : TDR3Myyjavapaa::Catalogue(withIdentityCode))
        if (fieldName == column.FieldName) return fieldName;
    return {};
}

}  // namespace tdr3myyjavapaa

std::vector<TDR3Myyjavapaa::Column> TDR3Myyjavapaa::Catalogue(bool withIdentityCode) {
    std::vector<Column> columns = {
        {"TUNNUS", "Tunnus", 90, kGridKenttaLeft},
        {"SUKUNIMI", "Sukunimi", 217, kGridKenttaLeft},
        {"ETUNIMET", "Etunimet", 217, kGridKenttaLeft},
        {"LAHIOSOITE", "Lähiosoite", 217, kGridKenttaLeft},
        {"POSTITOIMI", "Postiosoite", 217, kGridKenttaLeft},
        {"PUHELIN", "Puhelin", 145, kGridKenttaLeft},
        {"MATKAPUH", "Matkapuhelin", 145, kGridKenttaLeft},
        {"FAKSI", "Faksi", 145, kGridKenttaLeft},
        {"EMAIL", "Sähköposti", 217, kGridKenttaLeft},
        {tdr3myyjavapaa::kCalculatedCommission, "Prov.pros.", 55, kGridKenttaRight},
    };
    // Added last, so the other ten columns keep their positions with or without it.
    if (withIdentityCode) columns.push_back({kIdentityCodeField, "Sotu", 90, kGridKenttaLeft});
    return columns;
}

gridKenttaList TDR3Myyjavapaa::MakeCatalogue(bool withIdentityCode) {
    gridKenttaList list;
    for (const Column& column : Catalogue(withIdentityCode))
        list.push_back(
            std::make_unique<gridKentta>("", column.FieldName, column.Title, column.Width, column.Alignment));
    return list;
}

TDR3Myyjavapaa::TDR3Myyjavapaa(vcl::TComponent* owner) : TKVL3Query(owner) {
    vcl::TDataSet& q = *KVLQuery;
    for (const auto& column : tdr3myyjavapaa::kStoredColumns) {
        if (column.Kind == 'i')
            vcl::AddField<vcl::TIntegerField>(q, column.Name, vcl::fkData);
        else if (column.Kind == 's')
            vcl::AddField<vcl::TSmallintField>(q, column.Name, vcl::fkData);
        else
            vcl::AddField<vcl::TStringField>(q, column.Name, vcl::fkData, column.Size);
    }
    // Not part of the select list; KVLQueryCalcFields supplies its value.
    vcl::AddField<vcl::TFloatField>(q, tdr3myyjavapaa::kCalculatedCommission, vcl::fkCalculated)
        ->DisplayFormat = DecimalFormat(1);
    KVLQuery->OnCalcFields = [this](vcl::TDataSet* data) { KVLQueryCalcFields(data); };
}

TDR3Myyjavapaa::~TDR3Myyjavapaa() {
    try {
        // An exception leaving a destructor would end the program, so a failing close is caught
        // and dropped.
        if (KVLQuery->Active()) KVLQuery->Close();
    } catch (const std::exception&) {
        // The query goes with the module.
    }
}

void TDR3Myyjavapaa::BuildQuery(const gridKenttaList& chosen, bool withIdentityCode) {
    std::string sql = "select ";
    bool firstColumn = true;
    for (const auto& column : tdr3myyjavapaa::kStoredColumns) {
        const std::string name = column.Name;
        if (!firstColumn) sql += ", ";
        firstColumn = false;
        // The replacement keeps the column's name, so the SOTU field made in the constructor still
        // finds its column in the result.
        sql += name == kIdentityCodeField && !withIdentityCode ? "'' AS " + name : name;
    }
    sql += " from HENKKUNTA where TILA = 0 order by ";
    const std::string first = tdr3myyjavapaa::SortColumn(chosen.front()->FieldName, withIdentityCode);
    // The staff code settles ties and is not named twice: SUKUNIMI gives "order by SUKUNIMI,
    // TUNNUS", while TUNNUS or an unknown name gives "order by TUNNUS".
    if (!first.empty() && first != "TUNNUS") sql += first + ", ";
    sql += "TUNNUS";
    if (KVLQuery->Active()) KVLQuery->Close();
    KVLQuery->SetSQL(sql);
}

void TDR3Myyjavapaa::KVLQueryCalcFields(vcl::TDataSet* dataSet) {
    // Converted with two decimals, while the display format set in the constructor shows one; the
    // field's value can therefore be more exact than the text in the grid.
    dataSet->FieldByName(tdr3myyjavapaa::kCalculatedCommission)
        ->SetAsFloat(IntToDecimal(int16_t(dataSet->FieldByName("PROVISIOPROS")->AsInteger()), 2));
}
