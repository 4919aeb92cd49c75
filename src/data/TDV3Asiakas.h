// View module of ASIAKAS for the customer lists: the active customers with
// their names, address and contacts looked up from SIDOSDET, the sort orders,
// searches and list filters; tells its window when the current row moves.
//
// Every filter is built from numbers only; a search text never becomes part
// of a filter. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/TDB3Asiakas.h"
#include "data/TDB3Sidosdet.h"

class CustomerFieldScan;

namespace ui {
class TForm;
}

class TDV3Asiakas : public TDB3Asiakas {
  public:
    explicit TDV3Asiakas(vcl::TComponent* owner);
    // Opens the table (and its lookup module) when openFlag is 1.
    TDV3Asiakas(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Asiakas() override;

    // Opens the lookup module too.
    void OpenIfClosed() override;

    void SortByName();
    void SortByNumber();
    void SortByPostino();
    // Nearest row on the current index: 1 AAKKOSID, 2 ASIAKASNO (the text as
    // a whole number; a text that is none raises and the row stays), 3
    // POSTINO; other kinds do nothing.
    void GotoNearestBy(int kind, const std::string& text);
    // The next row from the current one whose field holds the text: 4 NIMI,
    // 5 POSTITOIMI, 6 PUHELIN; other kinds find nothing. The rows are walked
    // on a cursor of the search's own and the view is moved once, onto the
    // row found; when none is, it moves one row back and error 10 is shown.
    bool FindNextBy(int kind, const std::string& text);
    // As FindNextBy from the first row; the view moves only onto the row found
    // (or, when none is, to the first row).
    bool FindFirstBy(int kind, const std::string& text);
    // Active state, and the salesperson and group range when given; 1 when
    // nothing narrowed the list beyond the active state.
    int SetListFilter(int32_t staffId, int16_t groupFrom, int16_t groupTo, int16_t activeValue);
    void SetActiveFilter(int16_t activeValue);
    void Refresh();
    // The window told of row changes; null: none.
    void SetWindow(ui::TForm* window) { window_ = window; }

    std::unique_ptr<TDB3Sidosdet> DB3Sidosdet1;

  private:
    void AddViewFields();
    bool FindBy(int kind, const std::string& text, bool fromFirst);
    ui::TForm* window_ = nullptr;
    // Made on the first search.
    std::unique_ptr<CustomerFieldScan> scan_;
};

// The list filters of the party views, shared by customers and suppliers.
std::string PartyActiveFilter(int16_t activeValue);
// Appends the group range when both bounds are given; true when it did.
bool AppendGroupRange(std::string& filter, int16_t groupFrom, int16_t groupTo);
// Lookups of the names, address and contacts of SIDOSDET into a party view.
void AddPartyDetailLookups(TKVL3Table& view, TKVL3Table& details, bool displayWidths);
