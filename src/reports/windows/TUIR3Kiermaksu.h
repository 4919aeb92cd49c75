// "Kierrätysmaksut": the quantity invoiced and the recycling fee charged per
// product in a period, the fee total in the footer. Opened from the main menu
// into its slot 105.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Kiermaksu;

class TUIR3Kiermaksu : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 105;
    static constexpr int kHelpContext = 5670;

    explicit TUIR3Kiermaksu(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Shift+F5 and the speed button: the period, then a rebuild of a shown report.
    void MenuVAikavaliClick();

    TDR3Kiermaksu* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
};
