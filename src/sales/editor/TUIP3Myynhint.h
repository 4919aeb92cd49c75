// The quantity and price of the current order row ("Määrä ja hinta"), shown
// after a product was picked from the product list. The caller fills every
// field from the row editor and copies quantity, unit, price, discount and VAT
// code back on OK. The VAT code shows its VAT-included percentage and the
// price caption follows it. GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3Myynhint : public TKVL3OK {
  public:
    explicit TUIP3Myynhint(ui::TForm* owner);

    // Shows the code's VAT-included percentage and the matching price caption.
    void NumAlvkoodiExit();
    void SBAlvClick();
    void TakeVatCode(int16_t code);

    ui::TEntryField *NumMaara, *EditYksikko, *NumHinta, *EditVal1, *EditAlennus, *NumAlvkoodi,
        *NumAlvprosrivi;
    ui::TLabel* LblBrhinta;
    ui::TButton* SBAlv;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild vatList_;
};
