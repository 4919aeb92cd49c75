// Copies one customer's agreed prices to another customer ("Kopio hinnat
// asiakkaalle"). The source is the agreed-price view of the window that opens
// the dialog; the target is picked from the customer list (F5 or the button).
//
// "&Kopio" walks the source rows: a product the target has no price for gets
// the source's row under the target's party id; a product it has one for is
// replaced only on Yes of the question (No keeps it, Cancel stops the copy).
// Each row is written on its own: a stopped copy keeps what it wrote. Without
// a picked target nothing is copied and the dialog says so. GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Asiakas.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TDV1AAsiahint;

inline constexpr const char* kAsiahintNoTargetText = "Valitse ensin asiakas, jolle hinnat kopioidaan !!!";

class TUIP3AsiahintKop : public TKVL3OK {
  public:
    // The view is the opener's and stays so.
    TUIP3AsiahintKop(ui::TForm* owner, TDV1AAsiahint* source);

    ui::TEntryField* ViewAsiakas;
    ui::TEntryField* ViewOsasto;
    ui::TButton* SBToimasiak;

    const DO3Asiakas& Target() const { return *target_; }
    // The open customer picker; null when none is open.
    ui::TForm* Picker() const { return picker_.List(); }

    void SBToimasiakClick();
    void MenuF5Click() { SBToimasiakClick(); }
    // Copies and ends the dialog with OK; refused without a target.
    void ButtonOkClick();

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    // 0 when every row was taken care of, 1 when the copy stopped at a Cancel.
    int CopyPrices();

    TDV1AAsiahint* source_;
    std::unique_ptr<DO3Asiakas> target_;
    LookupChild picker_;
};
