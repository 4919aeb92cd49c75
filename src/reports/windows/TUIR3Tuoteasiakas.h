// "Tuotteen asiakkaat": the customers who bought one product in a period, each
// invoice row or summed per delivery customer, sorted by customer, invoice day
// or invoice number. Opened from the main menu into its slot 56. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reports/windows/ProductPeriodReportWindow.h"

class TDR3Tuoteasiakas;

class TUIR3Tuoteasiakas : public ProductPeriodReportWindow {
  public:
    static constexpr int32_t kWindowId = 56;
    static constexpr int kHelpContext = 4360;

    explicit TUIR3Tuoteasiakas(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // Nothing without a product.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // The sort dialog; a new row choice rebuilds, a new sort only re-sorts.
    void MenuLClick();
    void ChooseRowsAndSort(int rowChoice, int sortChoice);
    // 110 by customer, 170 by invoice day, 180 by invoice number.
    int32_t SortCode() const;
    std::string PhaseFilter() const;

    TDR3Tuoteasiakas* Module;
    int RowChoice = 0;
    int SortChoice = 0;
    ui::TMenuItem* MenuL;
};
