// "Kassamyyntiraportti": the till's receipts of a period with their payment
// split and totals; "&Kassamyynti alv-erittelyllä" shows the same receipts with
// their VAT classes. Opened from the main menu into its slot 98.
#pragma once

#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class TDR3Kassamyynti;

class TUIR3Kassamyynti : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 98;

    explicit TUIR3Kassamyynti(ui::TForm* owner);

    void InitWindowState() override;
    // Only the period fields: the caption never changes.
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a start date; the end date alone is not enough.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAikavaliClick();
    // The VAT view of the report's receipts; nothing before the first build.
    void MenuKAlverittelyClick();

    TDR3Kassamyynti* Module;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuK;
    ui::TMenuItem* MenuKAlverittely;

  private:
    std::array<int, 6> PrintedTotals() const;
};
