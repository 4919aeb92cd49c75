// "Asiakasryhmän tuotekohtainen myynti": the invoiced sales of one customer
// group in a period per product: quantity, prices, sales and margin; slot 111.
#pragma once

#include <cstdint>
#include <string>

#include "reports/windows/TUIR3AsiakryhmaR.h"

class TDR3AsiakryhmaT;

class TUIR3AsiakryhmaT : public CustomerGroupSalesWindow {
  public:
    static constexpr int32_t kWindowId = 111;
    static constexpr int kHelpContext = 6550;

    explicit TUIR3AsiakryhmaT(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;

    TDR3AsiakryhmaT* Module;

  protected:
    void Fill(const std::string& filter, int32_t groupCode) override;
};
