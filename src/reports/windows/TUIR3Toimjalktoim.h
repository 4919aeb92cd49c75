// "Toimittajan jälkitoimitus tuotteet ": the rows of a supplier's
// back-ordered purchase orders, opened and owned by the purchase order editor,
// from which the editor takes the chosen rows into the order it edits.
#pragma once

#include "reports/windows/BackOrderReportWindow.h"

class DO3Sidos;
class TDR3Toimjalktoim;

class TUIR3Toimjalktoim : public BackOrderReportWindow {
  public:
    static constexpr int32_t kWindowId = 238;

    explicit TUIR3Toimjalktoim(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // The back-order rows of the supplier; a supplier of id 0 changes nothing
    // but the caption.
    void RunForDelivery(const DO3Sidos& supplier);

    TDR3Toimjalktoim* Module;
    ui::TLabel* LblToimitta;
    ui::TLabel* ViewToimitta;
};
