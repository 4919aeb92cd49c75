// "Ostovelat per ": the purchase invoices open at a chosen day with the
// amount open then, by supplier name or by invoice number, with their total.
// Opened from the main menu into slot 93.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Ostovelkper;

class TUIR3Ostovelkper : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 93;

    explicit TUIR3Ostovelkper(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Shift+F5 and the speed button: the day, then a rebuild of a shown report.
    void MenuVAikavaliClick();

    TDR3Ostovelkper* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLNimi;
    ui::TMenuItem* MenuLNumero;
};
