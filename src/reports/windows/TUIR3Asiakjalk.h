// "Asiakkaan jälkitoimitus tuotteet : ": the rows of a customer's
// back-ordered sales orders, opened and owned by the sales order editor, from
// which the editor takes the chosen rows into the order it edits. The
// selection commands wait for the first fill.
#pragma once

#include "reports/windows/BackOrderReportWindow.h"

class DO3Sidos;
class TDR3Asiakjalk;

class TUIR3Asiakjalk : public BackOrderReportWindow {
  public:
    static constexpr int32_t kWindowId = 218;
    static constexpr int kHelpContext = 6570;

    explicit TUIR3Asiakjalk(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // The back-order rows delivered to the customer; the table read anew.
    void RunForCustomer(const DO3Sidos& customer);

    TDR3Asiakjalk* Module;
    ui::TLabel* LblAsiakas;
    ui::TLabel* ViewNimi;
};
