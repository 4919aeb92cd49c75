// "Asiakkaan vuosimyynti" from a start date: one customer's invoiced sales and
// margin in the twelve months from a start month beside the twelve before.
// The customer comes from the customer list (lookup 37); one billed through
// another party is reported by its deliveries. Opened from the main menu into
// its slot 60. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/TUIR3Myynvuosi.h"

class DO3Asiakas;

class TUIR3Asiakmyynti : public TUIR3Myynvuosi {
  public:
    static constexpr int32_t kWindowId = 60;
    static constexpr int kHelpContext = 4410;

    explicit TUIR3Asiakmyynti(ui::TForm* owner);
    ~TUIR3Asiakmyynti() override;

    void MenuVAsiakasClick();
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    std::unique_ptr<DO3Asiakas> Customer;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVN1;

  protected:
    std::string PartyClause() const override;
    bool HasParty() const override;
    std::string Subtitle() const override;
    std::string WorkbookName() const override { return "Asiakkaan_vuosimyynti"; }
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild customerLookup_;
};
