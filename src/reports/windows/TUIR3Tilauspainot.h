// "Myyntitilausten toimituspainot": one row per sales order invoiced in the
// period with the number of its rows and its weight, with their totals and
// the order count. Needs a start date. Opened from the main menu into its
// slot 117.
#pragma once

#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Tilauspainot;

class TUIR3Tilauspainot : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 117;

    explicit TUIR3Tilauspainot(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The header filter of the invoice-date period.
    std::string HeaderFilter() const;
    // "Tilauksia n", with the period when asked and set.
    std::string OrderCountText(bool withPeriod) const;
    void MenuVAikavaliClick();

    TDR3Tilauspainot* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;

  private:
    double lineTotal_ = 0;
    std::string countText_;
};
