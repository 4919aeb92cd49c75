// "Tuotteen tilauskanta": one product's order stock in the phases the user
// ticks, per order row or summed per delivery customer. Opened from the main
// menu into its slot 53. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reports/windows/ProductPeriodReportWindow.h"

class TDR3Tuotetilkan;
class TUIP3TilkanTuoLaj;

// The row kind, sort and phase choice of the two order stock windows of the
// product side: a changed kind or mask rebuilds, a changed sort re-sorts.
struct OrderStockChoice {
    int RowKind = 0;
    int SortChoice = 0;
    // 1 LAHELUPA, 2 JALKTOIM, 4 LASKLUPA, 8 LASKUTUS.
    int32_t PhaseMask = 7;

    void Preset(TUIP3TilkanTuoLaj& dialog) const;
    // The dialog's choice; true when the rows must be built again.
    bool Take(const TUIP3TilkanTuoLaj& dialog, bool& sortChanged);
};

class TUIR3Tuotetilkan : public ProductPeriodReportWindow {
  public:
    static constexpr int32_t kWindowId = 53;
    static constexpr int kHelpContext = 4330;

    explicit TUIR3Tuotetilkan(ui::TForm* owner);

    void InitWindowState() override;
    void SetupColumns() override;
    // Nothing without a product.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    void MenuLClick();
    // 110 by customer, 170 by delivery day, 180 by list.
    int32_t SortCode() const;
    std::string PhaseFilter() const;

    TDR3Tuotetilkan* Module;
    OrderStockChoice Choice;
    ui::TMenuItem* MenuL;
};
