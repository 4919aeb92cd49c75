// View module of TOIMITTA for the supplier lists: the active suppliers with
// their names, address and contacts looked up from SIDOSDET, the sort orders,
// searches and list filters; tells its window when the current row moves.
//
// Every filter is built from numbers only; a search text never becomes part
// of a filter. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/TDB3Sidosdet.h"
#include "data/TDB3Toimitta.h"

namespace ui {
class TForm;
}

class TDV3Toimitta : public TDB3Toimitta {
  public:
    explicit TDV3Toimitta(vcl::TComponent* owner);
    // Opens the table (and its lookup module) when openFlag is 1.
    TDV3Toimitta(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Toimitta() override;

    // Opens the lookup module too.
    void OpenIfClosed() override;

    void SortByName();
    void SortByNumber();
    void SortByPostino();
    // As the customer view, kind 2 on TOIMITTANO.
    void GotoNearestBy(int kind, const std::string& text);
    bool FindNextBy(int kind, const std::string& text);
    // From the first row: there, then FindNextBy.
    bool FindFirstBy(int kind, const std::string& text);
    // Active state and the group range when given; 1 when nothing narrowed
    // the list beyond the active state.
    int SetListFilter(int16_t groupFrom, int16_t groupTo, int16_t activeValue);
    void SetActiveFilter(int16_t activeValue);
    void Refresh();
    // The window told of row changes; null: none.
    void SetWindow(ui::TForm* window) { window_ = window; }

    std::unique_ptr<TDB3Sidosdet> DB3Sidosdet1;

  private:
    void AddViewFields();
    ui::TForm* window_ = nullptr;
};
