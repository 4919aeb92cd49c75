// "Valitse asiakas kuitille": the customer printed on a cash receipt. A
// registered customer is found by number (digits), by name key (a text that
// begins with a letter) or from the customer lookup (F5). A walk-in customer's
// name, department, addresses and business id are typed in and kept only in
// the sale; the registry is never written.
//
// OK takes the typed fields only for a customer without a party id: a
// registered customer comes back as found, whatever was typed over it.
// GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "data/DO3Asiakas.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"
#include "till/TUIQ3Kassakuitti.h"

class TUIP3Kassasiakas : public TKVL3OK {
  public:
    explicit TUIP3Kassasiakas(ui::TForm* owner);
    ~TUIP3Kassasiakas() override;

    // Copies the customer into the dialog and shows it.
    void SetCustomer(const DO3Asiakas& customer);
    void ShowCustomer();
    const DO3Asiakas& Customer() const { return *customer_; }

    void ButtonOkClick();
    void EditAsiaknoEnter();
    void EditAsiaknoExit();
    void SBAsiakasClick();
    ui::TForm* CustomerLookup() const { return lookup_.List(); }

    ui::TEntryField* EditAsiakno;
    ui::TEntryField* EditAsiakas;
    ui::TEntryField* EditOsasto;
    ui::TEntryField* EditLahios;
    ui::TEntryField* EditPostios;
    ui::TEntryField* EditVATNum;
    ui::TButton* SBAsiakas;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::unique_ptr<DO3Asiakas> customer_;
    std::string numberAtEntry_;
    LookupChild lookup_;
};

// The receipt's customer lines of a registered or walk-in customer; false for a
// customer without a name (the receipt then prints no customer).
bool FillReceiptCustomer(const DO3Asiakas& customer, ReceiptCustomer& lines);
