// The merchant's copy of a card payment ("Pankkipäätekuitti"): the terminal's
// merchant receipt lines placed by their index into fixed labels, and the
// identification block with its signature line. One page on the roll.
#pragma once

#include <memory>

#include "data/DO3Kassamaksu.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

class TUIQ3Pkkuitti {
  public:
    explicit TUIQ3Pkkuitti(ui::TForm* owner);
    TUIQ3Pkkuitti(const TUIQ3Pkkuitti&) = delete;
    TUIQ3Pkkuitti& operator=(const TUIQ3Pkkuitti&) = delete;

    // Lines 0..16 of the merchant list by index; 3, 14 and 15 are not printed.
    void FillMerchantReceipt(const DO3Kassamaksu& payment);

    report::TQuickRep& Report() { return PerusRaportti; }
    // Null when there is no label of that name.
    report::TQRLabel* Label(const std::string& name) const;

    report::TQuickRep PerusRaportti;

  private:
    report::TQRBand* header_ = nullptr;
};
