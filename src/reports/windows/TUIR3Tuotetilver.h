// "Tuotteen tilausvertailu": one product's open sales order rows, goods
// arrivals and open purchase order rows by expected day, with the stock that
// remains after each; the period only hides rows, the stock counts them all.
// Opened from the main menu into its slot 54. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reports/windows/ProductPeriodReportWindow.h"

class TDR3Tuotetilver;

class TUIR3Tuotetilver : public ProductPeriodReportWindow {
  public:
    static constexpr int32_t kWindowId = 54;
    static constexpr int kHelpContext = 4340;

    explicit TUIR3Tuotetilver(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // Nothing without a product.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // The report table's filter of the period on LASKUPAIVA; empty without dates.
    std::string PeriodFilter() const;

    TDR3Tuotetilver* Module;
};
