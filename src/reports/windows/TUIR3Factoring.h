// "Factoring aineisto ": the invoices of a period from the open receivables and
// the paid invoices, built as the sales invoice list, with the invoice total in
// the footer. Opened from the main menu into its slot 109.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Factoring;

class TUIR3Factoring : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 109;

    explicit TUIR3Factoring(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Shift+F5 and the speed button: the period, then a rebuild of a shown report.
    void MenuVAikavaliClick();

    TDR3Factoring* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
};
