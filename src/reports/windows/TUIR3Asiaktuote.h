// "Asiakkaan tuotteet": the products of one customer's invoices, optionally in
// an invoice-date period, one line per invoice row or one total line per
// product, with quantity, prices, row total, margin and their totals. The
// customer is chosen from the customer list (lookup 37); a customer billed
// through another party sees the invoices delivered to it. Opened from the
// main menu into its slot 64.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Asiakas;
class TDR3Asiaktuote;

class TUIR3Asiaktuote : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 64;
    static constexpr int kHelpContext = 4450;

    explicit TUIR3Asiaktuote(ui::TForm* owner);
    ~TUIR3Asiaktuote() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a customer; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the customer and the period.
    std::string InvoiceFilter() const;
    // 110, 112, 170 or 180 by the sort choice; -1 otherwise.
    int32_t SortCode() const;
    // Stores both choices; a shown report is built again or re-sorted.
    void ChooseRows(int productRows, int sort);
    void MenuVAsiakasClick();
    void MenuVAikavaliClick();
    void MenuLClick();
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    TDR3Asiaktuote* Module;
    std::unique_ptr<DO3Asiakas> Customer;
    int ProductRowChoice = 0;
    int SortChoice = 0;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVAikavali;
    ui::TMenuItem* MenuL;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    // The invoice-row columns shown, or the product-total columns.
    void ShowRowColumns(bool perRow);
    LookupChild customerLookup_;
};
