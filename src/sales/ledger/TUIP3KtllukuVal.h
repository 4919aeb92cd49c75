// "Valitse pankkitilit": the company bank accounts whose reference-payment (KTL) file
// is read. An account shows ticked when it has a display text and a file name; the
// others stay disabled. GUI thread only.
#pragma once

#include <array>

#include "forms/TKVL3OK.h"

class TUIP3KtllukuVal : public TKVL3OK {
  public:
    explicit TUIP3KtllukuVal(ui::TForm* owner);

    ui::TGroupBox* GBTilit;
    ui::TCheckBox* CBTili1;
    ui::TCheckBox* CBTili2;
    ui::TCheckBox* CBTili3;
    ui::TCheckBox* CBTili4;

    // The ticks of accounts 1 to 4.
    std::array<bool, 4> Ticked() const;
};
