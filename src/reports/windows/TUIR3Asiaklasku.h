// "Asiakkaan laskut": the invoices of one customer, optionally in an
// invoice-date period, with net sales, margin and margin percent and their
// totals. The customer is chosen from the customer list (lookup 37); a
// customer billed through another party sees the invoices delivered to it.
// Opened from the main menu into its slot 62.
#pragma once

#include <memory>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Asiakas;
class TDR3Asiaklasku;

class TUIR3Asiaklasku : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 62;
    static constexpr int kHelpContext = 4430;

    explicit TUIR3Asiaklasku(ui::TForm* owner);
    ~TUIR3Asiaklasku() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a customer; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the customer and the period.
    std::string InvoiceFilter() const;
    void MenuVAsiakasClick();
    void MenuVAikavaliClick();
    // The customer list, null while none is open.
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    TDR3Asiaklasku* Module;
    std::unique_ptr<DO3Asiakas> Customer;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild customerLookup_;
};
