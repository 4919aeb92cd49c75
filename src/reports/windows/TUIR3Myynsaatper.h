// "Myyntisaatavat per ": the sales invoices open at a chosen day with the
// amount open then, by customer name or by invoice number, with their total.
// Opened from the main menu into its slot 77.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Myynsaatper;

class TUIR3Myynsaatper : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 77;

    explicit TUIR3Myynsaatper(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // Shift+F5 and the speed button: the day, then a rebuild of a shown report.
    void MenuVAikavaliClick();

    TDR3Myynsaatper* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLNimi;
    ui::TMenuItem* MenuLNumero;
};
