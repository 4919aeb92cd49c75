// "Valitse pankkitili": the company bank account that the Paytrail payments are
// credited to. Only accounts with a display text and an IBAN are listed; the chosen
// item maps back to its own account number, and the first item is chosen at the
// start, so a confirmed dialog always names a real account. GUI thread only.
#pragma once

#include <vector>

#include "forms/TKVL3OK.h"

class TUIP3PaytrailVal : public TKVL3OK {
  public:
    explicit TUIP3PaytrailVal(ui::TForm* owner);

    ui::TRadioGroup* RGTili;

    // The chosen account's index 0 to 3; -1 when none is listed.
    int AccountIndex() const;
    // True when an account other than the first could take the payments.
    static bool HasChoice();

  private:
    std::vector<int> accounts_;
};
