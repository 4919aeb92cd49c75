// "Asiakkaan tilauskanta": one customer's order stock by product over a period
// of phase dates, the customer chosen from the customer list (lookup 37); a
// customer billed through another party is found by the orders delivered to
// it. Opened from the main menu into its slot 63.
#pragma once

#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/TUIR3Myyntlktuote.h"

class DO3Asiakas;

class TUIR3Asiaktilkan : public TUIR3Myyntlktuote {
  public:
    static constexpr int32_t kWindowId = 63;
    static constexpr int kHelpContext = 4440;

    explicit TUIR3Asiaktilkan(ui::TForm* owner);
    ~TUIR3Asiaktilkan() override;

    std::string OrderFilter() const override;
    // Also a chosen customer: without one there is nothing to report.
    bool CanBuild() const override;
    // Takes the customer, shows its name and builds.
    void ChooseCustomer(std::unique_ptr<DO3Asiakas> customer);
    void MenuVAsiakasClick();
    ui::TForm* CustomerLookup() const { return customerLookup_.List(); }

    std::unique_ptr<DO3Asiakas> Customer;
    ui::TLabel* LblAsiakas;
    ui::TToolButton* SBAsiakas;
    ui::TEntryField* ViewNimi;
    ui::TMenuItem* MenuVAsiakas;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVLajit;

  protected:
    std::string Subtitle() const override;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild customerLookup_;
};
