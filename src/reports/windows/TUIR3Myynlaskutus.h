// "Laskutusraportti": the invoices of an invoice-date period with their net
// sales, margin, margin percent without freight and freight, optionally
// narrowed to a range of customer groups, with the totals of the rows shown;
// its file menu also writes the wide sales CSV of the listed invoices (level 0
// users only). Opened from the main menu into its slot 45.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"
#include "reports/windows/TUIR3Myynmyynti.h"

class TDR3Myynlaskutus;

class TUIR3Myynlaskutus : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 45;
    static constexpr int kHelpContext = 4260;

    explicit TUIR3Myynlaskutus(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void ApplyGroupFilter();
    void MenuVAikavaliClick();
    void MenuVAsiaryhmClick();
    void MenuTLaajaClick();

    TDR3Myynlaskutus* Module;
    ReportPeriodPanel Period;
    CustomerGroupRange Groups;
    ui::TMenuItem* MenuTN3;
    ui::TMenuItem* MenuTLaaja;
    ui::TMenuItem* MenuVAsiaryhm;
    ui::TMenuItem* MenuVAikavali;
};
