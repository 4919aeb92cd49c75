// View of the purchase invoices chosen for payment: the paying account's
// name, display formats, and the total paid of the rows shown. Tells its
// window when the current row moves.
#pragma once

#include "data/TDB3Ostolama.h"

namespace ui {
class TForm;
}
namespace vcl {
class TDataSet;
}

// The bank-account name of a stored account choice, as the payment views show it.
inline constexpr const char* kCalcPankkitili = "CALC_PANKKITILI";
inline constexpr int kCalcPankkitiliSize = 34;
// Fills CALC_PANKKITILI of the current row from PANKKITILI, when the view has it.
void SetAccountName(vcl::TDataSet& dataSet);

class TDV3Ostolama : public TDB3Ostolama {
  public:
    // Null database: the session's. Null window: no one is told of moves.
    explicit TDV3Ostolama(ui::TForm* window, TKVL3Database* database = nullptr);

    // The view's own fields are made before the table first opens.
    void OpenIfClosed() override;
    // Total := the sum of MAKSETTU over the rows the view shows.
    void SumMaksettu();
    double Total() const { return total_; }

  private:
    void MakeFields();

    ui::TForm* window_;
    bool fieldsMade_ = false;
    double total_ = 0;
};
