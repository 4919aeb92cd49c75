// The print of the sales payments list: the grid print with a summary band of
// its own, the totals of the invoice amount, the amount paid, the cash
// discount and the amount left open under their columns (the 4th, 6th, 7th and
// 8th printed columns). Values are added as they stand; only the totals are
// formatted, as "%.2lf". A field the dataset lacks raises when the report runs.
#pragma once

#include <array>

#include "forms/TKVL3Rapprn.h"

class TUIQ3Myynmaks : public TKVL3Rapprn {
  public:
    TUIQ3Myynmaks(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                  const SRAPTULAsetus& settings);

    // Laskusumma, Maksettu, Kassaalen, Avoimena of the last run.
    const std::array<double, 4>& Totals() const { return totals_; }

  private:
    std::array<double, 4> totals_{};
};
