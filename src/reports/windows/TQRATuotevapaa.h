// The free-form product list's query: every stored product field with the VAT
// code of the product's stock group, of all groups or of one, sorted by the first
// chosen column (and the second when its name holds no "Hinta"). For each row the
// six sales prices are computed without and with VAT by the price calculator.
//
// The statement is the engine's own SQL over the older-generation tables of the
// stock alias. No outside text enters it: the group index is a bound parameter and
// the ORDER BY names only fields of the column catalogue; a calculated price
// column sorts by the stored price of its level.
//
// A row whose group has a VAT code outside the program's rate table (0 to 9) has
// no computed prices: the twelve fields stay empty. A "+" margin of 100 % or more
// has no price and gives 0, without a message. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "paradox/TKVL1AFRQuery.h"
#include "reportframework/gridKentta.h"

class COB1Tuoteryhma;
namespace vcl {
class TDataSet;
}

class TQRATuotevapaa : public TKVL1AFRQuery {
  public:
    struct Column {
        const char* FieldName;
        const char* Title;
        int32_t Width;
        bool Right;
    };
    // The 42 columns a user may choose, in catalogue order.
    static const std::vector<Column>& Catalogue();
    // The catalogue as records (table prefix "T.") for a window's available list.
    static gridKenttaList MakeCatalogue();

    // On the given module's session (the session's report module when none).
    explicit TQRATuotevapaa(TKVL1Database* module = nullptr);
    ~TQRATuotevapaa() override;

    // Replaces the statement; does not open it. The chosen list holds at least one
    // record; an empty group index means every group.
    void BuildSql(const gridKenttaList& chosen, const COB1Tuoteryhma& group);
    // Closes and opens the query; never raises. Ready tells whether it opened, and
    // OpenError holds the engine's message when it did not.
    void Reopen();
    bool Ready() const { return state_; }
    const std::string& OpenError() const { return openError_; }

  private:
    void KVLQueryCalcFields(vcl::TDataSet* dataSet);

    std::string openError_;
};
