// The free-form salesperson list's query module: the staff records that are not
// deleted, every column named in the statement, sorted by the first chosen column
// (the stored commission for the calculated one, then the staff code).
//
// The personal identity code (SOTU) is read only when the list may show it: a
// statement built without it yields an empty text in its place, so it can reach
// neither the grid nor an export. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/TKVL3Query.h"
#include "reportframework/gridKentta.h"

namespace vcl {
class TDataSet;
}

class TDR3Myyjavapaa : public TKVL3Query {
  public:
    struct Column {
        const char* FieldName;
        const char* Title;
        int32_t Width;
        uint8_t Alignment;
    };
    static constexpr const char* kIdentityCodeField = "SOTU";

    // The eleven columns in catalogue order; without the identity code unless asked.
    static std::vector<Column> Catalogue(bool withIdentityCode);
    static gridKenttaList MakeCatalogue(bool withIdentityCode);
    // The identity code is offered to users of level 0 only.
    static bool MayShowIdentityCode(int16_t userLevel) { return userLevel == 0; }

    explicit TDR3Myyjavapaa(vcl::TComponent* owner);
    ~TDR3Myyjavapaa() override;

    // Replaces the statement; does not open it. The chosen list holds at least one record.
    void BuildQuery(const gridKenttaList& chosen, bool withIdentityCode);

  private:
    void KVLQueryCalcFields(vcl::TDataSet* dataSet);
};
