// "Asiakkaan tuoteryhmäkohtainen myynti": the invoiced sales of one customer
// in a period per product group, with margins; slot 65. The customer is
// chosen from the customer list (lookup 37); a customer billed through
// another party is found by its deliveries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"
#include "reports/windows/ReportPeriodPanel.h"

class DO3Asiakas;
class TDR3AsiakryhmaA;

class TUIR3AsiakryhmaA : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 65;
    static constexpr int kHelpContext = 4920;

    explicit TUIR3AsiakryhmaA(ui::TForm* owner);
    ~TUIR3AsiakryhmaA() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // Needs a customer; the period is optional.
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The phase-table filter of the customer and the period.
    std::string SalesFilter() const;
    void MenuVAsiakasClick();
    void MenuVAikavaliClick();
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    TDR3AsiakryhmaA* Module;
    std::unique_ptr<DO3Asiakas> Customer;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ReportPeriodPanel Period;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVAikavali;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild customerLookup_;
};
