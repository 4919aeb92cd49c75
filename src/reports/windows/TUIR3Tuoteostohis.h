// "Tuotteen ostohistoria": one product's purchase rows in a period, by the
// arrival date or by the purchase invoice date as chosen at the next build.
// Opened from the main menu into its slot 55. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reports/windows/ProductPeriodReportWindow.h"

class TDR3Tuoteostohis;

class TUIR3Tuoteostohis : public ProductPeriodReportWindow {
  public:
    static constexpr int32_t kWindowId = 55;
    static constexpr int kHelpContext = 4350;

    explicit TUIR3Tuoteostohis(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // Nothing without a product.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // By arrival date (0): the product and the period on Toimpaiva; by invoice
    // date (1): the period on Laskupaiva only.
    std::string HistoryFilter(int basis) const;

    TDR3Tuoteostohis* Module;
    ui::TLabel* LblHaku;
    ui::TRadioGroup* RGHaku;
};
