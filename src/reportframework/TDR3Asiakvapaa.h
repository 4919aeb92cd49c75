// The free-form customer list's query module: one SELECT over the customer
// registry (ASIAKAS with its SIDOSDET), joining only the tables the chosen
// columns need; the window's grid shows the query directly.
//
// Every statement yields every catalogue column: a column whose join is not
// needed is an empty text (the contact's day today). Salesperson and sort order
// never reach the text as typed: the salesperson id is a bound parameter and the
// ORDER BY names only the catalogue's own source of the first chosen column (the
// stored price group for the calculated one), then the customer number.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/TKVL3Query.h"
#include "reportframework/gridKentta.h"

class DO3Henkkunta;
namespace vcl {
class TDataSet;
}

class TDR3Asiakvapaa : public TKVL3Query {
  public:
    enum class ColumnType { Integer, Smallint, Text, Float, Date };

    // One catalogue column. Group 0: of the main tables; 1 to 9: needs that join.
    struct Column {
        const char* FieldName;
        int Group;
        // The column's value when its group is joined.
        const char* Value;
        ColumnType Type;
        int Size;
        const char* Title;
        int32_t Width;
        uint8_t Alignment;
    };

    // The 39 columns in catalogue order.
    static const std::vector<Column>& Catalogue();
    // The catalogue as records for a window's available list.
    static gridKenttaList MakeCatalogue();

    explicit TDR3Asiakvapaa(vcl::TComponent* owner);
    ~TDR3Asiakvapaa() override;

    // Replaces the statement; does not open it. The chosen list holds at least one
    // record. A salesperson id 0 means every salesperson.
    void BuildQuery(const gridKenttaList& chosen, const DO3Henkkunta& salesperson, bool includeInactive);

  private:
    void KVLQueryCalcFields(vcl::TDataSet* dataSet);
};
