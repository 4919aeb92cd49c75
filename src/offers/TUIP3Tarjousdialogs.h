// The offer's sums (display only) and its currency data; neither writes to
// the database, and the currency dialog changes only its own copy: the
// caller takes the values over on OK.
#pragma once

#include <memory>
#include <string>

#include "data/DO3Tarjous.h"
#include "data/DO3Valuutta.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3Tarjoussumm : public TKVL3OK {
  public:
    TUIP3Tarjoussumm(ui::TForm* owner, DO3Tarjous* offer);

    ui::TEntryField* EditValuutta;
    ui::TEntryField* NumAlvosuus;
    ui::TEntryField* NumTileialv;
    ui::TEntryField* NumTilyht;
};

class TUIP3Tarjousvaluutta : public TKVL3OK {
  public:
    TUIP3Tarjousvaluutta(ui::TForm* owner, DO3Tarjous* offer);

    void EditValkoodiAfterEnter();
    // A changed code reads that currency, or opens the currency list when there
    // is none of that code; an emptied code keeps the one held.
    void EditValkoodiExit();
    // Opens the currency list at the code typed, unless it is open.
    void SBValuuttaClick();
    // The open currency list; null when none.
    ui::TForm* CurrencyList() const { return currencyList_.List(); }

    // Never null.
    DO3Valuutta* Currency() { return currency_.get(); }
    // The dialog's currency and figures into the offer (after OK).
    void CopyInto(DO3Tarjous& offer);

    ui::TEntryField* EditValkoodi;
    ui::TButton* SBValuutta;
    ui::TEntryField* NumTarjouskurs;
    ui::TEntryField* NumVaihteluraja;
    ui::TEntryField* NumHyvitysosuus;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    void ShowCurrency();

    std::unique_ptr<DO3Valuutta> currency_;
    LookupChild currencyList_;
    std::string codeAtEntry_;
};
